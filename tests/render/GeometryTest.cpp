/*
 * Checks colour splitting, the turn from world to camera space and the cached camera trigonometry;
 * the camera is shared state, so the tests that read it place it first.
 */
#include <gtest/gtest.h>

#include "render/Mod3D.h"
#include "render/Camera.h"

using namespace torvane;

namespace {

void PlaceCamera(float x, float y, float z, float yaw, float pitch) {
  camera.camX = x, camera.camY = y, camera.camZ = z, camera.camYaw = yaw, camera.camPitch = pitch;
  // The cached sines and cosines derive from the angles, so this follows the stores.
  RefreshCameraTrig();
}

}  // namespace

TEST(SplitColor, TakesTheLowByteOfEachQuotient) {
  struct Case { int32_t c; uint8_t r, g, b; };
  // 0x123456 gives red 0x56, then green 0x34 after dividing by 256 and blue 0x12 after 65536.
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
  // The distance of 10 is kept: Y is about -4.79, Z about 8.78.
  EXPECT_NEAR(p.Y, -10 * std::sin(0.5), 1e-5);
  EXPECT_NEAR(p.Z, 10 * std::cos(0.5), 1e-5);
}

TEST(RefreshCameraTrig, CachesTheFourValuesAsFloats) {
  PlaceCamera(0, 0, -14, 0, 0);
  EXPECT_EQ(camera.cosYaw, 1);
  EXPECT_EQ(camera.sinYaw, 0);
  EXPECT_EQ(camera.cosPitch, 1);
  EXPECT_EQ(camera.sinPitch, 0);
  PlaceCamera(0, 0, 0, 1.25f, -0.3f);
  // Exact equality needs the cosine taken in double, then narrowed to float.
  EXPECT_EQ(camera.cosYaw, float(std::cos(double(1.25f))));
  EXPECT_EQ(camera.sinPitch, float(std::sin(double(-0.3f))));
}
