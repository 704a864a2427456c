// Pads: every pad plugged in drives the user's car through the same held-key flags and race
// actions as the keyboard, moves through the menus with its d-pad, A and B, and has its own
// bindings on the "Controller" tab of the controls panel.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/Pad.h"

namespace torvane {

// The actions a pad can be bound to, in the order of the pad tab's rows.
enum PadAction : int16_t {
  padAccelerate, padBrake, padSteerLeft, padSteerRight, padHandbrake, padLookBack, padChangeView,
  padPrevPlayer, padNextPlayer, padPause, padMenu, padAutopilot, padChangeMusic, padShowMap, padActionCount
};
constexpr std::array<const char*, padActionCount> padActionCaptions = {
    "Accelera:",        "Freno/Retromarcia:", "Gira a sinistra:",      "Gira a destra:", "Freno a mano:",
    "Guarda indietro:", "Cambia visuale:",    "Giocatore precedente:", "Giocatore successivo:",
    "Pausa:",           "Apri menu:",         "Pilota automatico:",    "Cambia musica:",
    "Mostra mappa:"};

// A pad input as the bindings hold it: a PadButton, or an axis pushed one way past the dead zone.
constexpr int16_t padAxisInputs = 100, padInputLimit = padAxisInputs + 2 * padAxisCount, noPadInput = -1;
constexpr int16_t AxisInput(PadAxis axis, bool positive) { return int16_t(padAxisInputs + 2 * axis + (positive ? 1 : 0)); }
// A stick or a trigger counts as pushed beyond 30 % of its travel.
constexpr int32_t padDeadZone = 32767 * 3 / 10;

// Each action has a button and an axis input, either of them none: a new button replaces the
// button, a new axis input the axis input.
struct PadInputs {
  int16_t Button = noPadInput, Axis = noPadInput;
};
constexpr std::array<PadInputs, padActionCount> defaultPadBindings = {{
    {padA, AxisInput(padRightTrigger, true)},
    {padB, AxisInput(padLeftTrigger, true)},
    {padDpadLeft, AxisInput(padLeftX, false)},
    {padDpadRight, AxisInput(padLeftX, true)},
    {padX, noPadInput},
    {padY, noPadInput},
    {padBack, noPadInput},
    {padLeftShoulder, noPadInput},
    {padRightShoulder, noPadInput},
    {padStart, noPadInput},
    {padGuide, noPadInput},
    {padLeftStick, noPadInput},
    {padRightStick, noPadInput},
    {noPadInput, noPadInput},  // the map: every button is taken
}};

// What each pad plugged in has down, and which of those went down in the race: only these hold
// flags, as a key pressed in the menu holds nothing in the race.
struct PadInputState {
  int32_t Id = 0;
  std::bitset<padInputLimit> Down, InRace;
};
// padStates, the state of each pad, is in the shell record (shell/Form1.h).

inline const std::string waitingForButtonCaption = "Premi un pulsante...";
inline const std::string noPadCaption = "Nessun controller collegato";

void Form1_PadEvent(const PadEvent& event);
void ForgetPads();  // start-up: no input down, no pad holding a flag
std::string PadInputName(int16_t input);
std::string PadInputsName(const PadInputs& inputs);  // "A / RT", the button first
// "Controller: " and the names of the pads plugged in, or noPadCaption.
std::string PadNamesCaption();
void RefreshPadTab();
void ShowPadBinding(int16_t action);  // the label of a pad action shows its inputs
void PadLabelClick(int16_t action);
// The input that ends a rebinding. One another action already uses is refused with a warning
// naming that action; the label keeps its old inputs.
void RecPadInput(int16_t input);
void EndPadRebinding();

}  // namespace torvane
