#include "shell/Gamepad.h"
#include <algorithm>
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/Keyboard.h"
#include "shell/Navigation.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "sound/Music.h"

namespace torvane {

namespace {

Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

// The pad's driving actions come first, in the order of drivingActions.
static_assert(padAccelerate == 0 && padBrake == 1 && padSteerLeft == 2 && padSteerRight == 3 && padHandbrake == 4 &&
              padLookBack == 5);

bool IsAxisInput(int16_t input) { return input >= padAxisInputs; }

bool Uses(const PadInputs& inputs, int16_t input) { return inputs.Button == input || inputs.Axis == input; }

// The action an input is bound to, the first in row order; -1 none.
int16_t ActionOf(int16_t input) {
  for (int16_t a = 0; a < padActionCount; ++a)
    if (Uses(settings.padBinding[size_t(a)], input)) return a;
  return -1;
}

PadInputState& StateOf(int32_t pad) {
  auto state = std::find_if(shell.padStates.begin(), shell.padStates.end(),
                            [pad](const PadInputState& s) { return s.Id == pad; });
  if (state != shell.padStates.end()) return *state;
  shell.padStates.push_back({pad, {}, {}});
  return shell.padStates.back();
}

// The pad holds each driving flag exactly while one of the inputs bound to it, pressed in the
// race, is down.
void RefreshHolds(const PadInputState& state) {
  for (size_t a = 0; a < drivingActions.size(); ++a) {
    const PadInputs& inputs = settings.padBinding[a];
    const bool held = (inputs.Button >= 0 && state.InRace.test(size_t(inputs.Button))) ||
                      (inputs.Axis >= 0 && state.InRace.test(size_t(inputs.Axis)));
    HoldFlag(drivingActions[a], state.Id, held);
  }
}

void RaceAction(int16_t action) {
  switch (action) {
    case padChangeView: NextDrivingView(); break;
    case padPrevPlayer: StepCameraTarget(-1); break;
    case padNextPlayer: StepCameraTarget(1); break;
    case padPause: PauseToggle(); break;
    case padMenu: EscapeFromRace(); break;
    case padAutopilot: ToggleAutopilot(); break;
    case padChangeMusic: Guarded("NextTrack", [] { NextTrack(1); }); break;
    case padShowMap: ToggleTrackMap(); break;
    default: break;
  }
}

// In the menus the d-pad, A and B move as the arrow keys, Enter and Escape do; Left and Right go
// to the focused control that steps with them (the volume bar).
void MenuInput(int16_t input) {
  switch (input) {
    case padDpadUp: Navigate(navPrevious); break;
    case padDpadDown: Navigate(navNext); break;
    case padA: Navigate(navChoose); break;
    case padB: Navigate(navBack); break;
    case padDpadLeft:
    case padDpadRight: {
      const int16_t focused = FocusedWidget();
      if (focused < 0 || focused == shell.Form1 || focused == shell.txtRecKey || !W(focused).OnKeyDown) break;
      W(focused).OnKeyDown(input == padDpadLeft ? keyLeftArrow : keyRightArrow);
      break;
    }
    default: break;
  }
}

void InputPressed(PadInputState& state, int16_t input) {
  if (shell.padRebinding >= 0) {
    RecPadInput(input);
  } else if (!shell.RenderT.enabled) {
    MenuInput(input);
  } else if (ConsoleOpen()) {
    if (ActionOf(input) == padMenu) EscapeFromRace();  // the console has the keyboard, not the pad
  } else {
    state.InRace.set(size_t(input));
    const int16_t action = ActionOf(input);
    if (action >= 0 && size_t(action) < drivingActions.size())
      RefreshHolds(state);
    else
      RaceAction(action);
  }
}

void InputChanged(int32_t pad, int16_t input, bool down) {
  if (input < 0 || input >= padInputLimit) return;
  PadInputState& state = StateOf(pad);
  if (state.Down.test(size_t(input)) == down) return;
  state.Down.set(size_t(input), down);
  if (down) {
    InputPressed(state, input);
  } else {
    state.InRace.reset(size_t(input));
    RefreshHolds(state);
  }
}

void AxisMoved(int32_t pad, int16_t axis, int16_t value) {
  if (axis < 0 || axis >= padAxisCount) return;
  InputChanged(pad, AxisInput(PadAxis(axis), false), value < -padDeadZone);
  InputChanged(pad, AxisInput(PadAxis(axis), true), value > padDeadZone);
}

void PadRemoved(int32_t pad) {
  ReleaseHolder(pad);
  shell.padStates.erase(std::remove_if(shell.padStates.begin(), shell.padStates.end(),
                                       [pad](const PadInputState& s) { return s.Id == pad; }),
                        shell.padStates.end());
}

}  // namespace

void Form1_PadEvent(const PadEvent& event) {
  Guarded("Form1_PadEvent", [&event] {
    switch (event.Kind) {
      case padAdded: break;
      case padRemoved: PadRemoved(event.Pad); break;
      case padButtonDown: InputChanged(event.Pad, event.Control, true); break;
      case padButtonUp: InputChanged(event.Pad, event.Control, false); break;
      case padAxisMotion: AxisMoved(event.Pad, event.Control, event.Value); break;
    }
    if (event.Kind == padAdded || event.Kind == padRemoved) RefreshPadTab();
  });
}

void ForgetPads() {
  shell.padStates.clear();
  for (std::set<int32_t>& holders : shell.flagHolders) holders.clear();
  shell.padRebinding = -1;
}

std::string PadInputName(int16_t input) {
  static const char* const buttons[padButtonCount] = {
      "A", "B", "X", "Y", "Back", "Guide", "Start", "L3", "R3", "LB", "RB",
      "Croce \u2191", "Croce \u2193", "Croce \u2190", "Croce \u2192"};
  static const char* const axes[2 * padAxisCount] = {
      "Lev. \u2190",   "Lev. \u2192",   "Lev. \u2191",   "Lev. \u2193", "Lev. 2 \u2190", "Lev. 2 \u2192",
      "Lev. 2 \u2191", "Lev. 2 \u2193", "<108>",         "LT",          "<110>",         "RT"};
  if (input >= 0 && input < padButtonCount) return buttons[input];
  if (input >= padAxisInputs && input < padInputLimit) return axes[input - padAxisInputs];
  return "<" + std::to_string(input) + ">";
}

std::string PadInputsName(const PadInputs& inputs) {
  if (inputs.Button < 0 && inputs.Axis < 0) return "nessuno";
  if (inputs.Button < 0 || inputs.Axis < 0) return PadInputName(std::max(inputs.Button, inputs.Axis));
  return PadInputName(inputs.Button) + " / " + PadInputName(inputs.Axis);
}

std::string PadNamesCaption() {
  if (platform.connectedPads.empty()) return noPadCaption;
  std::string names;
  for (const ConnectedPad& pad : platform.connectedPads) names += (names.empty() ? "" : ", ") + ShownField(pad.Name);
  return "Controller: " + names;
}

void RefreshPadTab() {
  if (shell.lblPadName >= 0) W(shell.lblPadName).Caption = PadNamesCaption();
}

void PadLabelClick(int16_t action) {
  if (action < 0 || action >= padActionCount) return;
  EndRebinding();  // another label waiting, of a key or a pad action, ends first
  shell.padRebinding = action;
  W(shell.cPadKey[size_t(action)]).Caption = waitingForButtonCaption;
  SetFocus(shell.txtRecKey);  // a key pressed meanwhile ends the wait
}

void RecPadInput(int16_t input) {
  if (shell.padRebinding < 0) return;
  const int16_t action = shell.padRebinding;
  const int16_t owner = ActionOf(input);
  const bool refused = owner >= 0 && owner != action;
  PadInputs& inputs = settings.padBinding[size_t(action)];
  if (!refused) (IsAxisInput(input) ? inputs.Axis : inputs.Button) = input;
  EndPadRebinding();
  SetFocus(shell.cPadKey[size_t(action)]);
  if (refused) WarnAlreadyBound("Il pulsante " + PadInputName(input), WithoutColon(padActionCaptions[size_t(owner)]));
}

void ShowPadBinding(int16_t action) {
  const int16_t label = shell.cPadKey[size_t(action)];
  if (label >= 0) W(label).Caption = PadInputsName(settings.padBinding[size_t(action)]);
}

void EndPadRebinding() {
  if (shell.padRebinding < 0) return;
  const int16_t action = shell.padRebinding;
  shell.padRebinding = -1;
  ShowPadBinding(action);
}

}  // namespace torvane
