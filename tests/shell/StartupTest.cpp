/*
 * Checks what a program start leaves behind in the shell, render, camera, sound and race state,
 * and which message boxes appear on the way. The GameTest cases look at a game that is already
 * running, while the StartupTest cases start it themselves, so that they can first change the
 * processor count, pretend a second instance or choose the data folder. Failing starts run on a
 * copy of the data tree from which DataWithout has removed one file. The recorded messages, the
 * window state and the player count then tell how far the start got.
 */
#include <filesystem>
#include "GameFixture.h"
#include "console/Console.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "sound/SoundState.h"
#include "sound/waveOut_Module.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

namespace fs = std::filesystem;

// A copy of the generated data tree without one file.
std::string DataWithout(const std::string& name, const std::string& gamePath) {
  // The folder depends on `name` alone, so each test needs a name of its own. What an earlier run
  // left is removed first, because a recursive copy without an overwrite option fails on files
  // that already exist.
  const fs::path copy = fs::temp_directory_path() / ("torvane-shell-" + name);
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(fs::path(TORVANE_DATA_DIR) / "data", copy / "data", fs::copy_options::recursive);
  fs::copy(fs::path(TORVANE_DATA_DIR) / "soundtracks", copy / "soundtracks", fs::copy_options::recursive);
  std::string relative = gamePath;
  // Game paths are written with backslashes, which are ordinary name characters on some systems:
  // "data\\images\\sky.bmp" has to become "data/images/sky.bmp" before it can be joined to the
  // copy.
  for (char& c : relative)
    if (c == '\\') c = '/';
  // Removing a path that does not exist is no error, so a misspelt `gamePath` leaves the tree
  // complete and shows up as a missing message in the calling test.
  fs::remove(copy / relative);
  return copy.string();
}

TEST_F(GameTest, StartsQuietlyIntoTheMenu) {
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
  EXPECT_FALSE(headless::WindowLoaded(shell.frmLogo));
  EXPECT_TRUE(IsShown(shell.Form1));
  EXPECT_TRUE(IsShown(menu.cSTART));
  EXPECT_EQ(Control(menu.cSTART).Caption, "Avvia partita");
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_FALSE(shell.RenderT.enabled);
  EXPECT_TRUE(shell.tmrLogo.enabled);
  EXPECT_EQ(headless::WindowCursor(shell.Form1), cursorMenu);
}

TEST_F(GameTest, StartUpValues) {
  EXPECT_EQ(render.casterLimit, 5);
  EXPECT_EQ(render.TxtFilter, 2);
  EXPECT_FLOAT_EQ(settings.effectsQuality, 1.0f);
  EXPECT_EQ(settings.lapCount, 5);
  EXPECT_EQ(settings.frameRate, 20);
  // The interval follows from the frame rate: 1000 ms / 20 = 50 ms.
  EXPECT_EQ(shell.RenderT.interval, 50);
  EXPECT_EQ(render.frameWidth, 600);
  EXPECT_EQ(render.frameHeight, 312);
  EXPECT_FLOAT_EQ(camera.MinZoom, 156);
  EXPECT_FLOAT_EQ(camera.Zoom, 312);
  EXPECT_EQ(shell.viewWidth, 600);
  EXPECT_EQ(shell.viewHeight, 312);
  // The form is measured in units of 15 to the pixel, so 600 x 312 pixels are 9000 x 4680 here.
  EXPECT_EQ(Control(shell.Form1).Width, 600 * 15);
  EXPECT_EQ(Control(shell.Form1).Height, 312 * 15);
  EXPECT_EQ(console.lastCommand, "\\");
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_NE(sound.savedWindowProc, 0);
  EXPECT_FLOAT_EQ(sound.enginePitch, 0.1f);
  EXPECT_EQ(sound.engineVolumeFactor, 25);
  EXPECT_TRUE(sound.musicOn);
  EXPECT_GT(race.playerCount, 1);
  EXPECT_EQ(settings.keyBinding, defaultKeyCodes);
  EXPECT_FLOAT_EQ(camera.camZ, -14);
  EXPECT_FLOAT_EQ(camera.Radius, 14);
  // Index 0 counts as an object; a negative index fails the check.
  EXPECT_GE(race.cupObject, 0);
  EXPECT_GE(race.arrowObject, 0);
}

