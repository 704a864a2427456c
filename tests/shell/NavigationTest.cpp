// The menus and panels from the keyboard: the focus order and the Escape levels of every panel,
// the focus under the pointer, Enter in the fields, the race keys around the menu, and the rule
// against one key for two actions.
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/ControlsScreen.h"
#include "shell/Gamepad.h"
#include "shell/MenuScreen.h"
#include "shell/Navigation.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "webcam/modEffects.h"

namespace torvane::test {

namespace {

// Windows virtual key codes, as the headless key calls take them. Keys used only once or twice
// below stand as plain codes: 32 is Space, 37 and 39 are Left and Right, 83 is S.
constexpr int keyTab = 9, keyEnter = 13, keyShift = 16, keyUp = 38, keyDown = 40;

// How a panel is reached (clicks from the main menu), the tab stops it offers from the one then
// focused on, and where Escape leads: the layer then on top (nullptr: the main menu) and the focus there.
struct PanelCase {
  // Shown by SCOPED_TRACE, so a failed walk tells which panel it was in.
  const char* name;
  // Addresses of the widget handles, not the handles themselves: a handle is read only when a test
  // dereferences it, so it may still change after the table is built.
  std::vector<int16_t*> opens;
  // The first entry must be the control that has the focus once the clicks are done, because the
  // walk records it before the first key.
  std::vector<int16_t*> order;
  // Compared with TopLayer, which gives -1 when no panel is open; that is what nullptr stands for
  // here.
  int16_t* backLayer;
  // In the table this is the control whose click opened the panel. For a controls tab it is still
  // cCtrOpt, since changing tabs opens no further layer.
  int16_t* backFocus;
};

// The tabs of the controls panel share one ring of stops, so a case that clicks a tab has the same
// ring started further on. For Visuale it begins at cCtrCam, runs through that tab's keys to OK,
// and ends with cCtrMov, the tab before the one clicked. A new control has to be entered at its
// place in each ring it belongs to.
std::vector<PanelCase> PanelCases() {
  return {
      {"options menu", {&menu.cOPZIONI}, {&options.cGameOpt, &options.cVidOpt, &options.cAudOpt, &options.cCtrOpt, &options.cOptOK}, nullptr, &menu.cOPZIONI},
      {"game options", {&menu.cOPZIONI, &options.cGameOpt}, {&options.txtLap, &options.cGameOptOK}, &options.panelOption, &options.cGameOpt},
      {"video options", {&menu.cOPZIONI, &options.cVidOpt},
       {&options.txtFreq, &options.txtRes, &options.chkFS, &options.lblEffQ, &options.lblTxtFilter, &options.chkAutoQuality, &options.cVidOptOK},  // no camera: the webcam row is disabled
       &options.panelOption, &options.cVidOpt},
      {"audio options", {&menu.cOPZIONI, &options.cAudOpt}, {&options.picEffVol, &options.chkMusic, &options.cAudOptOK}, &options.panelOption, &options.cAudOpt},
      {"controls", {&menu.cOPZIONI, &options.cCtrOpt},
       {&controls.cCtrMov, &controls.cCtrCam, &controls.cCtrOth, &controls.cCtrPad, &controls.cCtrKey[actAccelerate], &controls.cCtrKey[actBrake], &controls.cCtrKey[actSteerLeft],
        &controls.cCtrKey[actSteerRight], &controls.cCtrKey[actHandbrake], &controls.cCtrOptOK},
       &options.panelOption, &options.cCtrOpt},
      // A clicked tab keeps the focus.
      {"controls, Visuale", {&menu.cOPZIONI, &options.cCtrOpt, &controls.cCtrCam},
       {&controls.cCtrCam, &controls.cCtrOth, &controls.cCtrPad, &controls.dCtrKey[4], &controls.cCtrKey[actLookBack], &controls.cCtrKey[actPrevPlayer], &controls.cCtrKey[actNextPlayer],
        &controls.cCtrKey[actChangeView], &controls.cCtrKey[actShowMap], &controls.cCtrOptOK, &controls.cCtrMov},
       &options.panelOption, &options.cCtrOpt},
      {"controls, Altri", {&menu.cOPZIONI, &options.cCtrOpt, &controls.cCtrOth},
       {&controls.cCtrOth, &controls.cCtrPad, &controls.dCtrKey[0], &controls.dCtrKey[1], &controls.dCtrKey[2], &controls.dCtrKey[3], &controls.cCtrKey[actAutopilot],
        &controls.cCtrKey[actChangeMusic], &controls.cCtrOptOK, &controls.cCtrMov, &controls.cCtrCam},
       &options.panelOption, &options.cCtrOpt},
      {"controls, Controller", {&menu.cOPZIONI, &options.cCtrOpt, &controls.cCtrPad},
       {&controls.cCtrPad, &controls.cPadKey[padAccelerate], &controls.cPadKey[padBrake], &controls.cPadKey[padSteerLeft], &controls.cPadKey[padSteerRight],
        &controls.cPadKey[padHandbrake], &controls.cPadKey[padLookBack], &controls.cPadKey[padChangeView], &controls.cPadKey[padPrevPlayer],
        &controls.cPadKey[padNextPlayer], &controls.cPadKey[padPause], &controls.cPadKey[padMenu], &controls.cPadKey[padAutopilot],
        &controls.cPadKey[padChangeMusic], &controls.cPadKey[padShowMap], &controls.cCtrOptOK, &controls.cCtrMov, &controls.cCtrCam, &controls.cCtrOth},
       &options.panelOption, &options.cCtrOpt},
      {"credits", {&menu.cCREDIT}, {&menu.cCreditOK}, nullptr, &menu.cCREDIT},
  };
}

// A negative handle means that nothing has the focus. Comparing names instead of handles makes a
// failed walk readable.
std::string Name(int16_t w) { return w >= 0 ? Control(w).Name : "none"; }

// Shift has to be down for the whole Tab tap, and is released afterwards so that the next key
// comes without it.
void ShiftTab() {
  headless::KeyDown(keyShift);
  headless::TapKey(keyTab);
  headless::KeyUp(keyShift);
}

}  // namespace

// Base of the keyboard tests. They start from the main menu, reach a panel by clicks with Open and
// then move with keys, comparing the names that Walk collects.
class NavigationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Drops whatever the start of the game recorded, so a test that expects no message sees only
    // its own.
    headless::recorded.messages.clear();
  }
  // The clicks run in the given order, each on a control that the ones before it have brought up.
  void Open(const std::vector<int16_t*>& clicks) {
    for (int16_t* w : clicks) headless::Click(*w);
  }
  // The names of the focused control after each of `count` taps of the key (with its first).
  std::vector<std::string> Walk(void (*step)(), size_t count) {
    // The control focused before the first step is recorded too, so the result has count + 1
    // names: two steps give three.
    std::vector<std::string> seen{Name(FocusedWidget())};
    for (size_t i = 0; i < count; ++i) {
      step();
      seen.push_back(Name(FocusedWidget()));
    }
    return seen;
  }
};

