/*
 * Checks what the options panels accept, what they refuse with a warning, and what an accepted
 * value changes at once. The tests write texts into the controls, run the OK handler or click, and
 * then compare the settings, the render timer, the frame size and the window with the expected
 * values. Warnings and drawn frames are read from the record that the headless backend keeps,
 * which Warning() empties as it reads. The tables are walked in one running game, so an accepted
 * row leaves its value in place for the rows after it.
 */
#include "GameFixture.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

// The helpers turn a confirmation into one string, the warning text or an empty string when the
// values were accepted, so that a table can hold both outcomes.
class OptionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    headless::recorded.messages.clear();
  }
  // The warning the last confirmation showed, empty when none.
  std::string Warning() {
    if (headless::recorded.messages.empty()) return "";
    // Icon and title are the same for the warnings read here, so they are checked in this one
    // place and the callers compare only the text.
    EXPECT_EQ(headless::recorded.messages.back().Icon, iconWarning);
    EXPECT_EQ(headless::recorded.messages.back().Title, "Torvane");
    std::string text = headless::recorded.messages.back().Text;
    // Emptied once read, so a warning is reported once and cannot be mistaken for the answer to
    // the next confirmation.
    headless::recorded.messages.clear();
    return text;
  }
  std::string ConfirmVideo(const std::string& rate, const std::string& resolution) {
    Control(options.txtFreq).Caption = rate;
    Control(options.txtRes).Caption = resolution;
    // An accepted confirmation hides the panel, so it is shown again here; otherwise a later check
    // of its visibility would prove nothing.
    Control(options.panelVidOpt).Visible = true;
    cVidOptOK_Click();
    return Warning();
  }
};

TEST(ParsePlainDecimalTest, PlainDecimalNumbers) {
  // Comma and point both serve as the decimal sign, blanks around the number are ignored, and a
  // digit may be left out on one side of the sign: ".5" and "5." are both numbers.
  const std::pair<const char*, double> numbers[] = {{"5", 5},     {" 7 ", 7},   {"-3", -3},   {"+4", 4},  {"2,5", 2.5},
                                                    {"2.5", 2.5}, {".5", 0.5},  {"5.", 5},    {"007", 7}, {"0,02", 0.02}};
  for (const auto& [text, value] : numbers) {
    double v = 0;
    EXPECT_TRUE(ParsePlainDecimal(text, v)) << text;
    EXPECT_DOUBLE_EQ(v, value) << text;
  }
  // Refused although some C++ parsers would take them or their beginning: exponents, hexadecimal,
  // and digits followed by other characters such as "5a". Two decimal signs are refused even when
  // they differ, as in "1,2.3".
  for (const char* text : {"", " ", "abc", "1e3", "1.2.3", "1,2.3", "--1", "+", ".", "1 2", "0x10", "5a", "a5", "1_0"}) {
    double v = 0;
    EXPECT_FALSE(ParsePlainDecimal(text, v)) << text;
  }
}

TEST_F(OptionsTest, LapsValidation) {
  // "0,9" shows that the range is checked before rounding: rounded first it would be 1 and pass.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Il numero di giri deve essere un numero"},        {"abc", "Il numero di giri deve essere un numero"},
      {"0", "Il numero di giri deve essere compreso tra 1 e 99"}, {"100", "Il numero di giri deve essere compreso tra 1 e 99"},
      {"-3", "Il numero di giri deve essere compreso tra 1 e 99"}, {"0,9", "Il numero di giri deve essere compreso tra 1 e 99"}};
  for (const auto& [text, warning] : cases) {
    Control(options.txtLap).Caption = text;
    Control(options.panelGameOpt).Visible = true;
    cGameOptOK_Click();
    EXPECT_EQ(Warning(), warning) << text;
    // The game starts with 5 laps, and a refused text must not touch that.
    EXPECT_EQ(settings.lapCount, 5) << text;
    EXPECT_TRUE(Control(options.panelGameOpt).Visible) << text;
  }
  // A half goes to the even neighbour: 2,5 gives 2 while 3.5 gives 4.
  const std::pair<const char*, int> accepted[] = {{"1", 1}, {"99", 99}, {" 12 ", 12}, {"2,5", 2}, {"3.5", 4}};
  for (const auto& [text, laps] : accepted) {
    Control(options.txtLap).Caption = text;
    Control(options.panelGameOpt).Visible = true;
    cGameOptOK_Click();
    EXPECT_EQ(Warning(), "") << text;
    EXPECT_EQ(settings.lapCount, laps) << text;
    EXPECT_FALSE(Control(options.panelGameOpt).Visible) << text;
  }
}

