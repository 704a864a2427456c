// The pads' feeder: every pad plugged in drives the user's car through the same held-key flags and
// race actions as the keyboard, moves through the menus with its d-pad, A and B, and has its own
// bindings on the "Controller" tab of the controls panel. What each input does is the input
// module's (shell/Input.h); here a pad's event becomes its inputs going down and up.
#pragma once
#include <cstdint>
#include "platform/Pad.h"
#include "shell/Input.h"

namespace torvane {

// A stick or a trigger counts as pushed beyond 30 % of its travel.
constexpr int32_t padDeadZone = 32767 * 3 / 10;

void Form1_PadEvent(const PadEvent& event);

}  // namespace torvane