TEST_F(NavigationTest, TheMainMenuStartsFocusedOnItsFirstEntry) {
  EXPECT_EQ(FocusedWidget(), menu.cSTART);
  // Four entries and four taps: the last tap wraps, which leaves cSTART focused for the Up below.
  std::vector<std::string> order = Walk([] { headless::TapKey(keyDown); }, 4);
  EXPECT_EQ(order, (std::vector<std::string>{"cSTART", "cOPZIONI", "cCREDIT", "cEXIT", "cSTART"}));
  headless::TapKey(keyUp);
  EXPECT_EQ(FocusedWidget(), menu.cEXIT) << "Up wraps to the last entry";
}

TEST_F(NavigationTest, FocusOrderAndEscapeInEveryPanel) {
  // The cases share one running game, so each has to start from the main menu. The Escape loop at
  // the end of the body sees to that, however deep the case went.
  for (const PanelCase& c : PanelCases()) {
    SCOPED_TRACE(c.name);
    Open(c.opens);
    std::vector<std::string> order;
    for (int16_t* w : c.order) order.push_back(Name(*w));
    std::vector<std::string> down = order, up = order, tab = order, shiftTab = order;
    down.push_back(order.front());  // wrapping
    // Going backwards keeps the first stop and reverses the rest: A B C D is walked as A D C B,
    // and the front added next closes the ring at A.
    std::reverse(up.begin() + 1, up.end());
    up.push_back(order.front());
    tab.push_back(order.front());
    std::reverse(shiftTab.begin() + 1, shiftTab.end());
    shiftTab.push_back(order.front());
    // A walk of order.size() steps ends on the control it started from, so the four walks can
    // follow one another without setting the focus again.
    EXPECT_EQ(Walk([] { headless::TapKey(keyDown); }, order.size()), down);
    EXPECT_EQ(Walk([] { headless::TapKey(keyUp); }, order.size()), up);
    EXPECT_EQ(Walk([] { headless::TapKey(keyTab); }, order.size()), tab);
    EXPECT_EQ(Walk(ShiftTab, order.size()), shiftTab);

    // One Escape closes one layer only; the two checks after it would fail if it fell through to
    // the main menu from a nested panel.
    headless::TapKey(keyEscape);
    EXPECT_EQ(TopLayer(shell.Form1), c.backLayer ? *c.backLayer : int16_t(-1));
    EXPECT_EQ(Name(FocusedWidget()), Name(*c.backFocus)) << "the focus goes back to what opened the panel";
    // Escape confirms a panel as OK does, and the values were left as they were, so no warning may
    // come up.
    EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
    while (TopLayer(shell.Form1) >= 0) headless::TapKey(keyEscape);
  }
}

