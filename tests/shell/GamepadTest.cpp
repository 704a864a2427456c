// Pads on the headless backend: the held flags shared with the keyboard and between pads, the
// dead zone, the race actions, a pad pulled out, the menus, and the pad tab of the controls panel.
#include "GameFixture.h"
#include "shell/ControlsScreen.h"
#include "shell/Gamepad.h"
#include "shell/HudScreen.h"
#include "shell/Input.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"

namespace torvane::test {

namespace {

// Virtual-key codes, the numbers that headless::KeyDown takes and settings.keyBinding stores.
constexpr int upArrow = 38, leftArrow = 37, downArrow = 40;

// The axis stays where it is pushed until the next Push, so letting go of a stick or trigger has
// to be written as a Push to 0.
void Push(int32_t pad, PadAxis axis, int16_t value) { headless::MovePadAxis(pad, axis, value); }

}  // namespace

// Starts in the menu with one pad plugged in. Tests about driving use RacePadTest below, which
// goes on into a race.
class PadTest : public GameTest {
 protected:
  // The id that PlugPad returned, needed by the calls that press, push or unplug. It is -1 until
  // SetUp has run.
  int32_t pad = -1;
  void SetUp() override {
    GameTest::SetUp();
    pad = headless::PlugPad("Pad di prova");
  }
  // Takes out the pads a test plugged in itself as well, such as a second one, so that none is
  // left for the next test.
  void TearDown() override { headless::UnplugAllPads(); }
};

class RacePadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    StartRace();
  }
};

// One source letting go releases a flag only when no other still holds it, in either order.
TEST_F(RacePadTest, KeyboardAndPadsHoldEachFlagApart) {
  // The second pad shows that the count of holders goes across pads and not just between the
  // keyboard and one pad.
  const int32_t second = headless::PlugPad("Secondo pad");
  struct Step {
    const char* what;
    std::function<void()> act;
    bool accelerate;
  };
  // The rows are one sequence, not separate cases: what is held carries over from row to row, so
  // moving or removing one changes what the later ones expect. Accelerate goes false just twice,
  // when the last holder lets go: first A after the key, then A of the second pad after its
  // trigger came back to 0.
  const Step steps[] = {
      {"key down", [] { headless::KeyDown(upArrow); }, true},
      {"A down", [&] { headless::PadButtonDown(pad, padA); }, true},
      {"key up, A still down", [] { headless::KeyUp(upArrow); }, true},
      {"A up", [&] { headless::PadButtonUp(pad, padA); }, false},
      {"A down again", [&] { headless::PadButtonDown(pad, padA); }, true},
      {"key down", [] { headless::KeyDown(upArrow); }, true},
      {"A up, key still down", [&] { headless::PadButtonUp(pad, padA); }, true},
      {"second pad's trigger", [&] { Push(second, padRightTrigger, 32767); }, true},
      {"key up, trigger still in", [] { headless::KeyUp(upArrow); }, true},
      {"A and trigger of one pad", [&] { headless::PadButtonDown(second, padA); }, true},
      {"trigger back, A still down", [&] { Push(second, padRightTrigger, 0); }, true},
      {"A up", [&] { headless::PadButtonUp(second, padA); }, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(vehicles.keyAccelerate, s.accelerate) << s.what;
  }
}

TEST_F(RacePadTest, EveryDrivingInputHoldsItsFlag) {
  // hold(true) presses the input and hold(false) lets it go. The flag is kept as a pointer so that
  // it is read after the event and not when the table is built.
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
    bool* flag;
  };
  // The inner lambda copies b, because the parameter is gone once button() has returned. It reads
  // pad through this.
  auto button = [this](PadButton b) { return [this, b](bool down) { down ? headless::PadButtonDown(pad, b) : headless::PadButtonUp(pad, b); }; };
  // Released means pushed back to 0, the rest position of sticks and triggers alike.
  auto axis = [this](PadAxis a, int16_t value) { return [this, a, value](bool down) { Push(pad, a, down ? value : 0); }; };
  const Case cases[] = {
      {"A", button(padA), &vehicles.keyAccelerate},
      {"right trigger", axis(padRightTrigger, 32767), &vehicles.keyAccelerate},
      {"B", button(padB), &vehicles.keyBrake},
      {"left trigger", axis(padLeftTrigger, 20000), &vehicles.keyBrake},
      {"d-pad left", button(padDpadLeft), &vehicles.keyLeft},
      {"stick left", axis(padLeftX, -32768), &vehicles.keyLeft},
      {"d-pad right", button(padDpadRight), &vehicles.keyRight},
      {"stick right", axis(padLeftX, 32767), &vehicles.keyRight},
      {"X", button(padX), &vehicles.keyHandbrake},
      {"Y", button(padY), &vehicles.keyLookBack},
  };
  // Neighbouring rows can share a flag, as A and the right trigger do. Checking the release keeps
  // a flag left on by one row from passing the next row by itself.
  for (const Case& c : cases) {
    c.hold(true);
    EXPECT_TRUE(*c.flag) << c.what;
    c.hold(false);
    EXPECT_FALSE(*c.flag) << c.what;
  }
}

