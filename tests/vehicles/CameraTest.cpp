/*
 * Checks the camera's easing functions, its views and the checkpoint arrow by comparing the shared
 * camera state and the arrow object with values worked out from the car's pose. A view is either
 * called once, to see how much of the gap one tick closes, or many times, to see where it settles.
 * The camera is global and keeps its values between calls, so the fixture sets it back before each
 * view test. The expected places take a car's forward direction on the ground as (-sin yaw, cos
 * yaw).
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

using test::CarOf;
using test::CarSetup;

TEST(EaseYaw, TakesTheShortWayAcrossTheSeam) {
  // Across the seam the negative angle is raised by a full turn before easing. From 3.1 to -3.1
  // the target becomes 3.183184, the gap 0.083184, and a fifth of it gives 3.1166. The second case
  // raises the start instead and ends at 3.1665, a value past pi that is left as it is.
  struct Case { float from, target, k, expected; } cases[] = {
      {3.1f, -3.1f, 5, 3.1f + (-3.1f + 6.283184f - 3.1f) / 5},
      {-3.1f, 3.1f, 5, (-3.1f + 6.283184f) + (3.1f - (-3.1f + 6.283184f)) / 5},
      {0.5f, 1.5f, 2, 1.0f},
      {-1.0f, 1.0f, 4, -0.5f},
      {7.0f, 0.717f, 1, 0.717f}};  // 7 normalises to 0.717
  for (const Case& c : cases) {
    camera.camYaw = c.from;
    EaseYaw(c.target, c.k);
    EXPECT_NEAR(camera.camYaw, c.expected, 2e-6) << c.from << " -> " << c.target;
  }
}

TEST(Ease, ClosesOneKthOfTheGap) {
  camera.Zoom = 100;
  EaseZoom(200, 4);
  EXPECT_FLOAT_EQ(camera.Zoom, 125);
  camera.camPitch = 0;
  EasePitch(-1, 2);
  EXPECT_FLOAT_EQ(camera.camPitch, -0.5f);
  camera.camX = camera.camY = camera.camZ = 0;
  EasePosition(10, 20, 30, 5);
  EXPECT_FLOAT_EQ(camera.camX, 2);
  EXPECT_FLOAT_EQ(camera.camY, 4);
  EXPECT_FLOAT_EQ(camera.camZ, 6);
  EaseX(2, 1);
  EXPECT_EQ(camera.camX, 2);
}

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    CarSetup setup;
    setup.X = 10;
    setup.Z = 20;
    setup.Yaw = 0.5f;
    car = test::AddCar(setup);
    obj = race.players[car].CarObj;
    CarOf(car).Pitch = 0.2f;
    camera.camX = camera.camY = camera.camZ = 0;
    camera.camYaw = camera.camPitch = 0;
    camera.Zoom = 0;
    camera.MinZoom = 100;
    camera.Radius = 14;
    vehicles.steerLean = 0;
    RefreshCameraTrig();
  }
  // Each call closes only a share of the gap: with a divisor of 4, three quarters remain after one
  // tick, and after 400 ticks nothing that a float can show.
  void Run(const std::function<void()>& view, int ticks) {
    for (int t = 0; t < ticks; ++t) view();
  }
  int16_t car = 0, obj = 0;
};

TEST_F(Views, ChaseSettlesRadiusBehindAndFartherWithSpeed) {
  for (float speed : {0.0f, 3.0f}) {
    Run([&] { ChaseView(obj, speed); }, 400);
    // The distance is the radius plus twice the speed: 14 at rest, 20 at speed 3.
    const double d = 14 + 2 * speed;
    // The yaw eases in thousandths: it stops within k / 2 thousandths of its target.
    EXPECT_NEAR(camera.camYaw, 0.5, 2.5e-3);
    // The place is measured against the yaw actually reached, not 0.5. A yaw 0.0025 short of its
    // target moves the camera 0.05 at a distance of 20, far more than this tolerance.
    EXPECT_NEAR(camera.camX, 10 + d * std::sin(camera.camYaw), 1e-3);
    EXPECT_NEAR(camera.camZ, 20 - d * std::cos(camera.camYaw), 1e-3);
    EXPECT_NEAR(camera.camY, 7, 1e-4);
    EXPECT_NEAR(camera.camPitch, -0.1, 1e-5);
    EXPECT_NEAR(camera.Zoom, 200, 1e-3);
  }
}

TEST_F(Views, ReverseChaseLooksBackAtTheCar) {
  Run([&] { ReverseChaseView(obj, 0); }, 400);
  // Both sides are normalised because 0.5 plus half a turn is 3.6416, which is the same direction
  // as -2.6416.
  EXPECT_NEAR(NormaliseAngle(camera.camYaw), NormaliseAngle(0.5f + 3.141592f), 2.5e-3);
  // In front of the car, looking back at it.
  EXPECT_NEAR(camera.camX, 10 - 14 * std::sin(0.5), 5e-2);
  // Here the ideal heading is used, so the yaw's leftover counts: 0.0025 at 14 units is 0.035,
  // within the tolerance.
  EXPECT_NEAR(camera.camZ, 20 + 14 * std::cos(0.5), 5e-2);
}

TEST_F(Views, FirstTickMovesEachValueByItsRate) {
  struct Case {
    const char* name;
    std::function<void(int16_t)> view;
    float zoomTarget, zoomK, pitchTarget, pitchK;
  } cases[] = {
      {"chase", [](int16_t o) { ChaseView(o, 0); }, 200, 4, -0.1f, 4},
      {"reverse chase", [](int16_t o) { ReverseChaseView(o, 0); }, 200, 4, -0.1f, 4},
      {"interior", [](int16_t o) { InteriorView(o, 0); }, 155, 4, 0.1f, 3},
      {"interior back", [](int16_t o) { InteriorBackView(o, 0); }, 155, 4, 0.08f, 3},
      {"overhead", [](int16_t o) { OverheadView(o, 0); }, 400, 4, -1.570796f, 4},
      {"orbit", [](int16_t o) { OrbitView(o, 0); }, 200, 2, -0.1f, 2},
      {"side", [](int16_t o) { SideView(o, 0); }, 200, 4, 0.1f, 2},
      {"fixed", [](int16_t) { FixedView(); }, 200, 12, -0.6f, 12}};
  // Zoom and pitch start from zero for each view, so one call must leave exactly target / k: the
  // chase view gives a zoom of 200 / 4 = 50 and a pitch of -0.025. Yaw and place carry over from
  // the view before and are not compared.
  for (const Case& c : cases) {
    camera.Zoom = 0;
    camera.camPitch = 0;
    c.view(obj);
    EXPECT_NEAR(camera.Zoom, c.zoomTarget / c.zoomK, 1e-3) << c.name;
    EXPECT_NEAR(camera.camPitch, c.pitchTarget / c.pitchK, 1e-6) << c.name;
  }
}

TEST_F(Views, InteriorSetsTheEyeAtOnceWhileTheRestGlides) {
  // The overhead view first brings the zoom close to 400, so that the interior view has a gap to
  // glide over: one call takes it to about 338.75, while the eye must already be in place.
  Run([&] { OverheadView(obj, 1); }, 50);
  const float zoomBefore = camera.Zoom;
  InteriorView(obj, 1);
  const double h = 0.5;
  // In the car's own axes the eye sits at -0.3 along X and 0.05 behind the centre, turned here by
  // the heading.
  EXPECT_NEAR(camera.camX, 10 - 0.3 * std::cos(h) + 0.05 * std::sin(h), 1e-5);
  EXPECT_NEAR(camera.camY, 1.1, 1e-5);
  EXPECT_NEAR(camera.camZ, 20 - 0.3 * std::sin(h) - 0.05 * std::cos(h), 1e-5);
  EXPECT_NEAR(camera.Zoom, zoomBefore + (155 - zoomBefore) / 4, 1e-3);
}

TEST_F(Views, InteriorLooksIntoTheTurn) {
  vehicles.steerLean = 0.35f;
  Run([&] { InteriorView(obj, 1); }, 60);
  // A lean of 0.35 is expected to turn the view by 0.30, not by the full 0.35.
  EXPECT_NEAR(camera.camYaw, 0.5 + 0.30, 2e-3);
  EXPECT_NEAR(camera.camPitch, 0.1, 1e-4);
}

TEST_F(Views, InteriorBackLooksOverTheShoulder) {
  Run([&] { InteriorBackView(obj, -1); }, 60);
  // The offset is about 155 degrees, so the view looks back at a slant rather than straight
  // behind.
  EXPECT_NEAR(NormaliseAngle(camera.camYaw), NormaliseAngle(0.5f - 2.70176914f), 2e-3);
  EXPECT_NEAR(camera.camX, 10 - 0.2 * std::cos(0.5), 1e-5);
  EXPECT_NEAR(camera.camZ, 20 - 0.2 * std::sin(0.5), 1e-5);
}

TEST_F(Views, OverheadLooksDownOntoAPointAhead) {
  Run([&] { OverheadView(obj, 2); }, 300);
  // The signs are the reverse of the chase view's, which puts the camera ahead of the car: 8 units
  // at speed 2.
  EXPECT_NEAR(camera.camX, 10 - 8 * std::sin(0.5), 1e-3);
  EXPECT_NEAR(camera.camZ, 20 + 8 * std::cos(0.5), 1e-3);
  EXPECT_NEAR(camera.camY, 40 + 28, 1e-3);
  EXPECT_NEAR(camera.camPitch, -1.570796, 1e-5);
}

TEST_F(Views, OrbitNeverSettles) {
  Run([&] { OrbitView(obj, 0); }, 20);
  for (int t = 0; t < 5; ++t) {
    const float before = camera.camYaw;
    OrbitView(obj, 0);
    // The start is normalised as the easing does it; otherwise a yaw that has just passed pi would
    // show a jump of a full turn instead of 0.015.
    EXPECT_NEAR(camera.camYaw - NormaliseAngle(before), 0.015, 1.1e-3);
  }
}

TEST_F(Views, SideFollowsTheHeadingWithNoLag) {
  // A single call must reach the heading and the place; an eased value would still be on its way
  // from zero.
  SideView(obj, 1);
  EXPECT_NEAR(camera.camYaw, 0.5, 1e-3);
  EXPECT_NEAR(camera.camX, 10 - 1.3 * std::cos(0.5), 1e-5);
  EXPECT_NEAR(camera.camY, 0.3, 1e-6);
  EXPECT_NEAR(camera.camZ, 20 - 1.3 * std::sin(0.5), 1e-5);
}

TEST_F(Views, FixedIgnoresTheCar) {
  Run([] { FixedView(); }, 400);
  EXPECT_NEAR(camera.camX, 270, 1e-2);
  EXPECT_NEAR(camera.camY, 90, 1e-2);
  EXPECT_NEAR(camera.camZ, 321, 1e-2);
  // The tolerance is wider than for the other views: at a divisor of 12, a yaw that stops within k
  // / 2 thousandths may be 0.006 off.
  EXPECT_NEAR(camera.camYaw, 2.4, 6e-3);
  EXPECT_NEAR(camera.camPitch, -0.6, 1e-4);
}

TEST(SetCameraView, SetsTheView) {
  SetCameraView(CameraView::Orbit);
  EXPECT_EQ(race.cameraView, CameraView::Orbit);
}

class Arrow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    race.arrowObject = MakeObj(0, 0, 0, 0, 0, 0, 0, 1, 1);
    CarSetup setup;
    setup.X = 5;
    setup.Z = -3;
    setup.Yaw = 1.0f;
    car = test::AddCar(setup);
    // The checkpoint stands 50 units straight ahead of the car, so its heading and the car's are
    // both 1.0. Tests that must tell the two apart turn the car afterwards.
    test::SetTargets(race.checkpoints, race.checkpointCount,
                     {test::Circle(float(5 - 50 * std::sin(1.0)), float(-3 + 50 * std::cos(1.0)), 5)});
  }
  // Looked up by index on each call, because a reference into the vector would not survive its
  // growth.
  Obj& A() { return scene.objects[race.arrowObject]; }
  int16_t car = 0;
};

TEST_F(Arrow, StandardFloatsAboveAndPointsAtTheCheckpoint) {
  StandardArrow(car);
  EXPECT_NEAR(A().Yaw, 1.0, 1e-5);
  EXPECT_FLOAT_EQ(A().X, 5);
  EXPECT_FLOAT_EQ(A().Y, 10);
  EXPECT_FLOAT_EQ(A().Z, -3);
}

TEST_F(Arrow, InteriorFloatsAheadOfTheWindscreen) {
  CarOf(car).Yaw = 1.3f;  // the arrow still aims at the checkpoint, the place follows the car
  InteriorArrow(car);
  EXPECT_NEAR(A().Yaw, 1.0, 1e-5);
  EXPECT_NEAR(A().X, 5 - 12 * std::sin(1.3), 1e-5);
  EXPECT_NEAR(A().Y, 4, 1e-6);
  EXPECT_NEAR(A().Z, -3 + 12 * std::cos(1.3), 1e-5);
}

TEST_F(Arrow, OverheadSitsFiveUnitsTowardTheCheckpoint) {
  // The car now faces 2.0 while the checkpoint still lies at 1.0; the expected offset uses 1.0, so
  // it follows the checkpoint and not the car.
  CarOf(car).Yaw = 2.0f;
  OverheadArrow(car);
  EXPECT_NEAR(A().X, 5 - 5 * std::sin(1.0), 1e-4);
  EXPECT_NEAR(A().Y, 1, 1e-6);
  EXPECT_NEAR(A().Z, -3 + 5 * std::cos(1.0), 1e-4);
}

TEST_F(Arrow, OnTheCheckpointItKeepsItsHeading) {
  // The first call gives the arrow a heading of 1.0. With the car then on the checkpoint the
  // distance is zero and there is no direction to take, so that heading must remain.
  StandardArrow(car);
  CarOf(car).X = race.checkpoints[0].X;
  CarOf(car).Z = race.checkpoints[0].Z;
  StandardArrow(car);
  EXPECT_NEAR(A().Yaw, 1.0, 1e-5);
  EXPECT_FALSE(std::isnan(A().X));
}

TEST_F(Arrow, BehindTheCarPointsBackwards) {
  race.checkpoints[0].X = 5;
  race.checkpoints[0].Z = -40;  // straight along -Z: heading pi
  StandardArrow(car);
  // Pi and -pi are the same direction, so either sign passes.
  EXPECT_NEAR(std::fabs(A().Yaw), 3.141592, 1e-5);
}

}  // namespace
}  // namespace torvane
