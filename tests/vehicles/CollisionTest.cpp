/*
 * Places cars and scenery in the shared global world, runs CollisionStep and compares speeds,
 * damage, positions and dents with numbers worked out by hand. Most pairs are spheres of radius 1
 * standing 1.5 apart, so they overlap by 0.5. The expected share of speed lost is atan(h) / (pi /
 * 2), with h half the heading difference for two equal cars and the mass ratio b against scenery.
 * The summed speed times that share is e, the damage. The push apart is the overlap times (summed
 * speed + 1), scaled by the mass ratio.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "shell/Settings.h"
#include "shell/GameTick.h"
#include "vehicles/TestScene.h"
#include "webcam/WebcamState.h"

namespace torvane {
namespace {

using test::AddCar;
using test::AddScenery;
using test::CarOf;
using test::CarSetup;

class Collisions : public ::testing::Test {
 protected:
  // Some tests call this again between cases, because the world, settings and webcam are globals
  // that keep their values. Glass texture 7 differs from the 0 expected on an intact windscreen,
  // so a crack shows as a change of index.
  void SetUp() override {
    test::EmptyWorld();
    settings.webcamEnabled = false;
    webcam.shakeAmplitude = 0;
    race.damagedGlassTexture = 7;
  }
  // A car with `spheres` spheres of radius 1 at its origin, 21 meshes of 2 x 2 points, each
  // sphere linked to point (0, 0) of mesh s (sphere s dents mesh s).
  int16_t Car(float x, float z, float yaw, float speed, float mass = 1, int16_t spheres = 1) {
    CarSetup setup;
    setup.X = x;
    setup.Z = z;
    setup.Yaw = yaw;
    setup.Speed = speed;
    setup.Mass = mass;
    // Twenty-one meshes give the car a mesh 20, the one whose texture the windscreen test reads.
    const int16_t p = AddCar(setup, 21, spheres);
    const int16_t obj = race.players[p].CarObj;
    for (int16_t m = 0; m < 21; ++m) {
      EditObjMesh(obj, m, 2, 2, 0, 0);
      // All coordinates start at 1, so a dent shows as any value below 1.
      for (int16_t i = 0; i < 2; ++i)
        for (int16_t j = 0; j < 2; ++j) EditObjMeshPt(obj, m, i, j, 1, 1, 1, 0, 0);
    }
    for (int16_t s = 0; s < spheres; ++s) AddSfereLink(obj, s, s, 0, 0);
    // Copied last, when points and links are complete, since dents are measured against this
    // intact shape. With two cars the later one becomes the template, which is harmless as their
    // meshes are alike.
    race.carTemplate = scene.objects[obj];
    return p;
  }
};

// The headings differ by pi, so h = 1.5708 and the share is atan(1.5708) / 1.5708 = 0.6391. Each
// car keeps 0.3609 of its speed 1 and takes damage 2 * 0.6391 = 1.278.
TEST_F(Collisions, HeadOnLosesTheImpactShareAndTwistsOnlySlightly) {
  const int16_t a = Car(0, 0, 0, 1);
  const int16_t b = Car(0, 1.5f, 3.141592f, 1);
  CollisionStep();
  const double share = 0.6391;
  const double e = 2 * share;
  EXPECT_NEAR(race.players[a].Speed, 1 - share, 1e-3);
  EXPECT_NEAR(race.players[b].Speed, 1 - share, 1e-3);
  EXPECT_NEAR(race.players[a].Damage, e, 2e-3);
  EXPECT_NEAR(race.players[b].Damage, e, 2e-3);
  // Damage lowers the top speed from 5: here 5 / 2.278 is about 2.19.
  EXPECT_NEAR(race.players[a].CurMaxSpeed, 5 / (1 + race.players[a].Damage), 1e-5);
  // The twist: equal and opposite, within +-0.1.
  const double turnA = CarOf(a).Yaw - 0.0, turnB = CarOf(b).Yaw - 3.141592;
  EXPECT_LE(std::fabs(turnA), 0.1 + 1e-6);
  EXPECT_NEAR(turnA, -turnB, 1e-6);
  // Pushed apart along z by the overlap (0.5) grown with the impact speed (2 + 1).
  EXPECT_NEAR(CarOf(a).Z, -0.5 * 3, 1e-5);
  EXPECT_NEAR(CarOf(b).Z, 1.5 + 0.5 * 3, 1e-5);
  EXPECT_FLOAT_EQ(CarOf(a).X, 0);
}

// Equal headings give h = 0 and so a share of 0: no speed is lost and no damage done. The push
// does not depend on the share and still moves each car by 2.5.
TEST_F(Collisions, SideBySideNoDamageButPushedByTheImpactSpeed) {
  const int16_t a = Car(0, 0, 0, 2);
  const int16_t b = Car(1.5f, 0, 0, 2);
  CollisionStep();
  EXPECT_EQ(race.players[a].Damage, 0);
  EXPECT_EQ(race.players[b].Damage, 0);
  EXPECT_EQ(race.players[a].Speed, 2);
  EXPECT_EQ(race.players[b].Speed, 2);
  // The overlap (0.5) grown by the summed speeds (4 + 1).
  EXPECT_NEAR(CarOf(a).X, -0.5 * 5, 1e-4);
  EXPECT_NEAR(CarOf(b).X, 1.5 + 0.5 * 5, 1e-4);
  EXPECT_EQ(CarOf(a).Yaw, 0);
}

// Headings 0.1 and 0 give h = 0.05 and a share of about 0.032. Both cars turn by h toward each
// other and meet at 0.05, while each takes damage from the summed speed of 4.
TEST_F(Collisions, GrazingCarsPullTheirHeadingsTogether) {
  const int16_t a = Car(0, 0, 0.1f, 2);
  const int16_t b = Car(1.5f, 0, 0, 2);
  CollisionStep();
  const double share = std::atan(0.05) / 1.570796;  // h = 0.05
  EXPECT_NEAR(race.players[a].Speed, 2 * (1 - share), 1e-5);
  EXPECT_NEAR(race.players[b].Damage, 4 * share, 1e-5);
  EXPECT_NEAR(CarOf(a).Yaw, 0.05, 1e-6);
  EXPECT_NEAR(CarOf(b).Yaw, 0.05, 1e-6);
}

// Both slot orders must give the same result, so the mass ratio has to be inverted for the other
// partner. The car, five times lighter, moves 1.5 * 5 = 7.5 and the rock only 1.5 / 5 = 0.3.
TEST_F(Collisions, CarAgainstFiveTimesHeavierSceneryEitherWayRound) {
  const double share = std::atan(5.0) / 1.570796;
  ASSERT_NEAR(share, 0.8743, 1e-4);
  for (bool sceneryFirst : {false, true}) {
    test::EmptyWorld();
    int16_t rock = -1, car = -1;
    // Adding the rock before the car puts it first in the object list.
    if (sceneryFirst) rock = AddScenery(1.5f, 0, 5);
    car = Car(0, 0, 0, 2, 1);
    if (!sceneryFirst) rock = AddScenery(1.5f, 0, 5);
    CollisionStep();
    const double e = 2 * share;
    EXPECT_NEAR(race.players[car].Speed, 2 * (1 - share), 1e-5) << sceneryFirst;
    EXPECT_NEAR(race.players[car].Damage, e, 1e-5);
    const double depth = 0.5 * (2 + 1);
    EXPECT_NEAR(CarOf(car).X, -depth * 5, 1e-4) << sceneryFirst;
    EXPECT_NEAR(scene.objects[rock].X, 1.5 + depth / 5, 1e-4) << sceneryFirst;
    EXPECT_GE(scene.objects[rock].Pitch, 0);
    EXPECT_LE(scene.objects[rock].Pitch, 0.2);
  }
}

// The mass ratio is 1 / 10 but is held at 0.2, giving a share of atan(0.2) / 1.5708 = 0.1257. The
// push uses the same limit: the car moves 1.5 * 0.2 = 0.3, the cone 1.5 * 5 = 7.5.
TEST_F(Collisions, LightObjectIsClampedAndFlungFurther) {
  const int16_t car = Car(0, 0, 0, 2, 10);
  const int16_t cone = AddScenery(1.5f, 0, 1);
  CollisionStep();
  const double share = std::atan(0.2) / 1.570796;
  ASSERT_NEAR(share, 0.1257, 1e-4);
  EXPECT_NEAR(race.players[car].Speed, 2 * (1 - share), 1e-5);
  const double depth = 0.5 * 3;
  EXPECT_NEAR(CarOf(car).X, -depth * 0.2, 1e-4);
  EXPECT_NEAR(scene.objects[cone].X, 1.5 + depth * 5, 1e-4);
  EXPECT_GT(scene.objects[cone].Pitch, 0);  // tips by a full r
  EXPECT_LT(scene.objects[cone].Pitch, 1);
}

TEST_F(Collisions, TwoPiecesOfSceneryPartByTheOverlapAndBothTip) {
  const int16_t a = AddScenery(0, 0, 1);
  const int16_t b = AddScenery(0, 1.5f, 2);
  CollisionStep();
  EXPECT_NEAR(scene.objects[a].Z, -0.5 * 2, 1e-5);
  EXPECT_NEAR(scene.objects[b].Z, 1.5 + 0.5 / 2, 1e-5);
  EXPECT_GT(scene.objects[a].Pitch + scene.objects[b].Pitch, 0);
}

// Two conditions must hold together: the struck sphere is number 6 or higher, and b * e passes a
// limit that the cases place between 0.95 and 1.05.
TEST_F(Collisions, WindscreenCracksFromSphereSixOnAboveTheThreshold) {
  struct Case { int16_t sphere; float speed; bool cracked; } cases[] = {
      {5, 4, false},   // e = 4 * 0.5, but sphere 5
      {6, 4, true},    // b * e = 2
      {6, 1.9f, false}, // b * e = 0.95
      {7, 2.1f, true}};
  for (const Case& c : cases) {
    // A fresh world per case, so that neither the previous car nor its cracked glass remains.
    SetUp();
    const int16_t car = Car(0, 0, 0, c.speed, 1, int16_t(c.sphere + 1));
    // Only the struck sphere reaches the scenery.
    for (int16_t s = 0; s < c.sphere; ++s) scene.objects[race.players[car].CarObj].Sferes[s].R = 0.01f;
    AddScenery(1.5f, 0, 1);
    CollisionStep();
    EXPECT_EQ(CarOf(car).Meshes[20].TextureIndex, c.cracked ? 7 : 0) << c.sphere << " " << c.speed;
  }
}

// Spheres 1 and 2 share the same place and both overlap the scenery, yet only the lower-numbered
// one may dent its mesh.
TEST_F(Collisions, OnlyTheFirstOverlappingSpherePairIsResolved) {
  const int16_t car = Car(0, 0, 0, 1, 1, 3);
  scene.objects[race.players[car].CarObj].Sferes[0].X = -5;  // misses
  AddScenery(1.5f, 0, 1);
  CollisionStep();
  const Obj& o = CarOf(car);
  EXPECT_EQ(MeshPoint(o.Meshes[0], 0, 0).X, 1);
  EXPECT_LT(MeshPoint(o.Meshes[1], 0, 0).X, 1);  // sphere 1 struck
  EXPECT_EQ(MeshPoint(o.Meshes[2], 0, 0).X, 1);
}

// Twenty dents in a row must stay above 0.8. If each one shrank the already dented point, even a
// factor of 0.95 would bring it down to about 0.36, so every dent has to start from the template.
TEST_F(Collisions, DentsPullTowardTheIntactBodyAndNeverDeepen) {
  const int16_t car = Car(0, 0, 0, 1);
  for (int t = 0; t < 20; ++t) DentSphere(race.players[car].CarObj, 0);
  const MeshPt& pt = MeshPoint(CarOf(car).Meshes[0], 0, 0);
  for (float v : {pt.X, pt.Y, pt.Z}) {
    EXPECT_GT(v, 0.8f - 1e-6f);
    EXPECT_LE(v, 0.95f);
  }
  EXPECT_EQ(MeshPoint(CarOf(car).Meshes[0], 1, 1).X, 1);  // unlinked point untouched
}

TEST_F(Collisions, LinksToMissingMeshesOrPointsAreSkipped) {
  const int16_t car = Car(0, 0, 0, 1, 1, 1);
  const int16_t obj = race.players[car].CarObj;
  // Links as a careless model could leave them: a mesh, a row and a column that do not exist.
  Sfere& s = scene.objects[obj].Sferes[0];
  // Drops unused entries beyond LinkCount, so that the links appended next are the ones the raised
  // count covers.
  s.Links.resize(size_t(s.LinkCount));
  for (SfereLink link : {SfereLink{40, 0, 0}, SfereLink{0, 5, 0}, SfereLink{0, 0, -1}, SfereLink{0, 1, 1}}) {
    s.Links.push_back(link);
    ++s.LinkCount;
  }
  race.carTemplate.Meshes.resize(1);
  race.carTemplate.Meshes[0].Points.resize(2);  // the template lacks point (1, 1)
  DentSphere(obj, 0);
  // The car has a single sphere, so number 9 must be ignored as well.
  DentSphere(obj, 9);
  EXPECT_LT(MeshPoint(CarOf(car).Meshes[0], 0, 0).X, 1);
  EXPECT_EQ(MeshPoint(CarOf(car).Meshes[0], 1, 1).X, 1);
}

// The car has two meshes only. Sphere 7 is struck hard enough to crack glass, and the step must
// check that mesh 20 exists before changing its texture.
TEST_F(Collisions, WindscreenRuleSkipsACarWithoutMeshTwenty) {
  CarSetup setup;
  setup.Speed = 4;
  const int16_t car = AddCar(setup, 2, 8);
  AddScenery(1.5f, 0, 1);
  for (int16_t s = 0; s < 7; ++s) scene.objects[race.players[car].CarObj].Sferes[s].R = 0.01f;
  CollisionStep();
  EXPECT_GT(race.players[car].Damage, 1);
}

// At speed 0.1, e = 0.05 gives a shake of 2, forty times as much. At 0.4 the same rate would give
// 8, which is held at 4.
TEST_F(Collisions, ShakeFollowsTheUsersImpactUpToFour) {
  struct Case { bool webcam; float speed; float shake; } cases[] = {
      {true, 0.1f, 2}, {true, 0.4f, 4}, {false, 0.4f, 0}};
  for (const Case& c : cases) {
    test::EmptyWorld();
    settings.webcamEnabled = c.webcam;
    webcam.shakeAmplitude = 0;
    Car(0, 0, 0, c.speed);
    AddScenery(1.5f, 0, 1);  // b = 1: e = speed / 2
    CollisionStep();
    // Must follow CollisionStep, whose impact it turns into shake.
    ShakeOnImpact();
    EXPECT_NEAR(webcam.shakeAmplitude, c.shake, 1e-5) << c.speed;
  }
}

// The two differ in height only, so they overlap but have no direction in the ground plane to part
// along. Dividing by that zero distance would spread NaN into positions and headings.
TEST_F(Collisions, SamePlaceIsNotPushed) {
  const int16_t a = AddScenery(0, 0, 1);
  const int16_t b = AddScenery(0, 0, 1);
  scene.objects[b].Y = 0.5f;
  CollisionStep();
  EXPECT_EQ(scene.objects[a].X, 0);
  EXPECT_EQ(scene.objects[b].Z, 0);
  EXPECT_FALSE(std::isnan(scene.objects[a].Yaw) || std::isnan(scene.objects[b].Yaw));
}

// An unusable mass must not reach the ratio, where it could give zero, infinity or NaN. Counting
// as 1 against a rock of mass 1 it gives b = 1, so half the speed is lost.
TEST_F(Collisions, ZeroOrNonFiniteMassCountsAsOne) {
  for (float mass : {0.0f, NAN, INFINITY, -3.0f}) {
    test::EmptyWorld();
    const int16_t car = Car(0, 0, 0, 2, mass);
    const int16_t rock = AddScenery(1.5f, 0, 1);
    CollisionStep();
    EXPECT_NEAR(race.players[car].Speed, 1, 1e-5) << mass;  // atan(1) / (pi / 2) = 0.5
    EXPECT_NEAR(scene.objects[rock].X, 1.5 + 0.5 * 3, 1e-4) << mass;
  }
}

// The bounding radius of 10 lets the pair through the broad test, but the spheres reach only 2
// across a distance of 3.
TEST_F(Collisions, BroadOverlapAloneDoesNothing) {
  const int16_t car = Car(0, 0, 0, 2);
  scene.objects[race.players[car].CarObj].BoundRadius = 10;
  const int16_t rock = AddScenery(3, 0, 1);
  CollisionStep();
  EXPECT_EQ(race.players[car].Speed, 2);
  EXPECT_EQ(scene.objects[rock].X, 3);
}

TEST_F(Collisions, TooFarForTheBoundingSpheresDoesNothing) {
  const int16_t car = Car(0, 0, 0, 2);
  scene.objects[race.players[car].CarObj].BoundRadius = 0.1f;  // spheres would touch, bounds do not
  AddScenery(1.5f, 0, 1);
  scene.objects.back().BoundRadius = 0.1f;
  CollisionStep();
  EXPECT_EQ(race.players[car].Speed, 2);
}

// Visibility plays no part in collisions, only whether the slot is in use.
TEST_F(Collisions, HiddenObjectsCollideFreeSlotsDoNot) {
  const int16_t car = Car(0, 0, 0, 2);
  const int16_t hidden = AddScenery(1.5f, 0, 1);
  scene.objects[hidden].Visible = 0;
  CollisionStep();
  EXPECT_LT(race.players[car].Speed, 2);
  const float speed = race.players[car].Speed;
  // The first step pushed the two apart, so both go back to their overlapping places. Otherwise
  // the second step would find no contact and prove nothing about the freed slot.
  CarOf(car).X = 0;
  scene.objects[hidden].X = 1.5f;
  KillObj(hidden);
  CollisionStep();
  EXPECT_EQ(race.players[car].Speed, speed);
}

// The odd objects come first in the list, so the car and rock behind them still have to be found.
// NaN fails every ordering comparison, and 1e30 is far too large to convert to an integer cell or
// index.
TEST_F(Collisions, ObjectsFarOffOrNowhereDoNotUpsetTheRest) {
  const int16_t lost = AddScenery(NAN, 0, 1);
  const int16_t far = AddScenery(1e30f, -1e30f, 1);
  const int16_t car = Car(0, 0, 0, 2);
  const int16_t rock = AddScenery(1.5f, 0, 1);
  CollisionStep();
  EXPECT_LT(race.players[car].Speed, 2);
  EXPECT_GT(scene.objects[rock].X, 1.5f);
  EXPECT_TRUE(std::isnan(scene.objects[lost].X));
  EXPECT_EQ(scene.objects[far].X, 1e30f);
}

TEST_F(Collisions, SpheresFollowTheObjectsTurn) {
  // A sphere 3 ahead of a car turned by pi/2 sits at x = -3.
  const int16_t car = Car(0, 0, 1.570796f, 2);
  scene.objects[race.players[car].CarObj].Sferes[0].Z = 3;
  // The rock is 4.5 from the car's centre, so the bound has to grow for the broad test to pass.
  // Without the turn the sphere would lie at z = 3, about 5.4 from the rock and clear of it.
  scene.objects[race.players[car].CarObj].BoundRadius = 5;
  const int16_t rock = AddScenery(-4.5f, 0, 1);
  CollisionStep();
  EXPECT_LT(race.players[car].Speed, 2);
  EXPECT_LT(scene.objects[rock].X, -4.5f);
}

}  // namespace
}  // namespace torvane
