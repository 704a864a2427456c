// What both backends share beyond the game's interfaces: focus and input routing, text-box
// editing, the window procedures and the posted-event queue, frame conversion. Not for game code.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include "platform/Window.h"

namespace torvane::backend {

inline int16_t focused = -1;       // control with the keyboard focus, -1 none
inline int16_t activeWindow = -1;  // window that receives keys when no control has the focus
inline int caret = 0;              // caret of the focused text box, in characters
inline std::atomic<void (*)()> wakeUiLoop{nullptr};  // set by a backend whose loop sleeps; any thread calls it
// The clipboard of the backend, for the text boxes' copy and paste (this code calls nothing of
// a backend directly, so that it links with either in any order).
inline void (*writeClipboard)(const std::string& text) = nullptr;
inline std::string (*readClipboard)() = nullptr;
constexpr int twipsPerPixel = 15;

int16_t TopWindow(int16_t widget);  // the window holding widget, -1 when none
bool Usable(int16_t widget);        // shown and enabled together with every ancestor
bool TakesFocus(int16_t widget);    // a usable text box, check box or drop-down
bool IsTextual(int16_t widget);     // text box or drop-down
void MoveFocus(int16_t widget);     // the previous control gets OnLostFocus
void LeaveHiddenFocus();            // a focused control hidden or disabled meanwhile loses the focus

// Input as the windows deliver it: the window's own handlers first when it previews keys (or
// when no control of it has the focus), then the focused control and its built-in editing.
void DeliverKeyDown(int16_t window, int keyCode);
void DeliverKeyUp(int16_t window, int keyCode);
void DeliverKeyPress(int16_t window, int charCode);
void ClickWidget(int16_t widget);  // check boxes toggle first; focusable controls take the focus
void ChooseItem(int16_t combo, int index);  // drop-down: Caption = item, OnChange

// Window procedures and the posted queue (UI-thread side).
WindowProc CurrentWindowProc(int16_t window);
bool RunPosted();  // runs everything posted so far, in order; true when something ran
void ForgetWindow(int16_t window);  // destroyed: its messages are dropped
bool WindowDestroyed(int16_t window);

// Text in UTF-8 with single-byte character codes.
int CharCount(const std::string& utf8);
size_t ByteOffset(const std::string& utf8, int chars);
std::vector<uint8_t> Latin1Codes(const std::string& utf8);  // outside Latin-1: '?'
int TypedChar(int keyCode);  // the character a key types unshifted, 0 when none

// Pixels of a window or control from twips.
int32_t Pixels(int32_t twips);

// The frame as 32-bit pixels (B, G, R, X in memory), top row first, from 24-bit BGR rows
// stored bottom-up; dst rows are dstPitch bytes apart.
void WidenFrame(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* dst,
                int32_t dstPitch);

}  // namespace torvane::backend