// The same fixture with one capture device present, which enables the webcam row of the video
// options.
class WebcamNavigationTest : public NavigationTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that the camera is already there for whatever the start of the
    // game prepares.
    headless::SetWebcamDeviceCount(1);
    NavigationTest::SetUp();
  }
  // Back to no device, because the video options case in the table expects the webcam row to be
  // skipped.
  void TearDown() override { headless::SetWebcamDeviceCount(0); }
};

TEST_F(WebcamNavigationTest, TheWebcamPanelGoesBackToTheVideoOptions) {
  Open({&menu.cOPZIONI, &options.cVidOpt});
  // Six steps from txtFreq would end on cVidOptOK without a camera, as the table has it; here they
  // end on the webcam row.
  for (int i = 0; i < 6; ++i) headless::TapKey(keyDown);
  ASSERT_EQ(FocusedWidget(), options.cCamConfig) << "with a camera the webcam row is on the way";
  headless::TapKey(keyEnter);
  ASSERT_EQ(TopLayer(shell.Form1), options.panelWebcam);
  // The panel has two stops, so the second Down is already the wrap.
  EXPECT_EQ(Walk([] { headless::TapKey(keyDown); }, 2), (std::vector<std::string>{"cStartCamConf", "cWebcamOK", "cStartCamConf"}));
  headless::TapKey(keyEscape);
  // The webcam panel is a third layer: Escape uncovers the video options, not the options menu.
  EXPECT_EQ(TopLayer(shell.Form1), options.panelVidOpt);
  EXPECT_EQ(FocusedWidget(), options.cCamConfig);
  EXPECT_FALSE(shell.CaptureT.enabled) << "Escape stops the preview as OK does";
}

TEST_F(NavigationTest, EscapeInTheMainMenuResumesASuspendedRaceOnly) {
  headless::TapKey(keyEscape);
  // RenderT is the timer that runs while the race does, so its enabled flag tells race from menu
  // throughout this test.
  EXPECT_FALSE(shell.RenderT.enabled) << "before the first start there is no race to resume";
  EXPECT_TRUE(IsShown(menu.cSTART));
  // Only the press, not a tap: the race must start on key down, before any release.
  headless::KeyDown(keyEnter);
  ASSERT_TRUE(shell.RenderT.enabled) << "Enter on the first entry starts the race";
  headless::KeyUp(keyEnter);
  headless::TapKey(keyEscape);
  ASSERT_FALSE(shell.RenderT.enabled);
  EXPECT_EQ(Control(menu.cSTART).Caption, "Continua");
  EXPECT_EQ(FocusedWidget(), menu.cSTART) << "back from the race the first entry has the focus";
  // Press and release are sent apart because the release arrives when the race is already running
  // again, where an Escape opens the menu. Taking both for one action would resume the race and
  // stop it at once.
  headless::KeyDown(keyEscape);
  EXPECT_TRUE(shell.RenderT.enabled) << "Escape resumes as \"Continua\" does";
  headless::KeyUp(keyEscape);
  EXPECT_TRUE(shell.RenderT.enabled) << "the release of that Escape does not stop the race again";
  headless::TapKey(keyEscape);
  EXPECT_FALSE(shell.RenderT.enabled) << "the next Escape opens the menu";
}

