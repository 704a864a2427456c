// The results table at the user's finish: its rows, its place on the frame and the keys that close it.
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

// Builds the end of a race by hand instead of driving it, so that times and places are known
// exactly. The tests read the table through the label and rectangle indices that resultsTable
// holds.
class ResultsTest : public GameTest {
 protected:
  // A paused race after the user's finish in second place: cars 1 and 0 (the user) have finished,
  // the others are one or two laps from the end.
  void SetUp() override {
    GameTest::SetUp();
    // Players 0 to 3 are written by index below.
    ASSERT_GE(race.playerCount, 4);
    settings.lapCount = 5;
    StartRace();
    headless::AdvanceTime(100);
    // With the game timer stopped no tick can overwrite the values set below, while frames go on
    // and keep the table up to date.
    headless::TapKey(keyPause);
    for (int16_t i = 0; i < race.playerCount; ++i) {
      Player& p = race.players[size_t(i)];
      // Four laps of five leaves each car one to go, unless changed below. Rank follows the player
      // index, so car 2 is third and car 3 fourth.
      p.Laps = 4, p.BestLap = 30000 + 100 * i, p.Rank = int16_t(i + 1);
    }
    race.players[1].Laps = 5, race.players[1].FinishTime = 160000, race.players[1].FinishRank = 1;
    Player& user = race.players[size_t(race.userPlayer)];
    // Times count from the start at 3000 ms: 161230 - 3000 = 158230 ms, shown as 2:38.23.
    user.Laps = 5, user.FinishTime = 161230, user.FinishRank = 2, user.BestLap = 29990;
    race.players[3].Laps = 3;
    // No lap done: five to go, and a dash for the best lap although BestLap holds 30200.
    race.players[2].Laps = 0;
    race.raceOver = true;
    HudText(hud.hudResult).Text = "Sei arrivato secondo";
    HudText(hud.hudResult).Visible = 1;
    ShowResultsTable();
    // Two frames at 50 ms each, enough for the table to be filled and placed.
    headless::AdvanceTime(100);
  }
  // Row 0 holds the headings, so row n is the car in place n. A row past the end throws, but the
  // column is not checked.
  std::string Cell(size_t row, size_t column) { return HudText(resultsTable.Rows.at(row)[column]).Text; }
  const ScreenRect& Rect(int16_t index) { return scene.screenRects.at(size_t(index)); }
};

TEST_F(ResultsTest, RowsInFinishingOrderWithTimesOrLapsToGo) {
  ASSERT_EQ(race.userPlayer, 0);
  struct Expected {
    const char *place, *car, *time, *best;
  };
  // Finished cars come first, by FinishRank, then the others by Rank and not by laps: car 2 with
  // none stays ahead of car 3 with three. Names count from one, so player 1 is "Auto 2", and its
  // 160000 ms less the 3000 before the start gives 2:37.00.
  std::vector<Expected> rows = {{"Pos.", "Auto", "Tempo", "Migliore"},
                                {"1°", "Auto 2", "2:37.00", "0:30.10"},
                                {"2°", "Auto 1", "2:38.23", "0:29.99"},
                                {"3°", "Auto 3", "+5 giri", "-"},
                                {"4°", "Auto 4", "+2 giri", "0:30.30"}};
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Cell(r, 0), rows[r].place);
    EXPECT_EQ(Cell(r, 1), rows[r].car);
    EXPECT_EQ(Cell(r, 2), rows[r].time);
    EXPECT_EQ(Cell(r, 3), rows[r].best);
  }
  // The cars left at four laps of five: the singular "giro" for one lap to go.
  for (size_t r = 5; r <= size_t(race.playerCount); ++r) EXPECT_EQ(Cell(r, 2), "+1 giro") << r;
  // Updated as the others finish: car 3 crosses the line.
  race.players[3].Laps = 5, race.players[3].FinishTime = 170000, race.players[3].FinishRank = 3;
  // The race is still paused, so it is the frames that refresh the table. Car 3 now has a
  // FinishRank and moves above car 2, with 170000 - 3000 = 167000 ms, or 2:47.00.
  headless::AdvanceTime(100);
  EXPECT_EQ(Cell(3, 1), "Auto 4");
  EXPECT_EQ(Cell(3, 2), "2:47.00");
}

TEST_F(ResultsTest, TheUsersRowIsHighlighted) {
  // The user finished second, so row 2 is theirs; row 1 stands for the others.
  const Label& userCar = HudText(resultsTable.Rows.at(2)[1]);
  const Label& otherCar = HudText(resultsTable.Rows.at(1)[1]);
  EXPECT_EQ(userCar.Red, 255);
  EXPECT_EQ(userCar.Blue, 0) << "the user's row in yellow";
  EXPECT_EQ(otherCar.Blue, 255) << "the other rows in white";
  const ScreenRect& bar = Rect(resultsTable.Highlight);
  EXPECT_TRUE(bar.Visible);
  EXPECT_LE(bar.Y, userCar.Y);
  EXPECT_GT(bar.Y + bar.Height, userCar.Y);
  // Y grows upwards on the frame: row 1 lies above row 2 and has the larger Y, so the bar's top
  // edge must stay below it.
  EXPECT_LT(bar.Y + bar.Height, otherCar.Y) << "the bar stays off the row above";
}

