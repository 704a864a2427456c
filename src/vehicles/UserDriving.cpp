// The user's driving step: throttle and brake, steering and the handbrake, from the held keys.
#include <cmath>
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "vehicles/modDinamica.h"

namespace torvane {

void Reset(VehiclesState& state) { state = VehiclesState{}; }

namespace {

bool UserCarExists() {
  return race.userPlayer >= 0 && race.userPlayer < PlayersInTable() && CarOf(race.players[race.userPlayer]);
}

// Takes a quarter of the brake off the speed, stopping the car when that is more than it has.
void HandbrakeDrag(int16_t player) {
  Player& p = race.players[player];
  const double quarter = p.CurBrake / 4.0;
  if (std::fabs(p.Speed) <= quarter) {
    p.Speed = 0;
  } else {
    p.Speed = float(p.Speed - Sign(p.Speed) * quarter);
    LayTyreMarks(player, 0.7f);
  }
}

void Throttle(int16_t player) {
  Player& p = race.players[player];
  if (vehicles.keyAccelerate) {
    if (p.Speed >= 0) {
      // Wheel spin only while the car still gathers speed: at its top speed nothing changes.
      if (p.Speed < p.CurMaxSpeed) {
        p.Speed += p.CurAcceleration;
        if (p.Speed < 0.4 && p.CurAcceleration >= 0.01) LayTyreMarks(player, 0.7f);
      }
    } else {
      // Rolling backwards: the accelerator brakes first.
      p.Speed = -p.CurBrake > p.Speed ? p.Speed + p.CurBrake : 0.0f;
      if (p.Speed < -0.4 && p.CurBrake >= 0.01) LayTyreMarks(player, 0.7f);
    }
  } else if (vehicles.keyBrake) {
    if (p.Speed > 0) {
      p.Speed = p.Speed > p.CurBrake ? p.Speed - p.CurBrake : 0.0f;
      if (p.Speed > 2.5 && p.CurBrake >= 0.01) LayTyreMarks(player, 0.7f);
    } else if (p.Speed > -p.CurMaxSpeedR) {
      p.Speed -= p.CurAcceleration;
    }
  }
}

// One steering key: direction +1 turns left, -1 right.
void SteerWithKey(int16_t player, double direction, double turn) {
  Player& p = race.players[player];
  Obj& o = scene.objects[p.CarObj];
  if (p.Speed >= 0) {
    if (direction > 0 && vehicles.steerLean < 0.35) vehicles.steerLean = float(vehicles.steerLean + 0.01);
    if (direction < 0 && vehicles.steerLean > -0.35) vehicles.steerLean = float(vehicles.steerLean - 0.01);
  }
  o.Yaw = Turned(o.Yaw, direction * turn);
  if (vehicles.keyHandbrake) {
    o.Yaw = Turned(o.Yaw, direction * turn);
    HandbrakeDrag(player);
  } else if (p.Speed > 2.7) {
    LayTyreMarks(player, 0.9f);
  }
  p.Speed = float(p.Speed * 0.99);
}

void Steer(int16_t player) {
  Player& p = race.players[player];
  const double turn = double(SteeringResponse(p.Speed)) * p.CurWRS;
  if (vehicles.keyLeft) {
    SteerWithKey(player, 1, turn);
  } else if (vehicles.keyRight) {
    SteerWithKey(player, -1, turn);
  } else {
    vehicles.steerLean = float(vehicles.steerLean * 0.8);
    if (vehicles.keyHandbrake) {
      // The car slides: a random twist either way.
      Obj& o = scene.objects[p.CarObj];
      o.Yaw = Turned(o.Yaw, Sign(double(Rnd()) - 0.5) * turn);
      HandbrakeDrag(player);
    }
  }
}

}  // namespace

void UserDrivingStep() {
  if (!UserCarExists()) return;
  if (race.players[race.userPlayer].Control != 0) return;
  Throttle(race.userPlayer);
  Steer(race.userPlayer);
  AdvanceAndFriction(race.userPlayer);
}

}  // namespace torvane
