// The whole game started on the headless backend against the generated data, past its splash.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/MenuScreen.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Results.h"
#include "shell/GameStart.h"

namespace torvane::test {

// The texts of the message boxes shown so far.
inline std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const headless::ShownMessage& m : headless::recorded.messages) texts.push_back(m.Text);
  return texts;
}

inline Widget& Control(int16_t index) { return platform.widgets.at(size_t(index)); }
inline Label& HudText(int16_t index) { return scene.labels.at(size_t(index)); }

class GameTest : public ::testing::Test {
 protected:
  bool Start(const std::string& dataFolder = TORVANE_DATA_DIR) { return StartGame(dataFolder); }
  void SetUp() override { ASSERT_TRUE(Start()) << ::testing::PrintToString(MessageTexts()); }

  void StartRace() { headless::Click(menu.cSTART); }
  void TypeConsole(const std::string& text) { headless::TypeText(text); }
  // Opens the console with the backslash key (its typed character arrives while still closed).
  void OpenConsole() { headless::TapKey(keyConsole); }
  void Submit(const std::string& line) {
    OpenConsole();
    headless::TypeText(line.substr(1));
    headless::KeyPress(13);
  }
  const std::string& ConsoleLine() { return HudText(console.hudConsole).Text; }
};

// The game started, with the controls panel open.
class ControlsPanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    headless::Click(menu.cOPZIONI);
    headless::Click(options.cCtrOpt);
  }
};

// The same fixture without starting: tests that start the game themselves, from a clean state.
class StartupTest : public GameTest {
 protected:
  void SetUp() override { ResetGame(); }
};

}  // namespace torvane::test
