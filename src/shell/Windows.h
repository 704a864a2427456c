// The shell's windows and clocks: the main window Form1 and the splash, the render, capture, logo
// and splash clocks, the frame-rate meter, the view size and the window drag. Every screen of the
// shell builds on this record; the screens' own widget indices are in their records
// (MenuScreen.h, OptionsScreen.h, ControlsScreen.h, HudScreen.h).
#pragma once
#include <cstdint>
#include "platform/Timer.h"
#include "platform/Window.h"

namespace torvane {

struct ShellState {
  // Windows (indices in the widget table).
  int16_t Form1 = -1, frmLogo = -1, tPic = -1;
  // Set when a start-up failure ends the process after its message.
  bool startupAborted = false;
  bool form1Unloaded = false;
  PrecisionTimer RenderT, CaptureT, tmrLogo, Timer1;
  // The frame-rate meter: the rate shown, since when the frames are counted, the next update.
  int32_t fpsShown = 0;
  int32_t fpsTime = 0;
  int32_t fpsNextUpdate = 0;
  int32_t viewWidth = 0, viewHeight = 0;
  // Dragging the window: screen pixels and window position (twips) at the press.
  bool dragging = false;
  int32_t dragCursorX = 0, dragCursorY = 0;
  int32_t dragLeft = 0, dragTop = 0;
};
inline ShellState shell;
inline void Reset(ShellState& state) { state = ShellState{}; }

// A widget of the table by its index, which must be made.
inline Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

}  // namespace torvane