TEST_F(OptionsTest, FrameRateValidation) {
  const std::pair<const char*, const char*> refused[] = {
      {"", "La frequenza di aggiornamento deve essere un numero"},
      {"abc", "La frequenza di aggiornamento deve essere un numero"},
      {"4", "La frequenza di aggiornamento deve essere compresa tra 5 e 30 fps"},
      {"31", "La frequenza di aggiornamento deve essere compresa tra 5 e 30 fps"}};
  for (const auto& [rate, warning] : refused) {
    EXPECT_EQ(ConfirmVideo(rate, "600x312"), warning) << rate;
    EXPECT_EQ(settings.frameRate, 20);
    // The interval is in milliseconds, 1000 / 20 = 50, and stays that of the old rate.
    EXPECT_EQ(shell.RenderT.interval, 50);
    EXPECT_TRUE(Control(options.panelVidOpt).Visible);
  }
  // 1000 divided by the rate, with the fraction dropped: 1000 / 7 is 142.86 and gives 142, 1000 /
  // 30 gives 33. The limits 5 and 30 are themselves accepted.
  const std::pair<const char*, int> intervals[] = {{"5", 200}, {"20", 50}, {"30", 33}, {"7", 142}};
  for (const auto& [rate, interval] : intervals) {
    EXPECT_EQ(ConfirmVideo(rate, "600x312"), "") << rate;
    EXPECT_EQ(shell.RenderT.interval, interval) << rate;
    EXPECT_FALSE(Control(options.panelVidOpt).Visible);
  }
}

TEST_F(OptionsTest, ResolutionValidation) {
  // The separator is a small x only, but blanks around the numbers are allowed. A text without an
  // x gets the format warning, while one with an x and a missing or unreadable term gets the one
  // about numbers. The limits 240, 1200, 200 and 900 are included, so one pixel beyond each is
  // tried where it is not exceeded by more.
  const std::pair<const char*, const char*> cases[] = {
      {"320x240", ""},
      {"640x480", ""},
      {"600x312", ""},
      {"800x600", ""},
      {"1024x768", ""},
      {"240x200", ""},
      {"1200x900", ""},
      {"239x200", "La risoluzione orizzontale deve essere compresa tra 240 e 1200"},
      {"1280x720", "La risoluzione orizzontale deve essere compresa tra 240 e 1200"},
      {"240x199", "La risoluzione verticale deve essere compresa tra 200 e 900"},
      {"800x901", "La risoluzione verticale deve essere compresa tra 200 e 900"},
      {"640X480", "La risoluzione deve essere nel formato WxH"},
      {"640*480", "La risoluzione deve essere nel formato WxH"},
      {"", "La risoluzione deve essere nel formato WxH"},
      {"x480", "I termini della risoluzione devono essere numeri"},
      {"640x", "I termini della risoluzione devono essere numeri"},
      {"axb", "I termini della risoluzione devono essere numeri"},
      {"640x480x2", "I termini della risoluzione devono essere numeri"},
      {" 800 x 600 ", ""},
  };
  for (const auto& [text, warning] : cases) {
    // Read anew for each row, because the accepted rows change the size; a refused one must keep
    // the size of the last accepted.
    const int32_t w = render.frameWidth, h = render.frameHeight;
    EXPECT_EQ(ConfirmVideo("20", text), warning) << text;
    if (*warning) {
      EXPECT_EQ(render.frameWidth, w) << text;
      EXPECT_EQ(render.frameHeight, h) << text;
      EXPECT_TRUE(Control(options.panelVidOpt).Visible) << text;
    }
  }
  for (const char* text : {"320x240", "1024x768", "240x200", "1200x900"}) {
    ConfirmVideo("20", text);
    const std::string shown = std::to_string(render.frameWidth) + "x" + std::to_string(render.frameHeight);
    EXPECT_EQ(shown, text);
    // The window is measured in units of 15 to the pixel, so a width of 320 is 4800.
    EXPECT_EQ(Control(shell.Form1).Width, render.frameWidth * 15);
    EXPECT_EQ(Control(shell.Form1).Height, render.frameHeight * 15);
    EXPECT_EQ(shell.viewWidth, render.frameWidth);
    // Half of the shorter side: 1024x768 gives 384, and 240x200 gives 100.
    EXPECT_EQ(camera.MinZoom, float(std::min(render.frameWidth / 2, render.frameHeight / 2)));
  }
}

TEST_F(OptionsTest, ValidFrameRateStaysWhenTheResolutionIsRefused) {
  // The rate is applied before the resolution is looked at, so one confirmation can take the first
  // and refuse the second: 10 fps holds, with 1000 / 10 = 100 ms.
  EXPECT_EQ(ConfirmVideo("10", "1280x720"), "La risoluzione orizzontale deve essere compresa tra 240 e 1200");
  EXPECT_EQ(settings.frameRate, 10);
  EXPECT_EQ(shell.RenderT.interval, 100);
}

