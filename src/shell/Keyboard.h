// Keyboard input: the held-key flags the driving code reads, the eleven bindable keys and the five
// fixed ones, the key names shown on the controls panel, rebinding, and the console line editing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include "vehicles/modDinamica.h"

namespace torvane {

// The held-key flags the driving reads are in the vehicles record (vehicles/modDinamica.h).

// The bindable actions, indices of the key bindings (settings.keyBinding) and of the key labels
// cCtrKey.
enum BindableAction : int16_t {
  actAutopilot = 0, actChangeMusic, actLookBack, actPrevPlayer, actNextPlayer, actChangeView,
  actAccelerate, actBrake, actSteerLeft, actSteerRight, actHandbrake, actShowMap, bindableActionCount
};
constexpr std::array<int16_t, bindableActionCount> defaultKeyCodes = {17, 9, 66, 34, 33, 67, 38, 40, 37, 39, 32, 77};

// The actions that hold a flag while their key (or pad input) is down, in the order the key
// handlers test them.
constexpr std::array<BindableAction, 6> drivingActions = {actAccelerate, actBrake,     actSteerLeft,
                                                          actSteerRight, actHandbrake, actLookBack};

// Who holds each held-key flag, by the action that sets it: the keyboard and every pad (by its
// id) apart, so that one of them letting go releases the flag only when no other still holds it.
constexpr int32_t keyboardHolder = -1;
// (shell.flagHolders, in the shell record)
// The flag of a driving action (accelerate, brake, steer left or right, handbrake, look back);
// nullptr for the others.
bool* HeldFlagOf(BindableAction action);
void HoldFlag(BindableAction action, int32_t holder, bool held);
void ReleaseHolder(int32_t holder);  // a pad unplugged lets go of everything it held
// The captions of the actions' rows on the controls panel, bindable then fixed (dCtrKey order).
constexpr std::array<const char*, bindableActionCount> actionCaptions = {
    "Pilota automatico:", "Cambia musica:", "Guarda indietro:", "Giocatore precedente:", "Giocatore successivo:",
    "Cambia visuale:",    "Accelera:",      "Freno/Retromarcia:", "Gira a sinistra:",    "Gira a destra:",
    "Freno a mano:",      "Mostra mappa:"};
constexpr std::array<const char*, 5> fixedKeyCaptions = {"Apri menu:", "Apri console:", "Chiudi console:", "Pausa:",
                                                         "Seleziona visuale:"};
// A key label waiting for its new key reads so.
inline const std::string waitingForKeyCaption = "Premi un tasto...";

// Fixed keys.
constexpr int keyEscape = 27, keyPause = 80, keyConsole = 220, keyRecall = 38, keyDigitOne = 49, keyDigitSeven = 55;
// Escape or Enter closes the results table of the finish; only the next Escape opens the menu.
constexpr int keyEnter = 13;
// The keys of the menus and the volume bar.
constexpr int keyTab = 9, keyUp = 38, keyDown = 40, keyLeftArrow = 37, keyRightArrow = 39;


void Form1_KeyDown(int keyCode);
void Form1_KeyUp(int keyCode);
void Form1_KeyPress(int charCode);
// The console line holds at most this many characters, its backslash included: more than any
// command needs, and what the label can draw every frame.
constexpr size_t consoleLineLimit = 255;
void EditConsoleLine(int charCode);  // a character typed into the open console
bool ConsoleOpen();

// The race's one-shot actions, the keys' and the pads'.
void ToggleAutopilot();  // only after the finish
void StepCameraTarget(int step);
void NextDrivingView();
// Escape's in the race: closes the console, else the results table, else opens the menu.
void EscapeFromRace();

void ShowKeyBinding(int16_t index);  // the label of a bindable action shows its binding
std::string KeyName(int keyCode);
void KeyLabelClick(int16_t index);
// The key that ends a rebinding. A key another action already uses, bindable or fixed, is
// refused with a warning naming that action; the label keeps its old key.
void RecKeyDown(int keyCode);
// The action other than the bindable `index` that keyCode serves, as its row names it (without
// the colon); empty when none.
std::string KeyOwner(int keyCode, int16_t index);
void EndRebinding();  // of a key or a pad button
std::string WithoutColon(std::string caption);  // an action's row caption as a message names it
// The warning of a rebinding refused: input ("Il tasto Q") is already bound to owner's action.
void WarnAlreadyBound(const std::string& input, const std::string& owner);
void FixedKeyClick();

}  // namespace torvane
