// ResetGame gives every record of the game back its start-up values, so that a game started
// again in the same process starts as the first did.
#include <gtest/gtest.h>
#include "GameFixture.h"
#include "render/Camera.h"
#include "shell/GameTick.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Input.h"
#include "shell/MenuScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {
namespace {

// A race run for a while, with the user's keys held and the camera moved by the console.
class AfterARace : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRace();
    headless::KeyDown(settings.keyBinding[actAccelerate]);
    headless::AdvanceTime(5000);
    Submit("\\set camera radius 30");
  }
};

TEST_F(AfterARace, ResetGameGivesBackTheStartUpRecords) {
  ASSERT_GT(race.gameTime, 0);
  ASSERT_TRUE(vehicles.keyAccelerate);
  ASSERT_FLOAT_EQ(camera.Radius, 30);
  ASSERT_GT(PicBytes(scene.groundImage), 0u);
  ResetGame();
  const RaceState freshRace;
  EXPECT_EQ(race.playerCount, freshRace.playerCount);
  EXPECT_TRUE(race.players.empty());
  EXPECT_EQ(race.gameTime, 0);
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_EQ(race.GameT.elapsed, 0);
  EXPECT_EQ(race.cameraView, CameraView::Chase);
  EXPECT_EQ(race.cupObject, -1);
  EXPECT_EQ(race.lapCount, freshRace.lapCount);
  EXPECT_FALSE(vehicles.keyAccelerate);
  EXPECT_FLOAT_EQ(vehicles.steerLean, 0);
  EXPECT_FLOAT_EQ(camera.Radius, 14);
  EXPECT_FLOAT_EQ(camera.camZ, -14);
  EXPECT_FLOAT_EQ(camera.Zoom, 0);
  EXPECT_EQ(shell.Form1, -1);
  EXPECT_EQ(menu.cSTART, -1);
  EXPECT_FALSE(shell.RenderT.enabled);
  EXPECT_EQ(shell.fpsShown, 0);
  EXPECT_TRUE(input.flagHolders[actAccelerate].empty());
  EXPECT_FALSE(resultsTable.Shown);
  EXPECT_EQ(console.hudConsole, 0);
  // The ground picture, with the tyre marks of the race, goes with the scene.
  EXPECT_EQ(PicBytes(scene.groundImage), 0u);
  EXPECT_EQ(PicBytes(scene.groundImageSmooth), 0u);
  EXPECT_EQ(scene.groundHeader.bmWidth, 0);
  EXPECT_FLOAT_EQ(scene.groundScale, 1);
}

// What the race step records for the screen is shown once, then cleared.
TEST_F(GameTest, RaceEventsAreShownOnce) {
  race.finishRankToShow = 2;
  race.damageBarToShow = 1;
  ShowRaceEvents();
  EXPECT_EQ(HudText(hud.hudResult).Text, "Sei arrivato secondo");
  EXPECT_TRUE(HudText(hud.hudResult).Visible);
  EXPECT_TRUE(ResultsTableShown());
  EXPECT_EQ(scene.screenRects.at(size_t(hud.hudDamageBar)).Visible, 1);
  EXPECT_EQ(race.finishRankToShow, 0);
  EXPECT_EQ(race.damageBarToShow, -1);
  HudText(hud.hudResult).Text.clear();
  scene.screenRects.at(size_t(hud.hudDamageBar)).Visible = 0;
  ShowRaceEvents();
  EXPECT_EQ(HudText(hud.hudResult).Text, "");
  EXPECT_EQ(scene.screenRects.at(size_t(hud.hudDamageBar)).Visible, 0);
}

}  // namespace
}  // namespace torvane::test
