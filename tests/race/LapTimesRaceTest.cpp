// A three-lap race of the whole game on the computer drivers, paused once: every car's lap times
// are the game time between the ticks in which its laps counter moved, the pause not counted.
#include <algorithm>
#include <string>
#include <vector>
#include "console/Console.h"
#include "platform/System.h"
#include "shell/GameFixture.h"
#include "shell/OptionsScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

struct LapEnd {
  int32_t GameTime;  // of the tick in which the laps counter moved
  uint32_t Clock;    // the virtual wall clock then
};

class LapTimesRace : public GameTest {
 protected:
  // One game tick, watched: whose laps counter moved, and their clocks at that moment.
  void Tick() {
    const int32_t before = race.gameTime;
    headless::AdvanceTime(25);
    ASSERT_EQ(race.gameTime, before + 25) << "one tick per step";
    for (int16_t i = 0; i < race.playerCount; ++i) {
      const Player& p = race.players[size_t(i)];
      std::vector<LapEnd>& ends = laps[size_t(i)];
      if (p.Laps == int16_t(ends.size())) continue;
      ASSERT_EQ(p.Laps, int16_t(ends.size() + 1)) << "car " << i;
      ends.push_back({race.gameTime, GetTickCount()});
      CheckLap(i);
    }
  }
  // The lap just booked against the watched game times.
  void CheckLap(int16_t i) {
    const Player& p = race.players[size_t(i)];
    const std::vector<LapEnd>& ends = laps[size_t(i)];
    const int32_t start = ends.size() == 1 ? raceStartTime : ends[ends.size() - 2].GameTime;
    const int32_t lap = ends.back().GameTime - start;
    shortest[size_t(i)] = ends.size() == 1 ? lap : std::min(shortest[size_t(i)], lap);
    EXPECT_EQ(p.LastLap, lap) << "car " << i << " lap " << ends.size();
    EXPECT_EQ(p.BestLap, shortest[size_t(i)]) << "car " << i << " lap " << ends.size();
    EXPECT_EQ(LapTime(p), 0) << "car " << i << ": the next lap starts in the same tick";
  }
  bool AllFinished() const {
    return std::all_of(laps.begin(), laps.end(), [](const std::vector<LapEnd>& l) { return l.size() >= 3; });
  }
  std::string Get(int16_t i, const std::string& property) {
    RunConsoleLine("\\get player " + std::to_string(i) + " " + property);
    return ConsoleLine();
  }
  std::vector<std::vector<LapEnd>> laps;
  std::vector<int32_t> shortest;
};

TEST_F(LapTimesRace, ThreeLapsOnTheComputerDriversTimedToTheTick) {
  SetRandomSeed(7);  // the same race every run
  Control(options.txtLap).Caption = "3";
  cGameOptOK_Click();
  ASSERT_EQ(settings.lapCount, 3);
  for (Player& p : race.players) p.Control = 1;
  laps.assign(size_t(race.playerCount), {});
  shortest.assign(size_t(race.playerCount), 0);
  StartRace();
  while (race.gameTime < 3000) Tick();
  const int16_t paused = 1;
  while (laps[paused].size() < 2 && race.gameTime < 300000) {
    Tick();
    if (HasFatalFailure()) return;
    if (laps[paused].size() == 1 && race.gameTime == laps[paused][0].GameTime + 10000) {
      headless::TapKey(keyPause);  // ten seconds into car 1's second lap, a pause of five seconds
      headless::AdvanceTime(5000);
      EXPECT_EQ(race.gameTime, laps[paused][0].GameTime + 10000) << "the game clock stands while paused";
      headless::TapKey(keyPause);
    }
  }
  while (!AllFinished() && race.gameTime < 400000) {
    Tick();
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(AllFinished()) << "the race did not end in " << race.gameTime << " ms";
  ASSERT_GE(laps[paused].size(), 2u);
  const LapEnd &first = laps[paused][0], &second = laps[paused][1];
  EXPECT_EQ(int64_t(second.Clock - first.Clock) - (second.GameTime - first.GameTime), 5000)
      << "the paused lap took five seconds more on the wall clock than its lap time";

  for (int16_t i = 0; i < race.playerCount; ++i) {
    SCOPED_TRACE(i);
    const Player& p = race.players[size_t(i)];
    const int32_t finish = laps[size_t(i)][2].GameTime;
    EXPECT_EQ(p.FinishTime, finish);
    EXPECT_EQ(RaceTime(p), finish - raceStartTime);
    const std::string n = std::to_string(i);
    EXPECT_EQ(Get(i, "racetime"), "Player(" + n + ").RaceTime = " + std::to_string(finish - raceStartTime));
    EXPECT_EQ(Get(i, "bestlap"), "Player(" + n + ").BestLap = " + std::to_string(shortest[size_t(i)]));
    EXPECT_EQ(Get(i, "lastlap"), "Player(" + n + ").LastLap = " + std::to_string(p.LastLap));
    EXPECT_EQ(Get(i, "laptime"), "Player(" + n + ").LapTime = " + std::to_string(LapTime(p)));
  }
  // The table lists the cars by their finish times.
  headless::AdvanceTime(100);
  ASSERT_TRUE(ResultsTableShown());
  const std::vector<int16_t> order = FinishingOrder();
  for (size_t place = 1; place < order.size(); ++place)
    EXPECT_LE(race.players[size_t(order[place - 1])].FinishTime, race.players[size_t(order[place])].FinishTime);
  for (size_t place = 0; place < order.size(); ++place) {
    const Player& p = race.players[size_t(order[place])];
    EXPECT_EQ(HudText(resultsTable.Rows.at(place + 1)[2]).Text, RaceTimeText(p.FinishTime - raceStartTime));
    EXPECT_EQ(HudText(resultsTable.Rows.at(place + 1)[3]).Text, RaceTimeText(p.BestLap));
  }
  EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
}

}  // namespace
}  // namespace torvane::test
