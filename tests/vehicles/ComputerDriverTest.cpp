#include <gtest/gtest.h>
#include <cmath>
#include "shell/Keyboard.h"
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

using test::CarOf;
using test::CarSetup;

// A point at distance d from (x, z) along heading a.
Sfere Ahead(double x, double z, double a, double d, float r = 3) {
  return test::Circle(float(x - d * std::sin(a)), float(z + d * std::cos(a)), r);
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    test::GreyGround(256, 256);
    CarSetup setup;
    setup.X = 100;
    setup.Z = 100;
    setup.Yaw = 0.4f;
    setup.Control = 1;
    setup.Brake = 0.2f;
    setup.Acceleration = 0.05f;
    setup.Deceleration = 0.01f;
    setup.WRS = 0.05f;
    car = test::AddCar(setup);
  }
  // Checkpoint 0 at distance d1 and turn a1 from the car's heading; checkpoint 1 such that the
  // following leg turns by a2 from the car's heading.
  void Course(double d1, double a1, double a2) {
    const double h = CarOf(car).Yaw;
    const Sfere c = Ahead(100, 100, h + a1, d1);
    test::SetTargets(race.checkpoints, race.checkpointCount, {c, Ahead(c.X, c.Z, h + a2, 40)});
  }
  Player& P() { return race.players[car]; }
  int16_t car = 0;
};

TEST_F(Driver, BelowPointSixItOnlyAccelerates) {
  Course(5, 0, 3);
  P().Speed = 0.3f;
  ComputerDriverStep();
  EXPECT_NEAR(P().Speed, 0.3f + 0.05f - 0.01f, 1e-6);
}

TEST_F(Driver, BrakingInequalities) {
  struct Case {
    float speed, d1, factor, a1, a2;
    bool brakes;
  } cases[] = {
      {2, 50, 1, 0.2f, 1, false},        // 28 and 24 below 50
      {3, 30, 1, 0, 0.5f, true},         // 40.5 > 30
      {3, 30, 1.25f, 0, 0.5f, true},     // L = 37.5
      {3, 33, 1.25f, 0.18f, 0.5f, false},  // L = 41.25 above 40.5 and 37.8
      {3, 33, 1.25f, 0.2f, 0.5f, true},  // 70 * 0.2 * 3 = 42
      {1, 10, 1, 0.15f, 0, true}};       // 10.5 > 10
  for (const Case& c : cases) {
    SetUp();
    Course(c.d1, c.a1, c.a2);
    P().Speed = c.speed;
    P().CornerFactor = c.factor;
    P().CurWRS = 0;  // no turn: the speed shows the throttle alone
    ComputerDriverStep();
    const float expected = c.brakes ? c.speed - 0.2f - 0.01f : c.speed + 0.05f - 0.01f;
    const float turnCost = c.a1 != 0 ? 0.01f : 0;
    EXPECT_NEAR(P().Speed, expected - turnCost, 1e-5) << c.speed << " " << c.d1 << " " << c.a1 << " " << c.a2;
  }
}

TEST_F(Driver, HardBrakingLaysLightMarks) {
  Course(30, 0, 0.5f);
  P().Speed = 3;
  CarOf(car).X = 100;
  ComputerDriverStep();
  EXPECT_EQ(test::DarkenedTexels(), 2);
  EXPECT_EQ(test::GroundByte(101, 100), 180);  // 200 * 0.9, laid before the car moved
}

// The thresholds are the double constants 2.2 and 0.01: 2.2f lies above 2.2, 0.01f below 0.01.
TEST_F(Driver, MarksAtTheThresholdsOfTheDoubleConstants) {
  struct Case {
    const char* what;
    float speed, acceleration;
    int darkened;
  } cases[] = {
      {"braking down to 2.2f", 2.2f + 0.2f, 0.05f, 2},
      {"braking down to just below 2.2", std::nextafter(2.2f, 0.0f) + 0.2f, 0.05f, 0},
      {"spin at an acceleration of 0.01f", 0, 0.01f, 0},
      {"spin at an acceleration just above 0.01", 0, std::nextafter(0.01f, 1.0f), 2},
  };
  for (const Case& c : cases) {
    SetUp();
    Course(30, 0, 1.5f);  // a bend ahead that any speed above 0.6 brakes for
    P().Speed = c.speed;
    P().CurAcceleration = c.acceleration;
    ComputerDriverStep();
    EXPECT_EQ(test::DarkenedTexels(), c.darkened) << c.what << ", speed " << P().Speed;
  }
}

TEST_F(Driver, NeverTurnsPastTheCheckpoint) {
  Course(50, 0.01, 0);
  P().Speed = 1;  // t = SteeringResponse(1.05) * 0.05, far above 0.01
  ComputerDriverStep();
  const Sfere& c = race.checkpoints[0];
  const Obj& o = CarOf(car);
  const double heading = -std::atan2(double(c.X) - o.X, double(c.Z) - o.Z);
  EXPECT_NEAR(NormaliseAngle(float(heading - o.Yaw)), 0, 1.5e-3);
  EXPECT_NEAR(o.Yaw, 0.41, 1.5e-3);
}

