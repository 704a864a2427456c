#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include "race/RealTrack.h"
#include "shell/Hud.h"

namespace torvane {
namespace {

struct CarLog {
  std::vector<int32_t> lapEnds;  // game time at the end of each lap
  int32_t lastProgress = 3000;   // game time of the last checkpoint passed
  int32_t longestStall = 0;
  int16_t passed = 0;
  int32_t finishTime = 0;
  int32_t hurtTicks = 0;         // ticks in which the car took damage
  int32_t firstHurt = 0;         // game time of its first damage
  float damage = 0;
};

// Whether any sphere of car a overlaps a sphere of car b.
bool Touching(const Obj& a, const Obj& b) {
  SetRotation(objectRotationA, a.Yaw, a.Pitch);
  SetRotation(objectRotationB, b.Yaw, b.Pitch);
  for (const Sfere& sa : a.Sferes) {
    const Vec3 ca = ObjectToWorld(a.X, a.Y, a.Z, sa.X, sa.Y, sa.Z);
    for (const Sfere& sb : b.Sferes) {
      const Vec3 cb = ObjectToWorldB(b.X, b.Y, b.Z, sb.X, sb.Y, sb.Z);
      if (SpaceDistance(ca.X, ca.Y, ca.Z, cb.X, cb.Y, cb.Z) < sa.R + sb.R) return true;
    }
  }
  return false;
}

class RealRace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::LoadRealTrack(TORVANE_DATA_DIR)) GTEST_SKIP() << "the generated track is not in the data tree";
    SetRandomSeed(2026);
    labels.resize(std::max<size_t>(labels.size(), 3));
    hudResult = 0;
    hudLapsCaption = 1;
    hudLaps = 2;
    lapCount = 5;
    effectsQuality = 1;
    webcamEnabled = true;
    MinZoom = 156;
    players[userPlayer].Control = 1;  // the user's car on autopilot
    logs.assign(size_t(playerCount), CarLog{});
    damageBeforeCheckpoint.assign(size_t(checkpointCount), 0);
  }
  void Watch() {
    for (int16_t i = 0; i < playerCount; ++i) {
      const Player& p = players[i];
      CarLog& log = logs[i];
      if (p.CheckpointsPassed != log.passed) {
        log.passed = p.CheckpointsPassed;
        log.lastProgress = gameTime;
      }
      if (log.finishTime == 0) log.longestStall = std::max(log.longestStall, gameTime - std::max(log.lastProgress, 3000));
      if (p.Damage > log.damage) {
        if (log.hurtTicks++ == 0) log.firstHurt = gameTime;
        damageBeforeCheckpoint[size_t(p.NextCheckpoint)] += p.Damage - log.damage;
      }
      log.damage = p.Damage;
      if (p.Laps > int16_t(log.lapEnds.size())) log.lapEnds.push_back(gameTime);
      if (p.Laps >= lapCount && log.finishTime == 0) log.finishTime = gameTime;
    }
  }
  bool AllFinished() const {
    return std::all_of(logs.begin(), logs.end(), [](const CarLog& l) { return l.finishTime > 0; });
  }
  // The finishing order with each car's lap times.
  void PrintResults() const {
    std::vector<int16_t> order(static_cast<size_t>(playerCount));
    for (int16_t i = 0; i < playerCount; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int16_t a, int16_t b) {
      const int32_t fa = logs[a].finishTime ? logs[a].finishTime : INT32_MAX;
      const int32_t fb = logs[b].finishTime ? logs[b].finishTime : INT32_MAX;
      return fa < fb;
    });
    for (size_t place = 0; place < order.size(); ++place) {
      const int16_t i = order[place];
      std::printf("%zu. car %d finished at %.2f s, damage %.2f taken in %d ticks, longest stall %.2f s, laps:",
                  place + 1, i, logs[i].finishTime / 1000.0, players[i].Damage, logs[i].hurtTicks,
                  logs[i].longestStall / 1000.0);
      int32_t start = 3000;
      for (int32_t end : logs[i].lapEnds) {
        std::printf(" %.2f", (end - start) / 1000.0);
        start = end;
      }
      std::printf("\n");
    }
  }
  // Where the cars get hurt: the damage taken on the way to each checkpoint, the worst first.
  void PrintDamageSpots() const {
    std::vector<int16_t> order(static_cast<size_t>(checkpointCount));
    for (int16_t k = 0; k < checkpointCount; ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](int16_t a, int16_t b) { return damageBeforeCheckpoint[a] > damageBeforeCheckpoint[b]; });
    std::printf("damage taken on the way to checkpoint:");
    for (size_t n = 0; n < std::min<size_t>(6, order.size()); ++n)
      std::printf(" %d (%.0f, %.0f): %.2f;", order[n], checkpoints[order[n]].X, checkpoints[order[n]].Z,
                  damageBeforeCheckpoint[order[n]]);
    std::printf("\n");
  }
  std::vector<CarLog> logs;
  std::vector<double> damageBeforeCheckpoint;
};

