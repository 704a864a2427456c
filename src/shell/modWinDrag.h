// Dragging the borderless main window by its own surface with the left mouse button.
#pragma once
#include <cstdint>
#include "shell/Form1.h"

namespace torvane {

// Its state is in the shell record (shell/Form1.h).

// The press, at a point of the screen (pixels) taken from the press event itself: the live cursor
// may already have moved on when the event is handled.
void DragMouseDown(int buttons, int32_t screenX, int32_t screenY);
void DragMouseMove(int buttons);
void DragMouseUp();

}  // namespace torvane
