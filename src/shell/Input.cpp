/*
 * Turns key and pad events into driving flags, one-shot race commands, menu moves and new
 * bindings. KeyDown, KeyUp and PadInputChanged pick the receiver from what is on show: the menus
 * while RenderT is disabled, the open console, or the race; a pad action waiting for its input
 * comes before these. Driving inputs go through HoldFlag, which keeps a set of holders per action
 * and writes the vehicles' flags, while bound one-shot inputs become a RaceCommand for Act.
 * Rebinding starts at a label click, which stores the waiting index in controls, and ends in
 * RecKeyDown or RecPadInput, which change settings only when no other action uses the input.
 */
#include "shell/Input.h"
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include "console/Console.h"
#include "core/Core.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "shell/ControlsScreen.h"
#include "shell/Menu.h"
#include "shell/Navigation.h"
#include "shell/Results.h"
#include "shell/Run.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

// RefreshHolds uses one index for both settings.padBinding and drivingActions, and PadPressed
// takes any action below drivingActions.size() for a driving one, so the driving pad actions must
// keep these first places.
static_assert(padAccelerate == 0 && padBrake == 1 && padSteerLeft == 2 && padSteerRight == 3 && padHandbrake == 4 &&
              padLookBack == 5);

// What an input does in the race once, whichever device it came from.
enum class RaceCommand : uint8_t {
  none, autopilot, nextPlayer, prevPlayer, changeView, showMap, changeMusic, pause, menu, console
};

// The pad actions' commands, in PadAction order (the driving ones hold flags instead).
constexpr std::array<RaceCommand, padActionCount> padCommands = {
    RaceCommand::none,       RaceCommand::none,       RaceCommand::none,      RaceCommand::none,
    RaceCommand::none,       RaceCommand::none,       RaceCommand::changeView, RaceCommand::prevPlayer,
    RaceCommand::nextPlayer, RaceCommand::pause,      RaceCommand::menu,       RaceCommand::autopilot,
    RaceCommand::changeMusic, RaceCommand::showMap};

// at() throws on an index outside the labels, a negative one included since size_t makes it huge.
// Callers get here after ConsoleOpen() has checked the index or, for OpenConsole, inside KeyUp's
// Guarded.
Label& ConsoleLabel() { return scene.labels.at(size_t(console.hudConsole)); }

void OpenConsole() {
  Label& line = ConsoleLabel();
  // A fresh line is the lone backslash that EditConsoleLine expects in front; whatever the label
  // showed before is dropped.
  line.Text = "\\";
  line.Visible = 1;
}

void Act(RaceCommand command) {
  switch (command) {
    case RaceCommand::autopilot: ToggleAutopilot(); break;
    case RaceCommand::nextPlayer: StepCameraTarget(1); break;
    case RaceCommand::prevPlayer: StepCameraTarget(-1); break;
    case RaceCommand::changeView: NextDrivingView(); break;
    case RaceCommand::showMap: ToggleTrackMap(); break;
    // Guarded here because KeyDown and PadPressed call Act without a guard of their own.
    case RaceCommand::changeMusic: Guarded("NextTrack", [] { NextTrack(1); }); break;
    case RaceCommand::pause: PauseToggle(); break;
    case RaceCommand::menu: EscapeFromRace(); break;
    case RaceCommand::console: OpenConsole(); break;
    case RaceCommand::none: break;
  }
}

// --- Keys ---

bool InTable(int keyCode) { return keyCode >= 0 && keyCode < 256; }

bool Bound(BindableAction action, int keyCode) { return settings.keyBinding[action] == keyCode; }

// The driving action of a held key, in the order the key handlers test them; none when it is
// no driving key.
std::optional<BindableAction> HeldAction(int keyCode) {
  for (BindableAction action : drivingActions)
    if (Bound(action, keyCode)) return action;
  return std::nullopt;
}

// The seven digits are consecutive codes, so ReleaseInRace gets the view by subtraction: the key 3
// gives CameraView 2.
bool IsViewKey(int keyCode) { return keyCode >= keyDigitOne && keyCode <= keyDigitSeven; }