TEST_F(RealRace, SixCarsRaceFiveLapsOnAutopilot) {
  ASSERT_GE(playerCount, 2);
  const float worldWidth = float(groundHeader.bmWidth) / groundScale;
  const float worldHeight = float(groundHeader.bmHeight) / groundScale;
  int contacts = 0, contactsAtStart = 0;
  float closest = 1e9f;
  gameTime = 0;
  while (!AllFinished() && gameTime < 600000) {
    test::RaceTick();
    Watch();
    for (int16_t i = 0; i < playerCount; ++i) {
      const Obj& a = objects[players[i].CarObj];
      ASSERT_TRUE(std::isfinite(a.X) && std::isfinite(a.Z)) << "car " << i << " at " << gameTime << " ms";
      ASSERT_TRUE(a.X >= 0 && a.X <= worldWidth && a.Z >= 0 && a.Z <= worldHeight)
          << "car " << i << " left the map at (" << a.X << ", " << a.Z << "), " << gameTime << " ms";
      for (int16_t j = int16_t(i + 1); j < playerCount; ++j) {
        const Obj& b = objects[players[j].CarObj];
        closest = std::min(closest, PlaneDistance(a.X, a.Z, b.X, b.Z));
        if (Touching(a, b)) {
          ++contacts;
          if (gameTime < 15000) ++contactsAtStart;
        }
      }
    }
  }
  std::printf("race over at %d ms; car-car contacts after resolution %d (%d in the first 15 s); closest %.2f\n",
              gameTime, contacts, contactsAtStart, closest);
  PrintResults();
  PrintDamageSpots();
  std::vector<double> means;
  for (int16_t i = 0; i < playerCount; ++i) {
    EXPECT_GT(logs[i].finishTime, 0) << "car " << i << " did not finish";
    EXPECT_LE(logs[i].longestStall, 20000) << "car " << i << " stuck";
    if (i != userPlayer && logs[i].finishTime > 0) means.push_back((logs[i].finishTime - 3000) / double(lapCount));
  }
  if (!means.empty()) {
    const auto [lo, hi] = std::minmax_element(means.begin(), means.end());
    std::printf("mean lap of the computer cars: fastest %.2f s, slowest %.2f s (%.1f %%)\n", *lo / 1000, *hi / 1000,
                (*hi / *lo - 1) * 100);
    EXPECT_LE(*hi, *lo * 1.15);
  }
  EXPECT_TRUE(raceOver);
  EXPECT_EQ(cameraView, 5);
  // Collisions happened and were resolved: damage taken, and no two cars ever sat inside each other.
  // The pack touches within the first seconds after the start.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const CarLog& l) { return l.firstHurt > 0 && l.firstHurt < 15000; }));
  EXPECT_GT(closest, 1.0f);
}

}  // namespace
}  // namespace torvane
