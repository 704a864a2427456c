// A car that has been brought to rest gets going again: a bump or a spin must not leave a
// computer car standing on the track for the rest of the race.
#include <cmath>
#include "WholeGame.h"
#include "platform/Timer.h"
#include "shell/MenuScreen.h"

namespace torvane::robust {

namespace {

struct Stop {
  const char* name;
  float damage;  // smoke (up to 7) still leaves the car able to drive
  float turn;    // how far the car is turned away from its course, radians
};

const Stop stops[] = {
    {"IntactFacingAway", 0.0f, 1.5708f},
    {"LightSmokeFacingAway", 1.5f, 1.5708f},
    {"SmokeFacingAway", 3.0f, 1.5708f},
    {"SmokeFacingBack", 3.0f, 3.1416f},
    {"HeavySmokeSlightlyOff", 5.0f, 0.3f},
};

class StoppedCar : public ::testing::TestWithParam<Stop> {};

TEST_P(StoppedCar, DrivesOnWithinTwentySeconds) {
  const Stop& s = GetParam();
  ASSERT_TRUE(StartGame()) << MessageList();
  SetRandomSeed(3);
  headless::Click(menu.cSTART);
  headless::AdvanceTime(15000);  // the field has spread out
  const int16_t car = 2;
  TypeConsoleLine("\\set player " + std::to_string(car) + " damage " + std::to_string(s.damage));
  Player& p = race.players.at(size_t(car));
  Obj& o = scene.objects.at(size_t(p.CarObj));
  p.Speed = 0;
  o.Yaw = float(o.Yaw + s.turn);
  const int16_t passed = p.CheckpointsPassed;
  for (int second = 0; second < 20 && p.CheckpointsPassed == passed; ++second) {
    headless::AdvanceTime(1000);
    SetDamage(car, s.damage);  // held at its level: bumps on the way must not turn it into a wreck
  }
  EXPECT_GT(p.CheckpointsPassed, passed) << "damage " << p.Damage << ", acceleration " << p.CurAcceleration
                                         << ", friction " << p.CurDeceleration << ", speed " << p.Speed
                                         << ", at (" << o.X << ", " << o.Z << ")";
}

std::string StopName(const ::testing::TestParamInfo<Stop>& info) { return info.param.name; }
void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }

INSTANTIATE_TEST_SUITE_P(Damaged, StoppedCar, ::testing::ValuesIn(stops), StopName);

}  // namespace

}  // namespace torvane::robust
