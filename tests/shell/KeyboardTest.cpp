/*
 * Checks what each key does in a race, in the console and on the key settings panel, by sending
 * strokes through the headless input and reading the shared state they change. The path runs from
 * a key code through settings.keyBinding to an action, and from there to a flag in vehicles, a
 * camera field in race, or the menu. An open console takes the strokes before the race sees them.
 * The panel tests write to the same binding table, and the last one carries a new binding from the
 * panel into a race.
 */
#include "GameFixture.h"
#include "console/Console.h"
#include "shell/ControlsScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

// Codes with a name of their own come from the table. Letters and digits show as their own
// character, the number pad as digit plus " tn", and other codes as the number in angle brackets.
// The entries 47, 58, 64 and 91 lie just outside the ranges 48 to 57 and 65 to 90, so they catch a
// range that is one too wide.
TEST(KeyNameTest, EveryNamedCodeAndAnUnnamedOne) {
  const std::pair<int, const char*> names[] = {
      {8, "Backspace"},    {9, "Tab"},          {13, "Invio"},       {16, "Shift"},       {17, "CTRL"},
      {19, "Pausa"},       {20, "Bloc Maiusc"}, {27, "ESC"},         {32, "Spazio"},      {33, "Pag su"},
      {34, "Pag giù"},     {35, "Fine"},        {36, "Home"},        {37, "Freccia sinistra"},
      {38, "Freccia su"},  {39, "Freccia destra"}, {40, "Freccia giù"}, {42, "Stampa"},   {45, "Ins"},
      {46, "Cancella"},    {106, "* tn"},       {107, "+ tn"},       {108, "Invio tn"},   {109, "- tn"},
      {110, ". tn"},       {111, "/ tn"},       {144, "Bloc Num"},   {145, "Bloc Scorr"}, {220, "\\"},
      {112, "<112>"},      {0, "<0>"},          {255, "<255>"},      {47, "<47>"},        {58, "<58>"},
      {64, "<64>"},        {91, "<91>"}};
  for (const auto& [code, name] : names) EXPECT_EQ(KeyName(code), name) << code;
  for (int c = 65; c <= 90; ++c) EXPECT_EQ(KeyName(c), std::string(1, char(c)));
  for (int c = 48; c <= 57; ++c) EXPECT_EQ(KeyName(c), std::string(1, char(c)));
  // The pad digits start at 96, so 96 gives "0 tn" and 105 gives "9 tn".
  for (int c = 96; c <= 105; ++c) EXPECT_EQ(KeyName(c), std::to_string(c - 96) + " tn");
}

// The base set-up has to run before StartRace, so each test begins in a running race with the
// default bindings.
class RaceKeysTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRace();
  }
};

TEST_F(RaceKeysTest, DrivingKeysHoldTheirFlags) {
  // The table holds addresses of the flags, not their values, so each check reads the flag as the
  // key event has just left it.
  const std::pair<int, bool*> keys[] = {{38, &vehicles.keyAccelerate}, {40, &vehicles.keyBrake},
                                        {37, &vehicles.keyLeft},       {39, &vehicles.keyRight},
                                        {32, &vehicles.keyHandbrake},  {66, &vehicles.keyLookBack}};
  for (const auto& [code, flag] : keys) {
    headless::KeyDown(code);
    EXPECT_TRUE(*flag) << code;
  }
  // Releases begin only when all six keys are down, so each release has to clear its own flag
  // while later keys are still held.
  for (const auto& [code, flag] : keys) {
    headless::KeyUp(code);
    EXPECT_FALSE(*flag) << code;
  }
}

