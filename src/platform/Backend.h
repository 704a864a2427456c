// What both backends share beyond the game's interfaces: focus and input routing, text-box
// editing, the window procedures and the posted-event queue, frame conversion. Not for game code.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "platform/Window.h"

namespace torvane {
// Only listed here: the timers' scheduling (Timer.cpp) builds on this header, not under it.
struct PrecisionTimer;
}

namespace torvane::backend {

// What the shared code keeps between events; reset with the platform's record.
struct SharedState {
  int16_t focused = -1;           // control with the keyboard focus, -1 none
  int16_t activeWindow = -1;      // window that receives keys when no control has the focus
  int16_t pointerMovedOnto = -1;  // widget the pointer last moved over (see PointerOver)
  int caret = 0;                  // caret of the focused text box, in characters
  int anchor = 0;                 // the other end of its selection (caret == anchor: none)
  int modifiers = 0;              // Shift, Ctrl and Alt held (modShift | modCtrl | modAlt)
  bool keyCancelled = false;      // CancelKey during the delivery under way
  bool keyRepeat = false;         // the key-down being delivered repeats a held key
  // Focus marks are drawn at first and from a key press on, until the next mouse press (as on
  // Windows once the mouse is used).
  bool focusCues = true;
  // Space clicks a focused check box or button-like label on its release, when its press went there too.
  int16_t spacePressedOn = -1;
  int pressAt = 0;                // character of the last left press in the focused field
  bool dragging = false;          // the pointer has left that character with the button held
  std::vector<WindowProc> procs;  // per widget index; null = the default procedure
  std::vector<bool> destroyed;    // per widget index
  std::deque<std::function<void()>> posted;  // guarded by the queue's lock: any thread posts
  std::vector<PrecisionTimer*> timers;    // registered, in registration order
  std::optional<std::string> baseFolder;  // where relative game paths resolve; unset: the program's folder
};
inline SharedState shared;

void ResetShared();  // `shared` back to the start, under the queue's lock
// The backend's own windows, input and devices back to the start (each backend has one).
void ResetBackend();
// Frees the slots of a destroyed window and its controls (see PlatformState).
void FreeWindowSlots(int16_t window);

// Wiring set once by the backend linked in, not state: Reset leaves it.
inline std::atomic<void (*)()> wakeUiLoop{nullptr};  // set by a backend whose loop sleeps; any thread calls it
// The clipboard of the backend, for the text boxes' copy and paste (this code calls nothing of
// a backend directly, so that it links with either in any order).
inline void (*writeClipboard)(const std::string& text) = nullptr;
inline std::string (*readClipboard)() = nullptr;
constexpr int twipsPerPixel = 15;

int16_t TopWindow(int16_t widget);  // the window holding widget, -1 when none
bool Usable(int16_t widget);        // shown and enabled together with every ancestor
bool Reachable(int16_t widget);     // inside the top layer of its window, or no layer is shown
// A usable, reachable text box, check box, drop-down, or any tab stop.
bool TakesFocus(int16_t widget);
bool IsTabStop(int16_t widget);     // takes the focus and has TabStop
bool IsTextual(int16_t widget);     // text box or drop-down
void MoveFocus(int16_t widget);     // the previous control gets OnLostFocus; text gets selected
// After every event: a focused control hidden, disabled or covered meanwhile hands the focus on
// (see SetFocus), and hidden layers forget their last focus.
void SettleFocus();
// The pointer over a widget (-1: off the windows). `moved` when it moved there, not when a window
// appeared or a panel opened under a resting pointer. Only a move without buttons onto another
// widget than the last one it moved over is followed by the focus: among labels (a field keeps it).
void PointerOver(int16_t widget, bool moved, bool buttonsHeld);

// Input as the windows deliver it: the window's own handlers first when it previews keys (or
// when no control of it has the focus), then the focused control and its built-in editing.
void DeliverKeyDown(int16_t window, int keyCode);
void DeliverKeyUp(int16_t window, int keyCode);
void DeliverKeyPress(int16_t window, int charCode);
void ChooseItem(int16_t combo, int index);  // drop-down: Caption = item (all selected), OnChange

// Built-in editing of the focused text box or drop-down: caret keys (Shift extends the
// selection), Delete; typed characters, Backspace, Ctrl+A, C, X, V.
void EditByKey(int16_t box, int keyCode);
void EditByChar(int16_t box, int charCode);
// A left press at character `at`: entering the field selects all of it; inside it the caret goes
// there (Shift extends the selection). A drag with the button held then selects from the press.
void PressInText(int16_t box, int at);
void DragInText(int16_t box, int at);

// Window procedures and the posted queue (UI-thread side).
WindowProc CurrentWindowProc(int16_t window);
bool RunPosted();  // runs everything posted so far, in order; true when something ran
void ForgetWindow(int16_t window);  // destroyed: its messages are dropped
bool WindowDestroyed(int16_t window);

// The start of a clipboard text as a paste reads it: text cut to clipboardReadLimit bytes at a
// character's start; wholeBytes is the length of the whole text, at least text's own.
ClipboardText ClipboardStart(std::string text, size_t wholeBytes);
// The character a key types with the modifiers held (Shift: capitals; Ctrl+letter: 1..26),
// 0 when none.
int TypedChar(int keyCode, int modifiers);

// Pixels of a window or control from twips.
int32_t Pixels(int32_t twips);

// The frame as 32-bit pixels (B, G, R, X in memory), top row first, from 24-bit BGR rows
// stored bottom-up; dst rows are dstPitch bytes apart.
void WidenFrame(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* dst,
                int32_t dstPitch);

// A pad event as a backend reads it: connectedPads is brought up to date (a pad added with its
// name, once; a removed one forgotten) and the event goes to onPadEvent. Events of a pad that is
// not plugged in are dropped.
void DeliverPadEvent(const PadEvent& event, const std::string& name = "");

}  // namespace torvane::backend
