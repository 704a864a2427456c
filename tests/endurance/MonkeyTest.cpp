// A player hammering every key the race knows, in any order, for minutes: the game never stops
// drawing, never shows a message box, and the menu always brings the race back.
#include <random>
#include "robustness/WholeGame.h"
#include "platform/Timer.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane::robust {

namespace {

std::vector<int> RaceKeys() {
  std::vector<int> keys(settings.keyBinding.begin(), settings.keyBinding.end());
  for (int k = keyDigitOne; k <= keyDigitSeven; ++k) keys.push_back(k);
  for (int k : {keyPause, keyConsole, keyEscape, keyRecall, 13, 8, 65, 48}) keys.push_back(k);
  return keys;
}

// Back to the race whenever a key has opened the menu.
void BackToRace() {
  if (!shell.RenderT.enabled && IsShownNow(menu.cSTART)) headless::Click(menu.cSTART);
}

TEST(Monkey, EveryRaceKeyInAnyOrderForFiveMinutes) {
  ASSERT_TRUE(StartGame()) << MessageList();
  SetRandomSeed(5);
  headless::Click(menu.cSTART);
  const std::vector<int> keys = RaceKeys();
  const std::string typed = "\\set player 0 damage 8 camera zoom 1e9 -0.5,x";
  std::mt19937 pick(424242u);
  for (int step = 0; step < 3000; ++step) {
    const int key = keys[pick() % keys.size()];
    headless::KeyDown(key);
    if (ConsoleOpen()) headless::KeyPress(key == 13 || key == 8 ? key : uint8_t(typed[pick() % typed.size()]));
    headless::AdvanceTime(double(pick() % 200));
    headless::KeyUp(key);
    BackToRace();
    ASSERT_TRUE(headless::WindowLoaded(shell.Form1)) << "step " << step;
  }
  BackToRace();
  if (ConsoleOpen()) headless::TapKey(keyEscape);  // an open console takes the pause key as typing
  if (!race.GameT.enabled) headless::TapKey(keyPause);
  const int64_t frames = headless::recorded.lastFrame.Count;
  const int32_t reached = race.gameTime;
  headless::AdvanceTime(2000);
  EXPECT_GT(headless::recorded.lastFrame.Count, frames + 20);
  EXPECT_GT(race.gameTime, reached);
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
}

}  // namespace

}  // namespace torvane::robust
