// The menus and panels from the keyboard: the focus order and the Escape levels of every panel,
// the focus under the pointer, Enter in the fields, the race keys around the menu, and the rule
// against one key for two actions.
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/Gamepad.h"
#include "shell/Navigation.h"
#include "shell/Settings.h"
#include "sound/Music.h"
#include "webcam/modEffects.h"

namespace torvane::test {

namespace {

constexpr int keyTab = 9, keyEnter = 13, keyShift = 16, keyUp = 38, keyDown = 40;

// How a panel is reached (clicks from the main menu), the tab stops it offers from the one then
// focused on, and where Escape leads: the layer then on top (nullptr: the main menu) and the focus there.
struct PanelCase {
  const char* name;
  std::vector<int16_t*> opens;
  std::vector<int16_t*> order;
  int16_t* backLayer;
  int16_t* backFocus;
};

std::vector<PanelCase> PanelCases() {
  return {
      {"options menu", {&shell.cOPZIONI}, {&shell.cGameOpt, &shell.cVidOpt, &shell.cAudOpt, &shell.cCtrOpt, &shell.cOptOK}, nullptr, &shell.cOPZIONI},
      {"game options", {&shell.cOPZIONI, &shell.cGameOpt}, {&shell.txtLap, &shell.cGameOptOK}, &shell.panelOption, &shell.cGameOpt},
      {"video options", {&shell.cOPZIONI, &shell.cVidOpt},
       {&shell.txtFreq, &shell.txtRes, &shell.chkFS, &shell.lblEffQ, &shell.lblTxtFilter, &shell.chkAutoQuality, &shell.cVidOptOK},  // no camera: the webcam row is disabled
       &shell.panelOption, &shell.cVidOpt},
      {"audio options", {&shell.cOPZIONI, &shell.cAudOpt}, {&shell.picEffVol, &shell.chkMusic, &shell.cAudOptOK}, &shell.panelOption, &shell.cAudOpt},
      {"controls", {&shell.cOPZIONI, &shell.cCtrOpt},
       {&shell.cCtrMov, &shell.cCtrCam, &shell.cCtrOth, &shell.cCtrPad, &shell.cCtrKey[actAccelerate], &shell.cCtrKey[actBrake], &shell.cCtrKey[actSteerLeft],
        &shell.cCtrKey[actSteerRight], &shell.cCtrKey[actHandbrake], &shell.cCtrOptOK},
       &shell.panelOption, &shell.cCtrOpt},
      // A clicked tab keeps the focus.
      {"controls, Visuale", {&shell.cOPZIONI, &shell.cCtrOpt, &shell.cCtrCam},
       {&shell.cCtrCam, &shell.cCtrOth, &shell.cCtrPad, &shell.dCtrKey[4], &shell.cCtrKey[actLookBack], &shell.cCtrKey[actPrevPlayer], &shell.cCtrKey[actNextPlayer],
        &shell.cCtrKey[actChangeView], &shell.cCtrKey[actShowMap], &shell.cCtrOptOK, &shell.cCtrMov},
       &shell.panelOption, &shell.cCtrOpt},
      {"controls, Altri", {&shell.cOPZIONI, &shell.cCtrOpt, &shell.cCtrOth},
       {&shell.cCtrOth, &shell.cCtrPad, &shell.dCtrKey[0], &shell.dCtrKey[1], &shell.dCtrKey[2], &shell.dCtrKey[3], &shell.cCtrKey[actAutopilot],
        &shell.cCtrKey[actChangeMusic], &shell.cCtrOptOK, &shell.cCtrMov, &shell.cCtrCam},
       &shell.panelOption, &shell.cCtrOpt},
      {"controls, Controller", {&shell.cOPZIONI, &shell.cCtrOpt, &shell.cCtrPad},
       {&shell.cCtrPad, &shell.cPadKey[padAccelerate], &shell.cPadKey[padBrake], &shell.cPadKey[padSteerLeft], &shell.cPadKey[padSteerRight],
        &shell.cPadKey[padHandbrake], &shell.cPadKey[padLookBack], &shell.cPadKey[padChangeView], &shell.cPadKey[padPrevPlayer],
        &shell.cPadKey[padNextPlayer], &shell.cPadKey[padPause], &shell.cPadKey[padMenu], &shell.cPadKey[padAutopilot],
        &shell.cPadKey[padChangeMusic], &shell.cPadKey[padShowMap], &shell.cCtrOptOK, &shell.cCtrMov, &shell.cCtrCam, &shell.cCtrOth},
       &shell.panelOption, &shell.cCtrOpt},
      {"credits", {&shell.cCREDIT}, {&shell.cCreditOK}, nullptr, &shell.cCREDIT},
  };
}

std::string Name(int16_t w) { return w >= 0 ? Control(w).Name : "none"; }

void ShiftTab() {
  headless::KeyDown(keyShift);
  headless::TapKey(keyTab);
  headless::KeyUp(keyShift);
}

}  // namespace

class NavigationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    headless::recorded.messages.clear();
  }
  void Open(const std::vector<int16_t*>& clicks) {
    for (int16_t* w : clicks) headless::Click(*w);
  }
  // The names of the focused control after each of `count` taps of the key (with its first).
  std::vector<std::string> Walk(void (*step)(), size_t count) {
    std::vector<std::string> seen{Name(FocusedWidget())};
    for (size_t i = 0; i < count; ++i) {
      step();
      seen.push_back(Name(FocusedWidget()));
    }
    return seen;
  }
};