// The command of a bindable key, the first that matches in the order the controls panel tests
// them; none for the others.
RaceCommand BoundCommand(int keyCode) {
  // actChangeMusic is left out on purpose: KeyDown already acts on its press, and an entry here
  // would change the track a second time on the release.
  const std::pair<BindableAction, RaceCommand> bound[] = {{actAutopilot, RaceCommand::autopilot},
                                                          {actNextPlayer, RaceCommand::nextPlayer},
                                                          {actPrevPlayer, RaceCommand::prevPlayer},
                                                          {actChangeView, RaceCommand::changeView},
                                                          {actShowMap, RaceCommand::showMap}};
  for (const auto& [action, command] : bound)
    if (Bound(action, keyCode)) return command;
  return RaceCommand::none;
}

RaceCommand FixedCommand(int keyCode) {
  switch (keyCode) {
    case keyEscape: return RaceCommand::menu;
    case keyPause: return RaceCommand::pause;
    case keyConsole: return RaceCommand::console;
    default: return RaceCommand::none;
  }
}

// Escape, or an Enter that went down in the race, closes a results table on show.
bool ClosesResults(int keyCode, bool downInRace) {
  return ResultsTableShown() && (keyCode == keyEscape || (keyCode == keyEnter && downInRace));
}

// A released key of the race with the console closed: the first that matches acts, the bindable
// keys before the fixed ones.
void ReleaseInRace(int keyCode, bool downInRace) {
  // The order matters. A driving key lets go of its flag even with the results table up, and
  // Escape closes that table before FixedCommand could turn it into the menu command.
  if (auto action = HeldAction(keyCode))
    HoldFlag(*action, keyboardHolder, false);
  else if (ClosesResults(keyCode, downInRace))
    HideResultsTable();
  else if (const RaceCommand command = BoundCommand(keyCode); command != RaceCommand::none)
    Act(command);
  else if (IsViewKey(keyCode))
    SetCameraView(CameraView(keyCode - keyDigitOne));
  else
    Act(FixedCommand(keyCode));
}

// Escape only hides the line, since OpenConsole resets its text anyway. The recalled command
// already starts with its backslash, because EditConsoleLine stores the whole line.
void ConsoleKeyUp(int keyCode) {
  if (keyCode == keyEscape)
    ConsoleLabel().Visible = 0;
  else if (keyCode == keyRecall)
    ConsoleLabel().Text = console.lastCommand;
}

// Uses up the mark that KeyDown set, so one press in the menus swallows one release. Codes outside
// 0 to 255 are never marked and pass through.
bool ReleaseOfMenuKey(int keyCode) {
  if (!InTable(keyCode) || !input.pressedInMenu.test(size_t(keyCode))) return false;
  input.pressedInMenu.reset(size_t(keyCode));
  return true;
}

// The fixed keys by their dCtrKey index: Escape opens the menu and closes the console.
bool FixedKeyServes(size_t index, int keyCode) {
  // KeyOwner walks fixedKeyCaptions with this same index, so the cases must follow the order of
  // that array or a warning names the wrong action.
  switch (index) {
    case 0: case 2: return keyCode == keyEscape;
    case 1: return keyCode == keyConsole;
    case 3: return keyCode == keyPause;
    default: return IsViewKey(keyCode);
  }
}

// --- Pads ---

bool IsAxisInput(int16_t padInput) { return padInput >= padAxisInputs; }

// An unbound slot is negative and PadInputChanged lets no negative input through, so an empty slot
// never matches.
bool Uses(const PadInputs& inputs, int16_t padInput) { return inputs.Button == padInput || inputs.Axis == padInput; }

// The action an input is bound to, the first in row order; -1 none.
int16_t ActionOf(int16_t padInput) {
  // One press therefore runs at most one one-shot action, even if two rows hold the same input.
  // Driving actions do not depend on this, as RefreshHolds looks at each row itself.
  for (int16_t a = 0; a < padActionCount; ++a)
    if (Uses(settings.padBinding[size_t(a)], padInput)) return a;
  return -1;
}

// Adds an empty record at a pad's first event. The reference points into a vector, so it must not
// be kept once another pad may be added or removed.
PadInputState& StateOf(int32_t pad) {
  auto state = std::find_if(input.padStates.begin(), input.padStates.end(),
                            [pad](const PadInputState& s) { return s.Id == pad; });
  if (state != input.padStates.end()) return *state;
  input.padStates.push_back({pad, {}, {}});
  return input.padStates.back();
}

