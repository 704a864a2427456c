// Race progress: checkpoints and laps, the cornering factor draw, the user's finish, and the
// track areas (service boxes, grass, water).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "race/modOggetti.h"
#include "core/Maths.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"

namespace torvane {

namespace {

constexpr int16_t medalMeshA = 6, medalMeshB = 7;

bool Inside(const Obj& o, const Sfere& target) { return PlaneDistance(o.X, o.Z, target.X, target.Z) < target.R; }

// The first of the first `count` targets of a list that the car is inside, or nullptr.
const Sfere* FirstInside(const Obj& o, const std::vector<Sfere>& list, int16_t count) {
  const size_t n = std::min(size_t(std::max<int16_t>(count, 0)), list.size());
  for (size_t t = 0; t < n; ++t)
    if (Inside(o, list[t])) return &list[t];
  return nullptr;
}

// A game-time deadline in milliseconds, kept within the 32-bit range (a speed that is not a number
// leaves no pause).
int32_t Deadline(double ms) {
  return std::isnan(ms) ? race.gameTime : CLng(std::clamp(ms, -2147483648.0, 2147483647.0));
}

void ShowCup(int32_t color) {
  if (race.cupObject < 0 || size_t(race.cupObject) >= scene.objects.size()) return;
  Obj& cup = scene.objects[race.cupObject];
  cup.Visible = 1;
  // A cup model with too few meshes is shown as it is.
  if (cup.Meshes.size() > size_t(medalMeshB)) {
    SetMeshColor(race.cupObject, medalMeshA, color);
    SetMeshColor(race.cupObject, medalMeshB, color);
  }
}

void Finish(Player& p) {
  p.Control = 1;
  race.raceOver = true;
  constexpr int32_t medals[] = {255 + 256 * 255, 210 + 256 * 216 + 65536 * 219, 198 + 256 * 82 + 65536 * 26};
  if (p.Rank >= 1 && p.Rank <= 3) ShowCup(medals[p.Rank - 1]);
  race.cameraView = CameraView::Side;
  race.finishRankToShow = p.Rank;
}

bool PassesCheckpoint(const Obj& o, int16_t k) {
  if (k < 0 || k >= race.checkpointCount || size_t(k) >= race.checkpoints.size()) return false;
  if (Inside(o, race.checkpoints[k])) return true;
  // A missing alternative circle simply cannot be passed.
  return size_t(k) < race.altCheckpoints.size() && Inside(o, race.altCheckpoints[k]);
}

void Checkpoint(int16_t index, Player& p, const Obj& o) {
  if (!PassesCheckpoint(o, p.NextCheckpoint)) return;
  // The counts stop at their 16-bit end rather than turn negative in a race left running for days.
  if (p.CheckpointsPassed < INT16_MAX) {
    ++p.CheckpointsPassed;
    BookCheckpointTime(p);
  }
  ++p.NextCheckpoint;
  p.CornerFactor = Rnd() < 0.2 ? float(0.75 + 0.5 * Rnd()) : 1.0f;
  if (p.NextCheckpoint < race.checkpointCount) return;
  if (p.Laps < INT16_MAX) ++p.Laps;
  p.NextCheckpoint = 0;
  EndLap(p);
  if (index == race.userPlayer && p.Laps >= race.lapCount && !race.raceOver) Finish(p);
}

void ServiceBox(int16_t index, Player& p, const Obj& o) {
  if (p.Speed != 0) {
    if (index == race.cameraTarget) race.damageBarToShow = 0;
    return;
  }
  if (!FirstInside(o, race.boxAreas, race.boxCount)) return;
  p.Damage = std::max(0.0f, float(p.Damage - 0.05));
  RecomputeWorkingValues(p);
  if (index == race.cameraTarget) race.damageBarToShow = 1;
}

void Splash(Player& p, const Obj& o) {
  if (!(race.effectsQuality > 0 && p.Speed > 0.1 && race.gameTime > p.NextSplashTime)) return;
  const double s = std::fabs(p.Speed);
  const int16_t life = CInt(std::min(s * 3 + 5, 32767.0));
  const double c = std::cos(double(o.Yaw)), n = std::sin(double(o.Yaw));
  SpawnParticle(life, 2, race.waterHeader, race.waterSprite, {float(o.X + c), o.Y, float(o.Z + n)}, 0.02f, 0.4f);
  SpawnParticle(life, 2, race.waterHeader, race.waterSprite, {float(o.X - c), o.Y, float(o.Z - n)}, 0.02f, 0.4f);
  p.NextSplashTime = Deadline(70.0 / (s + 1) / race.effectsQuality + race.gameTime);
}

void Areas(int16_t index, Player& p, const Obj& o) {
  ServiceBox(index, p, o);
  p.OnGrass = FirstInside(o, race.grassAreas, race.grassCount) != nullptr;
  p.InWater = FirstInside(o, race.waterAreas, race.waterCount) != nullptr;
  if (p.OnGrass && p.Speed > 1) p.Speed = float(p.Speed * 0.98);
  if (p.InWater) {
    if (p.Speed > 0.2) p.Speed = float(p.Speed * 0.94);
    p.Damage = float(p.Damage + 0.018);
    RecomputeWorkingValues(p);
    Splash(p, o);
  }
}

}  // namespace

void RaceStep() {
  for (int16_t i = 0; i < race.playerCount && size_t(i) < race.players.size(); ++i) {
    Player& p = race.players[i];
    const Obj* car = CarOf(p);
    if (!car) continue;
    Checkpoint(i, p, *car);
    Areas(i, p, *car);
  }
}

}  // namespace torvane