// A flag changes only when the race itself receives the stroke. Accelerate is released while the
// console has the keyboard, so its flag stays set until the key goes down and up again after
// closing. Code that opens the console must not count on the flags being cleared.
TEST_F(RaceKeysTest, ConsoleSwallowsDrivingKeysButTheirFlagsStay) {
  headless::KeyDown(38);
  OpenConsole();
  ASSERT_TRUE(HudText(console.hudConsole).Visible);
  EXPECT_EQ(ConsoleLine(), "\\") << "the backslash of the opening stroke is not typed";
  headless::KeyUp(38);
  EXPECT_TRUE(vehicles.keyAccelerate) << "released with the console open";
  headless::KeyDown(40);
  EXPECT_FALSE(vehicles.keyBrake);
  // The console closes on the release of Escape, so the release alone is sent here. The full tap
  // further down then reaches the race and opens the menu.
  headless::KeyUp(keyEscape);
  EXPECT_FALSE(HudText(console.hudConsole).Visible);
  EXPECT_FALSE(IsShown(menu.cSTART)) << "the first Escape only closes the console";
  headless::KeyDown(38);
  headless::KeyUp(38);
  EXPECT_FALSE(vehicles.keyAccelerate);
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShown(menu.cSTART));
}

// Follows one console line through typing, erasing, copying, pasting, running and recalling. The
// steps build on each other, since the line and the last command carry over from one to the next.
TEST_F(RaceKeysTest, ConsoleLineEditing) {
  OpenConsole();
  headless::TypeText("get");
  EXPECT_EQ(ConsoleLine(), "\\get");
  headless::KeyPress(8);
  EXPECT_EQ(ConsoleLine(), "\\ge");
  // Only "ge" is left to erase, so the last three of the five strokes meet the bare backslash and
  // must leave it alone.
  for (int i = 0; i < 5; ++i) headless::KeyPress(8);
  EXPECT_EQ(ConsoleLine(), "\\") << "the backslash stays";
  headless::KeyPress(13);
  EXPECT_EQ(console.lastCommand, "\\") << "a lone backslash is not run";
  // The accented letter takes two bytes in UTF-8, yet two backspaces clear both letters: erasing
  // works by character, not by byte.
  headless::TypeText("àb");
  headless::KeyPress(8);
  headless::KeyPress(8);
  EXPECT_EQ(ConsoleLine(), "\\");
  headless::TypeText("help");
  // Control characters stand for the shortcuts: 3 is Ctrl+C and 22 is Ctrl+V.
  headless::KeyPress(3);
  EXPECT_EQ(GetClipboardText(), "\\help");
  SetClipboardText("lst camera");
  // A paste replaces the whole line instead of adding to it. The backslash is put in front when
  // the clipboard lacks one and is not doubled when it has one, as the next paste shows.
  headless::KeyPress(22);
  EXPECT_EQ(ConsoleLine(), "\\lst camera");
  SetClipboardText("\\inf");
  headless::KeyPress(22);
  EXPECT_EQ(ConsoleLine(), "\\inf");
  SetClipboardText("");
  headless::KeyPress(22);
  EXPECT_EQ(ConsoleLine(), "\\");
  headless::TypeText("help");
  headless::KeyPress(13);
  EXPECT_EQ(console.lastCommand, "\\help");
  // The answer takes the place of the typed line, so the command itself can only be had back from
  // console.lastCommand, through the recall key.
  EXPECT_EQ(ConsoleLine().substr(0, 4), "SET ");
  headless::KeyPress('x');
  EXPECT_EQ(ConsoleLine(), "\\x") << "typing over an answer starts a new line";
  headless::KeyUp(keyRecall);
  EXPECT_EQ(ConsoleLine(), "\\help");
}

