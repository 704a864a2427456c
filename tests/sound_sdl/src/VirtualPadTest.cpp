// The whole game on the real backend, driven by SDL's virtual pad: plugged in, steering,
// accelerating, braking, pausing, pulled out mid-race and plugged in again. SDL's dummy video
// driver stands in for a display; pad events count without a focused window.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include "platform/Files.h"
#include "platform/Pad.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "race/modOggetti.h"
#include "shell/ControlsScreen.h"
#include "shell/Form1.h"
#include "shell/Gamepad.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "Pump.h"
#include "shell/MenuScreen.h"
#include "shell/Windows.h"

using namespace torvane;

namespace {

// Turns of the real loop until done() holds or the limit passes.
template <class Done>
bool PumpUntil(Done done, double seconds = 10) {
  // Whole turns of the loop, not just posted work, because pad events and game timers must be
  // handled too.
  return test::PumpWhileNot(done, DoEvents, seconds);
}

// Waits while the loop keeps turning, which a plain sleep would not do. The limit lies a second
// past the end, so the condition finishes the wait: 0.1 s ends at 0.1, well before 1.1.
void PumpFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  PumpUntil([end] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
}

// Starts the program for each test and waits for the menu; the pad is plugged in by the test
// itself.
class VirtualPadGame : public ::testing::Test {
 protected:
  sdl::VirtualPad pad;
  std::filesystem::path runtime;

  // Set before any SetUp runs ProgramStart, so the backend finds the drivers and the hint when it
  // starts.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }
  void SetUp() override {
    runtime = std::filesystem::temp_directory_path() / ("torvane-pad-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // the single-instance lock of this run alone
    SetBaseFolder(TORVANE_DATA_DIR);
    ASSERT_TRUE(ProgramStart());
    ASSERT_TRUE(PumpUntil([] { return IsShown(menu.cSTART); }));
  }
  void TearDown() override {
    // Unplugged while the program is still running; the runtime folder goes last, after
    // ProgramEnd.
    sdl::UnplugVirtualPad(pad);
    ProgramEnd();
    std::filesystem::remove_all(runtime);
  }
  void Plug() {
    ASSERT_TRUE(sdl::PlugVirtualPad(pad, "Pad virtuale"));
    // The pad counts once the loop has handled its arrival. Exactly one is expected, so a real
    // controller connected to the machine would make this wait fail.
    ASSERT_TRUE(PumpUntil([] { return platform.connectedPads.size() == 1; }));
  }
  // Waits for the flag to take the expected value. The flag should hold the opposite beforehand:
  // if it already matches, the wait succeeds without a single turn of the loop.
  void Button(PadButton b, bool down, bool* flag, bool expected) {
    sdl::SetVirtualPadButton(pad, b, down);
    EXPECT_TRUE(PumpUntil([flag, expected] { return *flag == expected; }, 3)) << "button " << b << " " << down;
  }
  // Sticks run from -32768 to 32767 with 0 at rest; the triggers are driven from 0 to 32767.
  void Axis(PadAxis a, int16_t value, bool* flag, bool expected) {
    sdl::SetVirtualPadAxis(pad, a, value);
    EXPECT_TRUE(PumpUntil([flag, expected] { return *flag == expected; }, 3)) << "axis " << a << " " << value;
  }
  // For presses whose effect is not a key flag. The loop turns between press and release, so the
  // two are not handled as one change.
  void Tap(PadButton b) {
    sdl::SetVirtualPadButton(pad, b, true);
    PumpFor(0.1);
    sdl::SetVirtualPadButton(pad, b, false);
    PumpFor(0.1);
  }
};

}  // namespace

TEST_F(VirtualPadGame, PlugDriveBrakePauseUnplugAndPlugAgain) {
  Plug();
  EXPECT_EQ(platform.connectedPads[0].Name, "Pad virtuale");
  EXPECT_EQ(platform.widgets.at(size_t(controls.lblPadName)).Caption, "Controller: Pad virtuale");

  Tap(padA);  // "Avvia partita", the first entry
  ASSERT_TRUE(PumpUntil([] { return shell.RenderT.enabled; }, 3));
  // The race clock has to pass this point before the driving controls are tried.
  ASSERT_TRUE(PumpUntil([] { return race.gameTime > 3200; }, 10)) << "past the countdown";

  Axis(padLeftX, -32768, &vehicles.keyLeft, true);
  Axis(padLeftX, 0, &vehicles.keyLeft, false);
  Button(padDpadRight, true, &vehicles.keyRight, true);
  Button(padDpadRight, false, &vehicles.keyRight, false);
  Axis(padRightTrigger, 32767, &vehicles.keyAccelerate, true);
  // A reference, so the lambda below reads the current speed at each turn.
  Player& user = race.players.at(size_t(race.userPlayer));
  EXPECT_TRUE(PumpUntil([&user] { return user.Speed > 1; }, 5)) << "the car speeds up";
  Axis(padRightTrigger, 0, &vehicles.keyAccelerate, false);
  Button(padB, true, &vehicles.keyBrake, true);
  Button(padB, false, &vehicles.keyBrake, false);

  // The same button pauses and resumes: the first tap stops the game timer, the second starts it
  // again.
  Tap(padStart);
  EXPECT_FALSE(race.GameT.enabled) << "paused";
  Tap(padStart);
  EXPECT_TRUE(race.GameT.enabled);

  // Four controls are now held and deliberately not released, so that pulling the pad out has
  // flags to clear.
  Axis(padLeftTrigger, 32767, &vehicles.keyBrake, true);
  Button(padX, true, &vehicles.keyHandbrake, true);
  Axis(padLeftX, 32767, &vehicles.keyRight, true);
  Button(padY, true, &vehicles.keyLookBack, true);
  sdl::UnplugVirtualPad(pad);
  ASSERT_TRUE(PumpUntil([] { return platform.connectedPads.empty(); }));
  // Brake, right, handbrake and look back were held; accelerate and left were already up and must
  // stay so.
  for (bool* flag : {&vehicles.keyAccelerate, &vehicles.keyBrake, &vehicles.keyLeft, &vehicles.keyRight,
                     &vehicles.keyHandbrake, &vehicles.keyLookBack})
    EXPECT_FALSE(*flag) << "every flag of the pad pulled out is released";
  EXPECT_EQ(platform.widgets.at(size_t(controls.lblPadName)).Caption, "Nessun controller collegato");

  Plug();
  // In the race A accelerates, while in the menu the same button chose the entry. The new
  // connection must drive the flags as the first one did.
  Button(padA, true, &vehicles.keyAccelerate, true);
  Button(padA, false, &vehicles.keyAccelerate, false);
  Tap(padGuide);
  EXPECT_FALSE(shell.RenderT.enabled) << "Guide opens the menu";
  EXPECT_TRUE(IsShown(menu.cSTART));
}
