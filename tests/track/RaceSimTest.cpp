// The computer drivers race round the generated circuit with the game's own race, collision and
// driving steps: every car must lap at race pace and keep to the asphalt.
#include <gtest/gtest.h>
#include <map>
#include "TrackData.h"
#include "shell/GameTick.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

struct CarLog {
  std::vector<double> LapTimes;  // seconds per completed lap
  int TicksOffAsphalt = 0, TicksInWater = 0, Ticks = 0;
  int LongestStill = 0, still = 0;
};

int placesGained = 0;  // in the last race: how often a car moved up the order

std::vector<CarLog> Race(int laps, bool computerDrivesTheUser) {
  placesGained = 0;
  if (computerDrivesTheUser) race.players[0].Control = 1;
  race.lapCount = 100;
  std::vector<CarLog> logs(static_cast<size_t>(race.playerCount));
  std::vector<int> lastLapTick(size_t(race.playerCount), 0), lapsSeen(size_t(race.playerCount), 0);
  std::vector<int16_t> ranks(size_t(race.playerCount), 0);
  for (int tick = 1; tick <= 40 * 60 * 4; ++tick) {
    Tick();
    RankPlayers();
    for (int i = 0; i < race.playerCount; ++i) {
      const int16_t r = race.players[size_t(i)].Rank;
      if (ranks[size_t(i)] != 0 && r < ranks[size_t(i)]) ++placesGained;
      ranks[size_t(i)] = r;
    }
    bool allDone = true;
    for (int i = 0; i < race.playerCount; ++i) {
      const Player& p = race.players[size_t(i)];
      if (p.Control == 0) continue;
      CarLog& log = logs[size_t(i)];
      const Obj& o = scene.objects[size_t(p.CarObj)];
      ++log.Ticks;
      const Ground g = GroundAt(o.X, o.Z);
      if (!Drivable(g)) ++log.TicksOffAsphalt;
      if (g == Ground::Water) ++log.TicksInWater;
      log.still = std::fabs(p.Speed) < 0.2f ? log.still + 1 : 0;
      log.LongestStill = std::max(log.LongestStill, log.still);
      if (p.Laps > lapsSeen[size_t(i)]) {
        log.LapTimes.push_back((tick - lastLapTick[size_t(i)]) * 0.025);
        lastLapTick[size_t(i)] = tick;
        lapsSeen[size_t(i)] = p.Laps;
      }
      if (p.Laps < laps) allDone = false;
    }
    if (allDone) break;
  }
  return logs;
}

class RaceSimTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTrack(); }
};

TEST_F(RaceSimTest, AComputerCarAloneLapsAtRacePace) {
  for (int i = 0; i < race.playerCount; ++i) scene.objects[size_t(race.players[size_t(i)].CarObj)].X += i == 1 ? 0 : 10000;
  for (int i = 0; i < race.playerCount; ++i) race.players[size_t(i)].Control = i == 1 ? 1 : 0;
  const std::vector<CarLog> logs = Race(3, false);
  const CarLog& log = logs[1];
  ASSERT_EQ(log.LapTimes.size(), 3u);
  std::printf("alone: %f %f %f off %d/%d\n", log.LapTimes[0], log.LapTimes[1], log.LapTimes[2], log.TicksOffAsphalt,
              log.Ticks);
  EXPECT_GE(log.LapTimes[1], 25);
  EXPECT_LE(log.LapTimes[1], 40);
  EXPECT_LT(log.TicksOffAsphalt, log.Ticks / 20);
}

// The grid is laid out so that the field gets away cleanly: nobody touches before every car has
// passed the first checkpoint at the end of the start straight.
TEST_F(RaceSimTest, TheFieldGetsAwayCleanly) {
  race.players[0].Control = 1;
  bool everyonePassedTheFirst = false;
  for (int tick = 0; tick < 40 * 30 && !everyonePassedTheFirst; ++tick) {
    Tick();
    everyonePassedTheFirst = true;
    for (int i = 0; i < race.playerCount; ++i) everyonePassedTheFirst &= race.players[size_t(i)].CheckpointsPassed > 0;
  }
  EXPECT_TRUE(everyonePassedTheFirst);
  for (int i = 0; i < race.playerCount; ++i) EXPECT_EQ(race.players[size_t(i)].Damage, 0) << "player " << i;
}

// The whole field on autopilot races five laps at race pace without wrecking itself or getting
// stuck. How often the places change is printed: the grid is in reverse order of pace, so the
// quicker cars catch the slower ones and pass them, and a lap spent behind a slower car on its
// way past costs a few seconds; the best lap of every car is still at race pace.
TEST_F(RaceSimTest, TheWholeFieldRacesFiveLapsAtRacePace) {
  const std::vector<CarLog> logs = Race(5, true);
  std::printf("places gained %d\n", placesGained);
  for (int i = 0; i < race.playerCount; ++i)
    std::printf("player %d: damage %.2f, laps %zu, longest still %.1f s\n", i, double(race.players[size_t(i)].Damage),
                logs[size_t(i)].LapTimes.size(), logs[size_t(i)].LongestStill * 0.025);
  double first = 1e9, last = 0;
  for (int i = 0; i < race.playerCount; ++i) {
    const CarLog& log = logs[size_t(i)];
    ASSERT_EQ(log.LapTimes.size(), 5u) << "player " << i << " damage " << race.players[size_t(i)].Damage
                                       << " stood still " << log.LongestStill;
    double total = 0, best = 1e9;
    for (size_t l = 0; l < log.LapTimes.size(); ++l) {
      total += log.LapTimes[l];
      if (l == 0) continue;  // the standing start
      best = std::min(best, log.LapTimes[l]);
      EXPECT_GE(log.LapTimes[l], 25) << "player " << i << " lap " << l;
      EXPECT_LE(log.LapTimes[l], 48) << "player " << i << " lap " << l << ": held up for too long";
    }
    EXPECT_LE(best, 40) << "player " << i;
    EXPECT_LT(log.TicksOffAsphalt, log.Ticks / 20) << "player " << i;
    EXPECT_EQ(log.TicksInWater, 0) << "player " << i;
    EXPECT_LT(log.LongestStill, 40) << "player " << i;
    EXPECT_LT(race.players[size_t(i)].Damage, 1) << "player " << i;
    first = std::min(first, total), last = std::max(last, total);
  }
  EXPECT_LT(last - first, 25) << "the field finishes spread over more than two thirds of a lap";
}

// The game seeds its generator from the clock, so the cornering factors differ from race to race.
// Whatever they draw, the five computer cars keep out of each other's way and all finish clean.
TEST_F(RaceSimTest, TheComputerFieldFinishesCleanWhateverTheDraws) {
  for (int seed = 1; seed <= 8; ++seed) {
    LoadTrack();
    SetRandomSeed(seed);
    scene.objects[size_t(race.players[0].CarObj)].X += 10000;  // the user has driven off elsewhere
    const std::vector<CarLog> logs = Race(5, false);
    for (int i = 1; i < race.playerCount; ++i) {
      EXPECT_EQ(logs[size_t(i)].LapTimes.size(), 5u) << "seed " << seed << " player " << i;
      EXPECT_LT(race.players[size_t(i)].Damage, 1) << "seed " << seed << " player " << i;
      EXPECT_LT(logs[size_t(i)].LongestStill, 40) << "seed " << seed << " player " << i;
    }
  }
}

}  // namespace
}  // namespace torvane::test