TEST_F(RacePadTest, TheStickSteersOnlyBeyondThirtyPerCent) {
  // Thirty per cent of 32767 is 9830.1, so 9830 is still at rest and 9831 steers, with the same
  // limit on the left. The order matters too: going from -32768 straight to 9830 must release
  // left, and from 32767 to -5000 must release right without setting left.
  const std::pair<int16_t, std::pair<bool, bool>> positions[] = {
      {0, {false, false}},      {-9830, {false, false}}, {-9831, {true, false}}, {-32768, {true, false}},
      {9830, {false, false}},   {9831, {false, true}},   {32767, {false, true}}, {-5000, {false, false}}};
  for (const auto& [value, flags] : positions) {
    Push(pad, padLeftX, value);
    EXPECT_EQ(vehicles.keyLeft, flags.first) << value;
    EXPECT_EQ(vehicles.keyRight, flags.second) << value;
  }
  // The triggers share the stick's limit: 9830 does nothing and 9831 accelerates.
  Push(pad, padRightTrigger, 9830);
  EXPECT_FALSE(vehicles.keyAccelerate) << "a trigger within the dead zone";
  Push(pad, padRightTrigger, 9831);
  EXPECT_TRUE(vehicles.keyAccelerate);
}

TEST_F(RacePadTest, TheDPadAndTheStickOfOnePadHoldSteeringTogether) {
  headless::PadButtonDown(pad, padDpadLeft);
  // -20000 is well past the dead zone, so from here two inputs of the same pad hold left and the
  // d-pad can let go without straightening the wheels.
  Push(pad, padLeftX, -20000);
  headless::PadButtonUp(pad, padDpadLeft);
  EXPECT_TRUE(vehicles.keyLeft) << "the stick still holds it";
  Push(pad, padLeftX, 0);
  EXPECT_FALSE(vehicles.keyLeft);
}

TEST_F(RacePadTest, APadPulledOutReleasesWhatItHeldButNotTheKeyboard) {
  // Left is held twice, by this key and by the stick below, so that pulling the pad out has to
  // take away the stick's share alone.
  headless::KeyDown(leftArrow);
  headless::PadButtonDown(pad, padA);
  headless::PadButtonDown(pad, padX);
  headless::PadButtonDown(pad, padY);
  Push(pad, padLeftX, -32768);
  Push(pad, padLeftTrigger, 32767);
  // Nothing is let up or centred beforehand: the pad goes with three buttons down and two axes
  // pushed, and unplugging must itself clear what they held.
  headless::UnplugPad(pad);
  EXPECT_FALSE(vehicles.keyAccelerate);
  EXPECT_FALSE(vehicles.keyBrake);
  EXPECT_FALSE(vehicles.keyHandbrake);
  EXPECT_FALSE(vehicles.keyLookBack);
  EXPECT_TRUE(vehicles.keyLeft) << "the key is still down";
  headless::KeyUp(leftArrow);
  EXPECT_FALSE(vehicles.keyLeft);
  // The state kept for a pad goes with it, otherwise its held inputs could still count after it is
  // gone.
  EXPECT_TRUE(input.padStates.empty());

  // The name is the same as before, yet the id differs, so held state has to be looked up by id
  // and not by name. A was down when the old pad left, and the new one still starts with A up.
  const int32_t again = headless::PlugPad("Pad di prova");
  EXPECT_NE(again, pad) << "a pad plugged in again is a new pad";
  headless::PadButtonDown(again, padA);
  EXPECT_TRUE(vehicles.keyAccelerate);
  headless::PadButtonUp(again, padA);
  EXPECT_FALSE(vehicles.keyAccelerate);
}

