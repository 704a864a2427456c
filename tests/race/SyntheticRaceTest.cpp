#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "race/RealTrack.h"
#include "shell/Settings.h"
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

// An oval of two 300-unit straights joined by half circles of radius 80, checkpoints every
// 50 units or so, and six cars of four spheres each in single file, the faster ones behind.
void OvalRace() {
  test::EmptyWorld();
  test::SmallHud();
  test::SmallPictures();
  test::GreyGround(1000, 1000);
  std::vector<Sfere> ring;
  for (int k = 0; k < 6; ++k) ring.push_back(test::Circle(200, float(200 + 60 * k), 12));
  for (int k = 0; k <= 5; ++k) {
    const double a = 3.141592653589793 * k / 6;
    ring.push_back(test::Circle(float(280 - 80 * std::cos(a)), float(560 + 80 * std::sin(a)), 12));
  }
  for (int k = 0; k < 6; ++k) ring.push_back(test::Circle(360, float(560 - 60 * k), 12));
  for (int k = 0; k <= 5; ++k) {
    const double a = 3.141592653589793 * k / 6;
    ring.push_back(test::Circle(float(280 + 80 * std::cos(a)), float(200 - 80 * std::sin(a)), 12));
  }
  test::SetTargets(race.checkpoints, race.checkpointCount, ring);
  race.altCheckpoints = race.checkpoints;
  for (int16_t i = 0; i < 6; ++i) {
    test::CarSetup setup;
    setup.X = 200;
    setup.Z = float(180 - 5 * i);  // nose to tail, touching, the ones behind already rolling
    setup.Speed = float(0.4 * i);
    setup.MaxSpeed = float(3 + 0.05 * i);
    setup.Acceleration = 0.08f;
    setup.Deceleration = 0.005f;
    setup.Brake = 0.15f;
    setup.WRS = 0.06f;
    setup.Control = 1;
    const int16_t p = test::AddCar(setup, 1, 4);
    for (int16_t s = 0; s < 4; ++s) EditObjSfere(race.players[p].CarObj, s, 0, 0.5f, float(-1.8 + 1.2 * s), 0.9f);
    test::CarOf(p).BoundRadius = 3;
  }
  race.carTemplate = test::CarOf(0);
  settings.lapCount = 2;  // the tick hands it to the race
  race.raceOver = false;
  race.gameTime = 0;
  camera.MinZoom = 156;
}

TEST(SyntheticRace, SixCarsInTrafficFinishAndEveryContactResolves) {
  OvalRace();
  int touchingTicks[6][6] = {}, longestContact = 0, contacts = 0;
  float worstDamage = 0;
  while (race.gameTime < 300000 &&
         !std::all_of(race.players.begin(), race.players.begin() + race.playerCount, [](const Player& p) { return p.Laps >= settings.lapCount; })) {
    ASSERT_TRUE(test::RaceTick()) << "at " << race.gameTime << " ms";
    for (int16_t i = 0; i < race.playerCount; ++i) {
      ASSERT_TRUE(std::isfinite(test::CarOf(i).X) && std::isfinite(test::CarOf(i).Z));
      for (int16_t j = int16_t(i + 1); j < race.playerCount; ++j) {
        const bool touching = test::Touching(test::CarOf(i), test::CarOf(j));
        touchingTicks[i][j] = touching ? touchingTicks[i][j] + 1 : 0;
        contacts += touching;
        longestContact = std::max(longestContact, touchingTicks[i][j]);
      }
    }
  }
  for (int16_t i = 0; i < race.playerCount; ++i) {
    EXPECT_GE(race.players[i].Laps, race.lapCount) << "car " << i;
    worstDamage = std::max(worstDamage, race.players[i].Damage);
  }
  EXPECT_TRUE(race.raceOver);
  EXPECT_GT(worstDamage, 0);  // the cars start in contact: collisions happen
  // Slow cars aiming at one checkpoint lean on each other for a while, but never stay glued.
  EXPECT_LE(longestContact, 400) << "two cars stayed in contact for more than ten seconds";
  std::printf("all finished at %.1f s; ticks with cars in contact after the step %d, longest %d; worst damage %.2f\n",
              race.gameTime / 1000.0, contacts, longestContact, worstDamage);
}

}  // namespace
}  // namespace torvane