TEST_F(NavigationTest, EnterInAFieldConfirmsItsPanel) {
  Open({&menu.cOPZIONI, &options.cGameOpt});
  ASSERT_EQ(FocusedWidget(), options.txtLap);
  // The typed text replaces what the field held, so the result is exactly 7.
  headless::TypeText("7");
  headless::TapKey(keyEnter);
  EXPECT_EQ(settings.lapCount, 7);
  EXPECT_EQ(TopLayer(shell.Form1), options.panelOption);
  // Confirming closed only the game options, so one click from the options menu is enough to open
  // them again.
  Open({&options.cGameOpt});
  // If the 0 were added to the 7 confirmed above, the field would read 70 and be accepted. The
  // warning shows that the text is replaced on this opening as well.
  headless::TypeText("0");
  headless::TapKey(keyEscape);
  ASSERT_EQ(MessageTexts(), (std::vector<std::string>{"Il numero di giri deve essere compreso tra 1 e 99"}));
  EXPECT_EQ(TopLayer(shell.Form1), options.panelGameOpt) << "Escape, as OK, keeps a panel with a wrong value open";
  EXPECT_EQ(settings.lapCount, 7);
}

TEST_F(NavigationTest, EnterAndSpaceChooseTheFocusedControl) {
  Open({&menu.cOPZIONI, &options.cVidOpt});
  // SetFocus goes straight to the control, so this test does not depend on the tab order.
  SetFocus(options.chkFS);
  // On a check box Enter toggles it, while in a text field it confirms the panel.
  headless::TapKey(keyEnter);
  EXPECT_TRUE(Control(options.chkFS).Checked);
  headless::TapKey(32);
  EXPECT_FALSE(Control(options.chkFS).Checked);
  SetFocus(options.lblTxtFilter);
  // The expected values are worked out from the filter in use, so the test holds whichever filter
  // the game starts with.
  const int16_t filter = render.TxtFilter;
  headless::TapKey(32);
  EXPECT_EQ(render.TxtFilter, NextTxtFilter(filter)) << "Space clicks a button-like label";
  headless::TapKey(keyEnter);
  EXPECT_EQ(render.TxtFilter, NextTxtFilter(NextTxtFilter(filter)));
}

// A device other than the keyboard calls Navigate from its own events; the loop settles the
// focus after each.
void Nav(NavCommand command) {
  Navigate(command);
  headless::AdvanceTime(0);
}

TEST_F(NavigationTest, AnotherDeviceDrivesTheSameNavigation) {
  // From cSTART the next entry is cOPZIONI, which navChoose then opens as Enter would.
  Nav(navNext);
  Nav(navChoose);
  ASSERT_EQ(TopLayer(shell.Form1), options.panelOption);
  EXPECT_EQ(FocusedWidget(), options.cGameOpt);
  // cGameOpt is the first stop, so going back from it wraps to the OK button.
  Nav(navPrevious);
  EXPECT_EQ(FocusedWidget(), options.cOptOK);
  Nav(navBack);
  EXPECT_EQ(TopLayer(shell.Form1), -1);
  EXPECT_EQ(FocusedWidget(), menu.cOPZIONI);
  Open({&menu.cOPZIONI, &options.cCtrOpt});
  // The click leaves the label waiting for a key. navBack is not such a key: it ends the wait,
  // puts the old key's name back, and closes the panel in the same call.
  headless::Click(controls.cCtrKey[actBrake]);
  Nav(navBack);
  EXPECT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "Freccia giù") << "a waiting key binding ends first";
  EXPECT_EQ(TopLayer(shell.Form1), options.panelOption);
}

TEST_F(NavigationTest, AmongEntriesTheFocusFollowsThePointerButAFieldKeepsIt) {
  headless::MouseMove(menu.cCREDIT, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), menu.cCREDIT);
  // Up moves from cCREDIT, where the pointer put the focus, and not from cSTART, where the
  // keyboard last was.
  headless::TapKey(keyUp);
  EXPECT_EQ(FocusedWidget(), menu.cOPZIONI) << "the keyboard goes on from there";
  // The pointer has not left cCREDIT since it took the focus there, so this move must not undo
  // what the Up key did.
  headless::MouseMove(menu.cCREDIT, 0, 6, 6);
  EXPECT_EQ(FocusedWidget(), menu.cOPZIONI) << "moving within the same entry changes nothing";
  Open({&menu.cOPZIONI, &options.cGameOpt});
  ASSERT_EQ(FocusedWidget(), options.txtLap);
  // While a text field is focused, passing over a button must not take the focus, or the typing
  // would go elsewhere.
  headless::MouseMove(options.cGameOptOK, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), options.txtLap);
  headless::MouseMove(menu.cSTART, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), options.txtLap) << "nothing under an open panel takes the focus";
}

