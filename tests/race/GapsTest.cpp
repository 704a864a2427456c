// The gaps between cars, measured at the checkpoints: a scripted race of three cars over five
// checkpoints, each car put on a checkpoint at a chosen game time.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

class Gaps : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    test::SmallHud();
    race.lapCount = 99;
    std::vector<Sfere> circles;
    for (int k = 0; k < 5; ++k) circles.push_back(test::Circle(100.0f * k, 0, 5));
    test::SetTargets(race.checkpoints, race.checkpointCount, circles);
    race.altCheckpoints = circles;
    for (int i = 0; i < 3; ++i) {
      test::CarSetup car;
      car.Z = 50.0f + 10 * i;  // off every circle until driven onto one
      test::AddCar(car);
    }
  }
  // Car `player` passes its next checkpoint at game time `ms`.
  void Pass(int16_t player, int32_t ms) {
    race.gameTime = ms;
    const Sfere& next = race.checkpoints[size_t(race.players[player].NextCheckpoint)];
    test::CarOf(player).X = next.X;
    test::CarOf(player).Z = next.Z;
    RaceStep();
    test::CarOf(player).Z = 50;  // off again
  }
  static std::string Text(const std::optional<Gap>& gap, bool ahead) { return gap ? GapText(*gap, ahead) : "none"; }
  static std::string Ahead(int16_t player) { return Text(GapAhead(player), true); }
  static std::string Behind(int16_t player) { return Text(GapBehind(player), false); }
};

TEST_F(Gaps, TwoCarsPassingACheckpointApartReadTheTimeBetweenThem) {
  Pass(0, 5000);
  Pass(1, 6400);
  EXPECT_EQ(Ahead(1), "+1.4");
  EXPECT_EQ(Behind(0), "-1.4");
  EXPECT_EQ(GapAhead(1)->Player, 0);
  EXPECT_EQ(GapBehind(0)->Player, 1);
  EXPECT_EQ(Ahead(0), "none") << "the leader has no car ahead";
  EXPECT_EQ(Behind(1), "none") << "the third car has passed no checkpoint with them yet";
  EXPECT_EQ(Ahead(2), "none");
}

TEST_F(Gaps, TheyChangeOnlyWhenACarPassesACheckpoint) {
  Pass(0, 5000);
  Pass(1, 6400);
  race.gameTime = 9000;
  test::CarOf(1).X = 90;  // closing in, between checkpoints
  RaceStep();
  EXPECT_EQ(Ahead(1), "+1.4");
  Pass(0, 10000);
  EXPECT_EQ(Ahead(1), "+1.4") << "the car behind has not reached the new checkpoint";
  EXPECT_EQ(Behind(0), "-1.4");
  Pass(1, 10800);
  EXPECT_EQ(Ahead(1), "+0.8");
  EXPECT_EQ(Behind(0), "-0.8");
}

TEST_F(Gaps, TheNearestCarOnEachSideIsTaken) {
  Pass(0, 5000);
  Pass(1, 5600);
  Pass(2, 7100);
  EXPECT_EQ(Ahead(2), "+1.5") << "to the second car, not the leader";
  EXPECT_EQ(Behind(1), "-1.5");
  EXPECT_EQ(Ahead(1), "+0.6");
  EXPECT_EQ(Behind(0), "-0.6");
}

TEST_F(Gaps, ACarThatOvertookShowsNoTimeUntilTheNextCheckpoint) {
  Pass(0, 5000);
  Pass(1, 6000);
  Pass(1, 9000);  // car 1 is on to the second checkpoint before car 0
  EXPECT_EQ(Ahead(0), "none") << "car 1 passed the first checkpoint behind car 0";
  EXPECT_EQ(Behind(1), "none");
  Pass(0, 9300);
  EXPECT_EQ(Ahead(0), "+0.3");
  EXPECT_EQ(Behind(1), "-0.3");
}

TEST_F(Gaps, ALapOrMoreAwayReadsInLaps) {
  Pass(1, 4000);
  for (int k = 0; k < 11; ++k) Pass(0, 5000 + 1000 * k);  // two laps and one checkpoint
  EXPECT_EQ(Behind(0), "-2 giri");
  EXPECT_EQ(Ahead(1), "+2 giri");
  for (int k = 0; k < 5; ++k) Pass(1, 20000 + 1000 * k);
  EXPECT_EQ(Behind(0), "-1 giro");
  EXPECT_EQ(Ahead(1), "+1 giro");
}

TEST_F(Gaps, TheTextRoundsToTheNearestTenth) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "+0.0"}, {1400, "+1.4"}, {1449, "+1.4"}, {1475, "+1.5"}, {12050, "+12.0"}, {125000, "+125.0"}};
  for (const auto& [ms, text] : cases) {
    Gap gap;
    gap.Ms = ms;
    EXPECT_EQ(GapText(gap, true), text) << ms;
  }
  Gap gap;
  gap.Ms = 800;
  EXPECT_EQ(GapText(gap, false, ','), "-0,8");
}

TEST_F(Gaps, ACountSetWithoutItsPassesGivesNoGap) {
  Pass(0, 5000);
  Pass(1, 6400);
  race.players[0].CheckpointsPassed = race.players[1].CheckpointsPassed = 3;  // no times for the third
  EXPECT_EQ(Ahead(1), "none");
  EXPECT_EQ(Behind(0), "none");
}

}  // namespace
}  // namespace torvane
