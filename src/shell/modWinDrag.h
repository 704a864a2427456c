// Dragging the borderless main window by its own surface with the left mouse button.
#pragma once
#include <cstdint>

namespace torvane {

inline bool dragging = false;
inline int32_t dragCursorX = 0, dragCursorY = 0;  // screen pixels at the press
inline int32_t dragLeft = 0, dragTop = 0;         // window position (twips) at the press

void DragMouseDown(int buttons);
void DragMouseMove(int buttons);
void DragMouseUp();

}  // namespace torvane
