// The whole game left racing for a long time with smoke and fire everywhere: the tables stay
// bounded, the cars stay on the map and keep going, the memory stays where it was after start-up.
#include <algorithm>
#include <climits>
#include "robustness/WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "webcam/WebcamState.h"

namespace torvane::robust {

namespace {

// The address sanitizer keeps freed blocks in quarantine (hundreds of MB): resident memory says
// nothing about leaks there, its own leak check does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsQuarantined = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool memoryIsQuarantined = true;
#else
constexpr bool memoryIsQuarantined = false;
#endif
#else
constexpr bool memoryIsQuarantined = false;
#endif

// Damage given to each car, by player index: fire for one, smoke of two strengths for the others.
// The user's car (0) drives on autopilot with light smoke.
constexpr float damageByPlayer[] = {1.5f, 1.5f, 3.0f, 1.5f, 3.0f, 8.0f};

float DamageFor(int16_t player) { return damageByPlayer[size_t(player) % std::size(damageByPlayer)]; }

// Particles alive at once can be at most: per car and tick one emission of at most two particles
// and one water splash of two, each living at most 25 ticks (water: 3 x speed + 5 ticks).
size_t MostParticles() { return 1 + size_t(race.playerCount) * 4 * 25; }

struct Watch {
  std::vector<int32_t> lastProgress;  // game time at which each car last passed a checkpoint
  std::vector<int16_t> passed;
  // The car that went longest beyond the wait its pace allows (below), and by how much.
  int32_t overrun = INT32_MIN, slowestWait = 0, slowestAllowed = 0;
  int16_t slowestPlayer = 0;
};

// The longest leg between two checkpoints of the track.
double LongestLeg() {
  double longest = 0;
  for (int16_t k = 0; k < race.checkpointCount; ++k) {
    const Sfere &a = race.checkpoints.at(size_t(k)), &b = race.checkpoints.at(size_t((k + 1) % race.checkpointCount));
    longest = std::max(longest, double(PlaneDistance(a.X, a.Z, b.X, b.Z)));
  }
  return longest;
}

// How long a car may go without passing a checkpoint: 20 s, or for a wreck that crawls, the
// longest leg at its top speed in force (Speed / 2 per 25 ms tick) and half as long again.
int32_t AllowedWait(const Player& p) {
  const double unitsPerSecond = std::max(double(p.CurMaxSpeed), 1e-3) * 20;
  return int32_t(std::max(20000.0, 1.5 * LongestLeg() / unitsPerSecond * 1000));
}

void SetAllDamage() {
  for (int16_t p = 0; p < race.playerCount; ++p)
    TypeConsoleLine("\\set player " + std::to_string(p) + " damage " + std::to_string(DamageFor(p)));
}

// A car whose acceleration in force does not beat its friction and one turning step cannot
// start again once it stands facing away from its checkpoint: it is left out of the stall watch.
bool CanDrive(const Player& p) { return p.CurAcceleration > 2 * p.CurDeceleration; }

void CheckCars(Watch& w) {
  const double worldWidth = scene.groundHeader.bmWidth / scene.groundScale, worldDepth = scene.groundHeader.bmHeight / scene.groundScale;
  for (int16_t i = 0; i < race.playerCount; ++i) {
    const Player& p = race.players.at(size_t(i));
    const Obj& car = scene.objects.at(size_t(p.CarObj));
    EXPECT_TRUE(car.X >= 0 && car.X <= worldWidth && car.Z >= 0 && car.Z <= worldDepth)
        << "car " << i << " left the map at (" << car.X << ", " << car.Z << ") at " << race.gameTime << " ms";
    if (p.CheckpointsPassed != w.passed[size_t(i)] || !CanDrive(p)) {
      w.passed[size_t(i)] = p.CheckpointsPassed;
      w.lastProgress[size_t(i)] = race.gameTime;
    }
    const int32_t waiting = race.gameTime - w.lastProgress[size_t(i)], allowed = AllowedWait(p);
    if (waiting - allowed > w.overrun)
      w.overrun = waiting - allowed, w.slowestWait = waiting, w.slowestAllowed = allowed, w.slowestPlayer = i;
  }
}

int16_t LeaderLaps() {
  int16_t laps = 0;
  for (int16_t i = 0; i < race.playerCount; ++i) laps = std::max(laps, race.players.at(size_t(i)).Laps);
  return laps;
}

void Soak(int16_t laps) {
  headless::SetWebcamDeviceCount(1);  // the driver picture shakes with every collision
  ASSERT_TRUE(StartGame()) << MessageList();
  SetRandomSeed(11);
  settings.effectsQuality = 1.0f;
  settings.lapCount = 32000;
  headless::Click(menu.cSTART);
  TypeConsoleLine("\\set player " + std::to_string(race.userPlayer) + " control 1");
  ASSERT_EQ(race.players.at(size_t(race.userPlayer)).Control, 1);
  SetAllDamage();
  headless::AdvanceTime(10000);
  const int64_t startKb = ResidentKb();
  const size_t startSprites = scene.sprites.size();
  Watch w{std::vector<int32_t>(size_t(race.playerCount), race.gameTime),
          std::vector<int16_t>(size_t(race.playerCount), 0)};
  for (int16_t i = 0; i < race.playerCount; ++i) w.passed[size_t(i)] = race.players.at(size_t(i)).CheckpointsPassed;
  size_t mostLive = 0;
  float hardestShake = 0;
  const int32_t timeLimit = race.gameTime + int32_t(laps) * 240000;
  while (LeaderLaps() < laps && race.gameTime < timeLimit && !::testing::Test::HasFailure()) {
    headless::AdvanceTime(5000);
    SetAllDamage();  // the service box repairs whoever stands in it
    headless::TapKey(settings.keyBinding[actChangeView]);  // every view, following each car in turn
    headless::TapKey(settings.keyBinding[actNextPlayer]);
    CheckCars(w);
    mostLive = std::max(mostLive, size_t(race.particleCount));
    hardestShake = std::max(hardestShake, webcam.shakeAmplitude);
    ASSERT_LE(race.particles.size(), MostParticles()) << "at " << race.gameTime << " ms";
    ASSERT_LE(scene.sprites.size(), startSprites + MostParticles()) << "at " << race.gameTime << " ms";
  }
  EXPECT_GE(LeaderLaps(), laps) << "game time " << race.gameTime;
  EXPECT_LE(w.overrun, 0) << "car " << w.slowestPlayer << " passed no checkpoint for " << w.slowestWait << " ms, "
                          << w.slowestAllowed << " ms allowed (now at checkpoint "
                          << race.players.at(size_t(w.slowestPlayer)).NextCheckpoint << ")";
  EXPECT_GT(mostLive, 20u) << "smoke and fire were there all along";
  EXPECT_TRUE(settings.webcamEnabled);
  EXPECT_GT(headless::recorded.lastFrame.Count, race.gameTime / 60) << "frames were drawn";
  if (!memoryIsQuarantined) {
    EXPECT_LE(ResidentKb(), startKb + 16 * 1024) << "kB of memory after start-up: " << startKb;
  }
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
  std::printf(
      "soak: %d laps of the leader in %d ms of game time, %lld frames, %zu particles at most, "
      "driver picture shaken up to %.1f, %ld kB -> %ld kB\n",
      LeaderLaps(), race.gameTime, static_cast<long long>(headless::recorded.lastFrame.Count), mostLive,
      double(hardestShake),
      static_cast<long>(startKb), static_cast<long>(ResidentKb()));
}

TEST(Soak, ThirtyLaps) { Soak(30); }

// The long run: ctest leaves it out; run it with
// tests_robustness --gtest_also_run_disabled_tests --gtest_filter=Soak.DISABLED_TwoHundredLaps
TEST(Soak, DISABLED_TwoHundredLaps) { Soak(200); }

}  // namespace

}  // namespace torvane::robust
