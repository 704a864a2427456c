// The small driving functions both drivers, the HUD and the engine sound share.
#include <algorithm>
#include <cmath>
#include <numbers>
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

bool ValidPlayer(int16_t player) {
  return player >= 0 && size_t(player) < race.players.size() && CarOf(race.players[player]);
}

// Darkens one texel of the ground picture, if the point lies on it.
void DarkenTexel(double x, double z, double factor) {
  const double c = RoundHalfEven(x * scene.groundScale), r = RoundHalfEven(z * scene.groundScale);
  if (!(c >= 0 && c < scene.groundHeader.bmWidth && r >= 0 && r < scene.groundHeader.bmHeight)) return;
  const size_t at = size_t(r) * size_t(scene.groundHeader.bmWidthBytes) + size_t(c) * 3;
  if (at + 3 > PicBytes(scene.groundImage)) return;
  uint8_t* texel = PicData(scene.groundImage) + at;
  for (int b = 0; b < 3; ++b) texel[b] = uint8_t(RoundHalfEven(texel[b] * factor));
}

}  // namespace

// Grows from 0 at rest to 1 at speed 1, then fades: at 3 it is 1 - 2/4 = 0.5. Reversing mirrors
// it, -3 giving -0.5, so the same key swings the heading the other way.
float SteeringResponse(float v) {
  const double s = v;
  if (s >= 0) return float(1.0 - std::fabs(s - 1.0) / (s + 1.0));
  return float(std::fabs(-s - 1.0) / (1.0 - s) - 1.0);
}

float Turned(float yaw, double turn) {
  constexpr double fullTurn = 2 * std::numbers::pi;
  if (std::fabs(turn) > fullTurn / 2) turn = std::remainder(turn, fullTurn);
  return SaturateToFloat(yaw + turn);
}

void AdvanceAndFriction(int16_t player) {
  if (!ValidPlayer(player)) return;
  Player& p = race.players[player];
  Obj& o = scene.objects[p.CarObj];
  p.Speed = std::clamp(p.Speed, -speedLimit, speedLimit);
  o.X = SaturateToFloat(o.X - std::sin(double(o.Yaw)) * p.Speed / 2.0);
  o.Z = SaturateToFloat(o.Z + std::cos(double(o.Yaw)) * p.Speed / 2.0);
  if (std::fabs(p.Speed) < p.CurDeceleration)
    p.Speed = 0;
  else
    p.Speed = std::clamp(float(p.Speed - Sign(p.Speed) * p.CurDeceleration), -speedLimit, speedLimit);
}

void LayTyreMarks(int16_t player, float factor) {
  if (!ValidPlayer(player)) return;
  race.players[player].TyreMarkTime = race.gameTime;
  const Obj& o = scene.objects[race.players[player].CarObj];
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  DarkenTexel(o.X + c, o.Z + s, factor);
  DarkenTexel(o.X - c, o.Z - s, factor);
}

namespace {
// Doubles, as the rules' arithmetic is: a speed of 3.06f (just under 3.06) is still fourth gear.
constexpr double gearBands[] = {0.0, 0.55, 1.11, 1.94, 3.06, 4.44};

// The gear band of a forward speed: 0 for first gear .. 5 for sixth.
int GearBand(float v) {
  int band = 0;
  for (int g = 1; g < 6; ++g)
    if (double(v) >= gearBands[g]) band = g;
  return band;
}
}  // namespace

std::string GearLetter(float v) {
  if (v < 0) return "R";
  if (v == 0) return "N";
  return std::string(1, char('1' + GearBand(v)));
}

float PitchForSpeed(float v) {
  if (v < 0) return float(0.2 - 0.3 * v);
  const int band = GearBand(v);
  if (band == 0) return float(0.2 + 0.3 * v);
  // Above first gear the pitch restarts at 0.3 with each change: just under 1.11 it is about
  // 0.412, at 1.11 again 0.3.
  return float(0.3 + 0.2 * (double(v) - gearBands[band]));
}

}  // namespace torvane
