#include "shell/modWinDrag.h"
#include "platform/Window.h"
#include "shell/Windows.h"

namespace torvane {

void DragMouseDown(int buttons, int32_t screenX, int32_t screenY) {
  const Widget& window = platform.widgets.at(size_t(shell.Form1));
  shell.dragging = (buttons & mbLeft) != 0 && window.State == wsNormal;
  if (!shell.dragging) return;
  shell.dragCursorX = screenX;
  shell.dragCursorY = screenY;
  shell.dragLeft = window.Left;
  shell.dragTop = window.Top;
}

namespace {

// The window placed where the cursor now is, relative to the press.
void FollowCursor() {
  const Widget& window = platform.widgets.at(size_t(shell.Form1));
  if (window.State != wsNormal) return;
  int32_t x = 0, y = 0;
  GetCursorPos(x, y);
  MoveWindow(shell.Form1, shell.dragLeft + (x - shell.dragCursorX) * TwipsPerPixelX(),
             shell.dragTop + (y - shell.dragCursorY) * TwipsPerPixelY(), window.Width, window.Height);
}

}  // namespace

void DragMouseMove(int buttons) {
  if ((buttons & mbLeft) == 0) shell.dragging = false;
  if (shell.dragging) FollowCursor();
}

// Moves that left the cursor at the same place in the moving window may not have been reported:
// the release puts the window where the cursor ended.
void DragMouseUp() {
  if (shell.dragging) FollowCursor();
  shell.dragging = false;
}

}  // namespace torvane
