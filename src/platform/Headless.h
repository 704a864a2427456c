// Controls of the headless backend, for tests only: virtual time, injected input, recorded
// message boxes and the last frame, scripted devices.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/Pad.h"
#include "platform/Window.h"

namespace torvane::headless {

struct ShownMessage {
  std::string Text, Title;
  MsgIcon Icon;
};

// Virtual clock: runs timers, posted messages and device callbacks in time order.
void AdvanceTime(double ms);
// The UI thread busy for ms (a long frame, a starved machine): the clock moves on and nothing
// runs meanwhile; what fell due runs at the next AdvanceTime.
void SpendTime(double ms);
// Every frame shown keeps the UI thread busy for as long as `cost` says (ms); none when empty.
void SetFrameCost(std::function<double()> cost);
void SetProcessorCount(int n);
void SetOtherInstanceRunning(bool running);
void SetScreenSize(int32_t widthPixels, int32_t heightPixels);

// Input, delivered as the real backend does: keys to the window holding the focused control
// (else the window shown last), its own handlers first when it previews keys, then the control
// and its built-in editing; Shift (16), Ctrl (17) and Alt (18) count as held between their
// KeyDown and KeyUp. Click is a left press and release on the widget: focus for the controls
// that take it, a check box toggles, then OnClick; hidden or disabled widgets take no input.
// MouseDown/Move/Up call the widget's handlers (pixels inside it); a move onto another widget
// without buttons is the pointer entering it. Work these post runs before they return.
void KeyDown(int keyCode);
void KeyUp(int keyCode);
void KeyPress(int charCode);
void TapKey(int keyCode);  // down, the character it types with the modifiers held, up
void Click(int16_t widget);
// A left click at character `at` of a text box or drop-down, and a press at one character
// dragged to another, as the real backend turns pixels into characters.
void ClickText(int16_t box, int at);
void DragText(int16_t box, int from, int to);
struct TextSelection {
  int Caret = 0, Anchor = 0;  // characters; equal when nothing is selected
};
TextSelection FieldSelection();  // of the focused field
void MouseDown(int16_t widget, int buttons, int x, int y);
void MouseMove(int16_t widget, int buttons, int x, int y);
// The pointer found over a widget without having moved: a window or panel appeared under it.
void PointerRestsOver(int16_t widget);
void MouseUp(int16_t widget, int buttons, int x, int y);
void SetCursorPos(int32_t x, int32_t y);
void TypeText(const std::string& utf8);      // one key press per character
void ChooseItem(int16_t combo, int index);   // picks an item of a drop-down's list
// Pads, plugged in and out at any time, delivered as the real backend does; PlugPad gives the new
// pad's id (ids are never reused).
int32_t PlugPad(const std::string& name);
void UnplugPad(int32_t pad);
void UnplugAllPads();
void PadButtonDown(int32_t pad, PadButton button);
void PadButtonUp(int32_t pad, PadButton button);
void TapPadButton(int32_t pad, PadButton button);  // down, then up
void MovePadAxis(int32_t pad, PadAxis axis, int16_t value);

// What the windows look like to the user.
bool WindowLoaded(int16_t window);           // made and not yet destroyed
CursorKind WindowCursor(int16_t window);
bool QuitRequested();                        // QuitEventLoop called, or the last window closed

// The last frame given to StretchFrame (BGR24 bottom-up) and how often it was shown.
struct ShownFrame {
  std::vector<uint8_t> Bits;
  int32_t Width = 0, Height = 0, Stride = 0, DestWidth = 0, DestHeight = 0;
  bool Smooth = false;
  int64_t Count = 0;
};

// What the windows were given to show; the platform's Reset empties it.
struct RecordedOutput {
  std::vector<ShownMessage> messages;  // every message box shown, in order
  int64_t clearCount = 0;              // ClearWindow calls
  ShownFrame lastFrame;
};
inline RecordedOutput recorded;

// Scripted devices.
void SetWaveOutOpenResult(uint32_t result);      // 0: opens
void SetMusicTrackLength(double ms);             // every playable file lasts this long
void SetWebcamDeviceCount(int32_t n);
void SetWebcamFrozen(bool frozen);               // frames stop completing
void QueueWebcamFrame(const std::vector<int32_t>& pixels);  // next frames, width x height each

}  // namespace torvane::headless