TEST_F(RacePadTest, RaceActionsOfTheButtons) {
  // With two cars, previous and next from player 0 would both reach player 1 and the shoulder
  // buttons could not be told apart.
  ASSERT_GT(race.playerCount, 2);
  headless::TapPadButton(pad, padLeftShoulder);
  EXPECT_EQ(race.cameraTarget, race.playerCount - 1) << "previous from player 0 wraps to the last";
  headless::TapPadButton(pad, padRightShoulder);
  EXPECT_EQ(race.cameraTarget, 0);
  // The expected view is worked out from the one in use, and the modulo covers the step from the
  // last driving view back to the first.
  const int16_t view = int16_t(race.cameraView);
  headless::TapPadButton(pad, padBack);
  EXPECT_EQ(race.cameraView, CameraView((view + 1) % drivingViewCount));
  // Start toggles: the first tap stops the race timer and shows the label, the second sets the
  // timer going again.
  headless::TapPadButton(pad, padStart);
  EXPECT_FALSE(race.GameT.enabled);
  EXPECT_TRUE(HudText(hud.hudPause).Visible);
  headless::TapPadButton(pad, padStart);
  EXPECT_TRUE(race.GameT.enabled);
  Player& user = race.players.at(size_t(race.userPlayer));
  headless::TapPadButton(pad, padLeftStick);
  EXPECT_EQ(user.Control, 0) << "no autopilot before the finish";
  // The finish is set by hand. The same button that did nothing a line earlier now hands the car
  // to the autopilot, which is Control 1.
  race.raceOver = true;
  headless::TapPadButton(pad, padLeftStick);
  EXPECT_EQ(user.Control, 1);
  // Guide comes last because it leaves the race: the render timer stops, and the buttons above
  // would no longer act.
  headless::TapPadButton(pad, padGuide);
  EXPECT_FALSE(shell.RenderT.enabled);
  EXPECT_TRUE(IsShown(menu.cSTART)) << "Guide opens the menu, as Escape";
}

TEST_F(RacePadTest, WithTheConsoleOpenThePadOnlyClosesIt) {
  // The console takes the pad's input away from the car and the race, so A and Start must have no
  // effect until it is closed.
  OpenConsole();
  headless::PadButtonDown(pad, padA);
  EXPECT_FALSE(vehicles.keyAccelerate);
  headless::PadButtonUp(pad, padA);
  headless::TapPadButton(pad, padStart);
  EXPECT_TRUE(race.GameT.enabled) << "no pause with the console open";
  // Guide works in two stages, as the innermost thing open closes first: one tap for the console,
  // and another for the menu.
  headless::TapPadButton(pad, padGuide);
  EXPECT_FALSE(HudText(console.hudConsole).Visible);
  EXPECT_TRUE(shell.RenderT.enabled) << "the first Guide only closes the console";
  headless::TapPadButton(pad, padGuide);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

TEST_F(PadTest, AButtonHeldFromTheMenuHoldsNothingInTheRace) {
  // The menu acts on the press and not on the release, so the race is already running while A is
  // still down.
  headless::PadButtonDown(pad, padA);  // chooses "Avvia partita"
  ASSERT_TRUE(shell.RenderT.enabled);
  EXPECT_FALSE(vehicles.keyAccelerate);
  // Moving the stick makes the pad report again with A still down. Steering must respond to that
  // report, but A may not slip in with it as a held accelerator.
  Push(pad, padLeftX, -32768);
  EXPECT_TRUE(vehicles.keyLeft);
  EXPECT_FALSE(vehicles.keyAccelerate) << "A went down in the menu";
  // A counts for driving once it has been let go and pressed again inside the race.
  headless::PadButtonUp(pad, padA);
  headless::PadButtonDown(pad, padA);
  EXPECT_TRUE(vehicles.keyAccelerate);
}

TEST_F(PadTest, TheDPadAAndBMoveThroughTheMenus) {
  // The whole walk is counted from this starting focus, so a different one would make the steps
  // below meaningless.
  ASSERT_EQ(FocusedWidget(), menu.cSTART);
  headless::TapPadButton(pad, padDpadDown);
  EXPECT_EQ(FocusedWidget(), menu.cOPZIONI);
  headless::TapPadButton(pad, padA);
  ASSERT_EQ(TopLayer(shell.Form1), options.panelOption);
  headless::TapPadButton(pad, padDpadDown);
  headless::TapPadButton(pad, padDpadDown);
  EXPECT_EQ(FocusedWidget(), options.cAudOpt);
  headless::TapPadButton(pad, padA);
  ASSERT_EQ(TopLayer(shell.Form1), options.panelAudOpt);
  ASSERT_EQ(FocusedWidget(), options.picEffVol);
  // A known volume makes the step visible: one tap left takes off 0.1, giving 0.9, and one tap
  // right restores 1.0.
  settings.effectsVolume = 1.0f;
  headless::TapPadButton(pad, padDpadLeft);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.9f) << "Left on the volume bar, as the arrow key";
  headless::TapPadButton(pad, padDpadRight);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 1.0f);
  // B goes back one panel at a time, from audio to options and then to the bare menu, where
  // TopLayer gives -1. Focus then returns to the button that opened the options.
  headless::TapPadButton(pad, padB);
  EXPECT_EQ(TopLayer(shell.Form1), options.panelOption);
  headless::TapPadButton(pad, padB);
  EXPECT_EQ(TopLayer(shell.Form1), -1);
  EXPECT_EQ(FocusedWidget(), menu.cOPZIONI);
  headless::TapPadButton(pad, padStart);
  headless::TapPadButton(pad, padGuide);
  EXPECT_FALSE(shell.RenderT.enabled) << "the race buttons do nothing in the menu";
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

