// Dragging the borderless main window by its own surface with the left mouse button.
#pragma once
#include <cstdint>

namespace torvane {

// Its state is in the shell's windows record (shell/Windows.h).

// The press, at a point of the screen (pixels) taken from the press event itself: the live cursor
// may already have moved on when the event is handled.
void DragMouseDown(int buttons, int32_t screenX, int32_t screenY);
void DragMouseMove(int buttons);
void DragMouseUp();

}  // namespace torvane
