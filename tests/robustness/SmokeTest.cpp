// One short session of the whole game, as a player has it: menu, race, driving, the menu again,
// pause, the finish on autopilot, and out.
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"
#include "webcam/WebcamState.h"

namespace torvane::robust {

namespace {

void Hold(int keyCode, double ms) {
  headless::KeyDown(keyCode);
  headless::AdvanceTime(ms);
  headless::KeyUp(keyCode);
}

// Twenty seconds at the wheel: the countdown, then throttle with steering, braking and the handbrake.
void DriveForTwentySeconds() {
  headless::AdvanceTime(3000);
  headless::KeyDown(settings.keyBinding[actAccelerate]);
  for (int round = 0; round < 4; ++round) {
    headless::AdvanceTime(2000);
    Hold(settings.keyBinding[round % 2 ? actSteerLeft : actSteerRight], 800);
    Hold(settings.keyBinding[actHandbrake], 200);
  }
  headless::KeyUp(settings.keyBinding[actAccelerate]);
  Hold(settings.keyBinding[actBrake], 1000);
  Hold(settings.keyBinding[actLookBack], 1000);
  headless::AdvanceTime(3000);
}

// Runs the race until the user's car has finished, at most `limitMs` of virtual time.
bool RunToFinish(double limitMs) {
  for (double t = 0; t < limitMs && !race.raceOver; t += 500) headless::AdvanceTime(500);
  return race.raceOver;
}

TEST(WholeGame, SessionFromMenuToFinishAndExit) {
  ASSERT_TRUE(StartGame()) << MessageList();
  SetRandomSeed(7);  // the same race on every run
  ASSERT_TRUE(IsShownNow(menu.cSTART));
  EXPECT_EQ(platform.widgets.at(size_t(menu.cSTART)).Caption, "Avvia partita");

  headless::Click(menu.cSTART);
  const Obj& car = scene.objects.at(size_t(race.players.at(size_t(race.userPlayer)).CarObj));
  const float startX = car.X, startZ = car.Z;
  DriveForTwentySeconds();
  EXPECT_NEAR(race.gameTime, 20000, 50);
  EXPECT_GT(PlaneDistance(car.X, car.Z, startX, startZ), 20) << "the user's car was driven away from the grid";
  EXPECT_GE(headless::recorded.lastFrame.Count, 350);

  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShownNow(menu.cSTART));
  EXPECT_EQ(platform.widgets.at(size_t(menu.cSTART)).Caption, "Continua");
  EXPECT_FALSE(race.GameT.enabled);
  const int32_t suspended = race.gameTime;
  headless::AdvanceTime(2000);
  EXPECT_EQ(race.gameTime, suspended);
  headless::Click(menu.cSTART);
  EXPECT_FALSE(IsShownNow(menu.cSTART));
  headless::AdvanceTime(1000);
  EXPECT_NEAR(race.gameTime, suspended + 1000, 30);

  headless::TapKey(keyPause);
  EXPECT_TRUE(scene.labels.at(size_t(hud.hudPause)).Visible);
  const int32_t paused = race.gameTime;
  const int64_t frames = headless::recorded.lastFrame.Count;
  headless::AdvanceTime(1000);
  EXPECT_EQ(race.gameTime, paused);
  EXPECT_GT(headless::recorded.lastFrame.Count, frames) << "frames go on while paused";
  headless::TapKey(keyPause);
  EXPECT_FALSE(scene.labels.at(size_t(hud.hudPause)).Visible);

  settings.lapCount = 1;
  // Repaired first: a car damaged beyond about 2 that has come to rest facing away from its
  // checkpoint cannot start again, which is looked at by the soak test.
  TypeConsoleLine("\\set player " + std::to_string(race.userPlayer) + " damage 0");
  TypeConsoleLine("\\set player " + std::to_string(race.userPlayer) + " control 1");
  EXPECT_FALSE(ConsoleOpen()) << "a command that worked closes the console";
  EXPECT_EQ(race.players.at(size_t(race.userPlayer)).Control, 1);
  ASSERT_TRUE(RunToFinish(240000)) << "the autopilot finishes one lap within four minutes; laps "
                                   << race.players.at(size_t(race.userPlayer)).Laps << " next checkpoint "
                                   << race.players.at(size_t(race.userPlayer)).NextCheckpoint << " passed "
                                   << race.players.at(size_t(race.userPlayer)).CheckpointsPassed << " game time "
                                   << race.gameTime << " frames " << headless::recorded.lastFrame.Count;
  headless::AdvanceTime(1000);
  const Label& result = scene.labels.at(size_t(hud.hudResult));
  EXPECT_TRUE(result.Visible);
  EXPECT_EQ(result.Text.rfind("Sei arrivato", 0), 0u) << result.Text;
  EXPECT_EQ(race.cameraView, CameraView::Side);
  const Player& user = race.players.at(size_t(race.userPlayer));
  EXPECT_EQ(scene.objects.at(size_t(race.cupObject)).Visible != 0, user.Rank <= 3)
      << "the cup of the first three, rank " << user.Rank;
  EXPECT_LT(PlaneDistance(scene.objects.at(size_t(race.cupObject)).X, scene.objects.at(size_t(race.cupObject)).Z, camera.camX,
                          camera.camZ),
            6)
      << "the cup turns in front of the camera";

  EXPECT_TRUE(ResultsTableShown());
  headless::TapKey(keyEscape);
  EXPECT_FALSE(ResultsTableShown());
  EXPECT_FALSE(IsShownNow(menu.cEXIT)) << "the first Escape only closes the results table";
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShownNow(menu.cEXIT));
  headless::Click(menu.cEXIT);
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  EXPECT_TRUE(headless::QuitRequested());
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
}

// Quitting from the menu, with or without a race first, leaves no timer of the window firing at
// what is gone: nothing fails afterwards, however long the loop would still run.
TEST(WholeGame, APlainQuitLeavesNoTimerFiring) {
  for (bool raced : {false, true}) {
    SCOPED_TRACE(raced ? "after a race" : "from the first menu");
    ResetGame();
    ASSERT_TRUE(StartGame()) << MessageList();
    if (raced) {
      headless::Click(menu.cSTART);
      headless::AdvanceTime(4000);
      headless::TapKey(keyEscape);
    }
    headless::AdvanceTime(500);  // the logo flickers in the menu
    headless::Click(menu.cEXIT);
    ASSERT_FALSE(headless::WindowLoaded(shell.Form1));
    headless::AdvanceTime(2000);
    EXPECT_EQ(StepFaultTotal(), 0) << FaultList();
    EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
  }
}

}  // namespace

}  // namespace torvane::robust

namespace torvane::robust {

namespace {

// A crash shakes the driver picture: however hard, the window copied out of the camera frame
// stays inside it. Paused, so that the shake does not decay while the frames go on.
TEST(WholeGame, HardShakeOfTheDriverPictureStaysInsideTheCameraFrame) {
  headless::SetWebcamDeviceCount(1);
  ASSERT_TRUE(StartGame()) << MessageList();
  headless::Click(menu.cSTART);
  headless::AdvanceTime(1000);
  ASSERT_TRUE(settings.webcamEnabled);
  headless::TapKey(keyPause);
  for (float shake : {5.0f, 60.0f, 1000.0f, 1e6f}) {
    webcam.shakeAmplitude = shake;
    const int64_t frames = headless::recorded.lastFrame.Count;
    headless::AdvanceTime(1000);
    EXPECT_GT(headless::recorded.lastFrame.Count, frames + 10) << "shake " << shake;
  }
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
}

}  // namespace

}  // namespace torvane::robust