// The pad holds each driving flag exactly while one of the inputs bound to it, pressed in the
// race, is down.
void RefreshHolds(const PadInputState& state) {
  // Works out all the driving flags again instead of switching one. With an action on both A and
  // RT, letting go of A while RT is down leaves held true.
  for (size_t a = 0; a < drivingActions.size(); ++a) {
    const PadInputs& inputs = settings.padBinding[a];
    // Buttons and axis inputs share one numbering and one bitset. The sign test comes first
    // because an unbound slot, cast to size_t, would make test() throw.
    const bool held = (inputs.Button >= 0 && state.InRace.test(size_t(inputs.Button))) ||
                      (inputs.Axis >= 0 && state.InRace.test(size_t(inputs.Axis)));
    HoldFlag(drivingActions[a], state.Id, held);
  }
}

// In the menus the d-pad, A and B move as the arrow keys, Enter and Escape do; Left and Right go
// to the focused control that steps with them (the volume bar). A key binding still waiting ends
// first, keeping its old key.
void PadInMenu(int16_t padInput) {
  const std::pair<int16_t, NavCommand> moves[] = {
      {padDpadUp, navPrevious}, {padDpadDown, navNext}, {padA, navChoose}, {padB, navBack}};
  for (const auto& [button, command] : moves)
    if (padInput == button) {
      // Must come before Navigate, which may move the focus or leave the panel while the label
      // still shows its waiting caption.
      EndRebinding();
      Navigate(command);
      return;
    }
  if (padInput != padDpadLeft && padInput != padDpadRight) return;
  const int16_t focused = FocusedWidget();
  // The focus sits on txtRecKey while a binding waits for its key, so the d-pad must not reach it
  // as an arrow key. Controls without a key handler are skipped too.
  if (focused < 0 || focused == shell.Form1 || focused == controls.txtRecKey || !W(focused).OnKeyDown) return;
  W(focused).OnKeyDown(padInput == padDpadLeft ? keyLeftArrow : keyRightArrow);
}

void PadPressed(PadInputState& state, int16_t padInput) {
  const int16_t action = ActionOf(padInput);
  // Tested before anything else, so that the input being bound neither moves the menu nor acts in
  // the race.
  if (controls.padRebinding >= 0) {
    RecPadInput(padInput);
  } else if (!shell.RenderT.enabled) {
    PadInMenu(padInput);
  } else if (ConsoleOpen()) {
    if (action == padMenu) EscapeFromRace();  // the console has the keyboard, not the pad
  } else {
    // Set before RefreshHolds, which reads InRace. Inputs pressed in the other branches stay out
    // of it and so hold no driving flag, even if the race resumes while they are down.
    state.InRace.set(size_t(padInput));
    if (action >= 0 && size_t(action) < drivingActions.size())
      RefreshHolds(state);
    else if (action >= 0)
      Act(padCommands[size_t(action)]);
  }
}

}  // namespace

// --- The events ---

void KeyDown(int keyCode) {
  if (!shell.RenderT.enabled) {
    // Marked on the press because NavigationKey may resume the race at once; by the time the key
    // comes up, RenderT alone would no longer tell that the press belonged to the menu.
    if (InTable(keyCode)) input.pressedInMenu.set(size_t(keyCode));
    NavigationKey(keyCode);
    return;
  }
  if (InTable(keyCode)) input.pressedInMenu.reset(size_t(keyCode));  // pressed again: the release was missed
  // Typed characters reach the open line through Form1_KeyPress instead. The Enter test has to
  // stay below this return, or the Enter that runs a command would count as pressed in the race.
  if (ConsoleOpen()) return;
  if (keyCode == keyEnter) input.enterDownInRace = true;
  // Repeated key-down events are harmless for a driving key, since the holder is already in the
  // set. Changing the music is the one bound command that acts on the press; the others wait for
  // ReleaseInRace.
  if (auto action = HeldAction(keyCode))
    HoldFlag(*action, keyboardHolder, true);
  else if (Bound(actChangeMusic, keyCode))
    Act(RaceCommand::changeMusic);
}

void KeyUp(int keyCode) {
  // The exchange clears the flag on each Enter release, even one that the next line discards, so
  // that it cannot carry over to a later press.
  const bool downInRace = keyCode == keyEnter && std::exchange(input.enterDownInRace, false);
  // ReleaseOfMenuKey goes first for its side effect: it clears the mark even while the menus are
  // still up. With the operands swapped, old marks would be left behind.
  if (ReleaseOfMenuKey(keyCode) || !shell.RenderT.enabled) return;
  // A world that failed to load lacks what some keys act on: such a key does nothing.
  Guarded("Form1_KeyUp", [keyCode, downInRace] {
    if (ConsoleOpen())
      ConsoleKeyUp(keyCode);
    else
      ReleaseInRace(keyCode, downInRace);
  });
}

