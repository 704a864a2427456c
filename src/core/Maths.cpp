/*
 * Provides the rotation, distance and angle arithmetic of the game's geometry. Coordinates come in
 * as floats, are worked out in double and are rounded back once at the end, which keeps
 * intermediate errors small. SetRotation must fill a Rotation before ObjectToWorld uses it, so the
 * sines and cosines are computed once for many points.
 */
#include "core/Maths.h"
#include <algorithm>
#include <cmath>

namespace torvane {

void SetRotation(Rotation& rotation, float yaw, float pitch) {
  rotation.CosYaw = float(std::cos(double(yaw)));
  rotation.SinYaw = float(std::sin(double(yaw)));
  rotation.CosPitch = float(std::cos(double(pitch)));
  rotation.SinPitch = float(std::sin(double(pitch)));
}

// Turns by yaw in the XZ plane, then by pitch in the YZ plane, and adds origin last. With a
// quarter turn of yaw and no pitch, (1, 0, 0) lands at about (0, 0, 1) from the origin.
Vec3 ObjectToWorld(const Rotation& r, Vec3 origin, Vec3 point) {
  const double ca = r.CosYaw, sa = r.SinYaw, cb = r.CosPitch, sb = r.SinPitch;
  const double l = sa * point.X + ca * point.Z;
  return {float(ca * point.X - sa * point.Z + origin.X), float(cb * point.Y - sb * l + origin.Y),
          float(cb * l + sb * point.Y + origin.Z)};
}

float PlaneDistance(float x1, float z1, float x2, float z2) {
  double dx = double(x2) - x1, dz = double(z2) - z1;
  return float(std::sqrt(dx * dx + dz * dz));
}

float SpaceDistance(float x1, float y1, float z1, float x2, float y2, float z2) {
  double dx = double(x2) - x1, dy = double(y2) - y1, dz = double(z2) - z1;
  return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

float VectorLength(float a, float b, float c) {
  return float(std::sqrt(double(a) * a + double(b) * b + double(c) * c));
}

float Extent3(float a, float b, float c) {
  return float(double(std::max({a, b, c})) - double(std::min({a, b, c})));
}

// The arctangent covers only the half plane x > 0, so half a turn is added or taken away for
// negative x; x = 0 is handled apart to avoid the division.
float DirectionAngle(float y, float x) {
  if (x > 0) return float(std::atan(double(y) / x));
  if (x < 0) return float(std::atan(double(y) / x) + (y >= 0 ? double(piApprox) : -double(piApprox)));
  if (y > 0) return halfPiApprox;
  if (y < 0) return -halfPiApprox;
  return 0;
}

double OctantAngle(double y, double x) {
  const double pi = piApprox, halfPi = halfPiApprox;
  if (y > 0) {
    if (x >= y) return std::atan(y / x);
    if (x <= -y) return std::atan(y / x) + pi;
    // Dividing the smaller side by the larger keeps the quotient within -1 and 1: y = 2, x = 1
    // gives a quarter turn minus atan(0.5), about 1.107.
    return halfPi - std::atan(x / y);
  }
  if (x >= -y) return std::atan(y / x);
  if (x <= y) return std::atan(y / x) - pi;
  return -std::atan(x / y) - halfPi;
}

// Works in whole thousandths of a radian, with 6283 as the full turn: 7.0 becomes 0.717, and 4.0,
// being past half a turn, becomes about -2.283.
float NormaliseAngle(float a) {
  double n = std::nearbyint(double(a) * 1000);
  double v = std::fmod(n, 6283.0) / 1000;  // the remainder keeps the sign of n
  if (v > double(piApprox)) return float(v - double(twoPiApprox));
  if (v < -double(piApprox)) return float(v + double(twoPiApprox));
  return float(v);
}

}  // namespace torvane
