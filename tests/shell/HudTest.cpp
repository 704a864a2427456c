/*
 * Checks where the HUD's labels stand, how they look and what they say as a race goes on. Most
 * tests set the race state by hand, such as the game time or the fields of the car the camera
 * follows, call UpdateHud and read the label back. The fields of hud, console and trackMap hold
 * indices, which HudText turns into the live label, so a reference taken once shows later updates.
 * The tests of the frame rate and of the missed checkpoint start a race and let the timers run
 * with AdvanceTime instead.
 */
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"
#include "shell/Faults.h"
#include "shell/TrackMap.h"
#include "webcam/WebcamState.h"

namespace torvane::test {

// The expected position of one label. X is the point the text is aligned to: its left end, its
// right end or its middle. Y counts up from the bottom of the frame. The label is a pointer to the
// field holding the index, read when the check runs.
struct Place {
  const char* name;
  int16_t* label;
  int x, y;
};

// Uses EXPECT and not ASSERT, so one run names every label that is out of place.
void ExpectPlaces(const std::vector<Place>& places) {
  for (const Place& p : places) {
    EXPECT_EQ(HudText(*p.label).X, p.x) << p.name;
    EXPECT_EQ(HudText(*p.label).Y, p.y) << p.name;
  }
}

TEST_F(GameTest, HudElementsAt600x312) {
  // Right-aligned labels stand at 599, the last column of a frame 600 wide, and centred ones at
  // 300. The speed stands further left, at 565, to leave room for its unit.
  ExpectPlaces({{"speed", &hud.hudSpeed, 565, 13},        {"unit", &hud.hudSpeedUnit, 599, 18},
                {"gear", &hud.hudGear, 599, 1},           {"rank", &hud.hudRank, 599, 281},
                {"laps", &hud.hudLaps, 599, 262},         {"fps", &hud.hudFps, 1, 292},
                {"countdown", &hud.hudCountdown, 300, 136}, {"result", &hud.hudResult, 300, 136},
                {"pause", &hud.hudPause, 300, 234},       {"console", &console.hudConsole, 1, 272},
                {"debug", &console.hudDebug, 599, 115},       {"title", &hud.hudTrackTitle, 1, 15},
                {"gap ahead", &trackMap.hudGapAhead, 599, 202}, {"gap behind", &trackMap.hudGapBehind, 599, 187},
                {"lap time", &hud.hudLapTime, 599, 247},  {"best lap", &hud.hudBestLap, 599, 232}});
  // Just the height is fixed here. The X of "Giri" depends on how wide the laps counter is, which
  // SpeedGearRankAndLaps measures.
  EXPECT_EQ(HudText(hud.hudLapsCaption).Y, 264);
  EXPECT_EQ(scene.labelPics.at(size_t(webcam.driverPicture)).X, 5);
  // The picture is 70 high, so from 222 it reaches up to 291, just under the fps line at 292.
  EXPECT_EQ(scene.labelPics.at(size_t(webcam.driverPicture)).Y, 222);
  EXPECT_EQ(scene.screenRects.at(size_t(hud.hudDamageBar)).X, 0);
  EXPECT_EQ(scene.screenRects.at(size_t(hud.hudDamageBar)).Y, 3);
}

TEST_F(GameTest, HudElementsLookAsCreated) {
  // How a label should be before a race has changed it. Align is 0 for left, 1 for right and 2 for
  // centred.
  struct Look {
    int16_t* label;
    const char* text;
    int align;
    float scale;
    int tab;
    uint8_t r, g, b;
    bool visible;
  };
  // The countdown is created visible but empty, while the result is created hidden. The
  // diagnostics label alone has tab stops of 3 instead of 4.
  const Look looks[] = {{&hud.hudSpeedUnit, "Km/h", 1, 0.4f, 4, 255, 255, 255, true},
                        {&hud.hudSpeed, "0", 1, 0.9f, 4, 255, 255, 255, true},
                        {&hud.hudGear, "N", 1, 0.4f, 4, 255, 255, 255, true},
                        {&hud.hudRank, "0/0", 1, 0.9f, 4, 255, 255, 255, true},
                        {&hud.hudResult, "", 2, 1.0f, 4, 255, 255, 255, false},
                        {&hud.hudLapsCaption, "Giri", 1, 0.4f, 4, 255, 255, 255, true},
                        {&hud.hudLaps, "0/0", 1, 0.7f, 4, 255, 255, 255, true},
                        {&hud.hudFps, "0 fps", 0, 0.6f, 4, 200, 0, 0, true},
                        {&hud.hudCountdown, "", 2, 2.0f, 4, 255, 255, 255, true},
                        {&hud.hudTrackTitle, "", 0, 0.5f, 4, 255, 255, 255, false},
                        {&console.hudConsole, "\\", 0, 0.5f, 4, 255, 255, 255, false},
                        {&hud.hudPause, "PAUSA", 2, 0.5f, 4, 255, 0, 0, false},
                        {&console.hudDebug, "", 1, 0.5f, 3, 255, 255, 255, false},
                        {&hud.hudLapTime, "Giro 0:00.00", 1, 0.4f, 4, 255, 255, 255, false},
                        {&hud.hudBestLap, "Migliore 0:00.00", 1, 0.4f, 4, 255, 255, 255, false}};
  for (const Look& l : looks) {
    const Label& label = HudText(*l.label);
    SCOPED_TRACE(l.text);
    // The title's text and visibility may already have changed, so just those two are left out;
    // its alignment, scale and colour are still checked below.
    if (*l.label != hud.hudTrackTitle) {  // the music may have started
      EXPECT_EQ(label.Text, l.text);
      EXPECT_EQ(bool(label.Visible), l.visible);
    }
    EXPECT_EQ(label.Align, l.align);
    EXPECT_FLOAT_EQ(label.Scale, l.scale);
    EXPECT_EQ(label.TabWidth, l.tab);
    EXPECT_EQ(label.Red, l.r);
    EXPECT_EQ(label.Green, l.g);
    EXPECT_EQ(label.Blue, l.b);
  }
  const LabelPic& picture = scene.labelPics.at(size_t(webcam.driverPicture));
  EXPECT_EQ(picture.Header.bmWidth, 70);
  EXPECT_EQ(picture.Header.bmHeight, 70);
  const ScreenRect& bar = scene.screenRects.at(size_t(hud.hudDamageBar));
  // The width as created, 15, is also the narrowest the bar gets, as DamageBarTable shows.
  EXPECT_EQ(bar.Width, 15);
  EXPECT_EQ(bar.Height, 8);
  EXPECT_FALSE(bar.Visible);
}

TEST_F(GameTest, HudFollowsAnotherResolution) {
  // Goes through the menu as a player would, so the buttons leading to the video options are
  // covered as well as the resize itself.
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  Control(options.txtRes).Caption = "1024x768";
  headless::Click(options.cVidOptOK);
  // If the size was not taken, the positions below would all fail for one reason, so the test
  // stops here.
  ASSERT_EQ(render.frameWidth, 1024);
  // What hangs from the top keeps its distance from it: the rank is 31 below in both sizes, 312 -
  // 281 and 768 - 737. The speed, unit and gear keep their height above the bottom, and the pause
  // label stays at three quarters of the height, 234 of 312 and 576 of 768.
  ExpectPlaces({{"speed", &hud.hudSpeed, 989, 13},         {"unit", &hud.hudSpeedUnit, 1023, 18},
                {"gear", &hud.hudGear, 1023, 1},           {"rank", &hud.hudRank, 1023, 737},
                {"laps", &hud.hudLaps, 1023, 718},         {"fps", &hud.hudFps, 1, 748},
                {"countdown", &hud.hudCountdown, 512, 364}, {"result", &hud.hudResult, 512, 364},
                {"pause", &hud.hudPause, 512, 576},        {"console", &console.hudConsole, 1, 728},
                {"debug", &console.hudDebug, 1023, 571},       {"caption", &hud.hudLapsCaption, 984, 720},
                {"title", &hud.hudTrackTitle, 1, 15},      {"lap time", &hud.hudLapTime, 1023, 703},
                {"best lap", &hud.hudBestLap, 1023, 688}, {"gap ahead", &trackMap.hudGapAhead, 1023, 658},
                {"gap behind", &trackMap.hudGapBehind, 1023, 643}});
  // Again 90 below the top, as 222 is in a frame 312 high.
  EXPECT_EQ(scene.labelPics.at(size_t(webcam.driverPicture)).Y, 678);
}

TEST_F(GameTest, PauseLabelHeightRoundsHalfToEven) {
  // Three quarters of 202 is 151.5 and of 206 is 154.5. Both heights are needed: rounding halves
  // up would give 155 for the second, and cutting them off would give 151 for the first.
  Control(options.txtRes).Caption = "640x202";  // 151.5 -> 152
  cVidOptOK_Click();
  EXPECT_EQ(HudText(hud.hudPause).Y, 152);
  Control(options.txtRes).Caption = "640x206";  // 154.5 -> 154
  cVidOptOK_Click();
  EXPECT_EQ(HudText(hud.hudPause).Y, 154);
}

TEST_F(GameTest, CountdownBoundaries) {
  // The first and last millisecond of each step, so a boundary off by one shows up.
  const std::pair<int32_t, const char*> cases[] = {{0, "3"},    {999, "3"},    {1000, "2"},  {1999, "2"},
                                                   {2000, "1"}, {2999, "1"},   {3000, "Via!"}, {3999, "Via!"}};
  for (const auto& [time, text] : cases) {
    race.gameTime = time;
    UpdateHud();
    EXPECT_EQ(HudText(hud.hudCountdown).Text, text) << time;
    EXPECT_TRUE(HudText(hud.hudCountdown).Visible) << time;
  }
  race.gameTime = 4000;
  UpdateHud();
  EXPECT_FALSE(HudText(hud.hudCountdown).Visible);
  // Turning the time back does not bring the label back: the update hides it but leaves showing it
  // to others.
  race.gameTime = 0;
  UpdateHud();
  EXPECT_FALSE(HudText(hud.hudCountdown).Visible) << "never shown again by the update";
}

TEST_F(GameTest, FrameRateColourThreshold) {
  // 17 and 18 are the two sides of the threshold: up to 17 the label is red, from 18 it is green.
  const std::pair<int32_t, bool> cases[] = {{0, true}, {17, true}, {18, false}, {20, false}, {25, false}};
  for (const auto& [fps, red] : cases) {
    // The measured value is set directly, so this tests the label alone; how the rate is measured
    // is tested further down.
    shell.fpsShown = fps;
    UpdateFpsLabel();
    const Label& label = HudText(hud.hudFps);
    EXPECT_EQ(label.Text, std::to_string(fps) + " fps");
    EXPECT_EQ(label.Red, red ? 200 : 0) << fps;
    EXPECT_EQ(label.Green, red ? 0 : 200) << fps;
    EXPECT_EQ(label.Blue, 0);
  }
}

TEST_F(GameTest, DamageBarTable) {
  struct Case {
    float damage;
    uint8_t r, g, b;
    int width;
  };
  // The width falls evenly from 599 at no damage to 15 at damage 5, which is 116.8 a point: damage
  // 3 gives 599 - 350.4 = 248.6, drawn as 249. Damage 7 stays at 15 instead of shrinking further.
  // The colour is yellow from 2 and red from 4.
  const Case cases[] = {{0, 0, 180, 0, 599},   {1, 0, 180, 0, 482},   {2, 230, 230, 0, 365}, {3, 230, 230, 0, 249},
                        {4, 180, 0, 0, 132},   {5, 180, 0, 0, 15},    {7, 180, 0, 0, 15},    {2.5f, 230, 230, 0, 307}};
  ScreenRect& bar = scene.screenRects.at(size_t(hud.hudDamageBar));
  // The bar is created hidden, and the update skips a hidden bar, so it has to be shown first.
  bar.Visible = 1;
  for (const Case& c : cases) {
    race.players.at(size_t(race.cameraTarget)).Damage = c.damage;
    UpdateHud();
    EXPECT_EQ(bar.Red, c.r) << c.damage;
    EXPECT_EQ(bar.Green, c.g) << c.damage;
    EXPECT_EQ(bar.Blue, c.b) << c.damage;
    EXPECT_EQ(bar.Width, c.width) << c.damage;
  }
  // The last row left the bar yellow, with red at 230. No damage would make it green with red at
  // 0, so a red still at 230 proves that the bar was not touched.
  bar.Visible = 0;
  race.players.at(size_t(race.cameraTarget)).Damage = 0;
  UpdateHud();
  EXPECT_EQ(bar.Red, 230) << "a hidden bar is left alone";
}

TEST_F(GameTest, MusicTitleFadesInStaysAndFadesOut) {
  Label& title = HudText(hud.hudTrackTitle);
  // Milliseconds since the title started: 1500 to fade in, 2000 at full strength and 1500 to fade
  // out. At 4250 there are 750 left of the last 1500, hence 0.5.
  const std::pair<int32_t, float> cases[] = {{0, 0},        {750, 0.5f},  {1499, 1499 / 1500.0f}, {1500, 1},
                                             {3499, 1},     {3500, 1},    {4250, 0.5f},           {4999, 1 / 1500.0f}};
  for (const auto& [e, opacity] : cases) {
    title.Visible = 1;
    // Starting at 10000 and not at 0 makes sure the fade goes by the time elapsed and not by the
    // game time itself.
    hud.trackStartTime = 10000;
    race.gameTime = 10000 + e;
    UpdateHud();
    EXPECT_TRUE(title.Visible) << e;
    EXPECT_NEAR(title.Opacity, opacity, 1e-6) << e;
  }
  // 5000 after the start the fade is over and the label is hidden, not just drawn at zero opacity.
  race.gameTime = 15000;
  UpdateHud();
  EXPECT_FALSE(title.Visible);
}

TEST_F(GameTest, SpeedGearRankAndLaps) {
  Player& p = race.players.at(size_t(race.cameraTarget));
  // The figure is the speed times 36, rounded down before the sign is dropped. So -0.51 gives
  // -18.36, then -19, shown as 19, while 2.99 gives 107.64, shown as 107.
  const std::pair<float, const char*> speeds[] = {{-0.5f, "18"}, {0, "0"}, {1, "36"}, {-0.51f, "19"}, {2.99f, "107"}};
  for (const auto& [speed, text] : speeds) {
    p.Speed = speed;
    UpdateHud();
    EXPECT_EQ(HudText(hud.hudSpeed).Text, text) << speed;
    EXPECT_EQ(HudText(hud.hudGear).Text, GearLetter(speed));
  }
  p.Rank = 2;
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudRank).Text, "2/" + std::to_string(race.playerCount));
  // The counter shows the lap being driven and not the laps completed, so 0 completed reads as 1.
  p.Laps = 0;
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudLaps).Text, "1/5");
  const int16_t narrow = HudText(hud.hudLapsCaption).X;
  // The caption ends 6 pixels left of the counter. Scale 0.7 and tab 4 are those of the laps label
  // and have to follow it if it changes.
  EXPECT_EQ(narrow, 600 - MeasureText(0.7f, "1/5", 4) - 6);
  p.Laps = 9;
  // Both numbers get a second digit, so the counter grows to the left and must push the caption
  // along with it.
  settings.lapCount = 15;
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudLaps).Text, "10/15");
  EXPECT_EQ(HudText(hud.hudLapsCaption).X, 600 - MeasureText(0.7f, "10/15", 4) - 6);
  EXPECT_LT(HudText(hud.hudLapsCaption).X, narrow);
  race.raceOver = true;
  // Without the stop at the finish this would read "4/15".
  p.Laps = 3;
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudLaps).Text, "10/15") << "no laps update after the finish";
}

