// Particles: smoke and fire from damaged cars, water splashes; each a sprite sharing one of the
// four loaded pictures, with a life counted in game ticks.
#include <algorithm>
#include <cmath>
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"

namespace torvane {

namespace {

// A random step either way (none when the draw is exactly one half).
double Drift(double step) { return Sign(double(Rnd()) - 0.5) * step; }

// A game-time deadline in milliseconds, kept within the 32-bit range (a speed that is not a number
// leaves no pause).
int32_t Deadline(double ms) {
  // std::clamp would pass a NaN straight through, so it is caught before the conversion.
  return std::isnan(ms) ? race.gameTime : CLng(std::clamp(ms, -2147483648.0, 2147483647.0));
}

void Emit(Player& p, const Obj& o) {
  // The 1 keeps the divisor above zero for a standing car.
  const double s = std::fabs(p.Speed) + 1;
  // One unit from the car's position along its yaw: at yaw 0 that is Z + 1.
  const float ax = float(o.X - std::sin(double(o.Yaw)));
  const float az = float(o.Z + std::cos(double(o.Yaw)));
  double base;
  if (p.Damage >= 7) {
    const float opacity = float(0.7 / s);
    const Vec3 fire{ax, float(o.Y + 0.8), az};
    SpawnParticle(25, 3, race.fireRedHeader, race.fireRedSprite, fire, 0.04f, opacity);
    SpawnParticle(25, 3, race.fireYellowHeader, race.fireYellowSprite, fire, 0.03f, opacity);
    base = 140;
  } else {
    // Damage 2 gives v = 8: a life of 8 ticks and, at standstill, an opacity of 8/80 + 0.5 = 0.6.
    // From damage 5 on, v stays at 20.
    const double v = std::min(4.0 * p.Damage, 20.0);
    SpawnParticle(CInt(v), 1, race.smokeHeader, race.smokeSprite, {ax, float(o.Y + 1.0), az}, 0.03f,
                  float(v / 80 / s + 0.5));
    base = 70;
  }
  // Faster cars emit more often: with fire at quality 1 the pause is 140 ms at speed 0 and 70 ms
  // at speed 1.
  p.NextSmokeTime = Deadline(base / s / race.effectsQuality + race.gameTime);
}

void Age(Particle& particle) {
  if (particle.SpriteIndex < 0 || size_t(particle.SpriteIndex) >= scene.sprites.size()) return;
  Sprite& s = scene.sprites[particle.SpriteIndex];
  switch (particle.Kind) {
    case 1:
      s.X = float(s.X + Drift(0.06));
      s.Y = float(s.Y + 0.06);
      s.Z = float(s.Z + Drift(0.06));
      s.TexelSize = float(s.TexelSize * 1.06);
      s.Opacity = float(s.Opacity * 0.95);
      break;
    case 2:
      s.Y = float(s.Y + 0.06);
      s.TexelSize = float(s.TexelSize * 1.08);
      s.Opacity = float(s.Opacity * 0.95);
      break;
    // Shrinks without fading: a life of 25 is aged 24 times, which leaves about 14% of the
    // starting size.
    case 3:
      s.X = float(s.X + Drift(0.03));
      s.Y = float(s.Y + 0.04);
      s.Z = float(s.Z + Drift(0.03));
      s.TexelSize = float(s.TexelSize * 0.92);
      break;
    default:
      break;
  }
}

}  // namespace

// Takes the first slot with a negative life, or grows the table, and returns the slot's index.
int16_t SpawnParticle(int16_t life, int32_t kind, const BITMAP& header, const PicArray2D& picture, Vec3 at,
                      float texelSize, float opacity) {
  size_t slot = 0;
  while (slot < race.particles.size() && race.particles[slot].Life >= 0) ++slot;
  if (slot == race.particles.size()) {
    // The count, not the table size, gives the index: after InitRaceTables it is 0, an entry that
    // already exists.
    slot = size_t(std::max<int16_t>(race.particleCount, 0));
    if (race.particles.size() <= slot) race.particles.resize(slot + 1);
  }
  // Bound only after the resize, which can move the entries.
  Particle& particle = race.particles[slot];
  particle.SpriteIndex = MakeSprite(header, picture, at, texelSize, opacity, 1);
  particle.Life = life;
  particle.Kind = kind;
  ++race.particleCount;
  return int16_t(slot);
}

void RemoveParticle(int16_t index) {
  // A slot already freed is left alone, so the count never drops twice for one particle.
  if (index < 0 || size_t(index) >= race.particles.size() || race.particles[index].Life < 0) return;
  Particle& particle = race.particles[index];
  KillSprite(particle.SpriteIndex);
  particle.Life = -1;
  --race.particleCount;
}

void ParticleStep() {
  // Emit divides by this quality. At zero nothing new is emitted, but existing particles still age
  // below.
  if (race.effectsQuality > 0) {
    for (int16_t i = 0; i < race.playerCount && size_t(i) < race.players.size(); ++i) {
      Player& p = race.players[i];
      const Obj* car = CarOf(p);
      if (car && p.Damage > 1 && race.gameTime > p.NextSmokeTime) Emit(p, *car);
    }
  }
  for (size_t slot = 0; slot < race.particles.size(); ++slot) {
    Particle& particle = race.particles[slot];
    if (particle.Kind == 0 || particle.Life <= 0) continue;
    // RemoveParticle accepts a life of 0 and sets it to -1, which makes the slot reusable.
    // Particles emitted above lose their first tick in this same step.
    if (--particle.Life == 0) {
      RemoveParticle(int16_t(slot));
      continue;
    }
    Age(particle);
  }
}

}  // namespace torvane