// Opens the pad tab of the controls panel with no pad plugged in, so that tests can check the
// empty state or plug in their own.
class PadTabTest : public ControlsPanelTest {
 protected:
  void SetUp() override {
    ControlsPanelTest::SetUp();
    headless::Click(controls.cCtrPad);
    // Messages recorded on the way here are dropped, so that the tests can count their own from
    // zero.
    headless::recorded.messages.clear();
  }
  void TearDown() override { headless::UnplugAllPads(); }
  // Returns the label's own caption by reference, so each call sees the text as it stands at that
  // moment.
  const std::string& Shown(PadAction action) { return Control(controls.cPadKey[action]).Caption; }
};

TEST_F(PadTabTest, TheTabNamesThePadsPluggedIn) {
  EXPECT_TRUE(IsShown(controls.panelCtrPad));
  EXPECT_FALSE(IsShown(controls.panelCtrMov));
  EXPECT_EQ(Control(controls.lblPadName).Caption, "Nessun controller collegato");
  const int32_t first = headless::PlugPad("Xbox 360 Controller");
  EXPECT_EQ(Control(controls.lblPadName).Caption, "Controller: Xbox 360 Controller");
  const int32_t second = headless::PlugPad("PS4 Controller");
  EXPECT_EQ(Control(controls.lblPadName).Caption, "Controller: Xbox 360 Controller, PS4 Controller");
  // The first pad is pulled out rather than the last, which shows that the text is rebuilt from
  // the pads that remain, in the order they were plugged in.
  headless::UnplugPad(first);
  EXPECT_EQ(Control(controls.lblPadName).Caption, "Controller: PS4 Controller");
  headless::UnplugPad(second);
  EXPECT_EQ(Control(controls.lblPadName).Caption, "Nessun controller collegato");
}

TEST_F(PadTabTest, TheDefaultsAsTheLabelsShowThem) {
  // An action can have a button and an axis, shown in that order with a slash between. With one of
  // them just that one is shown, and with neither the label reads "nessuno", as for the map.
  const std::pair<PadAction, const char*> shown[] = {
      {padAccelerate, "A / RT"},    {padBrake, "B / LT"},          {padSteerLeft, "Croce ← / Lev. ←"},
      {padSteerRight, "Croce → / Lev. →"}, {padHandbrake, "X"},    {padLookBack, "Y"},
      {padChangeView, "Back"},      {padPrevPlayer, "LB"},         {padNextPlayer, "RB"},
      {padPause, "Start"},          {padMenu, "Guide"},            {padAutopilot, "L3"},
      {padChangeMusic, "R3"},       {padShowMap, "nessuno"}};
  for (const auto& [action, text] : shown) EXPECT_EQ(Shown(action), text) << padActionCaptions[action];
  // Goes by padActionCount and not by the table above, so an action added later without a label on
  // this panel is caught.
  for (int16_t a = 0; a < padActionCount; ++a)
    EXPECT_EQ(Control(controls.cPadKey[size_t(a)]).Parent, controls.panelCtrPad) << padActionCaptions[size_t(a)];
}