void PadInputChanged(int32_t pad, int16_t padInput, bool down) {
  // The bitsets hold padInputLimit inputs and their test() and set() throw beyond that, so this
  // check covers all the code after it.
  if (padInput < 0 || padInput >= padInputLimit) return;
  PadInputState& state = StateOf(pad);
  // A report that changes nothing ends here, so an input kept down counts as one press however
  // often its state is sent.
  if (state.Down.test(size_t(padInput)) == down) return;
  state.Down.set(size_t(padInput), down);
  if (down) {
    PadPressed(state, padInput);
  } else {
    // Done whatever is on screen: an input pressed in the race and let go in the menu or the
    // console still releases its driving flag.
    state.InRace.reset(size_t(padInput));
    RefreshHolds(state);
  }
}

void PadUnplugged(int32_t pad) {
  // The holders are kept by pad id outside the pad's record, so erasing the record alone would
  // leave the flags held with no release to come.
  ReleaseHolder(pad);
  input.padStates.erase(std::remove_if(input.padStates.begin(), input.padStates.end(),
                                       [pad](const PadInputState& s) { return s.Id == pad; }),
                        input.padStates.end());
}

// Empties the keyboard's holds along with the pads'. The vehicles' flags are not written here;
// each follows its set again at the next HoldFlag. The wait for a pad input is dropped without
// redrawing its label, so the controls panel need not exist yet.
void ForgetPads() {
  input.padStates.clear();
  for (std::set<int32_t>& holders : input.flagHolders) holders.clear();
  controls.padRebinding = -1;
}

// --- Holds and one-shot actions ---

bool* HeldFlagOf(BindableAction action) {
  switch (action) {
    case actAccelerate: return &vehicles.keyAccelerate;
    case actBrake: return &vehicles.keyBrake;
    case actSteerLeft: return &vehicles.keyLeft;
    case actSteerRight: return &vehicles.keyRight;
    case actHandbrake: return &vehicles.keyHandbrake;
    case actLookBack: return &vehicles.keyLookBack;
    default: return nullptr;
  }
}

// The flag is true while the set has a holder. If the keyboard (-1) and pad 0 both accelerate, the
// set is {-1, 0}; the pad letting go leaves {-1} and the flag stays true, and only the key's
// release empties the set. Erasing a holder that is not there changes nothing, and actions without
// a flag are ignored.
void HoldFlag(BindableAction action, int32_t holder, bool held) {
  bool* flag = HeldFlagOf(action);
  if (!flag) return;
  std::set<int32_t>& holders = input.flagHolders[action];
  if (held)
    holders.insert(holder);
  else
    holders.erase(holder);
  *flag = !holders.empty();
}

void ReleaseHolder(int32_t holder) {
  // The count test leaves alone the flags of actions this holder does not hold.
  for (int16_t a = 0; a < bindableActionCount; ++a)
    if (input.flagHolders[size_t(a)].count(holder)) HoldFlag(BindableAction(a), holder, false);
}

void ToggleAutopilot() {
  if (!race.raceOver || race.userPlayer < 0 || size_t(race.userPlayer) >= race.players.size()) return;
  Player& p = race.players[size_t(race.userPlayer)];
  // Swaps 0 and 1, so Control must hold one of these two; a 2 would wrap round to 255.
  p.Control = uint8_t(1 - p.Control);
}

void StepCameraTarget(int step) {
  if (race.playerCount <= 0) return;
  // Adding playerCount keeps the sum from going negative, where % would give a negative index.
  // With 5 players, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 10 %
  // 5 = 0. The test above keeps out a division by zero.
  race.cameraTarget = int16_t((race.cameraTarget + step + race.playerCount) % race.playerCount);
}

// The last driving view wraps to 0, and a view chosen by digit beyond the driving ones comes back
// into their range.
void NextDrivingView() { SetCameraView(CameraView((int16_t(race.cameraView) + 1) % drivingViewCount)); }

// Closes one thing per call. ReleaseInRace deals with the keyboard's Escape for the console and
// the table before it gets here, so the first two branches serve the pad's menu button.
void EscapeFromRace() {
  if (ConsoleOpen()) {
    ConsoleLabel().Visible = 0;
  } else if (ResultsTableShown()) {
    HideResultsTable();
  } else {
    StopProcess();
    ShowMainMenu();
  }
}

