// The computer drivers in traffic: alone a car drives exactly by the checkpoint rule; with a car
// ahead on its line it keeps its distance, passes on the free side, and pulls out past a car that
// does not move off.
#include <gtest/gtest.h>
#include <cmath>
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

using test::CarOf;
using test::CarSetup;

// The checkpoint rule as written, for one car, with nothing of the traffic: the reference the
// driver must follow to the bit when no other car is near.
void ReferenceDriverStep(int16_t player) {
  Player& p = race.players[player];
  Obj& o = CarOf(player);
  const Sfere& c = race.checkpoints[p.NextCheckpoint];
  const Sfere& n = race.checkpoints[(p.NextCheckpoint + 1) % race.checkpointCount];
  const double d1 = PlaneDistance(o.X, o.Z, c.X, c.Z), d2 = PlaneDistance(c.X, c.Z, n.X, n.Z);
  if (d1 > 0) {
    const double toC = -double(DirectionAngle(float((c.X - o.X) / d1), float((c.Z - o.Z) / d1)));
    const double toN = -double(DirectionAngle(float((n.X - c.X) / d2), float((n.Z - c.Z) / d2)));
    const double a1 = NormaliseAngle(float(toC - o.Yaw)), a2 = NormaliseAngle(float(toN - o.Yaw));
    const double l = d1 * p.CornerFactor, v = p.Speed;
    if (p.Speed < 0.6) {
      if (p.Speed < p.CurMaxSpeed) p.Speed += p.CurAcceleration;
    } else if (3.0 * std::fabs(a2) * v * v * v > l || 70.0 * std::fabs(a1) * v > l) {
      p.Speed -= p.CurBrake;
    } else if (p.Speed < p.CurMaxSpeed) {
      p.Speed += p.CurAcceleration;
    }
    if (a1 != 0) {
      if (std::fabs(p.Speed) < p.CurDeceleration) {
        p.Speed = 0;
      } else {
        const double t = Sign(a1) * SteeringResponse(p.Speed) * p.CurWRS;
        o.Yaw = float(o.Yaw + (std::fabs(a1) > std::fabs(t) ? t : a1));
        p.Speed = float(p.Speed - Sign(p.Speed) * p.CurDeceleration);
      }
    }
  }
  AdvanceAndFriction(player);
}

CarSetup Racer(float x, float z, float yaw) {
  CarSetup s;
  s.X = x, s.Z = z, s.Yaw = yaw;
  s.Control = 1;
  s.MaxSpeed = 4.5f, s.Acceleration = 0.03f, s.Brake = 0.12f, s.Deceleration = 0.005f, s.WRS = 0.04f;
  return s;
}

class Traffic : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    test::GreyGround(1024, 1024);
  }
  // A ring of checkpoints round (500, 500).
  static void Ring(double radius, int count) {
    std::vector<Sfere> ring;
    for (int k = 0; k < count; ++k) {
      const double a = 6.283185307179586 * k / count;
      ring.push_back(test::Circle(float(500 + radius * std::sin(a)), float(500 - radius * std::cos(a)), 16));
    }
    test::SetTargets(race.checkpoints, race.checkpointCount, ring);
  }
  // One straight leg northward (toward +Z) and far beyond.
  static void Straight() {
    test::SetTargets(race.checkpoints, race.checkpointCount,
                     {test::Circle(500, 900, 16), test::Circle(500, 990, 16)});
  }
  // Passes the car's checkpoint the way the race does, without the rest of the race step.
  static void Progress(int16_t player) {
    Player& p = race.players[player];
    const Sfere& c = race.checkpoints[p.NextCheckpoint];
    if (PlaneDistance(CarOf(player).X, CarOf(player).Z, c.X, c.Z) < c.R)
      p.NextCheckpoint = int16_t((p.NextCheckpoint + 1) % race.checkpointCount);
  }
};

struct CarState {
  float X, Z, Yaw, Speed;
  bool operator==(const CarState&) const = default;
};

// Alone, and with another car far beyond the drivers' sight, the step is the rule to the bit.
TEST_F(Traffic, ACarAloneDrivesExactlyByTheCheckpointRule) {
  auto run = [&](bool reference, bool farCar) {
    SetUp();
    Ring(180, 11);
    const int16_t car = test::AddCar(Racer(500, 320, 1.2f));
    if (farCar) race.players[test::AddCar(Racer(1500, 500, 0))].Control = 0;  // standing 800 or more away
    std::vector<CarState> states;
    for (int tick = 0; tick < 3000; ++tick) {
      reference ? ReferenceDriverStep(car) : ComputerDriverStep();
      Progress(car);
      states.push_back({CarOf(car).X, CarOf(car).Z, CarOf(car).Yaw, race.players[car].Speed});
    }
    return states;
  };
  const std::vector<CarState> rule = run(true, false);
  EXPECT_GT(rule.back().Speed, 1) << "the car drove round";
  for (const bool farCar : {false, true}) {
    const std::vector<CarState> driven = run(false, farCar);
    for (size_t t = 0; t < rule.size(); ++t)
      ASSERT_EQ(driven[t], rule[t]) << "tick " << t << (farCar ? " with a car far off" : " alone");
  }
}

