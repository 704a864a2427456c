#include "shell/GameTick.h"
#include <algorithm>
#include <cmath>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "core/Core.h"
#include "shell/AutoQuality.h"
#include "shell/Hud.h"
#include "shell/Settings.h"
#include "vehicles/modDinamica.h"
#include "sound/Effects.h"
#include "sound/SoundState.h"
#include "webcam/WebcamState.h"

namespace torvane {

static_assert(countdownTimes[std::size(countdownTimes) - 1] == raceStartTime, "the high beep is the start");

namespace {

// The distance still to go to the next checkpoint; 0 when there is none to go to, so that on a
// track without checkpoints the cars rank alike.
float DistanceToGo(const Player& p) {
  const Obj* car = CarOf(p);
  const int16_t k = p.NextCheckpoint;
  if (!car || k < 0 || k >= race.checkpointCount || size_t(k) >= race.checkpoints.size()) return 0;
  return PlaneDistance(car->X, car->Z, race.checkpoints[size_t(k)].X, race.checkpoints[size_t(k)].Z);
}

void EngineSoundValues() {
  const float speed = FollowedPlayer().Speed;
  sound.enginePitch = PitchForSpeed(speed);
  sound.engineAmplitude = CInt((std::fabs(double(speed)) + 5) * sound.engineVolumeFactor);
}

// What the sound hears of the tick: the followed car's impacts, tyres, ground and laps, and the
// user's finish. The impact is the damage the collision step added.
void GiveSoundTheTick(float impactDamage) {
  const Player& p = FollowedPlayer();
  RaceCues cues;
  cues.GameTime = race.gameTime;
  cues.Followed = race.cameraTarget;
  cues.Speed = p.Speed;
  cues.ImpactDamage = impactDamage;
  cues.TyreMarks = p.TyreMarkTime == race.gameTime;
  cues.OnGrass = p.OnGrass;
  cues.InWater = p.InWater;
  cues.Laps = p.Laps;
  cues.LapCount = race.lapCount;
  cues.UserFinished = race.raceOver;
  HearRace(cues);
}

}  // namespace

void RankPlayers() {
  const int16_t n = PlayersInTable();
  std::vector<float> togo(size_t(n), 0.0f);
  for (int16_t i = 0; i < n; ++i) togo[size_t(i)] = DistanceToGo(race.players[size_t(i)]);
  for (int16_t i = 0; i < n; ++i) {
    int16_t rank = 1;
    const Player& a = race.players[size_t(i)];
    for (int16_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const Player& b = race.players[size_t(j)];
      if (b.CheckpointsPassed > a.CheckpointsPassed ||
          (b.CheckpointsPassed == a.CheckpointsPassed && togo[size_t(j)] < togo[size_t(i)]))
        ++rank;
    }
    race.players[size_t(i)].Rank = rank;
  }
}

void AnimateCup() {
  // Without its model (a damaged data folder) there is no cup to turn.
  if (race.cupObject < 0 || size_t(race.cupObject) >= scene.objects.size()) return;
  Obj& cup = scene.objects[size_t(race.cupObject)];
  cup.Yaw += 0.05f;
  cup.Pitch = camera.camPitch / 2;
  cup.X = float(camera.camX - 5 * std::sin(double(camera.camYaw) + 0.4));
  cup.Y = float(camera.camY + 5 * std::sin(double(camera.camPitch) + 0.3));
  cup.Z = float(camera.camZ + 5 * std::cos(double(camera.camYaw) + 0.4));
}

void ShakeOnImpact() {
  if (settings.webcamEnabled && vehicles.userImpactShake >= 0) webcam.shakeAmplitude = vehicles.userImpactShake;
}

void DecayShake() {
  webcam.shakeAmplitude *= 0.96f;
  const bool userMoves = race.userPlayer >= 0 && race.userPlayer < PlayersInTable() &&
                         std::fabs(race.players[size_t(race.userPlayer)].Speed) >= 1;
  if (webcam.shakeAmplitude < 0.6 && userMoves) webcam.shakeAmplitude = 0.6f;
}

void CameraStep() {
  const Player& p = FollowedPlayer();
  const int16_t o = p.CarObj;
  const float s = p.Speed;
  const bool back = vehicles.keyLookBack;
  switch (race.cameraView) {
    case CameraView::Chase: back ? ReverseChaseView(o, s) : ChaseView(o, s); StandardArrow(race.cameraTarget); break;
    case CameraView::Interior:
      (back || (s <= 0 && vehicles.keyBrake) || s < -0.2) ? InteriorBackView(o, s) : InteriorView(o, s);
      InteriorArrow(race.cameraTarget);
      break;
    case CameraView::Overhead: OverheadView(o, s); OverheadArrow(race.cameraTarget); break;
    case CameraView::Reverse: back ? ChaseView(o, s) : ReverseChaseView(o, s); StandardArrow(race.cameraTarget); break;
    case CameraView::Orbit: OrbitView(o, s); StandardArrow(race.cameraTarget); break;
    case CameraView::Side: SideView(o, s); StandardArrow(race.cameraTarget); break;
    case CameraView::Fixed: FixedView(); StandardArrow(race.cameraTarget); break;
  }
}

void GameTick() {
  race.gameTime = race.GameT.elapsed;
  race.lapCount = settings.lapCount;
  race.effectsQuality = QualityInForce().effectsQuality;
  // Each step is guarded on its own: one that fails on its data leaves the others running.
  Guarded("RankPlayers", RankPlayers);
  Guarded("EngineSoundValues", EngineSoundValues);
  Guarded("RaceStep", RaceStep);
  Guarded("ShowRaceEvents", ShowRaceEvents);
  const float damageBefore = FollowedPlayer().Damage;
  Guarded("CollisionStep", CollisionStep);
  const float impactDamage = FollowedPlayer().Damage - damageBefore;
  ShakeOnImpact();
  Guarded("ParticleStep", ParticleStep);
  if (race.gameTime >= raceStartTime) {
    Guarded("ComputerDriverStep", ComputerDriverStep);
    Guarded("UserDrivingStep", UserDrivingStep);
  }
  Guarded("GiveSoundTheTick", [impactDamage] { GiveSoundTheTick(impactDamage); });
  if (settings.webcamEnabled) Guarded("DecayShake", DecayShake);
  Guarded("CameraStep", CameraStep);
  // The cup is placed from the camera as this frame will show it: placed before the camera moves,
  // it would stand the car's travel of one tick nearer (at race pace all of its 5 units).
  if (race.raceOver) Guarded("AnimateCup", AnimateCup);
}

}  // namespace torvane