TEST_F(ResultsTest, EachCarWearsItsColourBesideItsName) {
  for (size_t place = 1; place <= size_t(race.playerCount); ++place) {
    // Takes the player back out of the name: "Auto 2" without its first five characters is 2, less
    // one is player 1. This keeps the test free of the order of the rows.
    const int16_t car = int16_t(std::stoi(Cell(place, 1).substr(5)) - 1);
    const Mesh& bonnet = scene.objects.at(size_t(race.players.at(size_t(car)).CarObj)).Meshes.at(0);
    // Swatches have no entry for the heading row, hence place - 1.
    const ScreenRect& swatch = Rect(resultsTable.Swatches.at(place - 1));
    EXPECT_TRUE(swatch.Visible);
    EXPECT_EQ(swatch.Red, bonnet.Red) << place;
    EXPECT_EQ(swatch.Green, bonnet.Green) << place;
    EXPECT_EQ(swatch.Blue, bonnet.Blue) << place;
  }
}

TEST_F(ResultsTest, EscapeClosesTheTableAndOnlyTheNextEscapeOpensTheMenu) {
  EXPECT_TRUE(Rect(resultsTable.Panel).Visible);
  headless::TapKey(keyEscape);
  EXPECT_FALSE(ResultsTableShown());
  EXPECT_FALSE(IsShown(menu.cSTART)) << "no menu on the Escape that closed the table";
  EXPECT_FALSE(Rect(resultsTable.Panel).Visible);
  EXPECT_FALSE(HudText(resultsTable.Rows.at(1)[1]).Visible);
  // Four more frames, any of which could bring the table back if closing only hid it until the
  // next refresh.
  headless::AdvanceTime(200);
  EXPECT_FALSE(Rect(resultsTable.Panel).Visible) << "it stays closed";
  EXPECT_TRUE(HudText(hud.hudResult).Visible) << "the finishing message stays";
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

TEST_F(ResultsTest, EnterClosesTheTableButNotTheEnterOfAConsoleLine) {
  // The line is sent with the console open over the table, so its Enter must be used up there and
  // not reach the table as well.
  Submit("\\set camera radius 20");
  EXPECT_FALSE(ConsoleOpen());
  EXPECT_TRUE(ResultsTableShown()) << "the Enter went to the console";
  headless::TapKey(keyEnter);
  EXPECT_FALSE(ResultsTableShown());
  EXPECT_FALSE(IsShown(menu.cSTART));
}

// One Escape closes one thing: the console is on top and takes it, and the table waits for the
// next.
TEST_F(ResultsTest, EscapeInTheConsoleOnlyClosesTheConsole) {
  OpenConsole();
  headless::TapKey(keyEscape);
  EXPECT_FALSE(ConsoleOpen());
  EXPECT_TRUE(ResultsTableShown());
}

// Under the finishing message and inside the frame at every size, and readable where there is room.
TEST_F(ResultsTest, TheTableFitsUnderTheMessageAtEverySize) {
  // Each frame size with the smallest text scale accepted there; small frames may shrink the text
  // further.
  const std::pair<const char*, float> sizes[] = {
      {"240x200", 0.25f}, {"600x312", 0.35f}, {"1024x768", 0.6f}, {"1200x900", 0.6f}};
  for (const auto& [size, smallest] : sizes) {
    SCOPED_TRACE(size);
    Control(options.txtRes).Caption = size;
    // Called directly because the way through the menus starts with Escape, which would close the
    // table.
    cVidOptOK_Click();
    headless::AdvanceTime(100);
    const ScreenRect& panel = Rect(resultsTable.Panel);
    EXPECT_GE(panel.X, 0);
    EXPECT_LT(panel.X + panel.Width, render.frameWidth);
    EXPECT_GE(panel.Y, 0);
    // The panel's top edge against the message's Y, as Y grows upwards.
    EXPECT_LT(panel.Y + panel.Height, HudText(hud.hudResult).Y) << "under the finishing message";
    EXPECT_NEAR(panel.X + panel.Width / 2, render.frameWidth / 2, 1) << "centred";
    const Label& first = HudText(resultsTable.Rows.at(1)[1]);
    // The small allowance is for float rounding when the scale sits exactly on the limit.
    EXPECT_GE(first.Scale, smallest - 1e-6f);
    for (const auto& cells : resultsTable.Rows) {
      for (int16_t cell : cells) {
        const Label& l = HudText(cell);
        EXPECT_GT(l.Y, panel.Y);
        EXPECT_LT(l.Y, panel.Y + panel.Height);
      }
    }
  }
}

}  // namespace
}  // namespace torvane::test
