#include "shell/Keyboard.h"
#include <algorithm>
#include <bitset>
#include <map>
#include <optional>
#include <utility>
#include "console/Console.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Gamepad.h"
#include "shell/Hud.h"
#include "shell/Navigation.h"
#include "shell/Results.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "sound/Music.h"
#include "vehicles/modDinamica.h"
#include "shell/Faults.h"

namespace torvane {

namespace {

Label& ConsoleLabel() { return scene.labels.at(size_t(console.hudConsole)); }

// Escape, or an Enter that went down in the race, closes a results table on show.
bool ClosesResults(int keyCode, bool downInRace) {
  return ResultsTableShown() && (keyCode == keyEscape || (keyCode == keyEnter && downInRace));
}

bool InTable(int keyCode) { return keyCode >= 0 && keyCode < 256; }

void MenuKeyDown(int keyCode) {
  if (InTable(keyCode)) shell.pressedInMenu.set(size_t(keyCode));
  NavigationKey(keyCode);
}

bool ReleaseOfMenuKey(int keyCode) {
  if (!InTable(keyCode) || !shell.pressedInMenu.test(size_t(keyCode))) return false;
  shell.pressedInMenu.reset(size_t(keyCode));
  return true;
}

// The fixed keys by their dCtrKey index: Escape opens the menu and closes the console.
bool FixedKeyServes(size_t index, int keyCode) {
  switch (index) {
    case 0: case 2: return keyCode == keyEscape;
    case 1: return keyCode == keyConsole;
    case 3: return keyCode == keyPause;
    default: return keyCode >= keyDigitOne && keyCode <= keyDigitSeven;
  }
}

bool Bound(BindableAction action, int keyCode) { return settings.keyBinding[action] == keyCode; }

// The driving action of a held key, in the order the key handlers test them; none when it is
// no driving key.
std::optional<BindableAction> HeldAction(int keyCode) {
  for (BindableAction action : drivingActions)
    if (Bound(action, keyCode)) return action;
  return std::nullopt;
}

void OpenConsole() {
  Label& line = ConsoleLabel();
  line.Text = "\\";
  line.Visible = 1;
}

// One-shot actions of a released key with the console closed; the first match acts.
void ReleaseAction(int keyCode, bool downInRace) {
  if (auto action = HeldAction(keyCode)) {
    HoldFlag(*action, keyboardHolder, false);
  } else if (ClosesResults(keyCode, downInRace)) {
    HideResultsTable();
  } else if (Bound(actAutopilot, keyCode)) {
    ToggleAutopilot();
  } else if (Bound(actNextPlayer, keyCode)) {
    StepCameraTarget(1);
  } else if (Bound(actPrevPlayer, keyCode)) {
    StepCameraTarget(-1);
  } else if (Bound(actChangeView, keyCode)) {
    NextDrivingView();
  } else if (Bound(actShowMap, keyCode)) {
    ToggleTrackMap();
  } else if (keyCode >= keyDigitOne && keyCode <= keyDigitSeven) {
    SetCameraView(CameraView(keyCode - keyDigitOne));
  } else if (keyCode == keyEscape) {
    EscapeFromRace();
  } else if (keyCode == keyPause) {
    PauseToggle();
  } else if (keyCode == keyConsole) {
    OpenConsole();
  }
}

void ConsoleKeyUp(int keyCode) {
  if (keyCode == keyEscape)
    ConsoleLabel().Visible = 0;
  else if (keyCode == keyRecall)
    ConsoleLabel().Text = shell.lastCommand;
}

bool Continues(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

// The clipboard's first line, as much of it as the console line holds; when that is not all of
// the clipboard, a second line says how much was pasted (it goes with the next key). Of a text
// longer than the part read, the rest is counted one character a byte (exact for plain ASCII).
std::string PastedLine() {
  const ClipboardText clipboard = ReadClipboardText();
  std::string line = clipboard.Text.substr(0, clipboard.Text.find_first_of("\r\n"));
  const bool backslashAdded = line.empty() || line[0] != '\\';
  if (backslashAdded) line = "\\" + line;
  line.resize(ByteOffset(line, int(consoleLineLimit)));
  const size_t pasted = size_t(CharCount(line)) - (backslashAdded ? 1 : 0),
               whole = size_t(CharCount(clipboard.Text)) + (clipboard.WholeBytes - clipboard.Text.size());
  if (pasted == whole) return line;
  return line + "\r\n(incollati " + std::to_string(pasted) + " caratteri su " + std::to_string(whole) + ")";
}

// Removes the last character (UTF-8 aware), never the leading backslash.
void DropLastChar(std::string& line) {
  if (line.size() < 2) return;
  size_t end = line.size() - 1;
  while (end > 1 && Continues(line[end])) --end;
  line.erase(end);
}

}  // namespace

void WarnAlreadyBound(const std::string& input, const std::string& owner) {
  MessageBox(input + " è già assegnato a \"" + owner + "\"", "Opzioni", iconWarning);
}

std::string WithoutColon(std::string caption) {
  if (!caption.empty() && caption.back() == ':') caption.pop_back();
  return caption;
}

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

void HoldFlag(BindableAction action, int32_t holder, bool held) {
  bool* flag = HeldFlagOf(action);
  if (!flag) return;
  std::set<int32_t>& holders = shell.flagHolders[action];
  if (held)
    holders.insert(holder);
  else
    holders.erase(holder);
  *flag = !holders.empty();
}

void ReleaseHolder(int32_t holder) {
  for (int16_t a = 0; a < bindableActionCount; ++a)
    if (shell.flagHolders[size_t(a)].count(holder)) HoldFlag(BindableAction(a), holder, false);
}

void ToggleAutopilot() {
  if (!race.raceOver || race.userPlayer < 0 || size_t(race.userPlayer) >= race.players.size()) return;
  Player& p = race.players[size_t(race.userPlayer)];
  p.Control = uint8_t(1 - p.Control);
}

void StepCameraTarget(int step) {
  if (race.playerCount <= 0) return;
  race.cameraTarget = int16_t((race.cameraTarget + step + race.playerCount) % race.playerCount);
}

void NextDrivingView() { SetCameraView(CameraView((int16_t(race.cameraView) + 1) % drivingViewCount)); }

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

bool ConsoleOpen() {
  return console.hudConsole >= 0 && size_t(console.hudConsole) < scene.labels.size() &&
         scene.labels[size_t(console.hudConsole)].Visible;
}

void Form1_KeyDown(int keyCode) {
  if (!shell.RenderT.enabled) {
    MenuKeyDown(keyCode);
    return;
  }
  if (InTable(keyCode)) shell.pressedInMenu.reset(size_t(keyCode));  // pressed again: the release was missed
  if (ConsoleOpen()) return;
  if (keyCode == keyEnter) shell.enterDownInRace = true;
  if (auto action = HeldAction(keyCode))
    HoldFlag(*action, keyboardHolder, true);
  else if (Bound(actChangeMusic, keyCode))
    Guarded("NextTrack", [] { NextTrack(1); });
}

void Form1_KeyUp(int keyCode) {
  const bool downInRace = keyCode == keyEnter && std::exchange(shell.enterDownInRace, false);
  if (ReleaseOfMenuKey(keyCode) || !shell.RenderT.enabled) return;
  // A world that failed to load lacks what some keys act on: such a key does nothing.
  Guarded("Form1_KeyUp", [keyCode, downInRace] {
    if (ConsoleOpen())
      ConsoleKeyUp(keyCode);
    else
      ReleaseAction(keyCode, downInRace);
  });
}

void Form1_KeyPress(int charCode) {
  if (!shell.RenderT.enabled || !ConsoleOpen()) return;
  Guarded("EditConsoleLine", [charCode] { EditConsoleLine(charCode); });
}

void EditConsoleLine(int charCode) {
  std::string& line = ConsoleLabel().Text;
  if (line.empty() || line[0] != '\\') line = "\\";
  line.erase(std::min(line.find("\r\n"), line.size()));  // the note of a cut paste
  switch (charCode) {
    case 3: SetClipboardText(line); break;
    case 22: line = PastedLine(); break;
    case 13:
      if (line.size() > 1) {
        shell.lastCommand = line;
        const int16_t filter = render.TxtFilter;
        RunConsoleLine(shell.lastCommand);  // the line itself is rewritten by the answer
        // A filter set from the console is the user's choice; one the automatic quality put in
        // force is not.
        if (render.TxtFilter != filter) settings.TxtFilter = render.TxtFilter;
      }
      break;
    case 8: DropLastChar(line); break;
    default:
      if (size_t(CharCount(line)) < consoleLineLimit) line += FromCharCode(charCode);
      break;
  }
}

void ShowKeyBinding(int16_t index) {
  const int16_t code = settings.keyBinding.at(size_t(index));
  Widget& label = platform.widgets.at(size_t(shell.cCtrKey.at(size_t(index))));
  label.Caption = KeyName(code);
  label.Tag = std::to_string(code);
}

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
  if ((keyCode >= 65 && keyCode <= 90) || (keyCode >= 48 && keyCode <= 57)) return std::string(1, char(keyCode));
  if (keyCode >= 96 && keyCode <= 105) return std::to_string(keyCode - 96) + " tn";
  auto named = names.find(keyCode);
  return named != names.end() ? named->second : "<" + std::to_string(keyCode) + ">";
}

void KeyLabelClick(int16_t index) {
  if (index < 0 || index >= bindableActionCount) return;
  // A rebinding still waiting on another label ends first, showing its old key again.
  if (shell.rebindingLabel >= 0 && shell.rebindingLabel != index) EndRebinding();
  shell.rebindingLabel = index;
  platform.widgets.at(size_t(shell.cCtrKey[size_t(index)])).Caption = waitingForKeyCaption;
  SetFocus(shell.txtRecKey);
}

void RecKeyDown(int keyCode) {
  if (shell.padRebinding >= 0) {
    const int16_t label = shell.cPadKey[size_t(shell.padRebinding)];
    EndPadRebinding();  // a key while a pad action waits for its button: the old one stays
    SetFocus(label);
    return;
  }
  if (shell.rebindingLabel < 0) return;
  const int16_t index = shell.rebindingLabel;
  const std::string owner = KeyOwner(keyCode, index);
  if (owner.empty()) settings.keyBinding[size_t(index)] = int16_t(keyCode);
  EndRebinding();
  SetFocus(shell.cCtrKey[size_t(index)]);  // the keyboard goes on from the label
  if (!owner.empty()) WarnAlreadyBound("Il tasto " + KeyName(keyCode), owner);
}

std::string KeyOwner(int keyCode, int16_t index) {
  for (size_t a = 0; a < settings.keyBinding.size(); ++a)
    if (int16_t(a) != index && settings.keyBinding[a] == keyCode) return WithoutColon(actionCaptions[a]);
  for (size_t f = 0; f < fixedKeyCaptions.size(); ++f)
    if (FixedKeyServes(f, keyCode)) return WithoutColon(fixedKeyCaptions[f]);
  return "";
}

void EndRebinding() {
  EndPadRebinding();
  if (shell.rebindingLabel < 0) return;
  ShowKeyBinding(std::exchange(shell.rebindingLabel, int16_t(-1)));
}

void FixedKeyClick() {
  MessageBox("Non è possibile modificare il tasto associato a questa azione", "Opzioni", iconInformation);
}

}  // namespace torvane
