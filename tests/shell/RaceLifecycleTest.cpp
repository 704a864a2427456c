/*
 * Drives the whole game through the fixture on the headless backend's virtual clock and checks
 * what starting, pausing, escaping, resuming and closing leave behind. State is read from the two
 * timers, race.GameT for game ticks and shell.RenderT for frames, from sound.waveOutHandle, where
 * -1 means no open device, and from the windows and messages the backend records. Nothing moves
 * until AdvanceTime is called, so each test acts first, advances the clock, then compares.
 */
#include "GameFixture.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"
#include "sound/SoundState.h"

namespace torvane::test {

TEST_F(GameTest, StartEntryStartsTheRaceAndBecomesContinua) {
  StartRace();
  EXPECT_TRUE(race.GameT.enabled);
  EXPECT_TRUE(shell.RenderT.enabled);
  EXPECT_FALSE(shell.tmrLogo.enabled);
  EXPECT_NE(sound.waveOutHandle, -1);
  EXPECT_EQ(headless::WindowCursor(shell.Form1), cursorEmpty);
  EXPECT_FALSE(IsShown(menu.cSTART));
  EXPECT_FALSE(IsShown(menu.cSTART2));
  EXPECT_FALSE(IsShown(menu.imgLogo));
  EXPECT_FALSE(IsShown(menu.imgLogoBG));
  EXPECT_EQ(Control(menu.cSTART).Caption, "Continua");
  EXPECT_EQ(Control(menu.cSTART2).Caption, "Continua");
  // Frames come from RenderT, so none can be checked until time passes: at the start-up 20 frames
  // a second, 500 ms is room for about ten.
  headless::AdvanceTime(500);
  EXPECT_GT(headless::recorded.lastFrame.Count, 0);
  EXPECT_EQ(headless::recorded.lastFrame.DestWidth, 600);
  EXPECT_EQ(headless::recorded.lastFrame.DestHeight, 312);
  EXPECT_EQ(headless::recorded.lastFrame.Width, 600);
}

// The keys are ignored, not stored: a pause or console key before the first start shows no text,
// and Escape leaves the menu where it is.
TEST_F(GameTest, NoFramesAndNoKeysBeforeTheFirstStart) {
  headless::AdvanceTime(2000);
  EXPECT_EQ(headless::recorded.lastFrame.Count, 0);
  headless::TapKey(keyPause);
  headless::TapKey(keyConsole);
  // 38 is the up arrow, the start-up accelerate key. It is held during the check, since a release
  // would clear the flag and hide a key that had been taken.
  headless::KeyDown(38);
  EXPECT_FALSE(vehicles.keyAccelerate);
  EXPECT_FALSE(HudText(hud.hudPause).Visible);
  EXPECT_FALSE(HudText(console.hudConsole).Visible);
  headless::KeyUp(38);
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

// The handle is compared with the one from the first start, so a second start that opened the
// device again would be caught. After the second stop it must still be -1, with no error message
// shown on the way.
TEST_F(GameTest, StartAndStopTwiceChangeNothingTheSecondTime) {
  StartRace();
  headless::AdvanceTime(1000);
  const intptr_t handle = sound.waveOutHandle;
  StartProcess();
  EXPECT_EQ(sound.waveOutHandle, handle);
  EXPECT_TRUE(race.GameT.enabled);
  StopProcess();
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_FALSE(shell.RenderT.enabled);
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_EQ(headless::WindowCursor(shell.Form1), cursorMenu);
  StopProcess();
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

// With no sound device the race still runs; the user is told of every refused call, as the
// start makes it, and the next start tries the device again.
TEST_F(GameTest, ARefusedWaveDeviceIsShownCallByCallAndTheRaceRunsSilent) {
  // The refusal covers this one start only. It is lifted right after, so that the StartProcess at
  // the end can open the device.
  headless::SetWaveOutOpenResult(MMSYSERR_NODRIVER);
  StartRace();
  headless::SetWaveOutOpenResult(MMSYSERR_NOERROR);
  EXPECT_TRUE(race.GameT.enabled);
  EXPECT_EQ(sound.waveOutHandle, -1);
  std::vector<std::string> texts{"Errore 6 in WaveOutOpen"};
  // Nine messages in all: the open fails with 6 (MMSYSERR_NODRIVER), then the four buffers are
  // prepared and the four written, each failing with 5 (MMSYSERR_INVALHANDLE) as there is no
  // device handle. All the prepare calls come before the first write.
  for (const char* call : {"WaveOutPrepareHeader", "WaveOutWrite"})
    for (int i = 0; i < 4; ++i) texts.push_back("Errore 5 in " + std::string(call) + "(" + std::to_string(i) + ")");
  EXPECT_EQ(MessageTexts(), texts);
  for (const auto& m : headless::recorded.messages) {
    EXPECT_EQ(m.Title, "Errore");
    EXPECT_EQ(m.Icon, iconError);
  }
  headless::AdvanceTime(500);
  EXPECT_GT(headless::recorded.lastFrame.Count, 0);
  // Emptied so that the last check sees only what the stop and the second start report.
  headless::recorded.messages.clear();
  StopProcess();  // nothing was opened: nothing to close
  StartProcess();
  EXPECT_NE(sound.waveOutHandle, -1);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

TEST_F(GameTest, EscapeShowsTheMenuWithContinuaAndTheRaceResumesWhereItWas) {
  StartRace();
  headless::AdvanceTime(2000);
  headless::TapKey(keyEscape);
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_TRUE(IsShown(menu.cSTART));
  EXPECT_TRUE(IsShown(menu.cSTART2));
  EXPECT_TRUE(IsShown(menu.imgLogoBG));
  EXPECT_EQ(Control(menu.cSTART).Caption, "Continua");
  EXPECT_TRUE(shell.tmrLogo.enabled);
  const int32_t reached = race.gameTime;
  const int64_t frames = headless::recorded.lastFrame.Count;
  // Three seconds in the menu must add neither game time nor frames, unlike a pause, where frames
  // go on.
  headless::AdvanceTime(3000);
  EXPECT_EQ(race.gameTime, reached);
  EXPECT_EQ(headless::recorded.lastFrame.Count, frames);
  headless::Click(menu.cSTART);
  headless::AdvanceTime(1000);
  // The three seconds in the menu are not made up on return: only the last 1000 ms count, give or
  // take one 25 ms tick.
  EXPECT_NEAR(race.gameTime, reached + 1000, 25);
}

TEST_F(GameTest, PauseStopsGameTimeWhileFramesGoOn) {
  StartRace();
  headless::AdvanceTime(1000);
  headless::TapKey(keyPause);
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_TRUE(shell.RenderT.enabled);
  EXPECT_TRUE(HudText(hud.hudPause).Visible);
  const int32_t frozen = race.gameTime;
  const int64_t frames = headless::recorded.lastFrame.Count;
  const std::string fps = HudText(hud.hudFps).Text;
  headless::AdvanceTime(2000);
  EXPECT_EQ(race.gameTime, frozen);
  // The timer's own count stands still with the game clock. If it ran on, the race would jump
  // ahead when the pause ends.
  EXPECT_EQ(race.GameT.elapsed, frozen);
  // 2000 ms at 50 ms a frame is 40 frames; asking for 35 leaves a margin of five.
  EXPECT_GE(headless::recorded.lastFrame.Count, frames + 35);
  EXPECT_EQ(HudText(hud.hudFps).Text, "20 fps");
  headless::TapKey(keyPause);
  EXPECT_TRUE(race.GameT.enabled);
  EXPECT_FALSE(HudText(hud.hudPause).Visible);
  headless::AdvanceTime(500);
  EXPECT_GT(race.gameTime, frozen);
}

// Pause and menu both stop the game timer, so leaving the menu has to undo the pause as well;
// otherwise the race would come back frozen under the pause text.
TEST_F(GameTest, ContinuaResumesAPausedRaceUnpaused) {
  StartRace();
  headless::AdvanceTime(500);
  headless::TapKey(keyPause);
  headless::TapKey(keyEscape);
  headless::Click(menu.cSTART);
  EXPECT_TRUE(race.GameT.enabled);
  EXPECT_FALSE(HudText(hud.hudPause).Visible);
}

// A close request is refused both while the race runs and while it is paused, and the sky picture
// still being there shows that nothing was released by the refusal. Only after Escape has brought
// back the menu does the exit entry unload the window and free the picture.
TEST_F(GameTest, CloseIsRefusedWhileTheRaceHoldsTheWaveDevice) {
  StartRace();
  headless::AdvanceTime(500);
  RequestClose(shell.Form1);
  EXPECT_TRUE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(race.GameT.enabled);
  headless::TapKey(keyPause);
  RequestClose(shell.Form1);
  EXPECT_TRUE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(render.skyPicture.Bits != nullptr);
  headless::TapKey(keyEscape);
  headless::Click(menu.cEXIT);
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(headless::QuitRequested());
  EXPECT_TRUE(render.skyPicture.Bits == nullptr);
  EXPECT_EQ(sound.savedWindowProc, 0);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

TEST_F(GameTest, ExitFromTheMenuCloses) {
  headless::Click(menu.cEXIT);
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(headless::QuitRequested());
}

TEST_F(GameTest, CarsWaitForTheCountdown) {
  StartRace();
  // A reference, so it follows the car as it moves, while x and z below are copies of where it
  // stood.
  const Obj& car = scene.objects.at(size_t(race.players.at(1).CarObj));
  const float x = car.X, z = car.Z;
  // Jumps to just before the start instead of waiting out the countdown: one 25 ms tick from 2950
  // still falls short of 3000, so the cars must not have moved yet.
  race.GameT.elapsed = 2950;
  headless::AdvanceTime(25);
  EXPECT_LT(race.gameTime, 3000);
  EXPECT_EQ(car.X, x);
  EXPECT_EQ(car.Z, z);
  headless::AdvanceTime(1000);
  EXPECT_TRUE(car.X != x || car.Z != z) << "the computer cars start at 3000 ms";
}

TEST_F(GameTest, HeldAccelerateMovesTheUserCarOnlyWhileHeld) {
  StartRace();
  // Skips the countdown, during which cars stay put and the speed check would fail.
  race.GameT.elapsed = 3000;
  Player& user = race.players.at(size_t(race.userPlayer));
  headless::KeyDown(38);
  EXPECT_TRUE(vehicles.keyAccelerate);
  headless::AdvanceTime(1000);
  EXPECT_GT(user.Speed, 0);
  headless::KeyUp(38);
  EXPECT_FALSE(vehicles.keyAccelerate);
}

}  // namespace torvane::test

namespace torvane::test {

// Ends the program straight from a running race, with no Escape or exit entry first: the race has
// to be stopped and the device closed before the window goes.
TEST_F(GameTest, EndOfTheLoopStopsTheRaceAndClosesInOrder) {
  StartRace();
  headless::AdvanceTime(500);
  ProgramEnd();
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(render.skyPicture.Bits == nullptr);
  EXPECT_EQ(sound.savedWindowProc, 0);
}

TEST_F(GameTest, EndOfTheLoopAfterTheExitEntryClosesNothingTwice) {
  headless::Click(menu.cEXIT);
  ASSERT_FALSE(headless::WindowLoaded(shell.Form1));
  // Leaves only the messages of ProgramEnd to be checked, which must find the window already
  // unloaded and do nothing more.
  headless::recorded.messages.clear();
  ProgramEnd();
  EXPECT_TRUE(headless::recorded.messages.empty());
}

}  // namespace torvane::test
