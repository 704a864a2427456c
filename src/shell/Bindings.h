// The actions keys and pads are bound to, in the order of the controls panel's rows, and their
// default bindings. The settings record holds the bindings in force; shell/Input.h acts on them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "platform/Pad.h"

namespace torvane {

// The bindable actions, indices of the key bindings (settings.keyBinding) and of the key labels
// controls.cCtrKey.
enum BindableAction : int16_t {
  actAutopilot = 0, actChangeMusic, actLookBack, actPrevPlayer, actNextPlayer, actChangeView,
  actAccelerate, actBrake, actSteerLeft, actSteerRight, actHandbrake, actShowMap, bindableActionCount
};
constexpr std::array<int16_t, bindableActionCount> defaultKeyCodes = {17, 9, 66, 34, 33, 67, 38, 40, 37, 39, 32, 77};

// The actions that hold a flag while their key (or pad input) is down, in the order the key
// handlers test them.
constexpr std::array<BindableAction, 6> drivingActions = {actAccelerate, actBrake,     actSteerLeft,
                                                          actSteerRight, actHandbrake, actLookBack};

// The captions of the actions' rows on the controls panel, bindable then fixed (dCtrKey order).
constexpr std::array<const char*, bindableActionCount> actionCaptions = {
    "Pilota automatico:", "Cambia musica:", "Guarda indietro:", "Giocatore precedente:", "Giocatore successivo:",
    "Cambia visuale:",    "Accelera:",      "Freno/Retromarcia:", "Gira a sinistra:",    "Gira a destra:",
    "Freno a mano:",      "Mostra mappa:"};
constexpr std::array<const char*, 5> fixedKeyCaptions = {"Apri menu:", "Apri console:", "Chiudi console:", "Pausa:",
                                                         "Seleziona visuale:"};

// Fixed keys.
constexpr int keyEscape = 27, keyPause = 80, keyConsole = 220, keyRecall = 38, keyDigitOne = 49, keyDigitSeven = 55;
// Escape or Enter closes the results table of the finish; only the next Escape opens the menu.
constexpr int keyEnter = 13;
// The keys of the menus and the volume bar.
constexpr int keyTab = 9, keyUp = 38, keyDown = 40, keyLeftArrow = 37, keyRightArrow = 39;

// The actions a pad can be bound to, in the order of the pad tab's rows. The driving actions come
// first, in the order of drivingActions.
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

}  // namespace torvane
