#include "shell/modWinDrag.h"
#include "platform/Window.h"
#include "shell/Form1.h"

namespace torvane {

void DragMouseDown(int buttons) {
  const Widget& window = widgets.at(size_t(Form1));
  dragging = (buttons & mbLeft) != 0 && window.State == wsNormal;
  if (!dragging) return;
  GetCursorPos(dragCursorX, dragCursorY);
  dragLeft = window.Left;
  dragTop = window.Top;
}

void DragMouseMove(int buttons) {
  if ((buttons & mbLeft) == 0) dragging = false;
  const Widget& window = widgets.at(size_t(Form1));
  if (!dragging || window.State != wsNormal) return;
  int32_t x = 0, y = 0;
  GetCursorPos(x, y);
  MoveWindow(Form1, dragLeft + (x - dragCursorX) * TwipsPerPixelX(), dragTop + (y - dragCursorY) * TwipsPerPixelY(),
             window.Width, window.Height);
}

void DragMouseUp() { dragging = false; }

}  // namespace torvane
