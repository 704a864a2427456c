/*
 * Turns pad events into inputs going down and up: a button is one input, an axis two. Unplugging
 * is passed on before the pad tab is refreshed.
 */
#include "shell/Gamepad.h"
#include "core/Core.h"

namespace torvane {

namespace {

// An axis is two inputs, one each way.
void AxisMoved(int32_t pad, int16_t axis, int16_t value) {
  if (axis < 0 || axis >= padAxisCount) return;
  // Both ways are reported each time, so a stick thrown across releases one side as it presses the
  // other. The dead zone is 9830, and 9830 itself counts as released.
  PadInputChanged(pad, AxisInput(PadAxis(axis), false), value < -padDeadZone);
  PadInputChanged(pad, AxisInput(PadAxis(axis), true), value > padDeadZone);
}

}  // namespace

void Form1_PadEvent(const PadEvent& event) {
  Guarded("Form1_PadEvent", [&event] {
    switch (event.Kind) {
      case padAdded: break;
      case padRemoved: PadUnplugged(event.Pad); break;
      case padButtonDown: PadInputChanged(event.Pad, event.Control, true); break;
      case padButtonUp: PadInputChanged(event.Pad, event.Control, false); break;
      case padAxisMotion: AxisMoved(event.Pad, event.Control, event.Value); break;
    }
    if (event.Kind == padAdded || event.Kind == padRemoved) RefreshPadTab();
  });
}

}  // namespace torvane
