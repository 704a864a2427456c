// The widgets of the controls panel: its tabs and sub-panels, the key labels, the pad tab.
#pragma once
#include <array>
#include <cstdint>
#include "shell/Bindings.h"

namespace torvane {

// A row of widget indices, none made yet.
template <size_t count>
constexpr std::array<int16_t, count> MadeNone() {
  std::array<int16_t, count> indices{};
  indices.fill(-1);
  return indices;
}

// Widget indices, -1 until made.
struct ControlsScreen {
  int16_t panelCtrOpt = -1, cCtrMov = -1, cCtrCam = -1, cCtrOth = -1, panelCtrMov = -1, panelCtrCam = -1,
          panelCtrOth = -1, cCtrOptOK = -1;
  // The key labels, showing the bound key's name (Caption) and code (Tag); the fixed-key labels;
  // the hidden key-capture field.
  std::array<int16_t, bindableActionCount> cCtrKey = MadeNone<bindableActionCount>();
  std::array<int16_t, 5> dCtrKey = {-1, -1, -1, -1, -1};
  int16_t txtRecKey = -1;
  // The pad tab: its tab, sub-panel, the pads' names, the labels showing each action's inputs.
  int16_t cCtrPad = -1, panelCtrPad = -1, lblPadName = -1;
  std::array<int16_t, padActionCount> cPadKey = MadeNone<padActionCount>();
  // A rebinding under way: the bindable action whose key label waits for a key, the pad action
  // waiting for its new input; -1 none.
  int16_t rebindingLabel = -1, padRebinding = -1;
};
inline ControlsScreen controls;
inline void Reset(ControlsScreen& state) { state = ControlsScreen{}; }

}  // namespace torvane
