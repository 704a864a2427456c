/*
 * Drives a car through the global key flags, one UserDrivingStep per tick, and checks speed,
 * heading, camera lean and the tyre marks left on the ground texture. Within a tick the throttle
 * or brake acts first, steering then uses the new speed and costs 1 % of it, and
 * AdvanceAndFriction finally moves the car and takes off the friction. The expected numbers depend
 * on that order. Marks are counted as darkened texels on a ground of uniform grey, so tests lay a
 * fresh ground before counting again.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "shell/Keyboard.h"
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

using test::CarOf;
using test::CarSetup;

// Ground grey 200 after one mark of strength f. Rounding matters: 0.7f lies just below 0.7, so
// cutting off the fraction would give 139 instead of 140.
uint8_t GreyAfter(float f) { return uint8_t(std::nearbyint(200 * double(f))); }

// The values fit 2v / (1 + v) up to speed 1 and 2 / (1 + v) beyond it, so steering is sharpest at
// 1 and weakens on either side. The sign follows the speed, which reverses the turn when rolling
// backwards.
TEST(SteeringResponse, RisesToOneAtSpeedOneAndIsOdd) {
  struct Case { float v, expected; } cases[] = {
      {0, 0}, {0.25f, 0.4f}, {0.5f, 2.0f / 3}, {1, 1}, {2, 2.0f / 3}, {3, 0.5f}, {-1, -1}, {-0.5f, -2.0f / 3}, {-3, -0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(SteeringResponse(c.v), c.expected, 1e-6) << "v = " << c.v;
}

// The bounds are compared as doubles: 3.06f lies just below 3.06, the float after it above.
TEST(GearLetter, BandsAndSigns) {
  // Neutral is exactly zero: the smallest forward speed is already first gear and any negative
  // speed is reverse.
  struct Case { float v; const char* letter; } cases[] = {
      {-0.01f, "R"}, {0, "N"}, {0.001f, "1"}, {0.549f, "1"}, {0.55f, "2"}, {1.11f, "3"},
      {1.94f, "4"},  {3.05f, "4"}, {3.06f, "4"}, {3.0600002f, "5"}, {4.43f, "5"}, {4.44f, "6"}, {9, "6"}};
  for (const Case& c : cases) EXPECT_EQ(GearLetter(c.v), c.letter) << "v = " << c.v;
}

// The values fit 0.2 + 0.3v in the first band and 0.3 + 0.2 * (v - lower bound) in the later ones.
// For example 3.06f still belongs to the band from 1.94: 0.3 + 0.2 * 1.12 = 0.524. Reverse uses
// the size of the speed, so -1 gives 0.5.
TEST(PitchForSpeed, RisesWithinABandAndDropsAtTheNext) {
  struct Case { float v, pitch; } cases[] = {
      {0, 0.2f},      {0.5f, 0.35f},      {0.55f, 0.3f}, {1.0f, 0.39f}, {1.11f, 0.3f},
      {3.06f, 0.524f}, {3.0600002f, 0.3f}, {6.0f, 0.612f}, {-1, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(PitchForSpeed(c.v), c.pitch, 1e-5) << "v = " << c.v;
}

class UserDriving : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    // The key flags and the lean are globals, so a key held by an earlier test would otherwise
    // still be down.
    vehicles.keyAccelerate = vehicles.keyBrake = vehicles.keyLeft = vehicles.keyRight = vehicles.keyHandbrake =
        vehicles.keyLookBack = false;
    vehicles.steerLean = 0;
    test::GreyGround(64, 64);
    CarSetup setup;
    // Well inside the 64 x 64 ground, so both tracks, one unit to either side of the car, land on
    // the texture.
    setup.X = 30;
    setup.Z = 30;
    car = test::AddCar(setup);
  }
  Player& P() { return race.players[car]; }
  int16_t car = 0;
};

// The limit applies to the speed after the push: 0.36 + 0.05 = 0.41 is already past 0.4.
TEST_F(UserDriving, AcceleratorFromRestSpinsTheWheelsUntilPointFour) {
  vehicles.keyAccelerate = true;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, 0.05f - 0.01f);
  EXPECT_EQ(test::DarkenedTexels(), 2);
  P().Speed = 0.36f;  // the next push reaches 0.41: no more marks
  test::GreyGround(64, 64);
  UserDrivingStep();
  EXPECT_EQ(test::DarkenedTexels(), 0);
}

// Wheel spin belongs to gathering speed: a car held at a top speed below 0.4 lays no marks.
TEST_F(UserDriving, AtATopSpeedBelowPointFourTheWheelsDoNotSpin) {
  vehicles.keyAccelerate = true;
  P().CurMaxSpeed = 0.3f;
  P().Speed = 0.3f;
  UserDrivingStep();
  EXPECT_EQ(test::DarkenedTexels(), 0);
}

// The thresholds are the double constants 0.01, -0.4 and 2.7: the float 0.01f lies below 0.01,
// -0.4f and 2.7f lie beyond theirs.
TEST_F(UserDriving, MarksAtTheThresholdsOfTheDoubleConstants) {
  struct Case {
    const char* what;
    float speed, acceleration, brake;
    bool accelerate, left;
    int darkened;
  } cases[] = {
      {"spin at an acceleration of 0.01f", 0, 0.01f, 0.2f, true, false, 0},
      {"spin at an acceleration just above 0.01", 0, std::nextafter(0.01f, 1.0f), 0.2f, true, false, 2},
      {"braked back to -0.4f", -0.5f, 0.05f, 0.1f, true, false, 2},
      {"braked back to just short of -0.4", -0.5f, 0.05f, std::nextafter(0.1f, 1.0f), true, false, 0},
      {"braking back at a brake of 0.01f", -1, 0.05f, 0.01f, true, false, 0},
      {"cornering at 2.7f", 2.7f, 0.05f, 0.2f, false, true, 2},
      {"cornering just below 2.7", std::nextafter(2.7f, 0.0f), 0.05f, 0.2f, false, true, 0},
  };
  for (const Case& c : cases) {
    test::GreyGround(64, 64);
    // The previous case moved and perhaps turned the car, so it goes back to its start. SetUp is
    // not run between these cases.
    CarOf(car).X = 30, CarOf(car).Z = 30, CarOf(car).Yaw = 0;
    vehicles.keyAccelerate = c.accelerate;
    vehicles.keyLeft = c.left;
    P().Speed = c.speed;
    P().CurAcceleration = c.acceleration;
    P().CurBrake = c.brake;
    UserDrivingStep();
    EXPECT_EQ(test::DarkenedTexels(), c.darkened) << c.what;
  }
}

// However large the top speed, the acceleration, the friction or the steering factor, a car goes
// no faster than the speed limit either way and its heading keeps a finite value.
TEST_F(UserDriving, SpeedAndHeadingStayInRange) {
  // The first case adds 3e38 to a speed that may be near 3e38, which passes the largest float,
  // about 3.4e38. Negative acceleration drives the car backwards, and negative friction speeds it
  // up without any key.
  struct Case { float top, acceleration, friction, wrs; bool accelerate, brake; } cases[] = {
      {3e38f, 3e38f, 0.01f, 3e38f, true, false},
      {3e38f, -3e38f, 0.01f, -3e38f, true, false},
      {5, 0.05f, -3e38f, 0.05f, false, false},
      {5, 3e38f, 0.01f, 1e6f, false, true},
  };
  for (const Case& c : cases) {
    // Runs before the keys and limits are set, since it clears the keys and replaces the car along
    // with its speed and heading.
    SetUp();
    vehicles.keyAccelerate = c.accelerate, vehicles.keyBrake = c.brake, vehicles.keyLeft = true;
    P().Speed = 1;
    P().CurMaxSpeed = P().CurMaxSpeedR = c.top;
    P().CurAcceleration = P().CurBrake = c.acceleration;
    P().CurDeceleration = c.friction;
    P().CurWRS = c.wrs;
    for (int t = 0; t < 20; ++t) {
      const float x = CarOf(car).X, z = CarOf(car).Z;
      UserDrivingStep();
      EXPECT_LE(std::fabs(P().Speed), speedLimit) << c.top << " " << c.acceleration << " " << c.friction;
      // One tick moves the car by half its speed; the extra 1 leaves room for rounding at large
      // coordinates.
      EXPECT_LE(std::hypot(CarOf(car).X - x, CarOf(car).Z - z), speedLimit / 2 + 1);
      EXPECT_TRUE(std::isfinite(CarOf(car).Yaw));
    }
  }
}

// At the top speed the accelerator adds nothing, leaving 5 - 0.01 = 4.99.
TEST_F(UserDriving, AtTopSpeedOnlyFrictionActs) {
  vehicles.keyAccelerate = true;
  P().Speed = P().CurMaxSpeed;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, 5 - 0.01f);
}

// While the car rolls backwards the accelerator applies the brake value instead of the
// acceleration. From -0.1 a brake of 0.3 would overshoot to 0.2, so the speed stops at 0. From -1
// it reaches -0.7, and friction pulls it on toward zero, to -0.69.
TEST_F(UserDriving, AcceleratorBrakesACarRollingBackwards) {
  vehicles.keyAccelerate = true;
  P().CurBrake = 0.3f;
  P().Speed = -0.1f;
  UserDrivingStep();
  EXPECT_EQ(P().Speed, 0);
  EXPECT_EQ(test::DarkenedTexels(), 0);
  P().Speed = -1.0f;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, -0.7f + 0.01f);
  EXPECT_EQ(test::DarkenedTexels(), 2);
}

// The speed after braking decides: 3.0 falls to 2.8 and marks, while 2.6 starts above 2.5 but
// falls to 2.4 and does not.
TEST_F(UserDriving, BrakeMarksOnlyAboveTwoAndAHalf) {
  vehicles.keyBrake = true;
  P().Speed = 3.0f;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, 2.8f - 0.01f);
  EXPECT_EQ(test::DarkenedTexels(), 2);
  test::GreyGround(64, 64);
  P().Speed = 2.6f;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, 2.4f - 0.01f);
  EXPECT_EQ(test::DarkenedTexels(), 0);
}

TEST_F(UserDriving, BrakeAtRestReversesUpToTheReverseTopSpeed) {
  vehicles.keyBrake = true;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(P().Speed, -0.05f + 0.01f);
  EXPECT_EQ(test::DarkenedTexels(), 0);  // reversing lays no marks
  float slowest = 0;
  // Each tick gains 0.05 - 0.01 = 0.04 backwards, so about 25 ticks reach -1 and the rest show
  // that the speed holds there.
  for (int t = 0; t < 200; ++t) {
    UserDrivingStep();
    slowest = std::min(slowest, P().Speed);
  }
  // Reversing stops adding once past -CurMaxSpeedR; friction then holds it just around it.
  EXPECT_LT(slowest, -1.0f + 0.05f);
  EXPECT_GT(slowest, -1.0f - 0.05f);
}

TEST_F(UserDriving, AcceleratorWinsOverBrakeAndLeftOverRight) {
  vehicles.keyAccelerate = vehicles.keyBrake = true;
  vehicles.keyLeft = vehicles.keyRight = true;
  P().Speed = 1;
  UserDrivingStep();
  // Steering sees the speed after the push, 1.05 rather than 1. The turn then costs 1 % of the
  // speed, followed by friction: 1.05 * 0.99 - 0.01 = 1.0295.
  const float turn = SteeringResponse(1.05f) * 0.05f;
  EXPECT_NEAR(CarOf(car).Yaw, turn, 1e-6);
  EXPECT_NEAR(P().Speed, 1.05f * 0.99f - 0.01f, 1e-6);
  EXPECT_NEAR(vehicles.steerLean, 0.01f, 1e-7);
}

// SteeringResponse(-1) is -1, so the left key changes the heading by -0.05.
TEST_F(UserDriving, InReverseTheLeftKeyTurnsTheOtherWay) {
  vehicles.keyLeft = true;
  P().Speed = -1;
  UserDrivingStep();
  EXPECT_NEAR(CarOf(car).Yaw, -0.05f, 1e-6);
  EXPECT_EQ(vehicles.steerLean, 0);  // the interior camera does not lean while reversing
}

TEST_F(UserDriving, HandbrakeWithLeftDoublesTheTurnAndDrags) {
  vehicles.keyLeft = vehicles.keyHandbrake = true;
  P().Speed = 2;
  P().CurBrake = 0.4f;
  UserDrivingStep();
  // The turn uses the speed before the handbrake's drag: 2 * 2/3 * 0.05 = 0.067.
  EXPECT_NEAR(CarOf(car).Yaw, 2 * SteeringResponse(2) * 0.05f, 1e-6);
  // The drag is a quarter of the brake value, 0.4 / 4 = 0.1, taken off before the 1 % turn cost.
  EXPECT_NEAR(P().Speed, (2 - 0.1f) * 0.99f - 0.01f, 1e-6);
  EXPECT_EQ(test::DarkenedTexels(), 2);
  EXPECT_EQ(GreyAfter(0.7f), test::GroundByte(31, 30));
}

// With no steering key the side changes at random, so forty ticks give both directions room to
// turn up. The speed ends at 0.89; with the turn cost it would be 0.881.
TEST_F(UserDriving, HandbrakeAloneSlidesEitherWayWithoutTheTurnCost) {
  vehicles.keyHandbrake = true;
  P().CurBrake = 0.4f;
  bool left = false, right = false;
  for (int t = 0; t < 40; ++t) {
    // Reset every tick, as the drag would otherwise change both the turn and the expected speed.
    P().Speed = 1;
    const float before = CarOf(car).Yaw;
    UserDrivingStep();
    const float delta = CarOf(car).Yaw - before;
    EXPECT_NEAR(std::fabs(delta), 0.05f, 1e-6);
    left |= delta > 0;
    right |= delta < 0;
    EXPECT_NEAR(P().Speed, 1 - 0.1f - 0.01f, 1e-6);
  }
  EXPECT_TRUE(left && right);
}

// The drag of 0.1 exceeds the speed of 0.05, so the car must stop at 0 and not be pushed into
// reverse.
TEST_F(UserDriving, HandbrakeStopsASlowCarWithoutMarks) {
  vehicles.keyHandbrake = true;
  P().CurBrake = 0.4f;
  P().Speed = 0.05f;
  UserDrivingStep();
  EXPECT_EQ(P().Speed, 0);
  EXPECT_EQ(test::DarkenedTexels(), 0);
}

// Cornering darkens by 0.9, a fainter mark than the handbrake's 0.7.
TEST_F(UserDriving, CorneringFastMarksLightly) {
  vehicles.keyRight = true;
  P().Speed = 3;
  UserDrivingStep();
  EXPECT_EQ(test::DarkenedTexels(), 2);
  EXPECT_EQ(test::GroundByte(31, 30), GreyAfter(0.9f));
  EXPECT_NEAR(vehicles.steerLean, -0.01f, 1e-7);
}

TEST_F(UserDriving, SteerLeanStopsNearItsLimitAndDecays) {
  vehicles.keyLeft = true;
  P().Speed = 1;
  // The lean grows by 0.01 a tick and would reach 0.6 if nothing stopped it; one last step may
  // carry it slightly past 0.35. The car loses speed throughout but is still rolling forward, at
  // about 0.09, after the sixtieth tick.
  for (int t = 0; t < 60; ++t) UserDrivingStep();
  EXPECT_GE(vehicles.steerLean, 0.3499f);
  EXPECT_LT(vehicles.steerLean, 0.361f);
  vehicles.keyLeft = false;
  const float lean = vehicles.steerLean;
  UserDrivingStep();
  EXPECT_FLOAT_EQ(vehicles.steerLean, lean * 0.8f);
}

// The position must stay put too: ComputerDriverStep moves a car with Control 1, and a second move
// here would double its travel each tick.
TEST_F(UserDriving, AutopilotCarIgnoresTheKeys) {
  P().Control = 1;
  P().Speed = 1;
  vehicles.keyAccelerate = vehicles.keyLeft = true;
  UserDrivingStep();
  EXPECT_EQ(P().Speed, 1);
  EXPECT_EQ(CarOf(car).Yaw, 0);
  EXPECT_EQ(CarOf(car).Z, 30);
}

// The move comes before friction, so it covers 2 / 2 = 1 unit at the full speed. Friction larger
// than the remaining speed ends at exactly 0 and does not flip the sign.
TEST_F(UserDriving, AdvanceMovesAlongTheHeadingByHalfTheSpeed) {
  P().Speed = 2;
  CarOf(car).Yaw = 0.5f;
  AdvanceAndFriction(car);
  EXPECT_NEAR(CarOf(car).X, 30 - std::sin(0.5), 1e-5);
  EXPECT_NEAR(CarOf(car).Z, 30 + std::cos(0.5), 1e-5);
  EXPECT_FLOAT_EQ(P().Speed, 1.99f);
  P().Speed = -0.005f;
  AdvanceAndFriction(car);
  EXPECT_EQ(P().Speed, 0);
}

// A mark multiplies what is already there: 200 * 0.7 = 140, then 140 * 0.7 = 98. The ground is 16
// x 8, not square, so swapping rows and columns would darken the wrong texels.
TEST(TyreMarks, DarkenBothTracksTickAfterTickInStorageRows) {
  test::EmptyWorld();
  test::GreyGround(16, 8);
  CarSetup setup;
  setup.X = 5;
  setup.Z = 3;
  const int16_t car = test::AddCar(setup);
  LayTyreMarks(car, 0.7f);
  EXPECT_EQ(test::GroundByte(6, 3, 0), 140);
  EXPECT_EQ(test::GroundByte(6, 3, 2), 140);
  EXPECT_EQ(test::GroundByte(4, 3, 1), 140);
  LayTyreMarks(car, 0.7f);
  EXPECT_EQ(test::GroundByte(6, 3), 98);
  EXPECT_EQ(test::DarkenedTexels(), 2);
}

// Each track is tested against the texture on its own, so one falling outside neither hides the
// other nor writes past the edge of a row.
TEST(TyreMarks, OnlyTheTrackInsideTheTextureIsLaid) {
  struct Case { float x, z, yaw; int inside; } cases[] = {
      {0, 4, 0, 1},        // left track at column -1
      {15, 4, 0, 1},       // right track at column 16 of 16
      {8, 0, 1.570796f, 1},  // a track at row -1
      {8, 7, 1.570796f, 1},  // a track at row 8 of 8
      {-5, 4, 0, 0},       // both off the ground
      {8, 4, 0, 2}};
  for (const Case& c : cases) {
    test::EmptyWorld();
    test::GreyGround(16, 8);
    CarSetup setup;
    setup.X = c.x;
    setup.Z = c.z;
    setup.Yaw = c.yaw;
    LayTyreMarks(test::AddCar(setup), 0.5f);
    EXPECT_EQ(test::DarkenedTexels(), c.inside) << c.x << ", " << c.z;
  }
}

TEST(TyreMarks, RoundToTheNearestTexelWithHalvesToEven) {
  test::EmptyWorld();
  test::GreyGround(16, 8);
  scene.groundScale = 0.5f;
  CarSetup setup;
  setup.X = 9;  // tracks at 10 and 8 world units: columns 5 and 4
  setup.Z = 5;  // row 2.5 rounds to 2
  LayTyreMarks(test::AddCar(setup), 0.5f);
  EXPECT_EQ(test::GroundByte(5, 2), 100);
  EXPECT_EQ(test::GroundByte(4, 2), 100);
  EXPECT_EQ(test::DarkenedTexels(), 2);
}

}  // namespace
}  // namespace torvane