TEST_F(NavigationTest, TheMainMenuStartsFocusedOnItsFirstEntry) {
  EXPECT_EQ(FocusedWidget(), shell.cSTART);
  std::vector<std::string> order = Walk([] { headless::TapKey(keyDown); }, 4);
  EXPECT_EQ(order, (std::vector<std::string>{"cSTART", "cOPZIONI", "cCREDIT", "cEXIT", "cSTART"}));
  headless::TapKey(keyUp);
  EXPECT_EQ(FocusedWidget(), shell.cEXIT) << "Up wraps to the last entry";
}

TEST_F(NavigationTest, FocusOrderAndEscapeInEveryPanel) {
  for (const PanelCase& c : PanelCases()) {
    SCOPED_TRACE(c.name);
    Open(c.opens);
    std::vector<std::string> order;
    for (int16_t* w : c.order) order.push_back(Name(*w));
    std::vector<std::string> down = order, up = order, tab = order, shiftTab = order;
    down.push_back(order.front());  // wrapping
    std::reverse(up.begin() + 1, up.end());
    up.push_back(order.front());
    tab.push_back(order.front());
    std::reverse(shiftTab.begin() + 1, shiftTab.end());
    shiftTab.push_back(order.front());
    EXPECT_EQ(Walk([] { headless::TapKey(keyDown); }, order.size()), down);
    EXPECT_EQ(Walk([] { headless::TapKey(keyUp); }, order.size()), up);
    EXPECT_EQ(Walk([] { headless::TapKey(keyTab); }, order.size()), tab);
    EXPECT_EQ(Walk(ShiftTab, order.size()), shiftTab);

    headless::TapKey(keyEscape);
    EXPECT_EQ(TopLayer(shell.Form1), c.backLayer ? *c.backLayer : int16_t(-1));
    EXPECT_EQ(Name(FocusedWidget()), Name(*c.backFocus)) << "the focus goes back to what opened the panel";
    EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
    while (TopLayer(shell.Form1) >= 0) headless::TapKey(keyEscape);
  }
}

class WebcamNavigationTest : public NavigationTest {
 protected:
  void SetUp() override {
    headless::SetWebcamDeviceCount(1);
    NavigationTest::SetUp();
  }
  void TearDown() override { headless::SetWebcamDeviceCount(0); }
};

TEST_F(WebcamNavigationTest, TheWebcamPanelGoesBackToTheVideoOptions) {
  Open({&shell.cOPZIONI, &shell.cVidOpt});
  for (int i = 0; i < 6; ++i) headless::TapKey(keyDown);
  ASSERT_EQ(FocusedWidget(), shell.cCamConfig) << "with a camera the webcam row is on the way";
  headless::TapKey(keyEnter);
  ASSERT_EQ(TopLayer(shell.Form1), shell.panelWebcam);
  EXPECT_EQ(Walk([] { headless::TapKey(keyDown); }, 2), (std::vector<std::string>{"cStartCamConf", "cWebcamOK", "cStartCamConf"}));
  headless::TapKey(keyEscape);
  EXPECT_EQ(TopLayer(shell.Form1), shell.panelVidOpt);
  EXPECT_EQ(FocusedWidget(), shell.cCamConfig);
  EXPECT_FALSE(shell.CaptureT.enabled) << "Escape stops the preview as OK does";
}

