/*
 * Checks the menu window: the look and stacking of its entries, the layout at several window
 * sizes, the flicker of the logo, the way to the panels and the dragging of the window. Widgets
 * are reached by the ids kept in menu, options and controls, and their live state is read after
 * each simulated click, resize or clock step. Positions are in twips, 15 to a pixel, while mouse
 * and view sizes are in pixels, so the tests convert between the two. The flicker counter is
 * shared by the direct ticks and the timer, and tests that depend on it set it to 0 first.
 */
#include "GameFixture.h"
#include "shell/ControlsScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Windows.h"
#include "shell/modWinDrag.h"
#include "sound/Music.h"
#include "webcam/modEffects.h"

namespace torvane::test {

TEST_F(GameTest, MenuEntriesLook) {
  const std::pair<int16_t*, const char*> entries[] = {{&menu.cSTART, "Avvia partita"},
                                                      {&menu.cOPZIONI, "Opzioni"},
                                                      {&menu.cCREDIT, "Crediti"},
                                                      {&menu.cEXIT, "Esci"}};
  // Every entry has a black copy 30 twips, or 2 pixels, to the right and below. A change to the
  // caption or position of an entry has to be made to its shadow as well.
  const std::pair<int16_t*, int16_t*> shadows[] = {{&menu.cSTART, &menu.cSTART2},
                                                   {&menu.cOPZIONI, &menu.cOPZIONI2},
                                                   {&menu.cCREDIT, &menu.cCREDIT2},
                                                   {&menu.cEXIT, &menu.cEXIT2}};
  for (const auto& [entry, caption] : entries) {
    const Widget& e = Control(*entry);
    EXPECT_EQ(e.Caption, caption);
    EXPECT_EQ(e.ForeColor, 224u + 256 * 224 + 65536 * 224);
    EXPECT_TRUE(e.Transparent);
    EXPECT_EQ(e.Font.Size, 18);
    EXPECT_TRUE(e.Font.Bold);
    EXPECT_EQ(e.Alignment, 2);
    EXPECT_EQ(e.Width, 2415);
    EXPECT_EQ(e.Height, *entry == menu.cEXIT ? 375 : 495);
  }
  for (const auto& [entry, shadow] : shadows) {
    EXPECT_EQ(Control(*shadow).Caption, Control(*entry).Caption);
    EXPECT_EQ(Control(*shadow).ForeColor, 0u);
    EXPECT_EQ(Control(*shadow).Left, Control(*entry).Left + 30);
    EXPECT_EQ(Control(*shadow).Top, Control(*entry).Top + 30);
    EXPECT_LT(*shadow, *entry) << "the shadow lies under its entry";
  }
  EXPECT_EQ(Control(menu.cSTART).Top, 1080);
  EXPECT_EQ(Control(menu.cOPZIONI).Top, 1680);
  EXPECT_EQ(Control(menu.cCREDIT).Top, 2280);
}

// Ids grow in the order of creation, and among children of one window the higher id lies on top.
// The panels therefore have to be created after the menu entries they cover, and the webcam panel
// after the options panels.
TEST_F(GameTest, WindowStackingFollowsCreationOrder) {
  const int16_t bottomToTop[] = {menu.imgLogoBG,    menu.imgLogo, menu.cSTART2, menu.cSTART,
                                 menu.panelCredits, options.panelOption,   options.panelVidOpt,   options.panelAudOpt,
                                 options.panelGameOpt,       controls.panelCtrOpt,   options.panelWebcam};
  for (size_t i = 1; i < std::size(bottomToTop); ++i) EXPECT_LT(bottomToTop[i - 1], bottomToTop[i]) << i;
  for (int16_t w : bottomToTop) EXPECT_EQ(Control(w).Parent, shell.Form1);
}

// A client size in pixels; the layout test multiplies it by 15 for twips.
struct Size {
  int w, h;
};

// Moving the window must be enough to lay everything out again. Entries are centred, exit and the
// OK buttons hang 750 above the lower edge, and the panels fill the window. At 600 pixels the
// width is 9000 twips, so an entry starts at (9000 - 2415) / 2 = 3292, the half dropped by integer
// division.
TEST_F(GameTest, LayoutAtSeveralSizes) {
  for (Size s : {Size{600, 312}, Size{800, 600}, Size{1024, 768}, Size{321, 241}, Size{1201, 899}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    MoveWindow(shell.Form1, 0, 0, s.w * 15, s.h * 15);
    const int32_t sw = s.w * 15, sh = s.h * 15;
    EXPECT_EQ(shell.viewWidth, s.w);
    EXPECT_EQ(shell.viewHeight, s.h);
    for (int16_t entry : {menu.cSTART, menu.cOPZIONI, menu.cCREDIT, menu.cEXIT})
      EXPECT_EQ(Control(entry).Left, (sw - 2415) / 2);
    EXPECT_EQ(Control(menu.cEXIT).Top, sh - 750);
    EXPECT_EQ(Control(menu.cEXIT2).Top, sh - 720);
    EXPECT_EQ(Control(menu.cEXIT2).Left, (sw - 2415) / 2 + 30);
    EXPECT_EQ(Control(menu.imgLogo).Left, 120);
    EXPECT_EQ(Control(menu.imgLogo).Top, 120);
    const Widget& bg = Control(menu.imgLogoBG);
    EXPECT_EQ(bg.Left, 0);
    // The logo starts at 120, is 705 high and has 120 below it, so the picture takes what remains
    // under 945.
    EXPECT_EQ(bg.Top, 120 + 705 + 120);
    EXPECT_EQ(bg.Height, sh - 945);
    // The width follows the height at a fixed ratio and is rounded, not cut: a height of 600
    // pixels leaves 8055 twips, and 1.89 * 8055 = 15223.95 gives 15224.
    EXPECT_EQ(bg.Width, CLng(1.89 * (sh - 945)));
    for (int16_t panel :
         {options.panelOption, options.panelGameOpt, options.panelVidOpt, options.panelWebcam, options.panelAudOpt, controls.panelCtrOpt, menu.panelCredits}) {
      EXPECT_EQ(Control(panel).Width, sw) << Control(panel).Name;
      EXPECT_EQ(Control(panel).Height, sh) << Control(panel).Name;
    }
    for (int16_t ok : {options.cOptOK, options.cGameOptOK, options.cVidOptOK, options.cWebcamOK, options.cAudOptOK, controls.cCtrOptOK, menu.cCreditOK}) {
      EXPECT_EQ(Control(ok).Left, (sw - 2415) / 2) << Control(ok).Name;
      EXPECT_EQ(Control(ok).Top, sh - 750) << Control(ok).Name;
    }
    for (int16_t entry : {options.cGameOpt, options.cVidOpt, options.cAudOpt, options.cCtrOpt}) EXPECT_EQ(Control(entry).Left, (sw - 2415) / 2);
    for (int16_t line : menu.lblCredit) EXPECT_EQ(Control(line).Width, sw);
    EXPECT_EQ(Control(options.panelCamInfo).Left, sw - Control(options.panelCamInfo).Width - 120);
  }
}

TEST_F(GameTest, LayoutWaitsWhileMinimised) {
  const int32_t left = Control(menu.cSTART).Left;
  SetWindowState(shell.Form1, wsMinimised);
  Control(shell.Form1).Width = 20000;
  // The handler is called by hand after the width was changed directly. A layout done now would
  // put the entry at (20000 - 2415) / 2 = 8792, so an unchanged Left shows that the minimised
  // state stopped it.
  Form1_Resize();
  EXPECT_EQ(Control(menu.cSTART).Left, left);
}

// Calls the tick directly, without the clock, and records the logo after each call as # for shown
// and . for hidden.
TEST_F(GameTest, LogoFlickerPattern) {
  std::string seen;
  menu.logoFlickerCount = 0;
  Control(menu.imgLogo).Visible = true;
  for (int i = 0; i < 62 + 61; ++i) {
    LogoTick();
    seen += Control(menu.imgLogo).Visible ? '#' : '.';
  }
  // The pieces add up to 62 states. The logo is hidden at count 21, from 28 to 33, and at 37 and
  // 41.
  const std::string first = std::string(21, '#') + "." + std::string(6, '#') + "......" + "###.###." +
                            std::string(19, '#') + "#";  // counts 0..61; 61 keeps the state
  // After 61 the counter goes back to 1 and not to 0, so later rounds are 61 ticks long and lack
  // the first state.
  const std::string cycle = first.substr(1);             // then counts 1..61 over and over
  EXPECT_EQ(seen, first + cycle);
}

TEST_F(GameTest, LogoTimerRunsInTheMenuOnly) {
  menu.logoFlickerCount = 0;
  Control(menu.imgLogo).Visible = true;
  // The timer ticks every 100 ms, so 2100 ms cover counts 0 to 20. The next tick handles count 21,
  // the first hidden one.
  headless::AdvanceTime(2100);
  EXPECT_TRUE(Control(menu.imgLogo).Visible) << "shown for the first 2.1 s";
  headless::AdvanceTime(100);
  EXPECT_FALSE(Control(menu.imgLogo).Visible);
  StartRace();
  const int32_t count = menu.logoFlickerCount;
  headless::AdvanceTime(1000);
  EXPECT_EQ(menu.logoFlickerCount, count);
  // Coming back to the menu continues the flicker where the race interrupted it; the counter moves
  // only with the next tick.
  headless::TapKey(keyEscape);
  EXPECT_EQ(menu.logoFlickerCount, count) << "the counter keeps its value";
  headless::AdvanceTime(100);
  EXPECT_EQ(menu.logoFlickerCount, count + 1);
}

TEST_F(GameTest, CreditsOpenAndClose) {
  headless::Click(menu.cCREDIT);
  EXPECT_TRUE(IsShown(menu.panelCredits));
  EXPECT_EQ(Control(menu.lblCredit[0]).Caption, "Crediti");
  EXPECT_EQ(Control(menu.lblCredit[1]).Caption, "Torvane 2");
  EXPECT_EQ(Control(menu.lblCredit[2]).Caption, "Realizzato da");
  // Only some text is required here, so the wording of this line can change without breaking the
  // test.
  EXPECT_FALSE(Control(menu.lblCredit[3]).Caption.empty());
  headless::Click(menu.cCreditOK);
  EXPECT_FALSE(IsShown(menu.panelCredits));
  EXPECT_TRUE(IsShown(menu.cCREDIT));
}

TEST_F(GameTest, OptionsMenuReachesItsPanels) {
  headless::Click(menu.cOPZIONI);
  ASSERT_TRUE(IsShown(options.panelOption));
  const std::pair<int16_t*, int16_t*> opens[] = {
      {&options.cGameOpt, &options.panelGameOpt}, {&options.cVidOpt, &options.panelVidOpt}, {&options.cAudOpt, &options.panelAudOpt}, {&options.cCtrOpt, &controls.panelCtrOpt}};
  for (const auto& [button, panel] : opens) {
    headless::Click(*button);
    EXPECT_TRUE(IsShown(*panel)) << Control(*panel).Name;
    // The panel is hidden directly rather than through its OK button, which leaves the options
    // menu free for the next click.
    Control(*panel).Visible = false;
  }
  headless::Click(options.cOptOK);
  EXPECT_FALSE(IsShown(options.panelOption));
}

// The drag is measured from the point given with the press, not from where the cursor is when the
// press is handled. The window moves by the full 50 pixels, 750 twips; measured from the cursor it
// would move by only 43. The release reads the cursor once more, which brings the total to 55 and
// 22 pixels.
TEST_F(GameTest, DraggingTheWindowByItsSurface) {
  const int32_t left = Control(shell.Form1).Left, top = Control(shell.Form1).Top;
  const int32_t pressX = left / 15 + 10, pressY = top / 15 + 10;
  headless::SetCursorPos(pressX + 7, pressY + 3);  // the cursor has moved on when the press is handled
  headless::MouseDown(shell.Form1, mbLeft, 10, 10);
  headless::SetCursorPos(pressX + 50, pressY + 20);
  headless::MouseMove(shell.Form1, mbLeft, 60, 30);
  EXPECT_EQ(Control(shell.Form1).Left, left + 50 * 15);
  EXPECT_EQ(Control(shell.Form1).Top, top + 20 * 15);
  headless::SetCursorPos(pressX + 55, pressY + 22);  // a move the window did not report
  headless::MouseUp(shell.Form1, mbLeft, 60, 30);
  EXPECT_EQ(Control(shell.Form1).Left, left + 55 * 15) << "the release puts the window where the cursor ended";
  EXPECT_EQ(Control(shell.Form1).Top, top + 22 * 15);
  headless::SetCursorPos(200, 200);
  headless::MouseMove(shell.Form1, 0, 60, 30);
  EXPECT_EQ(Control(shell.Form1).Left, left + 55 * 15) << "the drag ends with the button";
}

TEST_F(GameTest, DraggingByTheBackgroundPicture) {
  const int32_t left = Control(shell.Form1).Left, top = Control(shell.Form1).Top;
  const Widget& bg = Control(menu.imgLogoBG);
  // The press is given relative to the picture, so the picture's own offset in the window has to
  // be added to get the screen position. Without it the window would jump by the height of the
  // logo area, 945 / 15 = 63 pixels.
  const int32_t pressX = (left + bg.Left) / 15 + 4, pressY = (top + bg.Top) / 15 + 5;
  headless::MouseDown(menu.imgLogoBG, mbLeft, 4, 5);
  headless::SetCursorPos(pressX - 30, pressY + 12);
  // The coordinates passed with the move are 0, 0, yet the window follows the cursor: only the
  // screen position counts during a drag.
  headless::MouseMove(menu.imgLogoBG, mbLeft, 0, 0);
  EXPECT_EQ(Control(shell.Form1).Left, left - 30 * 15);
  EXPECT_EQ(Control(shell.Form1).Top, top + 12 * 15);
}

// A press on a menu entry must not start a drag, even if the move that follows reaches the window
// with the left button down. A maximised window has to stay at 0, 0 although the press lands on
// its own surface.
TEST_F(GameTest, NoDragInFullScreenNorFromAControl) {
  headless::SetCursorPos(100, 100);
  headless::MouseDown(menu.cSTART, mbLeft, 1, 1);
  const int32_t left = Control(shell.Form1).Left;
  headless::SetCursorPos(300, 300);
  headless::MouseMove(shell.Form1, mbLeft, 5, 5);
  EXPECT_EQ(Control(shell.Form1).Left, left);
  SetWindowState(shell.Form1, wsMaximised);
  headless::SetCursorPos(100, 100);
  headless::MouseDown(shell.Form1, mbLeft, 10, 10);
  headless::SetCursorPos(150, 150);
  headless::MouseMove(shell.Form1, mbLeft, 60, 60);
  EXPECT_EQ(Control(shell.Form1).Left, 0);
  EXPECT_EQ(Control(shell.Form1).Top, 0);
}

}  // namespace torvane::test
