#include "shell/modWinDrag.h"
#include "platform/Window.h"
#include "shell/Form1.h"

namespace torvane {

void DragMouseDown(int buttons, int32_t screenX, int32_t screenY) {
  const Widget& window = platform.widgets.at(size_t(Form1));
  dragging = (buttons & mbLeft) != 0 && window.State == wsNormal;
  if (!dragging) return;
  dragCursorX = screenX;
  dragCursorY = screenY;
  dragLeft = window.Left;
  dragTop = window.Top;
}

namespace {

// The window placed where the cursor now is, relative to the press.
void FollowCursor() {
  const Widget& window = platform.widgets.at(size_t(Form1));
  if (window.State != wsNormal) return;
  int32_t x = 0, y = 0;
  GetCursorPos(x, y);
  MoveWindow(Form1, dragLeft + (x - dragCursorX) * TwipsPerPixelX(), dragTop + (y - dragCursorY) * TwipsPerPixelY(),
             window.Width, window.Height);
}

}  // namespace

void DragMouseMove(int buttons) {
  if ((buttons & mbLeft) == 0) dragging = false;
  if (dragging) FollowCursor();
}

// Moves that left the cursor at the same place in the moving window may not have been reported:
// the release puts the window where the cursor ended.
void DragMouseUp() {
  if (dragging) FollowCursor();
  dragging = false;
}

}  // namespace torvane
