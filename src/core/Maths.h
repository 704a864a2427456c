// The game's maths: its pi, points and rotations, distances and angles. 32-bit values in and out,
// double precision in between, pi written 3.141592 as the game's rules have it, so that the
// simulation and the renderer agree to the bit. It includes nothing of the game.
#pragma once

namespace torvane {

constexpr float piApprox = 3.141592f;
constexpr float halfPiApprox = 1.570796f;
constexpr float twoPiApprox = 6.283184f;

struct Vec3 { float X = 0, Y = 0, Z = 0; };
// Cosine and sine of an object's yaw and of its pitch, worked out once for its many points.
struct Rotation { float CosYaw = 1, SinYaw = 0, CosPitch = 1, SinPitch = 0; };
void SetRotation(Rotation& rotation, float yaw, float pitch);
// A point of an object's frame in the world: turned by the yaw about the vertical, tilted by the
// pitch about the object's transverse axis, then moved to the object's origin.
Vec3 ObjectToWorld(const Rotation& rotation, Vec3 origin, Vec3 point);

float PlaneDistance(float x1, float z1, float x2, float z2);  // on the ground (X, Z), or on screen
float SpaceDistance(float x1, float y1, float z1, float x2, float y2, float z2);
float VectorLength(float a, float b, float c);
float Extent3(float a, float b, float c);  // largest minus smallest
// Angles within -pi..pi. DirectionAngle is the heading of a direction (0 for no direction);
// OctantAngle keeps the arctangent's ratio within -1..1 and gives -pi straight behind.
float DirectionAngle(float y, float x);
double OctantAngle(double y, double x);
// Wraps in whole thousandths of a radian first, then shifts by two pi.
float NormaliseAngle(float a);

}  // namespace torvane