// The pointer of a fresh X session rests at the screen's centre, over "Crediti": the window that
// appears under it, and a panel that opens under it, leave the focus where the menu puts it.
TEST_F(NavigationTest, APointerAtRestTakesNoFocusAndEnterStartsTheRace) {
  headless::PointerRestsOver(menu.cCREDIT);
  EXPECT_EQ(FocusedWidget(), menu.cSTART);
  // The press alone is enough, since Enter acts on key down.
  headless::KeyDown(keyEnter);
  EXPECT_TRUE(shell.RenderT.enabled) << "Enter starts the race, not the credits";
  EXPECT_FALSE(IsShown(menu.panelCredits));
}

TEST_F(NavigationTest, APointerAtRestTakesTheFocusOnceItMoves) {
  headless::PointerRestsOver(menu.cCREDIT);
  // Here the pointer has not yet given the entry the focus, so its first real move does, though it
  // enters no new control.
  headless::MouseMove(menu.cCREDIT, 0, 6, 6);
  EXPECT_EQ(FocusedWidget(), menu.cCREDIT) << "moved within the entry it rested on";
  Open({&menu.cCREDIT});
  // Escape now closes the credits from under a resting pointer; the focus has to return to
  // cCREDIT, which opened them, and not to what the pointer meets.
  headless::PointerRestsOver(menu.cCreditOK);
  headless::TapKey(keyEscape);
  ASSERT_EQ(TopLayer(shell.Form1), -1);
  EXPECT_EQ(FocusedWidget(), menu.cCREDIT);
  Open({&menu.cOPZIONI});
  headless::PointerRestsOver(options.cAudOpt);
  EXPECT_EQ(FocusedWidget(), options.cGameOpt) << "a panel opened under the resting pointer";
  headless::MouseMove(options.cAudOpt, 0, 7, 7);
  EXPECT_EQ(FocusedWidget(), options.cAudOpt);
}

TEST_F(NavigationTest, TheVolumeBarStepsWithTheArrowKeys) {
  Open({&menu.cOPZIONI, &options.cAudOpt});
  ASSERT_EQ(FocusedWidget(), options.picEffVol);
  // Set directly, so the steps can be counted from a known value: three of 0.1 down from 1.0 give
  // 0.7.
  settings.effectsVolume = 1.0f;
  for (int i = 0; i < 3; ++i) headless::TapKey(37);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.7f);
  // Five of these nine steps reach 0.2 and the other four change nothing. The step up afterwards
  // gives 0.3 at once, so the extra presses are not saved up.
  for (int i = 0; i < 9; ++i) headless::TapKey(37);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.2f) << "not below the bar's lowest";
  headless::TapKey(39);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.3f);
  EXPECT_FALSE(Control(options.picEffVol).Lines.empty()) << "the bar is drawn again";
}

TEST_F(NavigationTest, TheOpenTabIsDrawnAsSelected) {
  Open({&menu.cOPZIONI, &options.cCtrOpt});
  for (int16_t* tab : {&controls.cCtrMov, &controls.cCtrCam, &controls.cCtrOth, &controls.cCtrPad}) {
    headless::Click(*tab);
    // After each click all four tabs are checked, so the one selected before must have gone back
    // to the button colours.
    for (int16_t other : {controls.cCtrMov, controls.cCtrCam, controls.cCtrOth, controls.cCtrPad}) {
      EXPECT_EQ(Control(other).BackColor, other == *tab ? openTabColour : buttonColour) << Name(other);
      EXPECT_EQ(Control(other).ForeColor, other == *tab ? panelColour : whiteColour) << Name(other);
    }
  }
}