// The console line holds 255 characters: a paste keeps what fits of the clipboard's first line
// and says below the line how much that was; the note goes with the next key.
TEST_F(RaceKeysTest, APasteKeepsWhatTheConsoleLineHolds) {
  OpenConsole();
  // The limit of 255 includes the leading backslash, which leaves 254 for text without one. In the
  // first case "get game time " is 14 characters, so 240 of the x fit, and the total is 14 +
  // 1048576 = 1048590. Lengths count characters, not bytes: 253 letters and one accented letter
  // fill the line although they take 255 bytes. The line break counts in the total, 10 + 2 + 8 =
  // 20, but not in what is kept.
  struct Case { std::string clipboard, line, note; } cases[] = {
      {"get game time " + std::string(1 << 20, 'x'), "\\get game time " + std::string(240, 'x'),
       "(incollati 254 caratteri su 1048590)"},
      {"\\" + std::string(300, 'y'), "\\" + std::string(254, 'y'), "(incollati 255 caratteri su 301)"},
      {std::string(400, 'e') + "\xc3\xa0", "\\" + std::string(254, 'e'), "(incollati 254 caratteri su 401)"},
      {std::string(253, 'e') + "\xc3\xa0\xc3\xa0", "\\" + std::string(253, 'e') + "\xc3\xa0",
       "(incollati 254 caratteri su 255)"},
      {"lst camera\r\nlst game", "\\lst camera", "(incollati 10 caratteri su 20)"},
      {std::string(254, 'z'), "\\" + std::string(254, 'z'), ""},
  };
  for (const Case& c : cases) {
    SetClipboardText(c.clipboard);
    headless::KeyPress(22);
    EXPECT_EQ(ConsoleLine(), c.note.empty() ? c.line : c.line + "\r\n" + c.note) << c.clipboard.substr(0, 20);
  }
  // The last case left the line exactly full and without a note, so this stroke tests the length
  // limit alone.
  headless::KeyPress('q');
  EXPECT_EQ(ConsoleLine(), "\\" + std::string(254, 'z')) << "typing stops at the end of the line";
  SetClipboardText("get game time " + std::string(1 << 20, 'x'));
  headless::KeyPress(22);
  headless::KeyPress(3);
  EXPECT_EQ(GetClipboardText(), "\\get game time " + std::string(240, 'x')) << "the note is not copied";
  // The copied line has 255 characters with its backslash, so it goes back in whole and needs no
  // new note.
  headless::KeyPress(22);
  headless::KeyPress(13);
  EXPECT_EQ(console.lastCommand, "\\get game time " + std::string(240, 'x')) << "nor run";
  EXPECT_EQ(ConsoleLine().substr(0, 12), "Game.Time = ");
}

TEST_F(RaceKeysTest, PlayerAndViewKeys) {
  // With only two players, next and previous from player 0 would both give 1, and the checks could
  // not tell the directions apart.
  ASSERT_GT(race.playerCount, 2);
  headless::TapKey(34);
  EXPECT_EQ(race.cameraTarget, race.playerCount - 1) << "previous from player 0 wraps to the last";
  headless::TapKey(33);
  EXPECT_EQ(race.cameraTarget, 0) << "next from the last wraps to 0";
  headless::TapKey(33);
  EXPECT_EQ(race.cameraTarget, 1);
  // The digit keys 1 to 7 have codes 49 to 55 and choose views 0 to 6, so code 52 gives view 3.
  for (int digit = 49; digit <= 55; ++digit) {
    headless::TapKey(digit);
    EXPECT_EQ(race.cameraView, CameraView(digit - 49));
  }
  // Code 54 selects view 5. The change key goes from there to 0, so view 6 is reached by its digit
  // but not by stepping on from 5.
  headless::TapKey(54);
  headless::TapKey(67);
  EXPECT_EQ(race.cameraView, CameraView::Chase) << "change view from 5 gives 0";
  headless::TapKey(67);
  EXPECT_EQ(race.cameraView, CameraView::Interior);
  // Keys 8, 9 and 0 have no view and must leave the current one as it is.
  for (int digit : {56, 57, 48}) {
    headless::TapKey(digit);
    EXPECT_EQ(race.cameraView, CameraView::Interior) << digit;
  }
}

// The autopilot key toggles Control between 0, the keys, and 1, the computer, but has no effect
// until raceOver is set. The test sets that flag by hand, so no lap has to be driven.
TEST_F(RaceKeysTest, AutopilotOnlyAfterTheFinish) {
  Player& user = race.players.at(size_t(race.userPlayer));
  ASSERT_EQ(user.Control, 0);
  headless::TapKey(17);
  EXPECT_EQ(user.Control, 0);
  race.raceOver = true;
  headless::TapKey(17);
  EXPECT_EQ(user.Control, 1);
  headless::TapKey(17);
  EXPECT_EQ(user.Control, 0);
}