TEST_F(NavigationTest, EscapeInTheMainMenuResumesASuspendedRaceOnly) {
  headless::TapKey(keyEscape);
  EXPECT_FALSE(shell.RenderT.enabled) << "before the first start there is no race to resume";
  EXPECT_TRUE(IsShown(shell.cSTART));
  headless::KeyDown(keyEnter);
  ASSERT_TRUE(shell.RenderT.enabled) << "Enter on the first entry starts the race";
  headless::KeyUp(keyEnter);
  headless::TapKey(keyEscape);
  ASSERT_FALSE(shell.RenderT.enabled);
  EXPECT_EQ(Control(shell.cSTART).Caption, "Continua");
  EXPECT_EQ(FocusedWidget(), shell.cSTART) << "back from the race the first entry has the focus";
  headless::KeyDown(keyEscape);
  EXPECT_TRUE(shell.RenderT.enabled) << "Escape resumes as \"Continua\" does";
  headless::KeyUp(keyEscape);
  EXPECT_TRUE(shell.RenderT.enabled) << "the release of that Escape does not stop the race again";
  headless::TapKey(keyEscape);
  EXPECT_FALSE(shell.RenderT.enabled) << "the next Escape opens the menu";
}

TEST_F(NavigationTest, EnterInAFieldConfirmsItsPanel) {
  Open({&shell.cOPZIONI, &shell.cGameOpt});
  ASSERT_EQ(FocusedWidget(), shell.txtLap);
  headless::TypeText("7");
  headless::TapKey(keyEnter);
  EXPECT_EQ(settings.lapCount, 7);
  EXPECT_EQ(TopLayer(shell.Form1), shell.panelOption);
  Open({&shell.cGameOpt});
  headless::TypeText("0");
  headless::TapKey(keyEscape);
  ASSERT_EQ(MessageTexts(), (std::vector<std::string>{"Il numero di giri deve essere compreso tra 1 e 99"}));
  EXPECT_EQ(TopLayer(shell.Form1), shell.panelGameOpt) << "Escape, as OK, keeps a panel with a wrong value open";
  EXPECT_EQ(settings.lapCount, 7);
}

TEST_F(NavigationTest, EnterAndSpaceChooseTheFocusedControl) {
  Open({&shell.cOPZIONI, &shell.cVidOpt});
  SetFocus(shell.chkFS);
  headless::TapKey(keyEnter);
  EXPECT_TRUE(Control(shell.chkFS).Checked);
  headless::TapKey(32);
  EXPECT_FALSE(Control(shell.chkFS).Checked);
  SetFocus(shell.lblTxtFilter);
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
  Nav(navNext);
  Nav(navChoose);
  ASSERT_EQ(TopLayer(shell.Form1), shell.panelOption);
  EXPECT_EQ(FocusedWidget(), shell.cGameOpt);
  Nav(navPrevious);
  EXPECT_EQ(FocusedWidget(), shell.cOptOK);
  Nav(navBack);
  EXPECT_EQ(TopLayer(shell.Form1), -1);
  EXPECT_EQ(FocusedWidget(), shell.cOPZIONI);
  Open({&shell.cOPZIONI, &shell.cCtrOpt});
  headless::Click(shell.cCtrKey[actBrake]);
  Nav(navBack);
  EXPECT_EQ(Control(shell.cCtrKey[actBrake]).Caption, "Freccia giù") << "a waiting key binding ends first";
  EXPECT_EQ(TopLayer(shell.Form1), shell.panelOption);
}

TEST_F(NavigationTest, AmongEntriesTheFocusFollowsThePointerButAFieldKeepsIt) {
  headless::MouseMove(shell.cCREDIT, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), shell.cCREDIT);
  headless::TapKey(keyUp);
  EXPECT_EQ(FocusedWidget(), shell.cOPZIONI) << "the keyboard goes on from there";
  headless::MouseMove(shell.cCREDIT, 0, 6, 6);
  EXPECT_EQ(FocusedWidget(), shell.cOPZIONI) << "moving within the same entry changes nothing";
  Open({&shell.cOPZIONI, &shell.cGameOpt});
  ASSERT_EQ(FocusedWidget(), shell.txtLap);
  headless::MouseMove(shell.cGameOptOK, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), shell.txtLap);
  headless::MouseMove(shell.cSTART, 0, 5, 5);
  EXPECT_EQ(FocusedWidget(), shell.txtLap) << "nothing under an open panel takes the focus";
}

// The pointer of a fresh X session rests at the screen's centre, over "Crediti": the window that
// appears under it, and a panel that opens under it, leave the focus where the menu puts it.
TEST_F(NavigationTest, APointerAtRestTakesNoFocusAndEnterStartsTheRace) {
  headless::PointerRestsOver(shell.cCREDIT);
  EXPECT_EQ(FocusedWidget(), shell.cSTART);
  headless::KeyDown(keyEnter);
  EXPECT_TRUE(shell.RenderT.enabled) << "Enter starts the race, not the credits";
  EXPECT_FALSE(IsShown(shell.panelCredits));
}

