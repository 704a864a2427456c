// The camera views glide toward their targets; the arrow points the followed car at its next
// checkpoint.
#include <cmath>
#include "race/modOggetti.h"
#include "core/Maths.h"
#include "render/Camera.h"
#include "scene/modPrimitive.h"
#include "vehicles/modDinamica.h"

namespace torvane {

void SetCameraView(CameraView view) { race.cameraView = view; }

// Each call covers 1/k of the remaining gap: from 8 toward 0 with k = 4 the value goes to 6, then
// 4.5. A k of 1 lands on the target at once, and k must not be zero.
void EaseZoom(float target, float k) { camera.Zoom = float(camera.Zoom + (double(target) - camera.Zoom) / k); }

// Both angles are normalised first, so the gap between them shows whether the direct way is the
// long one. From 3.0 toward -3.0 with k = 5 the gap is -6, so the target counts as about 3.283 and
// the yaw becomes about 3.057 instead of swinging back through zero. The result may end slightly
// beyond pi; the next call normalises it again.
void EaseYaw(float target, float k) {
  const double t = NormaliseAngle(target);
  const double c = NormaliseAngle(camera.camYaw);
  const double turn = twoPiApprox;
  if (std::fabs(t - c) > piApprox) {
    // The short way crosses the seam at +-pi.
    if (t > c)
      camera.camYaw = float((c + turn) + (t - (c + turn)) / k);
    else
      camera.camYaw = float(c + (t + turn - c) / k);
  } else {
    camera.camYaw = float(c + (t - c) / k);
  }
}

void EasePitch(float target, float k) {
  camera.camPitch = float(camera.camPitch + (double(target) - camera.camPitch) / k);
}

void EaseX(float target, float k) { camera.camX = float(camera.camX + (double(target) - camera.camX) / k); }
void EaseY(float target, float k) { camera.camY = float(camera.camY + (double(target) - camera.camY) / k); }
void EaseZ(float target, float k) { camera.camZ = float(camera.camZ + (double(target) - camera.camZ) / k); }

void EasePosition(float x, float y, float z, float k) {
  EaseX(x, k);
  EaseY(y, k);
  EaseZ(z, k);
}

namespace {

bool ValidObject(int16_t obj) { return obj >= 0 && size_t(obj) < scene.objects.size(); }

// Every target is kept within the float range: a camera value that left it would never come back.
float Target(double v) { return SaturateToFloat(v); }

// The chase-like views circle the car along the camera's own freshly eased yaw.
void FollowBehind(const Obj& o, float speed, float kPlane) {
  // The distance grows by two units per unit of speed, so the camera drops back as the car gets
  // faster and closes in when the speed is negative.
  const double d = camera.Radius + 2.0 * speed;
  EaseX(Target(o.X + d * camera.sinYaw), kPlane);
  EaseY(Target(o.Y + 7.0), 5);
  EaseZ(Target(o.Z - d * camera.cosYaw), kPlane);
}

}  // namespace

void ChaseView(int16_t obj, float speed) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  EaseZoom(Target(2.0 * camera.MinZoom), 4);
  EaseYaw(o.Yaw, 5);
  EasePitch(-0.1f, 4);
  // Has to stand between easing the yaw and FollowBehind, which places the camera from the sine
  // and cosine of that yaw.
  RefreshCameraTrig();
  FollowBehind(o, speed, 3);
}

void ReverseChaseView(int16_t obj, float speed) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  EaseZoom(Target(2.0 * camera.MinZoom), 4);
  // The half turn puts the camera in front of the car, looking back at it. The sum may exceed pi,
  // as EaseYaw normalises its target.
  EaseYaw(float(double(o.Yaw) + piApprox), 5);
  EasePitch(-0.1f, 4);
  RefreshCameraTrig();
  FollowBehind(o, speed, 2);
}

void InteriorView(int16_t obj, float) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  EaseZoom(Target(double(1.55f) * camera.MinZoom), 4);
  EaseYaw(float(double(o.Yaw) - 0.05 + vehicles.steerLean), 2);
  EasePitch(float(double(o.Pitch) - 0.1), 3);
  RefreshCameraTrig();
  // With k = 1 the position is fixed to the car while the view direction still lags. At yaw 0 the
  // eye is 0.3 to the left, 0.05 back and 1.1 up.
  EasePosition(Target(o.X - 0.3 * c + 0.05 * s), Target(o.Y + 1.1), Target(o.Z - 0.3 * s - 0.05 * c), 1);
}

void InteriorBackView(int16_t obj, float) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  EaseZoom(Target(double(1.55f) * camera.MinZoom), 4);
  // About 155 degrees from the car's heading, so the view is not straight back.
  EaseYaw(float(double(o.Yaw) - 0.86 * double(piApprox)), 2);
  EasePitch(float(double(o.Pitch) - 0.12), 3);
  RefreshCameraTrig();
  EasePosition(Target(o.X - 0.2 * c), Target(o.Y + 1.1), Target(o.Z - 0.2 * s), 1);
}

