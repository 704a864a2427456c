/*
 * Tests the particle table on its own, spawning and stepping smoke, water and fire by hand with no
 * race running. SpawnParticle takes a slot in race.particles and a sprite in scene.sprites;
 * ParticleStep ages the live particles and lets damaged cars emit new ones. Emission is paced by
 * comparing a car's NextSmokeTime with race.gameTime. The step does not move that clock, so a test
 * that wants a second emission must set gameTime itself. In the expectations kind 1 is smoke, 2
 * water and 3 fire.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "shell/Settings.h"
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

using test::CarOf;
using test::CarSetup;

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    test::SmallPictures();
    race.effectsQuality = 1;
    race.gameTime = 25;
    CarSetup setup;
    setup.X = 10;
    setup.Z = 20;
    setup.Yaw = 0.5f;
    car = test::AddCar(setup);
  }
  // Tests Life as well as Kind, because a removed particle keeps its slot in the table with Life
  // -1.
  int Alive(int32_t kind) {
    int n = 0;
    for (const Particle& p : race.particles) n += p.Kind == kind && p.Life > 0;
    return n;
  }
  // Falls back to slot 0 when nothing matches, so the table must not be empty and callers check
  // Alive or the particle count when the difference matters.
  const Particle& First(int32_t kind) {
    for (const Particle& p : race.particles)
      if (p.Kind == kind && p.Life > 0) return p;
    return race.particles[0];
  }
  int16_t car = 0;
};

TEST_F(Particles, ALifeOfFiveIsUpdatedFourTimesAndRemovedAtTheFifth) {
  // The arguments are life in steps, kind, picture header, picture, position, texel size and
  // opacity.
  const int16_t i = SpawnParticle(5, 2, race.waterHeader, race.waterSprite, {0, 0, 0}, 0.02f, 0.4f);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(race.particleCount, 1);
  const int16_t sprite = race.particles[i].SpriteIndex;
  for (int t = 1; t <= 4; ++t) {
    ParticleStep();
    EXPECT_EQ(race.particles[i].Life, 5 - t);
    EXPECT_NEAR(scene.sprites[sprite].Y, 0.06 * t, 1e-5);
  }
  // Life would reach 0 here: the slot goes to -1 and its sprite is released in the same step, so
  // no particle is left behind with a life of 0.
  ParticleStep();
  EXPECT_EQ(race.particles[i].Life, -1);
  EXPECT_EQ(race.particleCount, 0);
  EXPECT_EQ(scene.sprites[sprite].Free, -1);
}

TEST_F(Particles, FreeSlotsAndSpritesAreReusedBeforeTheTablesGrow) {
  SpawnParticle(5, 1, race.smokeHeader, race.smokeSprite, {0, 0, 0}, 0.03f, 0.5f);
  const int16_t second = SpawnParticle(2, 1, race.smokeHeader, race.smokeSprite, {0, 0, 0}, 0.03f, 0.5f);
  SpawnParticle(5, 1, race.smokeHeader, race.smokeSprite, {0, 0, 0}, 0.03f, 0.5f);
  const int16_t freedSprite = race.particles[second].SpriteIndex;
  ParticleStep();
  ParticleStep();  // the second dies
  EXPECT_EQ(race.particleCount, 2);
  // Two particles are still alive with a life of 3. The spawn below must fill the gap in the
  // middle, though its kind and picture differ from those of the particle that died.
  const size_t slots = race.particles.size(), spriteSlots = scene.sprites.size();
  const int16_t again = SpawnParticle(5, 3, race.fireRedHeader, race.fireRedSprite, {0, 0, 0}, 0.04f, 0.7f);
  EXPECT_EQ(again, second);
  EXPECT_EQ(race.particles[again].SpriteIndex, freedSprite);
  EXPECT_EQ(race.particles.size(), slots);
  EXPECT_EQ(scene.sprites.size(), spriteSlots);
  EXPECT_EQ(race.particleCount, 3);
  EXPECT_EQ(scene.sprites[freedSprite].Image.Bits, race.fireRedSprite.Bits);
}

// The second call finds the slot already free, and 40 lies beyond the one particle spawned.
// Counting either of them would take particleCount below zero.
TEST_F(Particles, RemovingAFreeSlotChangesNothing) {
  const int16_t i = SpawnParticle(5, 1, race.smokeHeader, race.smokeSprite, {0, 0, 0}, 0.03f, 0.5f);
  RemoveParticle(i);
  RemoveParticle(i);
  RemoveParticle(40);
  EXPECT_EQ(race.particleCount, 0);
}

// Smoke needs a damage above 1 and gives way to two fire particles from 7 on. The smoke lives in
// the table fit 4 * damage, rounded and capped at 20: 1.2 gives 4.8, so 5; 3 gives 12; 6.99 gives
// 20. Fire has a fixed 25.
TEST_F(Particles, EmissionByDamage) {
  struct Case { float damage; int smoke, fire; int16_t life; } cases[] = {
      {0.5f, 0, 0, 0}, {1.0f, 0, 0, 0}, {1.2f, 1, 0, 5}, {3.0f, 1, 0, 12}, {6.99f, 1, 0, 20}, {7.0f, 0, 2, 25}, {30, 0, 2, 25}};
  for (const Case& c : cases) {
    // Starts each case without the particles and the NextSmokeTime of the one before, which would
    // hold back the emission at the same game time.
    SetUp();
    race.players[car].Damage = c.damage;
    ParticleStep();
    EXPECT_EQ(Alive(1), c.smoke) << c.damage;
    EXPECT_EQ(Alive(3), c.fire) << c.damage;
    if (c.smoke + c.fire > 0) {
      // ParticleStep emits before it ages, so a new particle has already lost one step of life
      // when it is looked at.
      EXPECT_EQ(First(c.smoke ? 1 : 3).Life, c.life - 1) << c.damage;
    }
  }
}

// The sideways drift is 0.06 in X and in Z with either sign, hence the fabs; the rise is fixed.
// The opacity starts at 4.8 / 80 + 0.5 = 0.56 and one ageing step leaves 0.532.
TEST_F(Particles, SmokeRisesAheadOfTheCarAndFadesWithSpeed) {
  race.players[car].Damage = 1.2f;
  ParticleStep();
  const Particle& p = First(1);
  const Sprite& s = scene.sprites[p.SpriteIndex];
  // Made at (X - sin Yaw, Y + 1, Z + cos Yaw), then aged once.
  EXPECT_NEAR(std::fabs(s.X - (10 - std::sin(0.5))), 0.06, 1e-5);
  EXPECT_NEAR(s.Y, 1.06, 1e-5);
  EXPECT_NEAR(std::fabs(s.Z - (20 + std::cos(0.5))), 0.06, 1e-5);
  EXPECT_NEAR(s.Opacity, (4.8 / 80 + 0.5) * 0.95, 1e-6);
  EXPECT_NEAR(s.TexelSize, 0.03 * 1.06, 1e-7);
  EXPECT_EQ(s.Image.Bits, race.smokeSprite.Bits);
  EXPECT_EQ(race.players[car].NextSmokeTime, 70 + 25);
}

TEST_F(Particles, FireBurnsRedThenYellowAndNeverFades) {
  race.players[car].Damage = 8;
  race.players[car].Speed = 1;
  ParticleStep();
  ASSERT_EQ(race.particleCount, 2);
  const Sprite& red = scene.sprites[race.particles[0].SpriteIndex];
  const Sprite& yellow = scene.sprites[race.particles[1].SpriteIndex];
  EXPECT_EQ(red.Image.Bits, race.fireRedSprite.Bits);
  EXPECT_EQ(yellow.Image.Bits, race.fireYellowSprite.Bits);
  EXPECT_NEAR(red.TexelSize, 0.04 * 0.92, 1e-7);
  EXPECT_NEAR(yellow.TexelSize, 0.03 * 0.92, 1e-7);
  EXPECT_NEAR(red.Opacity, 0.35, 1e-6);
  EXPECT_NEAR(red.Y, 0.84, 1e-5);
  EXPECT_EQ(race.players[car].NextSmokeTime, 70 + 25);  // 140 / 2
  // The game time stays at 25 while the next emission is due at 95, so these steps just age the
  // two particles. No spawn can grow scene.sprites and leave the reference red dangling.
  for (int t = 0; t < 5; ++t) ParticleStep();
  EXPECT_NEAR(red.Opacity, 0.35, 1e-6);
}

TEST_F(Particles, WaterGrowsAndFades) {
  const int16_t i = SpawnParticle(10, 2, race.waterHeader, race.waterSprite, {1, 0, 2}, 0.02f, 0.4f);
  ParticleStep();
  const Sprite& s = scene.sprites[race.particles[i].SpriteIndex];
  EXPECT_FLOAT_EQ(s.X, 1);
  EXPECT_FLOAT_EQ(s.Z, 2);
  EXPECT_NEAR(s.TexelSize, 0.02 * 1.08, 1e-7);
  EXPECT_NEAR(s.Opacity, 0.4 * 0.95, 1e-7);
}

// An emission shows as a change of NextSmokeTime: at 25 it becomes 95, so 50 and 75 are too early
// and 100 emits and sets 170, which 175 is the next tick to reach.
TEST_F(Particles, EmissionIsPacedByGameTime) {
  race.players[car].Damage = 2;
  std::vector<int> emitted;
  for (int t = 1; t <= 8; ++t) {
    race.gameTime = 25 * t;
    const int32_t before = race.players[car].NextSmokeTime;
    ParticleStep();
    emitted.push_back(race.players[car].NextSmokeTime != before);
  }
  // Every 70 ms at a standstill: at 25, 100, 175 ms.
  EXPECT_EQ(emitted, (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0}));
}

// The life of 3 ends in the third step. A count of 0 after the fourth shows both that it aged and
// that damage 9 lit no fire.
TEST_F(Particles, QualityZeroEmitsNothingButLiveParticlesAge) {
  race.effectsQuality = 0;
  race.players[car].Damage = 9;
  SpawnParticle(3, 1, race.smokeHeader, race.smokeSprite, {0, 0, 0}, 0.03f, 0.5f);
  for (int t = 1; t <= 4; ++t) {
    race.gameTime = 25 * t;
    ParticleStep();
  }
  EXPECT_EQ(race.particleCount, 0);
}

// The interval is divided by a term with the speed in it. For NaN it must come out as 0, so that
// the next emission is due at once and no conversion to an integer throws.
TEST_F(Particles, ASpeedThatIsNotANumberEmitsWithoutAPause) {
  race.players[car].Damage = 8;
  race.players[car].Speed = NAN;
  EXPECT_NO_THROW(ParticleStep());
  EXPECT_EQ(race.players[car].NextSmokeTime, race.gameTime);
}

// The interval is divided by the quality: 70 / 0.5 = 140 ms.
TEST_F(Particles, HalfQualityEmitsHalfAsOften) {
  race.effectsQuality = 0.5f;
  race.players[car].Damage = 2;
  ParticleStep();
  EXPECT_EQ(race.players[car].NextSmokeTime, 140 + 25);
}

}  // namespace
}  // namespace torvane