TEST_F(NavigationTest, AKeyIsReboundFromTheKeyboard) {
  Open({&menu.cOPZIONI, &options.cCtrOpt});
  for (int i = 0; i < 5; ++i) headless::TapKey(keyDown);  // past the four tabs and accelerate
  ASSERT_EQ(FocusedWidget(), controls.cCtrKey[actBrake]);
  headless::TapKey(keyEnter);
  EXPECT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "Premi un tasto...");
  headless::TapKey(keyDown);  // every key is taken while the label waits, Down too
  // 40 is the Down key, which the brake has from the start. A key that the same action already
  // holds is accepted without a message.
  EXPECT_EQ(settings.keyBinding[actBrake], 40) << "its own key again: nothing changes";
  EXPECT_EQ(FocusedWidget(), controls.cCtrKey[actBrake]) << "the keyboard goes on from the label";
  headless::TapKey(keyEnter);
  // 83 is S, which no other action holds, so it is taken at once.
  headless::TapKey(83);
  EXPECT_EQ(settings.keyBinding[actBrake], 83);
  EXPECT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "S");
  // The wait ended with the S, so Down moves the focus again instead of being bound.
  headless::TapKey(keyDown);
  EXPECT_EQ(FocusedWidget(), controls.cCtrKey[actSteerLeft]);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

TEST_F(NavigationTest, AKeyAnotherActionUsesIsRefusedWithItsName) {
  struct Rebind {
    BindableAction action;
    int key;
    const char* refusal;  // nullptr: accepted
  };
  // The rows run in order on the same settings and build on one another: accelerate takes W (87)
  // first, which is why the brake is then refused W, and why Up (38) is free for the last row.
  // Some refusals name actions that have a fixed key, such as ESC for the menu or P for the pause.
  // Of the digits 4 is refused but 8 is accepted.
  const Rebind cases[] = {
      {actAccelerate, 87, nullptr},
      {actBrake, 87, "Il tasto W è già assegnato a \"Accelera\""},
      {actAccelerate, 87, nullptr},  // its own key again
      {actAccelerate, 40, "Il tasto Freccia giù è già assegnato a \"Freno/Retromarcia\""},
      {actChangeMusic, 17, "Il tasto CTRL è già assegnato a \"Pilota automatico\""},
      {actAutopilot, 27, "Il tasto ESC è già assegnato a \"Apri menu\""},
      {actAutopilot, 220, "Il tasto \\ è già assegnato a \"Apri console\""},
      {actAutopilot, 80, "Il tasto P è già assegnato a \"Pausa\""},
      {actLookBack, 52, "Il tasto 4 è già assegnato a \"Seleziona visuale\""},
      {actLookBack, 56, nullptr},
      {actChangeView, 38, nullptr},  // free since accelerate moved to W
  };
  Open({&menu.cOPZIONI, &options.cCtrOpt});
  for (const Rebind& c : cases) {
    SCOPED_TRACE(std::string(actionCaptions[c.action]) + " " + std::to_string(c.key));
    // Emptied for each row, so the single message expected below is the one this row caused.
    headless::recorded.messages.clear();
    const int16_t before = settings.keyBinding[c.action];
    // Called directly because the rows use labels of different tabs, and this way no tab has to be
    // opened first.
    KeyLabelClick(c.action);
    // The waiting label takes the key whatever it normally does. Escape (27) is therefore refused
    // as a key in use and does not close the panel.
    headless::KeyDown(c.key);
    headless::KeyUp(c.key);
    if (c.refusal) {
      ASSERT_EQ(headless::recorded.messages.size(), 1u);
      EXPECT_EQ(headless::recorded.messages[0].Text, c.refusal);
      EXPECT_EQ(headless::recorded.messages[0].Title, "Opzioni");
      EXPECT_EQ(headless::recorded.messages[0].Icon, iconWarning);
      EXPECT_EQ(settings.keyBinding[c.action], before);
    } else {
      EXPECT_TRUE(headless::recorded.messages.empty());
      EXPECT_EQ(settings.keyBinding[c.action], c.key);
    }
    // Accepted or refused, the label must stop showing its prompt and name the key that is now
    // bound.
    EXPECT_EQ(Control(controls.cCtrKey[c.action]).Caption, KeyName(settings.keyBinding[c.action]));
    // -1 means that no label is waiting; otherwise the next key would be taken as a binding.
    EXPECT_EQ(controls.rebindingLabel, -1);
  }
}

}  // namespace torvane::test
