// The computer drivers (and the autopilot of the user's car): aim at the next checkpoint, brake
// when the bend ahead or the remaining turn is too sharp for the speed, otherwise accelerate.
#include <cmath>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

// The heading that points from (x1, z1) to (x2, z2), d being their distance (> 0).
double HeadingToward(double x1, double z1, double x2, double z2, double d) {
  return -double(DirectionAngle(float((x2 - x1) / d), float((z2 - z1) / d)));
}

void Throttle(int16_t player, double a1, double a2, double d1) {
  Player& p = race.players[player];
  const double reach = d1 * p.CornerFactor;
  if (p.Speed < 0.6) {
    if (p.Speed < p.CurMaxSpeed) {
      p.Speed += p.CurAcceleration;
      if (p.Speed < 0.4 && p.CurAcceleration >= 0.01) LayTyreMarks(player, 0.7f);
    }
    return;
  }
  const double v = p.Speed;
  const bool bendTooSharp = 3.0 * std::fabs(a2) * v * v * v > reach;
  const bool pointsAway = 70.0 * std::fabs(a1) * v > reach;
  if (bendTooSharp || pointsAway) {
    p.Speed -= p.CurBrake;
    if (p.Speed > 2.2) LayTyreMarks(player, 0.9f);
  } else if (p.Speed < p.CurMaxSpeed) {
    p.Speed += p.CurAcceleration;
  }
}

// Turns toward the checkpoint, never past it in one tick; turning costs a friction step.
void SteerToward(int16_t player, double a1) {
  Player& p = race.players[player];
  if (a1 == 0) return;
  if (std::fabs(p.Speed) < p.CurDeceleration) {
    p.Speed = 0;
    return;
  }
  Obj& o = scene.objects[p.CarObj];
  const double t = Sign(a1) * SteeringResponse(p.Speed) * p.CurWRS;
  o.Yaw = float(o.Yaw + (std::fabs(a1) > std::fabs(t) ? t : a1));
  p.Speed = float(p.Speed - Sign(p.Speed) * p.CurDeceleration);
}

void Drive(int16_t player) {
  const Player& p = race.players[player];
  const int16_t c = p.NextCheckpoint;
  // With no checkpoint to aim at (a track without any) the car holds its heading at full throttle.
  if (race.checkpointCount <= 0 || c < 0 || c >= race.checkpointCount ||
      size_t(race.checkpointCount) > race.checkpoints.size())
    return Throttle(player, 0, 0, 0);
  const Obj& o = scene.objects[p.CarObj];
  const Sfere& next = race.checkpoints[c];
  const double d1 = PlaneDistance(o.X, o.Z, next.X, next.Z);
  if (!(d1 > 0)) return;
  const Sfere& after = race.checkpoints[(c + 1) % race.checkpointCount];
  const double d2 = PlaneDistance(next.X, next.Z, after.X, after.Z);
  const double a1 = NormaliseAngle(float(HeadingToward(o.X, o.Z, next.X, next.Z, d1) - o.Yaw));
  // Two checkpoints at one place give the following leg no direction: take it as straight on.
  const double a2 = d2 > 0 ? NormaliseAngle(float(HeadingToward(next.X, next.Z, after.X, after.Z, d2) - o.Yaw)) : 0.0;
  Throttle(player, a1, a2, d1);
  SteerToward(player, a1);
}

}  // namespace

void ComputerDriverStep() {
  for (int16_t i = 0; i < race.playerCount && size_t(i) < race.players.size(); ++i) {
    const Player& p = race.players[i];
    if (p.Control == 0 || !CarOf(p)) continue;
    Drive(i);
    AdvanceAndFriction(i);
  }
}

}  // namespace torvane
