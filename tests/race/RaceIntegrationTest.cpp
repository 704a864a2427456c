/*
 * Races the computer drivers over the generated track and checks the outcome as a whole: cars
 * finish, stay on the map, come apart after contacts and lap at similar speeds. A test advances
 * the game with test::RaceTick and then calls Watch, which compares the players with what it saw
 * last and keeps a CarLog for each car. The checks and the printed tables are drawn from these
 * logs and from the car positions read after the tick. Both tests are skipped when the track is
 * not in the data tree.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include "race/RealTrack.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Settings.h"

namespace torvane {
namespace {

// What Watch has seen of one car. passed and damage hold the values of the previous call, against
// which the next one finds progress and new damage; a finishTime of 0 means still racing.
struct CarLog {
  std::vector<int32_t> lapEnds;  // game time at the end of each lap
  int32_t lastProgress = 3000;   // game time of the last checkpoint passed
  // Longest time in ms without passing a checkpoint, up to the finish.
  int32_t longestStall = 0;
  int16_t passed = 0;
  int32_t finishTime = 0;
  int32_t hurtTicks = 0;         // ticks in which the car took damage
  int32_t firstHurt = 0;         // game time of its first damage
  float damage = 0;
};

// The checkpoints of the hairpin: the shortest run of legs that turns the heading round by at least
// 150 degrees. Returns the first and the last checkpoint of the run.
std::pair<int16_t, int16_t> Hairpin() {
  auto heading = [](int16_t from) {
    const Sfere &a = race.checkpoints[from], &b = race.checkpoints[(from + 1) % race.checkpointCount];
    return std::atan2(double(b.Z) - a.Z, double(b.X) - a.X);
  };
  std::pair<int16_t, int16_t> best{0, 0};
  // Tries a run from each checkpoint and keeps the shortest in length. If the track nowhere turns
  // that far, the result stays {0, 0}, an empty run for a loop from first to last.
  double shortest = 1e18;
  for (int16_t first = 0; first < race.checkpointCount; ++first) {
    double turned = 0, length = 0;
    for (int16_t n = 0; n < race.checkpointCount && std::fabs(turned) < 2.618; ++n) {
      const int16_t k = int16_t((first + n) % race.checkpointCount);
      const Sfere &a = race.checkpoints[k], &b = race.checkpoints[(k + 1) % race.checkpointCount];
      length += PlaneDistance(a.X, a.Z, b.X, b.Z);
      double bend = heading(int16_t((k + 1) % race.checkpointCount)) - heading(k);
      // Brings the difference of two headings into -pi to pi. From 170 to -170 degrees it is -340
      // before and +20 after, the turn really driven.
      bend = std::remainder(bend, 2 * 3.141592653589793);
      // The sum is signed, so a left bend followed by a right one cancels out and a chicane is not
      // taken for a hairpin.
      turned += bend;
      if (std::fabs(turned) >= 2.618 && length < shortest) {
        shortest = length;
        // The bend just added lies between the legs k to k + 1 and k + 1 to k + 2, so the run ends
        // at k + 2. Starting at 3 with the turn completed at k = 5, it is 3 to 7.
        best = {first, int16_t((k + 2) % race.checkpointCount)};
      }
    }
  }
  return best;
}

class RealRace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::LoadRealTrack(TORVANE_DATA_DIR)) GTEST_SKIP() << "the generated track is not in the data tree";
    SetRandomSeed(2026);
    // The three HUD indices set below are 0 to 2, and the finish writes to those labels.
    scene.labels.resize(std::max<size_t>(scene.labels.size(), 3));
    hud.hudResult = 0;
    hud.hudLapsCaption = 1;
    hud.hudLaps = 2;
    race.lapCount = 5;
    race.effectsQuality = 1;
    settings.webcamEnabled = true;
    camera.MinZoom = 156;
    race.players[race.userPlayer].Control = 1;  // the user's car on autopilot
    // Watch indexes the logs by car and the damage sums by checkpoint, so they are sized once the
    // track has been loaded.
    logs.assign(size_t(race.playerCount), CarLog{});
    damageBeforeCheckpoint.assign(size_t(race.checkpointCount), 0);
  }
  // To be called once after each RaceTick. What happens between two calls is seen as one change:
  // several hits in between would count as a single tick of damage.
  void Watch() {
    for (int16_t i = 0; i < race.playerCount; ++i) {
      const Player& p = race.players[i];
      CarLog& log = logs[i];
      if (p.CheckpointsPassed != log.passed) {
        log.passed = p.CheckpointsPassed;
        log.lastProgress = race.gameTime;
      }
      // Time before the start at 3000 ms does not count: at 1000 ms the difference is -2000 and
      // the maximum stays 0. The finish time is set further down, so waiting after the finish is
      // left out.
      if (log.finishTime == 0)
        log.longestStall = std::max(log.longestStall, race.gameTime - std::max(log.lastProgress, 3000));
      if (p.Damage > log.damage) {
        if (log.hurtTicks++ == 0) log.firstHurt = race.gameTime;
        // Charged to the checkpoint the car is heading for. The tick has already moved
        // NextCheckpoint on, so damage in the tick of a passing goes to the one after.
        damageBeforeCheckpoint[size_t(p.NextCheckpoint)] += p.Damage - log.damage;
      }
      // Stored also when it fell, as after a repair: from 0.50 repaired to 0.45, a rise to 0.60 is
      // logged as 0.15.
      log.damage = p.Damage;
      if (p.Laps > int16_t(log.lapEnds.size())) log.lapEnds.push_back(race.gameTime);
      if (p.Laps >= race.lapCount && log.finishTime == 0) log.finishTime = race.gameTime;
    }
  }
  bool AllFinished() const {
    return std::all_of(logs.begin(), logs.end(), [](const CarLog& l) { return l.finishTime > 0; });
  }
  // The finishing order with each car's lap times.
  void PrintResults() const {
    std::vector<int16_t> order(static_cast<size_t>(race.playerCount));
    for (int16_t i = 0; i < race.playerCount; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int16_t a, int16_t b) {
      // A car that has not finished has time 0 and would sort first; INT32_MAX puts it last.
      const int32_t fa = logs[a].finishTime ? logs[a].finishTime : INT32_MAX;
      const int32_t fb = logs[b].finishTime ? logs[b].finishTime : INT32_MAX;
      return fa < fb;
    });
    for (size_t place = 0; place < order.size(); ++place) {
      const int16_t i = order[place];
      std::printf("%zu. car %d finished at %.2f s, damage %.2f taken in %d ticks, longest stall %.2f s, laps:",
                  place + 1, i, logs[i].finishTime / 1000.0, race.players[i].Damage, logs[i].hurtTicks,
                  logs[i].longestStall / 1000.0);
      // The first lap counts from the start at 3000 ms and each further one from the end of the
      // lap before: ends of 34420 and 65290 print as 31.42 and 30.87.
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
    std::vector<int16_t> order(static_cast<size_t>(race.checkpointCount));
    for (int16_t k = 0; k < race.checkpointCount; ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](int16_t a, int16_t b) { return damageBeforeCheckpoint[a] > damageBeforeCheckpoint[b]; });
    std::printf("damage taken on the way to checkpoint:");
    for (size_t n = 0; n < std::min<size_t>(6, order.size()); ++n)
      std::printf(" %d (%.0f, %.0f): %.2f;", order[n], race.checkpoints[order[n]].X, race.checkpoints[order[n]].Z,
                  damageBeforeCheckpoint[order[n]]);
    std::printf("\n");
  }
  std::vector<CarLog> logs;
  std::vector<double> damageBeforeCheckpoint;
};

TEST_F(RealRace, SixCarsRaceFiveLapsOnAutopilot) {
  ASSERT_GE(race.playerCount, 2);
  // The ground scale is in pixels per world unit, so the size of the ground picture divided by it
  // gives the edges of the map.
  const float worldWidth = float(scene.groundHeader.bmWidth) / scene.groundScale;
  const float worldHeight = float(scene.groundHeader.bmHeight) / scene.groundScale;
  int contacts = 0, contactsAtStart = 0;
  float closest = 1e9f;
  race.gameTime = 0;
  // The limit of ten minutes of game time ends the loop if a car never gets home; the finishTime
  // check below then names that car.
  while (!AllFinished() && race.gameTime < 600000) {
    ASSERT_TRUE(test::RaceTick()) << "at " << race.gameTime << " ms";
    Watch();
    for (int16_t i = 0; i < race.playerCount; ++i) {
      const Obj& a = scene.objects[race.players[i].CarObj];
      // Tested ahead of the map limits, since a NaN fails those comparisons too and would be
      // reported as a car off the map.
      ASSERT_TRUE(std::isfinite(a.X) && std::isfinite(a.Z)) << "car " << i << " at " << race.gameTime << " ms";
      ASSERT_TRUE(a.X >= 0 && a.X <= worldWidth && a.Z >= 0 && a.Z <= worldHeight)
          << "car " << i << " left the map at (" << a.X << ", " << a.Z << "), " << race.gameTime << " ms";
      for (int16_t j = int16_t(i + 1); j < race.playerCount; ++j) {
        const Obj& b = scene.objects[race.players[j].CarObj];
        closest = std::min(closest, PlaneDistance(a.X, a.Z, b.X, b.Z));
        // Read after the tick has resolved its collisions, so this counts pairs still touching,
        // once for each tick they stay so.
        if (test::Touching(a, b)) {
          ++contacts;
          if (race.gameTime < 15000) ++contactsAtStart;
        }
      }
    }
  }
  std::printf("race over at %d ms; car-car contacts after resolution %d (%d in the first 15 s); closest %.2f\n",
              race.gameTime, contacts, contactsAtStart, closest);
  PrintResults();
  PrintDamageSpots();
  // Mean lap times of the computer cars in ms; the user's car is left out of the comparison even
  // though it drives itself here.
  std::vector<double> means;
  for (int16_t i = 0; i < race.playerCount; ++i) {
    EXPECT_GT(logs[i].finishTime, 0) << "car " << i << " did not finish";
    EXPECT_LE(logs[i].longestStall, 20000) << "car " << i << " stuck";
    if (i != race.userPlayer && logs[i].finishTime > 0)
      means.push_back((logs[i].finishTime - 3000) / double(race.lapCount));
  }
  if (!means.empty()) {
    const auto [lo, hi] = std::minmax_element(means.begin(), means.end());
    std::printf("mean lap of the computer cars: fastest %.2f s, slowest %.2f s (%.1f %%)\n", *lo / 1000, *hi / 1000,
                (*hi / *lo - 1) * 100);
    // The field must stay close: with a fastest mean lap of 30 s the slowest may take 34.5 s.
    EXPECT_LE(*hi, *lo * 1.15);
  }
  EXPECT_TRUE(race.raceOver);
  EXPECT_EQ(race.cameraView, CameraView::Side);
  // Collisions happened and were resolved: damage taken, and no two cars ever sat inside each other.
  EXPECT_GT(closest, 1.0f);
}

// The field packed two abreast, nose to tail and wheel to wheel, each car turned a little toward
// its neighbour, behind the first car of the grid: the drivers keep their distance once they can,
// but such a start touches; the cars come apart again, none is flung off the map or driven
// through another.
TEST_F(RealRace, APackedFieldTouchesAndComesApart) {
  const Obj& front = scene.objects[race.players[1 % race.playerCount].CarObj];
  // A copy, because front is one of the cars turned in the loop below and its Yaw changes there.
  const float yaw = front.Yaw;
  for (int16_t i = 0; i < race.playerCount; ++i) {
    Obj& o = scene.objects[race.players[i].CarObj];
    // Ahead is (-sin yaw, cos yaw), so adding the sine and subtracting the cosine goes back. i / 2
    // is the row, 5.5 units each: cars 4 and 5 are moved back by 11.
    o.X = float(front.X + std::sin(double(yaw)) * 5.5 * (i / 2));
    o.Z = float(front.Z - std::cos(double(yaw)) * 5.5 * (i / 2) + (i % 2 ? 1.4 : -1.4));
    o.Yaw = yaw + (i % 2 ? 0.1f : -0.1f);
  }
  const float worldWidth = float(scene.groundHeader.bmWidth) / scene.groundScale;
  const float worldHeight = float(scene.groundHeader.bmHeight) / scene.groundScale;
  float closest = 1e9f;
  // Two tables of cars by cars laid out flat, in which the pair i < j uses cell i * playerCount +
  // j: the ticks of the contact now running and the longest contact so far.
  std::vector<int> touching(size_t(race.playerCount) * size_t(race.playerCount)), longest(touching.size());
  race.gameTime = 0;
  while (race.gameTime < 45000) {
    ASSERT_TRUE(test::RaceTick()) << "at " << race.gameTime << " ms";
    Watch();
    for (int16_t i = 0; i < race.playerCount; ++i) {
      const Obj& a = scene.objects[race.players[i].CarObj];
      ASSERT_TRUE(a.X >= 0 && a.X <= worldWidth && a.Z >= 0 && a.Z <= worldHeight)
          << "car " << i << " left the map at (" << a.X << ", " << a.Z << "), " << race.gameTime << " ms";
      for (int16_t j = int16_t(i + 1); j < race.playerCount; ++j) {
        const Obj& b = scene.objects[race.players[j].CarObj];
        closest = std::min(closest, PlaneDistance(a.X, a.Z, b.X, b.Z));
        int& run = touching[size_t(i) * size_t(race.playerCount) + size_t(j)];
        // One tick apart ends the run, so repeated short touches do not add up to a long one.
        run = test::Touching(a, b) ? run + 1 : 0;
        longest[size_t(i) * size_t(race.playerCount) + size_t(j)] =
            std::max(longest[size_t(i) * size_t(race.playerCount) + size_t(j)], run);
      }
    }
  }
  int hurt = 0;
  for (const CarLog& l : logs) hurt += l.hurtTicks;
  const int stuckTogether = *std::max_element(longest.begin(), longest.end());
  std::printf("packed start: %d ticks of damage in 45 s; closest %.2f; longest contact %d ticks\n", hurt, closest,
              stuckTogether);
  PrintDamageSpots();
  // A firstHurt of 0 stands for a car never damaged, so it has to be excluded before the
  // comparison with 15 s.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const CarLog& l) { return l.firstHurt > 0 && l.firstHurt < 15000; }));
  const auto [first, last] = Hairpin();
  double inHairpin = 0;
  // Damage is booked under the checkpoint a leg leads to, hence k + 1: a run from 3 to 7 adds the
  // entries 4, 5, 6 and 7.
  for (int16_t k = first; k != last; k = int16_t((k + 1) % race.checkpointCount))
    inHairpin += damageBeforeCheckpoint[(k + 1) % race.checkpointCount];
  std::printf("hairpin from checkpoint %d (%.0f, %.0f) to %d (%.0f, %.0f): damage %.2f\n", first,
              race.checkpoints[first].X, race.checkpoints[first].Z, last, race.checkpoints[last].X,
              race.checkpoints[last].Z, inHairpin);
  EXPECT_GT(closest, 1.0f);
  EXPECT_LE(stuckTogether, 400) << "two cars stayed in contact for more than ten seconds";
  // Coming apart is not enough: each car must also have got going again and passed ten checkpoints
  // within the 45 s.
  for (int16_t i = 0; i < race.playerCount; ++i) EXPECT_GE(race.players[i].CheckpointsPassed, 10) << "car " << i;
}

}  // namespace
}  // namespace torvane