TEST_F(OptionsTest, UnchangedResolutionRebuildsNothing) {
  StartRace();
  headless::AdvanceTime(200);
  // Back to the menu, so that no race frame is drawn between reading the counts and comparing
  // them.
  headless::TapKey(keyEscape);
  // The address of the pixels is kept, since allocating the buffer again could leave its size the
  // same and still lose the picture.
  const auto* buffer = render.frameBuffer.Bits.get();
  const int64_t frames = headless::recorded.lastFrame.Count;
  const int64_t clears = headless::recorded.clearCount;
  EXPECT_EQ(ConfirmVideo("20", "600x312"), "");
  EXPECT_EQ(render.frameBuffer.Bits.get(), buffer);
  EXPECT_EQ(headless::recorded.lastFrame.Count, frames);
  EXPECT_EQ(headless::recorded.clearCount, clears);
}

TEST_F(OptionsTest, ResolutionChangeBeforeTheFirstStartRendersNothing) {
  EXPECT_EQ(ConfirmVideo("20", "800x600"), "");
  EXPECT_EQ(render.frameWidth, 800);
  EXPECT_EQ(headless::recorded.lastFrame.Count, 0);
  // This text is placed from the right edge, at width minus one, so it has to move with the
  // resolution even when nothing is drawn.
  EXPECT_EQ(HudText(hud.hudRank).X, 799);
}

TEST_F(OptionsTest, ResolutionChangeAfterTheStartRendersOneFrameAndTheMenu) {
  StartRace();
  headless::AdvanceTime(200);
  headless::TapKey(keyEscape);
  const int64_t frames = headless::recorded.lastFrame.Count;
  const int64_t clears = headless::recorded.clearCount;
  EXPECT_EQ(ConfirmVideo("20", "800x600"), "");
  // Exactly one more frame, although the race is suspended: it gives the menu a background in the
  // new size.
  EXPECT_EQ(headless::recorded.lastFrame.Count, frames + 1);
  EXPECT_EQ(headless::recorded.lastFrame.Width, 800);
  EXPECT_EQ(headless::recorded.clearCount, clears + 1);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

TEST_F(OptionsTest, FullScreenStretchesAndUntickingGivesBackTheExactWindow) {
  // A screen larger than the frame and of the same 4:3 shape only nearly (1280x1024 is 5:4), so
  // both directions of the stretch are seen on their own.
  headless::SetScreenSize(1280, 1024);
  Control(options.chkFS).Checked = true;
  EXPECT_EQ(ConfirmVideo("20", "640x480"), "");
  EXPECT_TRUE(settings.fullScreen);
  EXPECT_EQ(Control(shell.Form1).State, wsMaximised);
  // The view takes the size of the screen while the frame keeps the chosen resolution: 640 pixels
  // are drawn across 1280.
  EXPECT_EQ(shell.viewWidth, 1280);
  EXPECT_EQ(shell.viewHeight, 1024);
  StartRace();
  headless::AdvanceTime(100);
  EXPECT_EQ(headless::recorded.lastFrame.Width, 640);
  EXPECT_EQ(headless::recorded.lastFrame.DestWidth, 1280);
  EXPECT_EQ(headless::recorded.lastFrame.DestHeight, 1024);
  headless::TapKey(keyEscape);
  // The resolution text is the same as before, so unticking the box alone must bring the window
  // back to 640x480.
  Control(options.chkFS).Checked = false;
  EXPECT_EQ(ConfirmVideo("20", "640x480"), "");
  EXPECT_EQ(Control(shell.Form1).State, wsNormal);
  EXPECT_EQ(Control(shell.Form1).Width, 640 * 15);
  EXPECT_EQ(Control(shell.Form1).Height, 480 * 15);
  EXPECT_EQ(shell.viewWidth, 640);
  EXPECT_EQ(shell.viewHeight, 480);
}

// A new size that fits on the screen brings the window wholly onto it; one that does not fit
// keeps the window's top-left corner, as does a window already wholly on the screen.
TEST_F(OptionsTest, AResizedWindowThatFitsIsMovedOntoTheScreen) {
  headless::SetScreenSize(1024, 768);
  // An axis moves only as far as needed: at 700 a width of 800 would pass the right edge of 1024,
  // so the left becomes 1024 - 800 = 224, and likewise 768 - 600 = 168 for the top. A negative
  // position becomes 0. A window exactly as large as the screen still fits and goes to 0, 0.
  struct Case {
    int32_t Left, Top;  // pixels, before
    const char* Resolution;
    int32_t NewLeft, NewTop;
  } cases[] = {
      {700, 600, "800x600", 224, 168},  {224, 168, "1200x900", 224, 168}, {500, -40, "640x480", 384, 0},
      {-30, 100, "320x240", 0, 100},    {10, 20, "1024x768", 0, 0},       {100, 100, "640x480", 100, 100},
  };
  for (const Case& c : cases) {
    // The resolutions of neighbouring rows differ, so each confirmation does resize; an unchanged
    // one would leave the window alone.
    MoveWindow(shell.Form1, c.Left * 15, c.Top * 15, 400 * 15, 300 * 15);
    EXPECT_EQ(ConfirmVideo("20", c.Resolution), "") << c.Resolution;
    EXPECT_EQ(Control(shell.Form1).Left, c.NewLeft * 15) << c.Left << "," << c.Top << " " << c.Resolution;
    EXPECT_EQ(Control(shell.Form1).Top, c.NewTop * 15) << c.Left << "," << c.Top << " " << c.Resolution;
  }
  // 900 + 640 passes the right edge, yet nothing is moved, because 640x480 is already the
  // resolution of the last row.
  MoveWindow(shell.Form1, 900 * 15, 700 * 15, 640 * 15, 480 * 15);
  EXPECT_EQ(ConfirmVideo("20", "640x480"), "");  // the same size: the window stays where it was put
  EXPECT_EQ(Control(shell.Form1).Left, 900 * 15);
}

TEST_F(OptionsTest, EffectsQualityCycle) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_EQ(Control(options.lblEffQ).Caption, "alta");
  // The cycle starts at "alta", the last step, so the first click wraps to "nessuno".
  const std::pair<float, const char*> steps[] = {{0, "nessuno"}, {0.3f, "bassa"}, {0.5f, "media"}, {1, "alta"}};
  for (const auto& [value, name] : steps) {
    headless::Click(options.lblEffQ);
    EXPECT_FLOAT_EQ(settings.effectsQuality, value);
    EXPECT_EQ(Control(options.lblEffQ).Caption, name);
  }
  // A value between two steps has no name in the cycle; the next click goes to 0 as it does from
  // 1.
  settings.effectsQuality = 0.75f;
  headless::Click(options.lblEffQ);
  EXPECT_EQ(settings.effectsQuality, 0.0f) << "from the one-processor value";
}

