#include <gtest/gtest.h>

#include "render/Mod3D.h"
#include "vehicles/modDinamica.h"

using namespace torvane;

namespace {

void PlaceCamera(float x, float y, float z, float yaw, float pitch) {
  camera.camX = x, camera.camY = y, camera.camZ = z, camera.camYaw = yaw, camera.camPitch = pitch;
  RefreshCameraTrig();
}

}  // namespace

TEST(NormaliseAngle, WrapsInThousandthsAndShiftsByTwoPi) {
  const std::pair<float, float> cases[] = {
      {3.2f, -3.083184f}, {6.2832f, 0.0f}, {-3.5f, 2.783184f}, {0.0004f, 0.0f}, {1.0f, 1.0f},
      {-1.2344f, -1.234f}, {3.1416f, -3.141184f}, {-6.2831f, 0.0f}, {12.6f, 0.034f},
  };
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(NormaliseAngle(in), out) << in;
}

TEST(Angles, UseTheGamesPiAndItsRulesForZeros) {
  struct Case { float y, x, direction; double octant; };
  const Case cases[] = {
      {0, -1, 3.141592f, -3.141592},      {1, 0, 1.570796f, 1.570796},      {-1, 0, -1.570796f, -1.570796},
      {1, 1, 0.785398163f, 0.785398163},  {1, -1, 2.35619449f, 2.35619449}, {-1, -1, -2.35619449f, -2.35619449},
      {0.5f, 2, 0.244978663f, 0.244978663}, {2, 0.5f, 1.32581766f, 1.32581766},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DirectionAngle(c.y, c.x), c.direction, 1e-6) << c.y << "," << c.x;
    EXPECT_NEAR(OctantAngle(c.y, c.x), c.octant, 1e-6) << c.y << "," << c.x;
  }
  EXPECT_EQ(DirectionAngle(0, -1), 3.141592f);
  EXPECT_EQ(OctantAngle(0, -1), -double(3.141592f));
  EXPECT_EQ(DirectionAngle(0, 0), 0.0f);
}

TEST(Distances, AreEuclideanAndExtentIsLargestMinusSmallest) {
  EXPECT_FLOAT_EQ(PlaneDistance(1, 2, 4, 6), 5);
  EXPECT_FLOAT_EQ(SpaceDistance(0, 0, 0, 2, 3, 6), 7);
  EXPECT_FLOAT_EQ(VectorLength(2, -3, 6), 7);
  EXPECT_FLOAT_EQ(Extent3(3, -1, 2), 4);
  EXPECT_FLOAT_EQ(Extent3(5, 5, 5), 0);
}

TEST(SplitColor, TakesTheLowByteOfEachQuotient) {
  struct Case { int32_t c; uint8_t r, g, b; };
  const Case cases[] = {{65535, 255, 255, 0}, {0x123456, 0x56, 0x34, 0x12}, {255, 255, 0, 0}, {65536 * 200, 0, 0, 200}};
  for (const Case& c : cases) {
    uint8_t r, g, b;
    SplitColor(c.c, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
}

TEST(ToCameraSpace, LooksAlongTheHeadingAndTiltsWithPitch) {
  PlaceCamera(0, 0, 0, 0, 0);
  Vec3 p = ToCameraSpace(1, 2, 3);
  EXPECT_FLOAT_EQ(p.X, 1);
  EXPECT_FLOAT_EQ(p.Y, 2);
  EXPECT_FLOAT_EQ(p.Z, 3);
  PlaceCamera(5, 1, 7, halfPiApprox, 0);
  p = ToCameraSpace(5 - 10, 1, 7);  // 10 along -X: straight ahead at yaw pi/2
  EXPECT_NEAR(p.Z, 10, 1e-5);
  EXPECT_NEAR(p.X, 0, 1e-5);
  EXPECT_NEAR(p.Y, 0, 1e-5);
  PlaceCamera(0, 0, 0, 0, 0.5f);  // looking up: a point ahead lies below the view axis
  p = ToCameraSpace(0, 0, 10);
  EXPECT_NEAR(p.Y, -10 * std::sin(0.5), 1e-5);
  EXPECT_NEAR(p.Z, 10 * std::cos(0.5), 1e-5);
}

TEST(ObjectToWorld, RotatesByYawThenPitchAndAddsTheOrigin) {
  SetRotation(render.objectRotationA, 0, 0);
  Vec3 p = ObjectToWorld(10, 20, 30, 1, 2, 3);
  EXPECT_FLOAT_EQ(p.X, 11);
  EXPECT_FLOAT_EQ(p.Y, 22);
  EXPECT_FLOAT_EQ(p.Z, 33);
  SetRotation(render.objectRotationA, halfPiApprox, 0);
  p = ObjectToWorld(10, 20, 30, 1, 0, 0);
  EXPECT_NEAR(p.X, 10, 1e-5);
  EXPECT_NEAR(p.Y, 20, 1e-5);
  EXPECT_NEAR(p.Z, 31, 1e-5);
  SetRotation(render.objectRotationB, 0, halfPiApprox);  // B is its own cache
  p = ObjectToWorldB(0, 0, 0, 0, 0, 1);
  EXPECT_NEAR(p.Y, -1, 1e-5);
  EXPECT_NEAR(p.Z, 0, 1e-5);
  p = ObjectToWorld(10, 20, 30, 1, 0, 0);
  EXPECT_NEAR(p.Z, 31, 1e-5);
}

TEST(RefreshCameraTrig, CachesTheFourValuesAsFloats) {
  PlaceCamera(0, 0, -14, 0, 0);
  EXPECT_EQ(camera.cosYaw, 1);
  EXPECT_EQ(camera.sinYaw, 0);
  EXPECT_EQ(camera.cosPitch, 1);
  EXPECT_EQ(camera.sinPitch, 0);
  PlaceCamera(0, 0, 0, 1.25f, -0.3f);
  EXPECT_EQ(camera.cosYaw, float(std::cos(double(1.25f))));
  EXPECT_EQ(camera.sinPitch, float(std::sin(double(-0.3f))));
}
