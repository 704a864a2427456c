// The game's maths as the simulation and the renderer share it: pi as the game writes it, angles
// wrapped in thousandths, and every result rounded to 32 bits once, from double precision.
#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include "core/Maths.h"

namespace torvane {
namespace {

TEST(Maths, PiIsTheGamesSevenDigits) {
  // The comparisons are exact, so a more precise pi fails here: the nearest float to true pi is
  // about 3.1415927, not 3.141592.
  EXPECT_EQ(piApprox, 3.141592f);
  EXPECT_EQ(halfPiApprox, 1.570796f);
  EXPECT_EQ(twoPiApprox, 6.283184f);
}

TEST(NormaliseAngle, WrapsInThousandthsAndShiftsByTwoPi) {
  // The expected values come from rounding to whole thousandths, dropping whole turns of 6283 and
  // then shifting by 6.283184 if the rest lies beyond half a turn. 12.6 is 12600, which less 2 x
  // 6283 leaves 34, so 0.034; 3.1416 rounds to 3142, past the half turn, and gives 3.142 -
  // 6.283184 = -3.141184.
  const std::pair<float, float> cases[] = {
      {3.2f, -3.083184f}, {6.2832f, 0.0f}, {-3.5f, 2.783184f}, {0.0004f, 0.0f}, {1.0f, 1.0f},
      {-1.2344f, -1.234f}, {3.1416f, -3.141184f}, {-6.2831f, 0.0f}, {12.6f, 0.034f},
  };
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(NormaliseAngle(in), out) << in;
}

TEST(Angles, UseTheGamesPiAndItsRulesForZeros) {
  struct Case { float y, x, direction; double octant; };
  // The two functions part only in the first row, where y is zero and x negative: one gives plus
  // pi, the other minus pi.
  const Case cases[] = {
      {0, -1, 3.141592f, -3.141592},      {1, 0, 1.570796f, 1.570796},      {-1, 0, -1.570796f, -1.570796},
      {1, 1, 0.785398163f, 0.785398163},  {1, -1, 2.35619449f, 2.35619449}, {-1, -1, -2.35619449f, -2.35619449},
      {0.5f, 2, 0.244978663f, 0.244978663}, {2, 0.5f, 1.32581766f, 1.32581766},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DirectionAngle(c.y, c.x), c.direction, 1e-6) << c.y << "," << c.x;
    EXPECT_NEAR(OctantAngle(c.y, c.x), c.octant, 1e-6) << c.y << "," << c.x;
  }
  // The tolerance above would let true pi through, as it differs from 3.141592 by less than 1e-6,
  // so the half turn is checked again exactly.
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

TEST(ObjectToWorld, RotatesByYawThenPitchAndAddsTheOrigin) {
  Rotation turn;
  SetRotation(turn, 0, 0);
  Vec3 p = ObjectToWorld(turn, {10, 20, 30}, {1, 2, 3});
  EXPECT_FLOAT_EQ(p.X, 11);
  EXPECT_FLOAT_EQ(p.Y, 22);
  EXPECT_FLOAT_EQ(p.Z, 33);
  // A quarter turn of yaw carries the point's X onto world Z, hence 30 + 1 = 31. The cosine of the
  // shortened half pi is not quite zero, so these checks need a tolerance.
  SetRotation(turn, halfPiApprox, 0);
  p = ObjectToWorld(turn, {10, 20, 30}, {1, 0, 0});
  EXPECT_NEAR(p.X, 10, 1e-5);
  EXPECT_NEAR(p.Y, 20, 1e-5);
  EXPECT_NEAR(p.Z, 31, 1e-5);
  Rotation tilt;
  SetRotation(tilt, 0, halfPiApprox);
  p = ObjectToWorld(tilt, {0, 0, 0}, {0, 0, 1});
  EXPECT_NEAR(p.Y, -1, 1e-5);
  EXPECT_NEAR(p.Z, 0, 1e-5);
}

// The simulation and the frame place the same points: each coordinate is worked out in double
// from the four float values of the rotation and rounded once.
TEST(ObjectToWorld, RoundsOnceFromDoublePrecision) {
  struct Case { float yaw, pitch; Vec3 origin, point; };
  // The last origin has Z = 1e5, where neighbouring floats are 1/128 apart, so the final rounding
  // is coarse there.
  const Case cases[] = {
      {0.3f, -0.2f, {100.25f, 0.5f, -7.75f}, {1.1f, 0.7f, -2.3f}},
      {-2.9f, 0.05f, {1234.5f, -3, 987.125f}, {-0.9f, 1.3f, 2.05f}},
      {3.141592f, 0.4f, {-0.001f, 2, 1e5f}, {0.333f, -0.25f, 4.5f}},
  };
  for (const Case& c : cases) {
    Rotation r;
    SetRotation(r, c.yaw, c.pitch);
    EXPECT_EQ(r.CosYaw, float(std::cos(double(c.yaw))));
    EXPECT_EQ(r.SinPitch, float(std::sin(double(c.pitch))));
    // Widening to double restores no digits: the expected values must start from the stored
    // floats, not from fresh sines and cosines.
    const double ca = r.CosYaw, sa = r.SinYaw, cb = r.CosPitch, sb = r.SinPitch;
    // Depth after the yaw alone, which the pitch then mixes with Y. Rounding it to float here
    // would add a second rounding, and the exact comparisons below could fail.
    const double l = sa * c.point.X + ca * c.point.Z;
    const Vec3 w = ObjectToWorld(r, c.origin, c.point);
    EXPECT_EQ(w.X, float(ca * c.point.X - sa * c.point.Z + c.origin.X)) << c.yaw;
    EXPECT_EQ(w.Y, float(cb * c.point.Y - sb * l + c.origin.Y)) << c.yaw;
    EXPECT_EQ(w.Z, float(cb * l + sb * c.point.Y + c.origin.Z)) << c.yaw;
  }
}

}  // namespace
}  // namespace torvane
