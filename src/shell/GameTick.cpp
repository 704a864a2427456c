#include "shell/GameTick.h"
#include <cmath>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "shell/Common.h"
#include "shell/Form1.h"
#include "shell/Keyboard.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

float DistanceToGo(const Player& p) {
  const Obj& car = objects.at(size_t(p.CarObj));
  const Sfere& next = checkpoints.at(size_t(p.NextCheckpoint));
  return PlaneDistance(car.X, car.Z, next.X, next.Z);
}

void EngineSoundValues() {
  const float speed = players.at(size_t(cameraTarget)).Speed;
  enginePitch = PitchForSpeed(speed);
  engineAmplitude = CInt((std::fabs(double(speed)) + 5) * engineVolumeFactor);
}

}  // namespace

void RankPlayers() {
  const int16_t n = playerCount;
  std::vector<float> togo(size_t(std::max<int16_t>(n, 0)));
  for (int16_t i = 0; i < n; ++i) togo[size_t(i)] = DistanceToGo(players.at(size_t(i)));
  for (int16_t i = 0; i < n; ++i) {
    int16_t rank = 1;
    const Player& a = players[size_t(i)];
    for (int16_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const Player& b = players[size_t(j)];
      if (b.CheckpointsPassed > a.CheckpointsPassed ||
          (b.CheckpointsPassed == a.CheckpointsPassed && togo[size_t(j)] < togo[size_t(i)]))
        ++rank;
    }
    players[size_t(i)].Rank = rank;
  }
}

void AnimateCup() {
  Obj& cup = objects.at(size_t(cupObject));
  cup.Yaw += 0.05f;
  cup.Pitch = camPitch / 2;
  cup.X = float(camX - 5 * std::sin(double(camYaw) + 0.4));
  cup.Y = float(camY + 5 * std::sin(double(camPitch) + 0.3));
  cup.Z = float(camZ + 5 * std::cos(double(camYaw) + 0.4));
}

void DecayShake() {
  shakeAmplitude *= 0.96f;
  if (shakeAmplitude < 0.6f && std::fabs(players.at(size_t(userPlayer)).Speed) >= 1) shakeAmplitude = 0.6f;
}

void CameraStep() {
  const Player& p = players.at(size_t(cameraTarget));
  const int16_t o = p.CarObj;
  const float s = p.Speed;
  const bool back = keyLookBack;
  switch (cameraView) {
    case 0: back ? ReverseChaseView(o, s) : ChaseView(o, s); StandardArrow(cameraTarget); break;
    case 1:
      (back || (s <= 0 && keyBrake) || s < -0.2f) ? InteriorBackView(o, s) : InteriorView(o, s);
      InteriorArrow(cameraTarget);
      break;
    case 2: OverheadView(o, s); OverheadArrow(cameraTarget); break;
    case 3: back ? ChaseView(o, s) : ReverseChaseView(o, s); StandardArrow(cameraTarget); break;
    case 4: OrbitView(o, s); StandardArrow(cameraTarget); break;
    case 5: SideView(o, s); StandardArrow(cameraTarget); break;
    case 6: FixedView(); StandardArrow(cameraTarget); break;
    default: break;
  }
}

namespace {

// The steps after the clock.
void SimulationStep() {
  RankPlayers();
  EngineSoundValues();
  RaceStep();
  CollisionStep();
  ParticleStep();
  if (gameTime >= 3000) {
    ComputerDriverStep();
    UserDrivingStep();
  }
  if (webcamEnabled) DecayShake();
  CameraStep();
  // The cup is placed from the camera as this frame will show it: placed before the camera moves,
  // it would stand the car's travel of one tick nearer (at race pace all of its 5 units).
  if (raceOver) AnimateCup();
}

}  // namespace

void GameTick() {
  gameTime = GameT.elapsed;
  if (playerCount <= 0) return;
  // A fault in one step must not take the window down: the rest of this tick is skipped.
  Guarded(SimulationStep);
}

}  // namespace torvane