TEST_F(PadTabTest, AnActionIsReboundByClickingAndPressing) {
  const int32_t pad = headless::PlugPad("Pad di prova");
  // A click makes the label wait for the next input. Each stage below starts its own wait, because
  // one input ends it.
  headless::Click(controls.cPadKey[padAccelerate]);
  EXPECT_EQ(Shown(padAccelerate), "Premi un pulsante...");
  headless::TapPadButton(pad, padDpadUp);
  EXPECT_EQ(settings.padBinding[padAccelerate].Button, padDpadUp);
  EXPECT_EQ(Shown(padAccelerate), "Croce ↑ / RT") << "a button replaces the button, the trigger stays";
  // The D-pad press was used up as the binding: had it also reached the menu, the focus would have
  // moved.
  EXPECT_EQ(FocusedWidget(), controls.cPadKey[padAccelerate]);

  headless::Click(controls.cPadKey[padAccelerate]);
  // Full negative on the vertical axis is up, hence the arrow in the caption.
  Push(pad, padRightY, -32768);
  EXPECT_EQ(Shown(padAccelerate), "Croce ↑ / Lev. 2 ↑") << "an axis replaces the axis";
  // The stick is centred before the next wait, so that X is the one input arriving then.
  Push(pad, padRightY, 0);

  // X already belongs to the handbrake, so it is refused with a message and the label goes back to
  // the inputs it had.
  headless::Click(controls.cPadKey[padAccelerate]);
  headless::TapPadButton(pad, padX);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Il pulsante X è già assegnato a \"Freno a mano\"");
  EXPECT_EQ(headless::recorded.messages[0].Title, "Opzioni");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconWarning);
  EXPECT_EQ(Shown(padAccelerate), "Croce ↑ / Lev. 2 ↑");

  headless::Click(controls.cPadKey[padAccelerate]);
  headless::TapKey(83);
  EXPECT_EQ(Shown(padAccelerate), "Croce ↑ / Lev. 2 ↑") << "a key ends the wait and keeps the inputs";
  EXPECT_EQ(settings.keyBinding[actBrake], 40) << "and rebinds no key";

  // Closes the two panels from the inside out, controls before options, and then drives with the
  // new binding.
  headless::Click(controls.cCtrOptOK);
  headless::Click(options.cOptOK);
  StartRace();
  headless::PadButtonDown(pad, padDpadUp);
  EXPECT_TRUE(vehicles.keyAccelerate) << "the new button drives";
  headless::PadButtonUp(pad, padDpadUp);
  headless::PadButtonDown(pad, padA);
  EXPECT_FALSE(vehicles.keyAccelerate) << "the old one no more";
}

TEST_F(PadTabTest, ThePadTakesTheLabelFromTheMenuButtons) {
  const int32_t pad = headless::PlugPad("Pad di prova");
  // Focus is put on the tab's button so that one step down reaches the first label, with no mouse
  // involved.
  SetFocus(controls.cCtrPad);
  headless::TapPadButton(pad, padDpadDown);
  ASSERT_EQ(FocusedWidget(), controls.cPadKey[padAccelerate]);
  // A both chooses the label and could itself be bound. The caption still waits after the whole
  // tap, so the press that starts a wait is not taken as its answer.
  headless::TapPadButton(pad, padA);
  EXPECT_EQ(Shown(padAccelerate), "Premi un pulsante...");
  // B normally goes back, but during a wait it is an input like the others. It belongs to the
  // brake, so the accelerator refuses it and the panel stays.
  headless::TapPadButton(pad, padB);
  EXPECT_EQ(headless::recorded.messages.size(), 1u) << "B is taken as the new button, and refused";
  EXPECT_EQ(Shown(padAccelerate), "A / RT");
  EXPECT_EQ(TopLayer(shell.Form1), controls.panelCtrOpt) << "the panel stays open";
  // The refusal ended the wait, so the D-pad moves the focus again instead of being bound.
  headless::TapPadButton(pad, padDpadDown);
  EXPECT_EQ(FocusedWidget(), controls.cPadKey[padBrake]);
  headless::Click(controls.cPadKey[padBrake]);
  headless::Click(controls.cCtrMov);
  EXPECT_EQ(Shown(padBrake), "B / LT") << "another tab ends the wait";
  EXPECT_TRUE(IsShown(controls.panelCtrMov));
  EXPECT_FALSE(IsShown(controls.panelCtrPad));
}

TEST_F(PadTabTest, AKeyBindingWaitingEndsWithAPadButton) {
  const int32_t pad = headless::PlugPad("Pad di prova");
  headless::Click(controls.cCtrMov);
  // This wait is for a key. A pad button cannot answer it, so the old caption comes back and the
  // binding stays at the down arrow.
  headless::Click(controls.cCtrKey[actBrake]);
  ASSERT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "Premi un tasto...");
  headless::TapPadButton(pad, padDpadDown);
  EXPECT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "Freccia giù");
  EXPECT_EQ(settings.keyBinding[actBrake], downArrow);
}

}  // namespace torvane::test