// Catching a slower car on its line, a car brakes to its pace instead of running into it; a car
// ahead that draws away, or one well off its line, changes nothing.
TEST_F(Traffic, ACarKeepsItsDistanceFromASlowerCarAhead) {
  struct Case {
    const char* what;
    float aheadSpeed, aheadLeft;
    bool eases;
  } cases[] = {{"slower car 12 ahead on the line", 1.5f, 0, true},
               {"slower car 12 ahead, 4 to the left", 1.5f, 4, true},
               {"faster car 12 ahead", 4.0f, 0, false},
               {"slower car 12 ahead, 9 to the left", 1.5f, 9, false}};
  for (const Case& c : cases) {
    SetUp();
    Straight();
    const int16_t follower = test::AddCar(Racer(500, 500, 0));
    const int16_t ahead = test::AddCar(Racer(500 - c.aheadLeft, 512, 0));  // +X is to the right at heading 0
    race.players[follower].Speed = 3;
    race.players[ahead].Speed = c.aheadSpeed;
    race.players[ahead].Control = 0;
    ComputerDriverStep();
    EXPECT_EQ(race.players[follower].Speed < 3, c.eases) << c.what << ": speed " << race.players[follower].Speed;
  }
}

// Coming up on a slower car a little to the left of its line, a car turns out to the right.
TEST_F(Traffic, ACarPassesOnTheSideTheCarAheadLeavesFree) {
  for (const float left : {1.5f, -1.5f}) {
    SetUp();
    Straight();
    const int16_t passer = test::AddCar(Racer(500, 500, 0));
    const int16_t ahead = test::AddCar(Racer(500 - left, 520, 0));
    race.players[passer].Speed = 2.5f, race.players[ahead].Speed = 2;
    race.players[ahead].Control = 0;
    for (int t = 0; t < 10; ++t) ComputerDriverStep();
    EXPECT_LT(CarOf(passer).Yaw * left, 0) << "turned toward the car ahead at " << left;
  }
}

// Neither side free: a car boxed in behind a slower one and a car beside each of its flanks holds
// its speed.
TEST_F(Traffic, ABoxedInCarHoldsBack) {
  Straight();
  const int16_t boxed = test::AddCar(Racer(500, 500, 0));
  for (const auto& [x, z] : {std::pair{500.0f, 515.0f}, {495.0f, 503.0f}, {505.0f, 503.0f}}) {
    const int16_t other = test::AddCar(Racer(x, z, 0));
    race.players[other].Control = 0, race.players[other].Speed = 2;
  }
  race.players[boxed].Speed = 3;
  ComputerDriverStep();
  EXPECT_LE(race.players[boxed].Speed, 3.0f);
  EXPECT_EQ(CarOf(boxed).Yaw, 0) << "it stays on its line";
}

// Stopped right behind a car that does not move off, a car pulls out past it at walking pace.
TEST_F(Traffic, ACarStuckBehindAStillCarPullsOutPastIt) {
  Straight();
  const int16_t stuck = test::AddCar(Racer(500, 500, 0));
  const int16_t still = test::AddCar(Racer(501.5f, 508, 0));
  race.players[still].Control = 0;
  for (int t = 0; t < 400; ++t) {
    ComputerDriverStep();
    race.players[still].Speed = 0;
  }
  EXPECT_GT(CarOf(stuck).Z, 530) << "still behind it";
}

// Nose to nose in a tight turn each car has the other ahead on its line: the one further round the
// lap goes first, so neither waits for ever.
TEST_F(Traffic, TwoCarsNoseToNoseDoNotWaitForEachOther) {
  Straight();
  const int16_t a = test::AddCar(Racer(500, 500, -0.6f)), b = test::AddCar(Racer(503, 508, 2.6f));
  for (int t = 0; t < 400; ++t) ComputerDriverStep();
  EXPECT_TRUE(race.players[a].Speed > 0.5f || race.players[b].Speed > 0.5f)
      << race.players[a].Speed << " " << race.players[b].Speed;
}

}  // namespace
}  // namespace torvane