// Bindable actions are looked up before the fixed keys, and a match ends the search. One stroke
// therefore never does both: the console key moves the camera target from 0 to 1 and opens no
// console.
TEST_F(RaceKeysTest, BindableActionOnAFixedKeyWins) {
  settings.keyBinding[actAccelerate] = keyPause;
  settings.keyBinding[actHandbrake] = keyEscape;
  settings.keyBinding[actNextPlayer] = keyConsole;
  headless::KeyDown(keyPause);
  EXPECT_TRUE(vehicles.keyAccelerate);
  headless::KeyUp(keyPause);
  EXPECT_FALSE(vehicles.keyAccelerate);
  EXPECT_TRUE(race.GameT.enabled) << "P no longer pauses";
  headless::TapKey(keyEscape);
  EXPECT_FALSE(IsShown(menu.cSTART)) << "Escape no longer opens the menu";
  headless::TapKey(keyConsole);
  EXPECT_EQ(race.cameraTarget, 1);
  EXPECT_FALSE(HudText(console.hudConsole).Visible);
}

// The search stops at the first action bound to the key, so a double binding leaves the later
// action without a key.
TEST_F(RaceKeysTest, TwoActionsOnOneKeyActInListOrder) {
  settings.keyBinding[actLookBack] = 38;  // accelerate comes first in both lists
  headless::KeyDown(38);
  EXPECT_TRUE(vehicles.keyAccelerate);
  EXPECT_FALSE(vehicles.keyLookBack);
}

// Each label keeps the key code in its Tag and the readable name in its Caption, so the two have
// to change together. Rows are 240 apart from a top of 120, which puts row 4 at 1080 and row 5 at
// 1320.
TEST_F(ControlsPanelTest, RowsTabsAndColours) {
  EXPECT_TRUE(IsShown(controls.panelCtrMov));
  EXPECT_FALSE(IsShown(controls.panelCtrCam));
  headless::Click(controls.cCtrOth);
  EXPECT_TRUE(IsShown(controls.panelCtrOth));
  EXPECT_FALSE(IsShown(controls.panelCtrMov));
  const char* captions[] = {"CTRL", "Tab", "B", "Pag giù", "Pag su", "C",
                            "Freccia su", "Freccia giù", "Freccia sinistra", "Freccia destra", "Spazio", "M"};
  for (int i = 0; i < bindableActionCount; ++i) {
    EXPECT_EQ(Control(controls.cCtrKey[size_t(i)]).Caption, captions[i]);
    EXPECT_EQ(Control(controls.cCtrKey[size_t(i)]).Tag, std::to_string(defaultKeyCodes[size_t(i)]));
    EXPECT_EQ(Control(controls.cCtrKey[size_t(i)]).ForeColor, 0xFFFFFFu);
    EXPECT_EQ(Control(controls.cCtrKey[size_t(i)]).Alignment, 1);
  }
  // The view keys are a range and not one code, so their Tag holds the text "1-7" and cannot be
  // read as a single number.
  const std::pair<const char*, const char*> fixed[] = {{"27", "ESC"}, {"220", "\\"}, {"27", "ESC"}, {"80", "P"},
                                                       {"1-7", "1 - 7"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Control(controls.dCtrKey[i]).Tag, fixed[i].first);
    EXPECT_EQ(Control(controls.dCtrKey[i]).Caption, fixed[i].second);
    EXPECT_EQ(Control(controls.dCtrKey[i]).ForeColor, 192u + 256 * 192 + 65536 * 192);
  }
  EXPECT_EQ(Control(controls.cCtrKey[actAccelerate]).Top, 120);
  EXPECT_EQ(Control(controls.cCtrKey[actHandbrake]).Top, 120 + 4 * 240);
  EXPECT_EQ(Control(controls.cCtrKey[actAccelerate]).Left, 1680);
  EXPECT_EQ(Control(controls.cCtrKey[actLookBack]).Left, 1800);
  EXPECT_EQ(Control(controls.cCtrKey[actChangeMusic]).Top, 120 + 5 * 240);
  EXPECT_LT(Control(controls.txtRecKey).Left + Control(controls.txtRecKey).Width, 1) << "the capture field lies out of sight";
  headless::Click(controls.cCtrOptOK);
  EXPECT_FALSE(IsShown(controls.panelCtrOpt));
  headless::Click(options.cCtrOpt);
  EXPECT_TRUE(IsShown(controls.panelCtrOth)) << "the last chosen tab";
}