void OverheadView(int16_t obj, float speed) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  EaseZoom(Target(4.0 * camera.MinZoom), 4);
  EaseYaw(o.Yaw, 5);
  EasePitch(-halfPiApprox, 4);
  RefreshCameraTrig();
  // The camera leads the car along its heading: at speed 2 it aims 8 units ahead and 68 up. In
  // reverse the lead falls behind the car, but the height still grows.
  EaseX(Target(o.X - 4.0 * speed * s), 3);
  EaseY(Target(o.Y + 40.0 + 14.0 * std::fabs(speed)), 5);
  EaseZ(Target(o.Z + 4.0 * speed * c), 3);
}

void OrbitView(int16_t obj, float speed) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  EaseZoom(Target(2.0 * camera.MinZoom), 2);
  // The target is the camera's own yaw plus 0.03, so with k = 2 it gains 0.015 a call whatever the
  // car's heading, about 419 calls for a full circle.
  EaseYaw(float(double(camera.camYaw) + 0.03), 2);
  EasePitch(-0.1f, 2);
  RefreshCameraTrig();
  FollowBehind(o, speed, 2);
}

void SideView(int16_t obj, float) {
  if (!ValidObject(obj)) return;
  const Obj& o = scene.objects[obj];
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  EaseZoom(Target(2.0 * camera.MinZoom), 4);
  // Yaw and position both use k = 1, so the camera turns rigidly with the car, 1.3 to its left;
  // only zoom and pitch glide.
  EaseYaw(o.Yaw, 1);
  EasePitch(float(double(o.Pitch) - 0.1), 2);
  RefreshCameraTrig();
  EasePosition(Target(o.X - 1.3 * c), Target(o.Y + 0.3), Target(o.Z - 1.3 * s), 1);
}

// Needs no object: the targets are constants, and the large divisors make the move there slow.
void FixedView() {
  EaseZoom(Target(2.0 * camera.MinZoom), 12);
  EaseYaw(2.4f, 12);
  EasePitch(-0.6f, 12);
  RefreshCameraTrig();
  EasePosition(270, 90, 321, 8);
}

namespace {

// Turns the arrow toward the player's next checkpoint and returns the car it belongs to; when the
// car stands exactly on the checkpoint the arrow keeps its previous heading.
const Obj* AimArrow(int16_t player) {
  // A null result tells the three arrow functions to leave the arrow untouched, so they can index
  // the arrow object without testing it again.
  if (!ValidObject(race.arrowObject) || player < 0 || player >= race.playerCount ||
      size_t(player) >= race.players.size())
    return nullptr;
  const Player& p = race.players[player];
  const Obj* car = CarOf(p);
  if (!car) return nullptr;
  const Obj& o = *car;
  const int16_t k = p.NextCheckpoint;
  if (k >= 0 && k < race.checkpointCount && size_t(k) < race.checkpoints.size()) {
    const Sfere& c = race.checkpoints[k];
    const float d = PlaneDistance(o.X, o.Z, c.X, c.Z);
    // The distance divides the offsets into a unit direction, so zero has to be excluded. Height
    // plays no part in the heading.
    if (d > 0) scene.objects[race.arrowObject].Yaw = -DirectionAngle((c.X - o.X) / d, (c.Z - o.Z) / d);
  }
  return &o;
}

}  // namespace

void StandardArrow(int16_t player) {
  const Obj* o = AimArrow(player);
  if (!o) return;
  Obj& arrow = scene.objects[race.arrowObject];
  arrow.X = o->X;
  arrow.Y = float(o->Y + 10.0);
  arrow.Z = o->Z;
}

void InteriorArrow(int16_t player) {
  const Obj* o = AimArrow(player);
  if (!o) return;
  Obj& arrow = scene.objects[race.arrowObject];
  // Placed 12 units ahead along the car's heading, not the arrow's: at yaw 0 that is Z + 12.
  arrow.X = float(o->X - 12.0 * std::sin(double(o->Yaw)));
  arrow.Y = float(o->Y + 4.0);
  arrow.Z = float(o->Z + 12.0 * std::cos(double(o->Yaw)));
}

void OverheadArrow(int16_t player) {
  const Obj* o = AimArrow(player);
  if (!o) return;
  Obj& arrow = scene.objects[race.arrowObject];
  // Read after AimArrow has turned the arrow, so the arrow sits 5 units from the car on the side
  // its own heading points to.
  const double a = arrow.Yaw;
  arrow.X = float(o->X - 5.0 * std::sin(a));
  arrow.Y = float(o->Y + 1.0);
  arrow.Z = float(o->Z + 5.0 * std::cos(a));
}

}  // namespace torvane