TEST_F(NavigationTest, APointerAtRestTakesTheFocusOnceItMoves) {
  headless::PointerRestsOver(shell.cCREDIT);
  headless::MouseMove(shell.cCREDIT, 0, 6, 6);
  EXPECT_EQ(FocusedWidget(), shell.cCREDIT) << "moved within the entry it rested on";
  Open({&shell.cCREDIT});
  headless::PointerRestsOver(shell.cCreditOK);
  headless::TapKey(keyEscape);
  ASSERT_EQ(TopLayer(shell.Form1), -1);
  EXPECT_EQ(FocusedWidget(), shell.cCREDIT);
  Open({&shell.cOPZIONI});
  headless::PointerRestsOver(shell.cAudOpt);
  EXPECT_EQ(FocusedWidget(), shell.cGameOpt) << "a panel opened under the resting pointer";
  headless::MouseMove(shell.cAudOpt, 0, 7, 7);
  EXPECT_EQ(FocusedWidget(), shell.cAudOpt);
}

TEST_F(NavigationTest, TheVolumeBarStepsWithTheArrowKeys) {
  Open({&shell.cOPZIONI, &shell.cAudOpt});
  ASSERT_EQ(FocusedWidget(), shell.picEffVol);
  settings.effectsVolume = 1.0f;
  for (int i = 0; i < 3; ++i) headless::TapKey(37);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.7f);
  for (int i = 0; i < 9; ++i) headless::TapKey(37);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.2f) << "not below the bar's lowest";
  headless::TapKey(39);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.3f);
  EXPECT_FALSE(Control(shell.picEffVol).Lines.empty()) << "the bar is drawn again";
}

TEST_F(NavigationTest, TheOpenTabIsDrawnAsSelected) {
  Open({&shell.cOPZIONI, &shell.cCtrOpt});
  for (int16_t* tab : {&shell.cCtrMov, &shell.cCtrCam, &shell.cCtrOth, &shell.cCtrPad}) {
    headless::Click(*tab);
    for (int16_t other : {shell.cCtrMov, shell.cCtrCam, shell.cCtrOth, shell.cCtrPad}) {
      EXPECT_EQ(Control(other).BackColor, other == *tab ? openTabColour : buttonColour) << Name(other);
      EXPECT_EQ(Control(other).ForeColor, other == *tab ? panelColour : whiteColour) << Name(other);
    }
  }
}

TEST_F(NavigationTest, AKeyIsReboundFromTheKeyboard) {
  Open({&shell.cOPZIONI, &shell.cCtrOpt});
  for (int i = 0; i < 5; ++i) headless::TapKey(keyDown);  // past the four tabs and accelerate
  ASSERT_EQ(FocusedWidget(), shell.cCtrKey[actBrake]);
  headless::TapKey(keyEnter);
  EXPECT_EQ(Control(shell.cCtrKey[actBrake]).Caption, "Premi un tasto...");
  headless::TapKey(keyDown);  // every key is taken while the label waits, Down too
  EXPECT_EQ(settings.keyBinding[actBrake], 40) << "its own key again: nothing changes";
  EXPECT_EQ(FocusedWidget(), shell.cCtrKey[actBrake]) << "the keyboard goes on from the label";
  headless::TapKey(keyEnter);
  headless::TapKey(83);
  EXPECT_EQ(settings.keyBinding[actBrake], 83);
  EXPECT_EQ(Control(shell.cCtrKey[actBrake]).Caption, "S");
  headless::TapKey(keyDown);
  EXPECT_EQ(FocusedWidget(), shell.cCtrKey[actSteerLeft]);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

TEST_F(NavigationTest, AKeyAnotherActionUsesIsRefusedWithItsName) {
  struct Rebind {
    BindableAction action;
    int key;
    const char* refusal;  // nullptr: accepted
  };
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
  Open({&shell.cOPZIONI, &shell.cCtrOpt});
  for (const Rebind& c : cases) {
    SCOPED_TRACE(std::string(actionCaptions[c.action]) + " " + std::to_string(c.key));
    headless::recorded.messages.clear();
    const int16_t before = settings.keyBinding[c.action];
    KeyLabelClick(c.action);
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
    EXPECT_EQ(Control(shell.cCtrKey[c.action]).Caption, KeyName(settings.keyBinding[c.action]));
    EXPECT_EQ(shell.rebindingLabel, -1);
  }
}

}  // namespace torvane::test