TEST_F(Driver, TurnsAtMostTheSteeringStep) {
  Course(50, 1.0, 0);
  P().Speed = 1;
  ComputerDriverStep();
  EXPECT_NEAR(CarOf(car).Yaw, 0.4 + SteeringResponse(0.8f) * 0.05, 1e-5);  // braked first: 70 > 50
}

TEST_F(Driver, CannotStartFacingAwayWhenFrictionBeatsAcceleration) {
  Course(50, 1.0, 0);
  P().CurAcceleration = 0.005f;
  for (int t = 0; t < 20; ++t) ComputerDriverStep();
  EXPECT_EQ(P().Speed, 0);
  EXPECT_FLOAT_EQ(CarOf(car).Yaw, 0.4f);
}

TEST_F(Driver, OnTheCheckpointItOnlyRollsOn) {
  Course(50, 0, 0);
  CarOf(car).X = race.checkpoints[0].X;
  CarOf(car).Z = race.checkpoints[0].Z;
  P().Speed = 1;
  ComputerDriverStep();
  EXPECT_FLOAT_EQ(P().Speed, 0.99f);
  EXPECT_FLOAT_EQ(CarOf(car).Yaw, 0.4f);
}

TEST_F(Driver, TheLastCheckpointLooksOnToTheFirst) {
  // Three checkpoints; the car heads for the last one, and the leg after it turns sharply back
  // toward checkpoint 0: the bend rule brakes (3 * |a2| * 27 > 30).
  const double h = 0.4;
  const Sfere last = Ahead(100, 100, h, 30);
  const Sfere first = Ahead(last.X, last.Z, h + 2.5, 40);
  test::SetTargets(race.checkpoints, race.checkpointCount, {first, Ahead(100, 100, h, 200), last});
  P().NextCheckpoint = 2;
  P().Speed = 3;
  ComputerDriverStep();
  EXPECT_NEAR(P().Speed, 3 - 0.2f - 0.01f, 1e-5);
}

TEST_F(Driver, ASingleCheckpointGivesNoBendAhead) {
  test::SetTargets(race.checkpoints, race.checkpointCount, {Ahead(100, 100, 0.4, 30)});
  P().Speed = 3;
  ComputerDriverStep();
  EXPECT_NEAR(P().Speed, 3 + 0.05f - 0.01f, 1e-5);
  EXPECT_FALSE(std::isnan(CarOf(car).Yaw));
}

TEST_F(Driver, WithoutCheckpointsItDrivesStraightOn) {
  P().Speed = 2;
  ComputerDriverStep();
  EXPECT_FLOAT_EQ(P().Speed, 2 + 0.05f - 0.01f);
  EXPECT_FLOAT_EQ(CarOf(car).Yaw, 0.4f);
  EXPECT_NEAR(CarOf(car).Z, 100 + std::cos(0.4) * 2.05 / 2, 1e-4);
  P().Speed = 0;
  ComputerDriverStep();
  EXPECT_GT(P().Speed, 0) << "from rest it sets off";
}

TEST_F(Driver, UsersCarOnAutopilotIgnoresTheKeys) {
  Course(50, 0, 0);
  vehicles.keyBrake = true;
  P().Speed = 1;
  ComputerDriverStep();
  UserDrivingStep();
  EXPECT_NEAR(P().Speed, 1.04f, 1e-6);
  vehicles.keyBrake = false;
}

TEST_F(Driver, UserDrivenCarsAreLeftAlone) {
  Course(50, 0, 0);
  P().Control = 0;
  P().Speed = 1;
  ComputerDriverStep();
  EXPECT_EQ(P().Speed, 1);
}

TEST_F(Driver, DrivesARingOfCheckpoints) {
  // Twelve checkpoints on a circle of radius 60: the driver keeps passing them in order.
  std::vector<Sfere> ring;
  for (int k = 0; k < 12; ++k) {
    const double a = k * 2 * 3.141592653589793 / 12;
    ring.push_back(test::Circle(float(128 + 60 * std::cos(a)), float(128 + 60 * std::sin(a)), 8));
  }
  test::SetTargets(race.checkpoints, race.checkpointCount, ring);
  CarOf(car).X = 128 + 60;
  CarOf(car).Z = 128 - 20;
  CarOf(car).Yaw = 0;
  for (int t = 0; t < 4000; ++t) {
    RaceStep();
    ComputerDriverStep();
  }
  EXPECT_GE(P().Laps, 3);
  EXPECT_LT(PlaneDistance(CarOf(car).X, CarOf(car).Z, 128, 128), 90);
}

}  // namespace
}  // namespace torvane