TEST_F(StartupTest, OneProcessorGivesLinearFilterAndHighQuality) {
  SetBaseFolder(TORVANE_DATA_DIR);
  // Has to be set before ProgramStart. Against StartUpValues, one processor lowers the caster
  // limit from 5 to 3, the filter from 2 to 1 and the effects quality from 1.0 to 0.75.
  headless::SetProcessorCount(1);
  ASSERT_TRUE(ProgramStart());
  EXPECT_EQ(render.casterLimit, 3);
  EXPECT_EQ(render.TxtFilter, 1);
  EXPECT_FLOAT_EQ(settings.effectsQuality, 0.75f);
}

TEST_F(StartupTest, SecondInstanceEndsAtOnceShowingNothing) {
  headless::SetOtherInstanceRunning(true);
  SetBaseFolder(TORVANE_DATA_DIR);
  EXPECT_FALSE(ProgramStart());
  EXPECT_TRUE(headless::recorded.messages.empty());
  // Both handles still at -1 show that the start returned before it made a window.
  EXPECT_EQ(shell.frmLogo, -1);
  EXPECT_EQ(shell.Form1, -1);
}

TEST_F(StartupTest, SplashStaysForOneSecond) {
  SetBaseFolder(TORVANE_DATA_DIR);
  ASSERT_TRUE(ProgramStart());
  EXPECT_TRUE(IsShown(shell.frmLogo));
  EXPECT_FALSE(IsShown(shell.Form1));
  // The two steps pin the limit to the millisecond: at 999 ms the splash is still up, at 1000 ms
  // it is unloaded and the form has taken its place.
  headless::AdvanceTime(999);
  EXPECT_TRUE(IsShown(shell.frmLogo));
  headless::AdvanceTime(1);
  EXPECT_FALSE(headless::WindowLoaded(shell.frmLogo));
  EXPECT_TRUE(IsShown(shell.Form1));
}

TEST_F(StartupTest, MissingEngineSampleEndsWithTheAudioMessage) {
  const std::string data = DataWithout("engine", "data\\sounds\\engine_01.pcm");
  EXPECT_FALSE(Start(data));
  // An ASSERT, because the next checks read messages[0], which does not exist in an empty list.
  ASSERT_EQ(headless::recorded.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Si è verificato un errore durante l'inizializzazione del modulo audio\r\nL'applicazione verrà chiusa");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
  EXPECT_TRUE(headless::QuitRequested());
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  EXPECT_EQ(race.playerCount, 0) << "the world is not loaded after the failure";
}

TEST_F(StartupTest, MissingSkyIsReportedAndStartUpGoesOn) {
  const std::string data = DataWithout("sky", "data\\images\\sky.bmp");
  ASSERT_TRUE(Start(data));
  ASSERT_EQ(headless::recorded.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
  EXPECT_NE(headless::recorded.messages[0].Text.find(" in LoadPicArray2D"), std::string::npos)
      << headless::recorded.messages[0].Text;
  EXPECT_TRUE(IsShown(shell.Form1));
  EXPECT_GT(race.playerCount, 1);
  EXPECT_EQ(render.frameWidth, 600);
}

TEST_F(StartupTest, MissingMapIsReportedAndAnEmptyRaceRunsWithoutFault) {
  const std::string data = DataWithout("map", "data\\maps\\map_01\\map.loader");
  ASSERT_TRUE(Start(data));
  ASSERT_FALSE(headless::recorded.messages.empty());
  EXPECT_NE(headless::recorded.messages[0].Text.find("map.loader in LoadMap"), std::string::npos)
      << headless::recorded.messages[0].Text;
  EXPECT_TRUE(IsShown(shell.Form1));
  EXPECT_EQ(race.playerCount, 0);
  // With no map there are no cars, yet the clock must run the full 5000 ms and frames must be
  // drawn.
  headless::Click(menu.cSTART);
  headless::AdvanceTime(5000);
  EXPECT_EQ(race.gameTime, 5000);
  EXPECT_GT(headless::recorded.lastFrame.Count, 0);
  // keyPause comes twice so that the second press undoes the first before the other keys are tried
  // in the empty race.
  for (int key : {keyPause, keyPause, 33, 34, 67, 50, keyConsole, 17, 9}) headless::TapKey(key);
  // Asks for player 0 while the player count is 0, so the console has to cope with an index that
  // has no player behind it; 13 is Enter.
  headless::TypeText("get player 0 speed");
  headless::KeyPress(13);
  headless::AdvanceTime(500);
  headless::TapKey(keyEscape);
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

}  // namespace torvane::test