// Checks the index instead of throwing, as KeyDown and PadPressed call it unguarded, also when the
// scene has no labels.
bool ConsoleOpen() {
  return console.hudConsole >= 0 && size_t(console.hudConsole) < scene.labels.size() &&
         scene.labels[size_t(console.hudConsole)].Visible;
}

// --- Names ---

std::string KeyName(int keyCode) {
  static const std::map<int, std::string> names = {
      {8, "Backspace"},         {9, "Tab"},          {13, "Invio"},           {16, "Shift"},
      {17, "CTRL"},             {19, "Pausa"},       {20, "Bloc Maiusc"},     {27, "ESC"},
      {32, "Spazio"},           {33, "Pag su"},      {34, "Pag giù"},         {35, "Fine"},
      {36, "Home"},             {37, "Freccia sinistra"}, {38, "Freccia su"}, {39, "Freccia destra"},
      {40, "Freccia giù"},      {42, "Stampa"},      {45, "Ins"},             {46, "Cancella"},
      {106, "* tn"},            {107, "+ tn"},       {108, "Invio tn"},       {109, "- tn"},
      {110, ". tn"},            {111, "/ tn"},       {144, "Bloc Num"},       {145, "Bloc Scorr"},
      {220, "\\"}};
  // Letters and digits have key codes equal to their ASCII characters, so 81 gives "Q". On the
  // number pad 98 gives "2 tn", and a code not in the table is shown as a number, such as "<7>".
  if ((keyCode >= 65 && keyCode <= 90) || (keyCode >= 48 && keyCode <= 57)) return std::string(1, char(keyCode));
  if (keyCode >= 96 && keyCode <= 105) return std::to_string(keyCode - 96) + " tn";
  auto named = names.find(keyCode);
  return named != names.end() ? named->second : "<" + std::to_string(keyCode) + ">";
}

// Both tables follow the input numbering, with two entries per axis. A count raised without adding
// its names would leave null pointers, from which no std::string can be built.
std::string PadInputName(int16_t padInput) {
  static const char* const buttons[padButtonCount] = {
      "A", "B", "X", "Y", "Back", "Guide", "Start", "L3", "R3", "LB", "RB",
      "Croce \u2191", "Croce \u2193", "Croce \u2190", "Croce \u2192"};
  static const char* const axes[2 * padAxisCount] = {
      "Lev. \u2190",   "Lev. \u2192",   "Lev. \u2191",   "Lev. \u2193", "Lev. 2 \u2190", "Lev. 2 \u2192",
      "Lev. 2 \u2191", "Lev. 2 \u2193", "<108>",         "LT",          "<110>",         "RT"};
  if (padInput >= 0 && padInput < padButtonCount) return buttons[padInput];
  if (padInput >= padAxisInputs && padInput < padInputLimit) return axes[padInput - padAxisInputs];
  return "<" + std::to_string(padInput) + ">";
}

std::string PadInputsName(const PadInputs& inputs) {
  if (inputs.Button < 0 && inputs.Axis < 0) return "nessuno";
  // An unbound slot is negative, so the larger of the two is the one that is bound.
  if (inputs.Button < 0 || inputs.Axis < 0) return PadInputName(std::max(inputs.Button, inputs.Axis));
  return PadInputName(inputs.Button) + " / " + PadInputName(inputs.Axis);
}

std::string PadNamesCaption() {
  if (platform.connectedPads.empty()) return noPadCaption;
  std::string names;
  for (const ConnectedPad& pad : platform.connectedPads) names += (names.empty() ? "" : ", ") + ShownField(pad.Name);
  return "Controller: " + names;
}

std::string WithoutColon(std::string caption) {
  if (!caption.empty() && caption.back() == ':') caption.pop_back();
  return caption;
}

// Skipping index lets an action be given its own key again without a conflict. RecKeyDown takes an
// empty result to mean that the key is free, so no caption may be empty.
std::string KeyOwner(int keyCode, int16_t index) {
  for (size_t a = 0; a < settings.keyBinding.size(); ++a)
    if (int16_t(a) != index && settings.keyBinding[a] == keyCode) return WithoutColon(actionCaptions[a]);
  for (size_t f = 0; f < fixedKeyCaptions.size(); ++f)
    if (FixedKeyServes(f, keyCode)) return WithoutColon(fixedKeyCaptions[f]);
  return "";
}

