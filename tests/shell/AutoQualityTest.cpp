// "Qualità automatica": the steps it takes, the rule on scripted frame times, and what it puts
// into effect in the game.
#include <map>
#include "GameFixture.h"
#include "PaceRun.h"
#include "render/Mod3D.h"
#include "shell/AutoQuality.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

TEST(QualityLadder, StepsTheFilterThenTheEffectsThenThePictureSize) {
  struct Case {
    QualityStep chosen;
    std::vector<QualityStep> ladder;
  };
  const Case cases[] = {
      {{2, 1.0f, 600, 312},
       {{2, 1.0f, 600, 312}, {1, 1.0f, 600, 312}, {0, 1.0f, 600, 312}, {0, 0.5f, 600, 312}, {0, 0.3f, 600, 312},
        {0, 0.3f, 450, 234}, {0, 0.3f, 385, 200}}},  // no picture lower than 200 rows
      {{1, 0.75f, 1200, 900},
       {{1, 0.75f, 1200, 900}, {0, 0.75f, 1200, 900}, {0, 0.5f, 1200, 900}, {0, 0.3f, 1200, 900},
        {0, 0.3f, 900, 675}, {0, 0.3f, 600, 450}}},
      {{0, 0.3f, 320, 240}, {{0, 0.3f, 320, 240}, {0, 0.3f, 267, 200}}},
      {{0, 0.0f, 240, 200}, {{0, 0.0f, 240, 200}}},  // nothing cheaper to choose
      {{3, 0.5f, 240, 200}, {{3, 0.5f, 240, 200}, {3, 0.3f, 240, 200}}},  // the console's filter 3 stays
  };
  for (const Case& c : cases) EXPECT_EQ(QualityLadder(c.chosen), c.ladder) << c.chosen.width << "x" << c.chosen.height;
}

// Frames of a scripted cost, one every frameMs + 1 ms, through the rule; the level after each
// and the times it changed.
struct Script {
  AutoQualityState state;
  double now = 0;
  std::vector<std::pair<double, int16_t>> changes;
  void Run(double forMs, const std::function<double(int16_t level)>& cost, double budget = 50, int16_t lowest = 6) {
    for (const double end = now + forMs; now < end;) {
      const double frame = cost(state.level);
      now += std::max(frame, budget);
      const int16_t before = state.level;
      if (GovernFrame(state, now, frame, budget, lowest) != before) changes.emplace_back(now, state.level);
    }
  }
};

TEST(GovernFrame, OverBudgetStepsDownAboutTwiceASecondToTheLowest) {
  Script s;
  s.Run(2000, [](int16_t) { return 80.0; });
  ASSERT_EQ(s.changes.size(), 3u);
  EXPECT_EQ(s.changes.back().second, 3);
  for (size_t k = 1; k < s.changes.size(); ++k) EXPECT_NEAR(s.changes[k].first - s.changes[k - 1].first, 560, 100);
  s.Run(10000, [](int16_t) { return 80.0; });
  EXPECT_EQ(s.state.level, 6) << "and no lower";
}

TEST(GovernFrame, OneSlowFrameAmongFastOnesChangesNothing) {
  Script s;
  int frame = 0;
  s.Run(20000, [&](int16_t) { return ++frame % 20 == 0 ? 1500.0 : 20.0; });
  EXPECT_TRUE(s.changes.empty());
}

TEST(GovernFrame, WithinBudgetButWithoutRoomForMoreItStays) {
  Script s;
  s.Run(1200, [](int16_t) { return 70.0; });
  ASSERT_EQ(s.state.level, 2);
  s.Run(20000, [](int16_t) { return 40.0; });  // more than half the budget
  EXPECT_EQ(s.state.level, 2);
}

// Back up when there is room: after two seconds of room, and never back across a step it took
// less than five seconds before.
TEST(GovernFrame, RoomStepsBackUpOnlyAfterTheStepsHaveSettled) {
  Script s;
  s.Run(1200, [](int16_t) { return 80.0; });
  ASSERT_EQ(s.state.level, 2);
  const double down = s.changes.back().first;
  s.Run(20000, [](int16_t) { return 10.0; });
  ASSERT_EQ(s.state.level, 0);
  ASSERT_EQ(s.changes.size(), 4u);
  EXPECT_GE(s.changes[2].first - down, 5000) << "2 back to 1 waits for the step 1 to 2 to settle";
  EXPECT_GE(s.changes[3].first - s.changes[2].first, 2000) << "room is looked for again at the new level";
}

// A load that is too much at one level and leaves room at the next would have the level flicker
// on every window: between two levels it moves at most once in five seconds.
TEST(GovernFrame, TwoLevelsTradePlacesAtMostOnceInFiveSeconds) {
  for (const double cheaper : {20.0, 10.0, 24.0}) {
    SCOPED_TRACE(cheaper);
    Script s;
    s.Run(120000, [&](int16_t level) { return level == 0 ? 60.0 : cheaper; });
    ASSERT_GE(s.changes.size(), 10u) << "it keeps trying the better level";
    std::map<int16_t, double> lastMove;  // by the lower level of the pair
    for (size_t k = 0; k < s.changes.size(); ++k) {
      const int16_t from = k == 0 ? 0 : s.changes[k - 1].second, to = s.changes[k].second;
      const int16_t pair = std::min(from, to);
      if (lastMove.count(pair)) {
        EXPECT_GE(s.changes[k].first - lastMove[pair], 5000) << "change " << k;
      }
      lastMove[pair] = s.changes[k].first;
    }
  }
}