// After the finish the autopilot laps on among cars still racing: the place shown stays the one
// announced, "Sei arrivato 4°" beside "4/6", not the live ranking of those laps.
TEST_F(GameTest, TheFinishedCarShowsItsFinishingPlace) {
  Player& p = race.players.at(size_t(race.cameraTarget));
  p.Rank = 4;
  // A FinishTime of -1 means the car is still racing, as set further down; with a time in it,
  // FinishRank is shown in place of Rank.
  p.FinishTime = 60000, p.FinishRank = 4;
  p.Rank = 1;  // the autopilot has since gone by the cars still racing
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudRank).Text, "4/" + std::to_string(race.playerCount));
  p.FinishTime = -1;  // still racing: the live ranking
  UpdateHud();
  EXPECT_EQ(HudText(hud.hudRank).Text, "1/" + std::to_string(race.playerCount));
}

TEST_F(GameTest, RaceTimesReadMinutesSecondsAndHundredths) {
  // Hundredths are cut and not rounded, so 31429 still reads 31.42 and 59999 does not turn into a
  // minute. Seconds are padded to two digits but minutes are not, and minutes run on past 60
  // without hours. A negative time reads as zero.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0:00.00"},         {9, "0:00.00"},          {31420, "0:31.42"},    {31429, "0:31.42"},
      {59999, "0:59.99"},     {60000, "1:00.00"},      {605010, "10:05.01"},  {-5, "0:00.00"},
      {INT32_MAX, "35791:23.64"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(RaceTimeText(ms), text) << ms;
}

TEST_F(GameTest, LapClockOfTheFollowedCarOnceTheCountdownIsGone) {
  Player& p = race.players.at(size_t(race.cameraTarget));
  const Label &lap = HudText(hud.hudLapTime), &best = HudText(hud.hudBestLap);
  race.gameTime = 3500;
  UpdateHud();
  EXPECT_FALSE(lap.Visible) << "the countdown still shows \"Via!\" there";
  race.gameTime = 4000;
  // The clock is the game time less the start of the lap, 4000 - 3000, so one second.
  p.LapStart = 3000;
  UpdateHud();
  EXPECT_TRUE(lap.Visible);
  EXPECT_EQ(lap.Text, "Giro 0:01.00");
  EXPECT_FALSE(best.Visible) << "no best lap before the first lap";
  // One lap of 30870 that began at 3000 ends at 33870, where the next begins. At 65290 that lap
  // has run for 31420, shown as 0:31.42.
  p.Laps = 1, p.BestLap = 30870, p.LapStart = 33870;
  race.gameTime = 65290;
  UpdateHud();
  EXPECT_EQ(lap.Text, "Giro 0:31.42");
  EXPECT_TRUE(best.Visible);
  EXPECT_EQ(best.Text, "Migliore 0:30.87");
  // Moves the camera to the next car, wrapping at the last. The times must be read from the car
  // followed now, and that one has no best lap.
  race.cameraTarget = int16_t((race.cameraTarget + 1) % race.playerCount);
  UpdateHud();
  EXPECT_FALSE(best.Visible) << "the next car has no lap yet";
  race.raceOver = true;
  // Hidden by hand, as at a finish. With raceOver set, the update must not show it again.
  scene.labels.at(size_t(hud.hudLapTime)).Visible = 0;
  UpdateHud();
  EXPECT_FALSE(lap.Visible) << "hidden with the laps counter at the finish";
}

TEST_F(GameTest, DiagnosticsLine) {
  // The line is hidden by default, so it is shown here before the update fills it.
  HudText(console.hudDebug).Visible = 1;
  UpdateHud();
  // The tab lines the values up in a column, and the lines are parted by a carriage return and a
  // line feed. The particle count is read from the race because it is not fixed.
  const std::string head = "Particles:\t" + std::to_string(race.particleCount) + "\r\nRender int:\t50\r\nFaults:\t";
  const std::string quality = "\r\nQualità:\t0/6";
  EXPECT_EQ(HudText(console.hudDebug).Text, head + "0" + quality);
  // Guarded catches the exception and adds to the fault count. Three failures under the same name
  // count as three and are not merged into one.
  for (int i = 0; i < 3; ++i) Guarded("a step", [] { throw std::out_of_range("none such"); });
  UpdateHud();
  EXPECT_EQ(HudText(console.hudDebug).Text, head + "3" + quality);
}

// The frames counted before the menu stopped the render clock belong to no measurement after it.
TEST_F(GameTest, TheFrameRateRightAfterTheMenuIsTheRealOne) {
  StartRace();
  // 2230 is not a whole number of half seconds, so the menu opens in the middle of a measurement,
  // 230 ms in, with frames already counted.
  headless::AdvanceTime(2230);
  headless::TapKey(keyEscape);
  // Five seconds without a frame. If they fell into the measurement left open, the rate after the
  // menu would come out far too low.
  headless::AdvanceTime(5000);
  headless::Click(menu.cSTART);
  // Looks after every frame for 1500 ms, long enough for several half-second measurements, so a
  // single wrong reading cannot slip by.
  for (int tick = 0; tick < 30; ++tick) {
    headless::AdvanceTime(50);
    EXPECT_EQ(HudText(hud.hudFps).Text, "20 fps") << tick * 50 + 50 << " ms after the menu";
  }
}

TEST_F(GameTest, FrameRateIsMeasuredEveryHalfSecond) {
  StartRace();
  // A frame every 50 ms makes 10 in half a second, which is 20 fps. That is above the threshold,
  // so the label is green.
  headless::AdvanceTime(2000);
  EXPECT_EQ(HudText(hud.hudFps).Text, "20 fps");
  EXPECT_EQ(HudText(hud.hudFps).Green, 200);
}

// A car that has left its next checkpoint behind it for two seconds is told so under its place,
// until it goes back and passes that checkpoint.
TEST_F(GameTest, AMissedCheckpointIsSaidAfterTwoSecondsUntilPassed) {
  StartRace();
  // Lets the countdown run out, since the race proper begins at 4000.
  headless::AdvanceTime(4000);
  Player& user = race.players.at(size_t(race.userPlayer));
  // The other cars are moved far off so that none can run into the user's car while it is being
  // placed by hand.
  for (int16_t i = 0; i < race.playerCount; ++i)
    if (i != race.userPlayer) scene.objects.at(size_t(race.players[size_t(i)].CarObj)).X += 1e5f;
  Obj& car = scene.objects.at(size_t(user.CarObj));
  const int16_t missed = user.NextCheckpoint;
  const Sfere& behind = race.checkpoints.at(size_t(missed));
  const Sfere& beyond = race.checkpoints.at(size_t(missed + 1));
  car.X = beyond.X, car.Z = beyond.Z;  // past it, outside its circle, driving on
  // Points the car along the line from the missed checkpoint to the next one, so that the missed
  // one lies straight behind it.
  car.Yaw = float(-std::atan2(beyond.X - behind.X, beyond.Z - behind.Z));
  // At rest the car stays where it is put, and the time passing is the one thing that changes.
  user.Speed = 0;
  const Label& notice = HudText(hud.hudMissed);
  // 1500 and then 1000 more make 2500, so the two checks fall on either side of the two seconds.
  headless::AdvanceTime(1500);
  EXPECT_FALSE(notice.Visible) << "said before two seconds";
  headless::AdvanceTime(1000);
  EXPECT_TRUE(notice.Visible);
  EXPECT_EQ(notice.Text, "Checkpoint mancato");
  car.Yaw = float(car.Yaw + 3.141592f);  // turned round to go back: still not passed
  headless::AdvanceTime(500);
  EXPECT_TRUE(notice.Visible);
  // Putting the car on the centre of the checkpoint counts as passing it: the next checkpoint
  // moves on and the notice goes.
  car.X = behind.X, car.Z = behind.Z;
  headless::AdvanceTime(200);
  EXPECT_GT(user.NextCheckpoint, missed);
  EXPECT_FALSE(notice.Visible) << "still said once passed";
}

}  // namespace torvane::test