// A click on a label moves the focus to the hidden capture field, and the next key down ends the
// wait. The new code goes into the settings at once, before OK is pressed.
TEST_F(ControlsPanelTest, RebindingByKey) {
  const int16_t label = controls.cCtrKey[actAccelerate];
  headless::Click(label);
  EXPECT_EQ(Control(label).Caption, "Premi un tasto...");
  EXPECT_EQ(FocusedWidget(), controls.txtRecKey);
  headless::TapKey(87);
  EXPECT_EQ(Control(label).Tag, "87");
  EXPECT_EQ(Control(label).Caption, "W");
  EXPECT_EQ(settings.keyBinding[actAccelerate], 87);
  EXPECT_EQ(Control(controls.txtRecKey).Caption, "") << "nothing is typed into the capture field";
  headless::TapKey(65);
  EXPECT_EQ(settings.keyBinding[actAccelerate], 87) << "no rebinding waits any more";
  headless::Click(label);
  headless::KeyDown(112);
  EXPECT_EQ(Control(label).Caption, "<112>");
  EXPECT_EQ(settings.keyBinding[actAccelerate], 112);
}

TEST_F(ControlsPanelTest, RebindingTheAutopilotLikeAnyOther) {
  headless::Click(controls.cCtrOth);
  headless::Click(controls.cCtrKey[actAutopilot]);
  headless::KeyDown(65);
  EXPECT_EQ(settings.keyBinding[actAutopilot], 65);
  EXPECT_EQ(Control(controls.cCtrKey[actAutopilot]).Caption, "A");
}

// A waiting rebinding lives only as long as the capture field has the focus. Losing it, choosing
// another label or changing tab restores the old caption and leaves the binding untouched, so the
// final key finds nothing waiting.
TEST_F(ControlsPanelTest, LosingTheFocusKeepsTheOldKey) {
  const int16_t label = controls.cCtrKey[actAccelerate];
  headless::Click(label);
  SetFocus(shell.Form1);
  EXPECT_EQ(Control(label).Caption, "Freccia su");
  EXPECT_EQ(settings.keyBinding[actAccelerate], 38);
  headless::Click(label);
  headless::Click(controls.cCtrKey[actBrake]);
  EXPECT_EQ(Control(label).Caption, "Freccia su") << "a second label ends the first rebinding";
  headless::Click(controls.cCtrCam);
  EXPECT_EQ(Control(controls.cCtrKey[actBrake]).Caption, "Freccia giù") << "changing tab ends it too";
  headless::KeyDown(90);
  EXPECT_EQ(settings.keyBinding[actBrake], 40);
}

TEST_F(ControlsPanelTest, FixedKeyShowsTheMessage) {
  headless::Click(controls.cCtrOth);
  headless::Click(controls.dCtrKey[3]);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Non è possibile modificare il tasto associato a questa azione");
  EXPECT_EQ(headless::recorded.messages[0].Title, "Opzioni");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconInformation);
  EXPECT_EQ(Control(controls.dCtrKey[3]).Caption, "P");
}

// Both panels are closed with OK before the race starts. The new key must then work, and the old
// one must have lost its action.
TEST_F(ControlsPanelTest, ANewBindingDrivesTheCar) {
  headless::Click(controls.cCtrKey[actAccelerate]);
  headless::KeyDown(87);
  headless::Click(controls.cCtrOptOK);
  headless::Click(options.cOptOK);
  StartRace();
  headless::KeyDown(87);
  EXPECT_TRUE(vehicles.keyAccelerate);
  headless::KeyUp(87);
  headless::KeyDown(38);
  EXPECT_FALSE(vehicles.keyAccelerate);
}

}  // namespace torvane::test