void WarnAlreadyBound(const std::string& what, const std::string& owner) {
  MessageBox(what + " è già assegnato a \"" + owner + "\"", "Opzioni", iconWarning);
}

// --- Rebinding ---

void ShowKeyBinding(int16_t index) {
  const int16_t code = settings.keyBinding.at(size_t(index));
  Widget& label = W(controls.cCtrKey.at(size_t(index)));
  label.Caption = KeyName(code);
  label.Tag = std::to_string(code);
}

void KeyLabelClick(int16_t index) {
  if (index < 0 || index >= bindableActionCount) return;
  // A rebinding still waiting on another label ends first, showing its old key again.
  if (controls.rebindingLabel >= 0 && controls.rebindingLabel != index) EndRebinding();
  // Set after EndRebinding, which puts this field back to -1. A second click on the same label
  // just goes on waiting.
  controls.rebindingLabel = index;
  W(controls.cCtrKey[size_t(index)]).Caption = waitingForKeyCaption;
  SetFocus(controls.txtRecKey);
}

void RecKeyDown(int keyCode) {
  if (controls.padRebinding >= 0) {
    // Read before EndPadRebinding, which resets padRebinding to -1.
    const int16_t label = controls.cPadKey[size_t(controls.padRebinding)];
    EndPadRebinding();  // a key while a pad action waits for its button: the old one stays
    SetFocus(label);
    return;
  }
  if (controls.rebindingLabel < 0) return;
  const int16_t index = controls.rebindingLabel;
  const std::string owner = KeyOwner(keyCode, index);
  // Written before EndRebinding, which redraws the label from settings: the new key's name appears
  // if it was accepted, the old one if not. The index was copied above because EndRebinding clears
  // it.
  if (owner.empty()) settings.keyBinding[size_t(index)] = int16_t(keyCode);
  EndRebinding();
  SetFocus(controls.cCtrKey[size_t(index)]);  // the keyboard goes on from the label
  if (!owner.empty()) WarnAlreadyBound("Il tasto " + KeyName(keyCode), owner);
}

// Can be called with nothing waiting. The exchange clears the waiting index before the label is
// redrawn, and settings are not touched, so giving up a wait keeps the old binding.
void EndRebinding() {
  EndPadRebinding();
  if (controls.rebindingLabel < 0) return;
  ShowKeyBinding(std::exchange(controls.rebindingLabel, int16_t(-1)));
}

void FixedKeyClick() {
  MessageBox("Non è possibile modificare il tasto associato a questa azione", "Opzioni", iconInformation);
}

void RefreshPadTab() {
  if (controls.lblPadName >= 0) W(controls.lblPadName).Caption = PadNamesCaption();
}

void ShowPadBinding(int16_t action) {
  const int16_t label = controls.cPadKey[size_t(action)];
  if (label >= 0) W(label).Caption = PadInputsName(settings.padBinding[size_t(action)]);
}

// Unlike KeyLabelClick, this ends any wait first, one on the same action included. The next press
// then reaches RecPadInput through PadPressed.
void PadLabelClick(int16_t action) {
  if (action < 0 || action >= padActionCount) return;
  EndRebinding();  // another label waiting, of a key or a pad action, ends first
  controls.padRebinding = action;
  W(controls.cPadKey[size_t(action)]).Caption = waitingForButtonCaption;
  SetFocus(controls.txtRecKey);  // a key pressed meanwhile ends the wait
}

void RecPadInput(int16_t padInput) {
  if (controls.padRebinding < 0) return;
  const int16_t action = controls.padRebinding;
  const int16_t owner = ActionOf(padInput);
  // Pressing an input the action already has is no conflict; it is simply stored again.
  const bool refused = owner >= 0 && owner != action;
  PadInputs& inputs = settings.padBinding[size_t(action)];
  // Each action has one slot for a button and one for an axis, and only the slot of the new
  // input's kind is replaced: "A / RT" becomes "X / RT" after X.
  if (!refused) (IsAxisInput(padInput) ? inputs.Axis : inputs.Button) = padInput;
  EndPadRebinding();
  SetFocus(controls.cPadKey[size_t(action)]);
  if (refused) WarnAlreadyBound("Il pulsante " + PadInputName(padInput), WithoutColon(padActionCaptions[size_t(owner)]));
}

void EndPadRebinding() {
  if (controls.padRebinding < 0) return;
  ShowPadBinding(std::exchange(controls.padRebinding, int16_t(-1)));
}

}  // namespace torvane