TEST(GovernFrame, AGapBetweenFramesStartsTheMeasuringOver) {
  Script s;
  s.Run(400, [](int16_t) { return 80.0; });
  s.now += 5000;  // the menu
  s.Run(400, [](int16_t) { return 80.0; });
  EXPECT_TRUE(s.changes.empty()) << "two half windows are not one";
}

class AutoQualityGameTest : public GameTest {
 protected:
  // The level the governor reaches under frames of this cost.
  void RunWithFrames(double frameMs, double forMs) {
    PaceLoad load;
    load.frameCost = [frameMs] { return frameMs; };
    RunPace(load, forMs);
  }
};

TEST_F(AutoQualityGameTest, SlowFramesAreDrawnCheaperAndTheChoicesStay) {
  StartRace();
  headless::AdvanceTime(100);
  std::vector<QualityStep> seen;
  std::vector<std::string> texts;
  int16_t level = 0;
  for (int i = 0; i < 60 && autoQuality.level < 6; ++i) {
    RunWithFrames(150, 300);
    if (autoQuality.level != level) {
      level = autoQuality.level;
      seen.push_back({render.TxtFilter, race.effectsQuality, render.frameWidth, render.frameHeight});
      texts.push_back(QualityText());
    }
  }
  const std::vector<QualityStep> ladder = QualityLadder({2, 1.0f, 600, 312});
  EXPECT_EQ(seen, std::vector<QualityStep>(ladder.begin() + 1, ladder.end())) << "one step at a time, in force";
  EXPECT_EQ(texts, (std::vector<std::string>{"1/6 filtro lineare", "2/6 filtro nessuno", "3/6 effetti media",
                                              "4/6 effetti bassa", "5/6 450x234", "6/6 385x200"}));
  EXPECT_EQ(settings.TxtFilter, 2);
  EXPECT_EQ(settings.effectsQuality, 1.0f);
  EXPECT_EQ(settings.resolutionWidth, 600);
  EXPECT_EQ(headless::recorded.lastFrame.Width, 385);
  EXPECT_EQ(headless::recorded.lastFrame.DestWidth, 600) << "stretched onto the window";
  EXPECT_EQ(HudText(hud.hudLaps).X, 384) << "the HUD placed for the smaller picture";
  HudText(console.hudDebug).Visible = 1;
  UpdateHud();
  EXPECT_NE(HudText(console.hudDebug).Text.find("\r\nQualità:\t6/6 385x200"), std::string::npos);

  RunWithFrames(5, 40000);
  EXPECT_EQ(autoQuality.level, 0) << "room again: back to the chosen settings";
  EXPECT_EQ(render.TxtFilter, 2);
  EXPECT_EQ(render.frameWidth, 600);
  EXPECT_EQ(race.effectsQuality, 1.0f);
}

TEST_F(AutoQualityGameTest, OffKeepsExactlyTheChosenSettings) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  ASSERT_TRUE(Control(options.chkAutoQuality).Checked) << "on by default";
  headless::Click(options.chkAutoQuality);
  headless::Click(options.cVidOptOK);
  headless::Click(options.cOptOK);
  ASSERT_FALSE(settings.autoQuality);
  StartRace();
  RunWithFrames(150, 10000);
  EXPECT_EQ(autoQuality.level, 0);
  EXPECT_EQ(render.TxtFilter, 2);
  EXPECT_EQ(race.effectsQuality, 1.0f);
  EXPECT_EQ(render.frameWidth, 600);
  HudText(console.hudDebug).Visible = 1;
  UpdateHud();
  EXPECT_NE(HudText(console.hudDebug).Text.find("\r\nQualità:\tmanuale"), std::string::npos);
}

// The video panel's OK puts the new choice in force as chosen, and the measuring starts over.
TEST_F(AutoQualityGameTest, NewSettingsStartFromTheChoice) {
  StartRace();
  RunWithFrames(150, 4000);
  ASSERT_GT(autoQuality.level, 2);
  headless::TapKey(keyEscape);
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  headless::Click(options.cVidOptOK);
  EXPECT_EQ(autoQuality.level, 0);
  EXPECT_EQ(render.TxtFilter, 2);
  EXPECT_EQ(render.frameWidth, 600);
}

// A console line leaves the user's filter alone unless it sets one.
TEST_F(AutoQualityGameTest, TheConsoleDoesNotTakeTheGovernorsFilterForTheUsers) {
  StartRace();
  RunWithFrames(150, 1500);
  ASSERT_LT(render.TxtFilter, 2);
  Submit("\\get camera zoom");
  EXPECT_EQ(settings.TxtFilter, 2);
}

}  // namespace
}  // namespace torvane::test