TEST_F(OptionsTest, TextureFilterCycleTakesEffectAtOnce) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_EQ(Control(options.lblTxtFilter).Caption, "anisotropico");
  const std::pair<int16_t, const char*> steps[] = {{0, "nessuno"}, {1, "lineare"}, {2, "anisotropico"}};
  for (const auto& [filter, name] : steps) {
    headless::Click(options.lblTxtFilter);
    // Checked without pressing OK: the click itself changes the filter in use.
    EXPECT_EQ(render.TxtFilter, filter);
    EXPECT_EQ(Control(options.lblTxtFilter).Caption, name);
  }
  // A filter outside 0 to 2 goes to 2. 32767 is the largest int16_t, so simply adding one would
  // not fit the type.
  EXPECT_EQ(NextTxtFilter(7), 2);
  EXPECT_EQ(NextTxtFilter(-5), 2);
  EXPECT_EQ(NextTxtFilter(32767), 2);
}

TEST_F(OptionsTest, OpeningTheVideoOptionsShowsTheCurrentValues) {
  // These values are set behind the panel's back; opening it has to read them into the labels and
  // the box.
  settings.TxtFilter = 1;
  settings.effectsQuality = 0.3f;
  settings.webcamEnabled = true;
  Control(options.txtFreq).Caption = "12";
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_EQ(Control(options.lblTxtFilter).Caption, "lineare");
  EXPECT_EQ(Control(options.lblEffQ).Caption, "bassa");
  EXPECT_TRUE(Control(options.chkWebcam).Checked);
  EXPECT_EQ(Control(options.txtFreq).Caption, "12") << "texts keep what they last held";
  // The list keeps this order, which is not sorted by size: 640x480 comes before 600x312.
  EXPECT_EQ(Control(options.txtRes).Items, (std::vector<std::string>{"320x240", "640x480", "600x312", "800x600", "1024x768"}));
}

TEST_F(OptionsTest, WebcamBoxFollowsTheDevices) {
  // The box is disabled, not hidden, when there is no camera, which is also why the keyboard
  // passes over it.
  EXPECT_FALSE(Control(options.chkWebcam).Enabled) << "no capture device in the test backend";
  EXPECT_FALSE(settings.webcamEnabled);
}

}  // namespace torvane::test
