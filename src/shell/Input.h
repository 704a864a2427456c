// Input: what keys and pads do. The keyboard's and the pads' feeders (Keyboard.cpp, Gamepad.cpp)
// hand every press and release here, and one path takes it, whichever device it came from: to a
// binding waiting for its new input, to the menus, to the open console, or to the race, where a
// driving action holds its flag while down and any other acts once. Also the hold flags' holders,
// the names of keys and pad inputs, rebinding from the controls panel and its warning.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>
#include "shell/Bindings.h"
#include "vehicles/modDinamica.h"  // the held-key flags the driving reads

namespace torvane {

// Who holds each held-key flag, by the action that sets it: the keyboard and every pad (by its
// id) apart, so that one of them letting go releases the flag only when no other still holds it.
constexpr int32_t keyboardHolder = -1;

// What each pad plugged in has down, and which of those went down in the race: only these hold
// flags, as a key pressed in the menu holds nothing in the race.
struct PadInputState {
  int32_t Id = 0;
  std::bitset<padInputLimit> Down, InRace;
};

struct InputState {
  // Keys whose press the menus had, until their release: that release acts nowhere, so that the
  // Escape resuming the race does not stop it again.
  std::bitset<256> pressedInMenu;
  // Whether Enter went down with the console closed: the Enter that runs a console line must not
  // also close the results table when the line closes the console before the key comes up.
  bool enterDownInRace = false;
  std::array<std::set<int32_t>, bindableActionCount> flagHolders;  // by the action that holds it
  std::vector<PadInputState> padStates;                             // of each pad plugged in
};
inline InputState input;
inline void Reset(InputState& state) { state = InputState{}; }

// The events, from the feeders. A pad input is a PadButton or an axis input (AxisInput).
void KeyDown(int keyCode);
void KeyUp(int keyCode);
void PadInputChanged(int32_t pad, int16_t padInput, bool down);
void PadUnplugged(int32_t pad);  // lets go of everything it held
void ForgetPads();               // start-up: no input down, no pad holding a flag

// The flag of a driving action (accelerate, brake, steer left or right, handbrake, look back);
// nullptr for the others.
bool* HeldFlagOf(BindableAction action);
void HoldFlag(BindableAction action, int32_t holder, bool held);
void ReleaseHolder(int32_t holder);

// The race's one-shot actions, the keys' and the pads'.
void ToggleAutopilot();  // only after the finish
void StepCameraTarget(int step);
void NextDrivingView();
// Escape's in the race: closes the console, else the results table, else opens the menu.
void EscapeFromRace();
bool ConsoleOpen();

// Names as the controls panel and its warnings show them.
std::string KeyName(int keyCode);
std::string PadInputName(int16_t padInput);
std::string PadInputsName(const PadInputs& inputs);  // "A / RT", the button first
// "Controller: " and the names of the pads plugged in, or noPadCaption.
std::string PadNamesCaption();
std::string WithoutColon(std::string caption);  // an action's row caption as a message names it
// The action other than the bindable `index` that keyCode serves, as its row names it (without
// the colon); empty when none.
std::string KeyOwner(int keyCode, int16_t index);
// The warning of a rebinding refused: what ("Il tasto Q") is already bound to owner's action.
void WarnAlreadyBound(const std::string& what, const std::string& owner);

// Rebinding from the controls panel (shell/ControlsScreen.h, which has the label waiting): a label
// clicked waits for its new
// key or pad input; one another action already uses is refused with a warning naming that
// action, and the label keeps its old binding.
inline const std::string waitingForKeyCaption = "Premi un tasto...";
inline const std::string waitingForButtonCaption = "Premi un pulsante...";
inline const std::string noPadCaption = "Nessun controller collegato";
void ShowKeyBinding(int16_t index);  // the label of a bindable action shows its binding
void KeyLabelClick(int16_t index);
void RecKeyDown(int keyCode);  // the key that ends a rebinding
void EndRebinding();           // of a key or a pad button
void FixedKeyClick();
void RefreshPadTab();
void ShowPadBinding(int16_t action);  // the label of a pad action shows its inputs
void PadLabelClick(int16_t action);
void RecPadInput(int16_t padInput);  // the pad input that ends a rebinding
void EndPadRebinding();

}  // namespace torvane
