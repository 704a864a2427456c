// The test backend's windows: the same widget table and routing as the real one, no pixels;
// message boxes are recorded, input is injected by the tests.
#include <cstring>
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/headless/Loop.h"
#include "platform/headless/VirtualClock.h"

namespace torvane::headless {

namespace {

// The text boxes reach the clipboard through the hooks from the moment this backend is linked.
const bool clipboardHooked = [] {
  backend::writeClipboard = SetClipboardText;
  backend::readClipboard = GetClipboardText;
  return true;
}();

// The gate for nearly every call below that takes a window: a negative index, one past the table,
// a control or a destroyed window all fail here, and the caller then does nothing or returns a
// default.
bool IsWindow(int16_t w) {
  return w >= 0 && size_t(w) < platform.widgets.size() && platform.widgets[size_t(w)].Kind == wkWindow &&
         !backend::WindowDestroyed(w);
}

// The records grow on demand, so an index must be non-negative, and a reference from here must not
// be held across a call that may grow them again.
WindowRecord& Record(int16_t w) {
  if (machine.records.size() <= size_t(w)) machine.records.resize(size_t(w) + 1);
  return machine.records[size_t(w)];
}

void Notify(const std::function<void()>& fn) {
  if (fn) fn();
}

// Every injected event runs what it posted before the test goes on.
template <class Fn>
void Dispatch(Fn&& fn) {
  // Work already due, focus changes and timers come first, so the event meets the state they leave
  // behind. The steps after fn do the same for what the event itself caused, before control
  // returns to the test.
  RunDueNow();
  backend::SettleFocus();
  SyncTimers(VirtualNow());
  fn();
  RunDueNow();
  backend::SettleFocus();
}

// Keys go to the window of the focused control if that window is shown, otherwise to the active
// window, and to -1 when neither exists.
int16_t KeyWindow() {
  if (backend::shared.focused >= 0) {
    int16_t w = backend::TopWindow(backend::shared.focused);
    if (IsWindow(w) && IsShown(w)) return w;
  }
  return IsWindow(backend::shared.activeWindow) ? backend::shared.activeWindow : int16_t(-1);
}

void Resize(int16_t window, int32_t width, int32_t height) {
  Widget& w = platform.widgets[size_t(window)];
  // Must be worked out before the new size is stored. Setting the same size again raises no
  // OnResize.
  bool changed = w.Width != width || w.Height != height;
  w.Width = width;
  w.Height = height;
  // As on the screen: a window tells of its size from its first showing on.
  if (changed && Record(window).shownOnce) Notify(platform.widgets[size_t(window)].OnResize);
}

void CallMouse(int16_t widget, int buttons, int x, int y,
               std::function<void(int, int, int)> Widget::*handler) {
  // Checked before Dispatch, so an event for an unusable widget does not even run the work that is
  // due.
  if (!backend::Usable(widget)) return;
  Dispatch([&] {
    // The handler is copied before the call, so it may replace itself or change the widget table
    // while it runs.
    auto fn = platform.widgets[size_t(widget)].*handler;
    if (fn) fn(buttons, x, y);
  });
}

}  // namespace

void SetOtherInstanceRunning(bool running) { machine.otherInstance = running; }
void SetScreenSize(int32_t widthPixels, int32_t heightPixels) {
  machine.screenWidth = widthPixels;
  machine.screenHeight = heightPixels;
}

void KeyDown(int keyCode) {
  // KeyWindow is asked inside the lambda, after the pending work has run, because that work may
  // have moved the focus or closed a window.
  Dispatch([&] { backend::DeliverKeyDown(KeyWindow(), keyCode); });
}
void KeyUp(int keyCode) {
  Dispatch([&] { backend::DeliverKeyUp(KeyWindow(), keyCode); });
}
void KeyPress(int charCode) {
  Dispatch([&] { backend::DeliverKeyPress(KeyWindow(), charCode); });
}

// Three separate dispatches: if the key-down closes a window or moves the focus, the press and the
// release go to wherever the keys lead by then. A typed character of 0 means the key has none, and
// the press is left out.
void TapKey(int keyCode) {
  KeyDown(keyCode);
  if (int c = backend::TypedChar(keyCode, backend::shared.modifiers)) KeyPress(c);
  KeyUp(keyCode);
}

int32_t PlugPad(const std::string& name) {
  // Counted up before use, so each pad plugged in gets a new number, which the test passes to the
  // other pad calls.
  const int32_t pad = ++machine.lastPad;
  Dispatch([&] { backend::DeliverPadEvent({padAdded, pad, 0, 0}, name); });
  return pad;
}

void UnplugPad(int32_t pad) {
  Dispatch([&] { backend::DeliverPadEvent({padRemoved, pad, 0, 0}); });
}

void UnplugAllPads() {
  while (!platform.connectedPads.empty()) UnplugPad(platform.connectedPads.front().Id);
}

void PadButtonDown(int32_t pad, PadButton button) {
  Dispatch([&] { backend::DeliverPadEvent({padButtonDown, pad, button, 0}); });
}

void PadButtonUp(int32_t pad, PadButton button) {
  Dispatch([&] { backend::DeliverPadEvent({padButtonUp, pad, button, 0}); });
}

void TapPadButton(int32_t pad, PadButton button) {
  PadButtonDown(pad, button);
  PadButtonUp(pad, button);
}

void MovePadAxis(int32_t pad, PadAxis axis, int16_t value) {
  Dispatch([&] { backend::DeliverPadEvent({padAxisMotion, pad, axis, value}); });
}

// Sends only key presses, one for each converted character code. Handlers for key-down and key-up
// do not run; TapKey is the call that includes them.
void TypeText(const std::string& utf8) {
  for (uint8_t code : ToCharCodes(utf8)) KeyPress(code);
}

void Click(int16_t widget) {
  Dispatch([&] { ClickWidget(widget); });
}

void ChooseItem(int16_t combo, int index) {
  if (!backend::Usable(combo)) return;
  Dispatch([&] {
    // The focus moves before the choice, so whatever leaving the old control sets off comes ahead
    // of the change in the combo.
    if (backend::TakesFocus(combo)) backend::MoveFocus(combo);
    backend::ChooseItem(combo, index);
  });
}

void MouseDown(int16_t widget, int buttons, int x, int y) {
  // The focus moves in a dispatch of its own, so everything that follows from it is finished
  // before the OnMouseDown handler starts.
  if (backend::TakesFocus(widget)) Dispatch([&] { backend::MoveFocus(widget); });
  CallMouse(widget, buttons, x, y, &Widget::OnMouseDown);
}
void MouseMove(int16_t widget, int buttons, int x, int y) {
  // The hover state is brought up to date even when the widget has no OnMouseMove handler or is
  // not usable, as only CallMouse checks for that.
  Dispatch([&] { backend::PointerOver(widget, true, buttons != 0); });
  CallMouse(widget, buttons, x, y, &Widget::OnMouseMove);
}
void PointerRestsOver(int16_t widget) {
  Dispatch([&] { backend::PointerOver(widget, false, false); });
}
void MouseUp(int16_t widget, int buttons, int x, int y) { CallMouse(widget, buttons, x, y, &Widget::OnMouseUp); }

// A click in text is a drag that ends where it began.
void ClickText(int16_t box, int at) { DragText(box, at, at); }

void DragText(int16_t box, int from, int to) {
  if (!backend::IsTextual(box) || !backend::TakesFocus(box)) return;
  // Press, drag and click share one dispatch, so no due work comes between them and the click
  // handler finds the selection already made.
  Dispatch([&] {
    backend::PressInText(box, from);
    backend::DragInText(box, to);
    ClickWidget(box);
  });
}

TextSelection FieldSelection() { return {backend::shared.caret, backend::shared.anchor}; }

void SetCursorPos(int32_t x, int32_t y) {
  machine.cursorX = x;
  machine.cursorY = y;
}

bool WindowLoaded(int16_t window) { return IsWindow(window); }
// The check comes first so that Record is not asked for an invalid index.
CursorKind WindowCursor(int16_t window) { return IsWindow(window) ? Record(window).cursor : cursorArrow; }
bool QuitRequested() { return machine.quit; }

}  // namespace torvane::headless

namespace torvane {

using namespace headless;

void ShowWindow(int16_t window) {
  if (!IsWindow(window)) return;
  platform.widgets[size_t(window)].Visible = true;
  backend::shared.activeWindow = window;
  if (!Record(window).shownOnce) {
    // Set before the handler runs, so an OnResize that shows the window again does not call itself
    // without end. This first notice is sent even if the size never changed, as Resize stays
    // silent until now.
    Record(window).shownOnce = true;
    Notify(platform.widgets[size_t(window)].OnResize);
  }
}

void HideWindow(int16_t window) {
  if (!IsWindow(window)) return;
  platform.widgets[size_t(window)].Visible = false;
  // No other window takes its place: the active window stays -1 until the next ShowWindow.
  if (backend::shared.activeWindow == window) backend::shared.activeWindow = -1;
}

void DestroyWindow(int16_t window) {
  if (!IsWindow(window)) return;
  HideWindow(window);
  // The focus is dropped while the window is still in the table, before ForgetWindow, so that it
  // is not left on a control of a destroyed window.
  if (backend::shared.focused >= 0 && backend::TopWindow(backend::shared.focused) == window) backend::MoveFocus(-1);
  Record(window) = WindowRecord{};  // a window made later in the slot starts afresh
  backend::ForgetWindow(window);
  // Counted after ForgetWindow, so that the window just destroyed is no longer among them. Hidden
  // windows do count: quitting is requested only when no window is left at all.
  bool anyLeft = false;
  for (size_t i = 0; i < platform.widgets.size(); i++) anyLeft = anyLeft || IsWindow(int16_t(i));
  if (!anyLeft) machine.quit = true;
}

void RequestClose(int16_t window) {
  if (!IsWindow(window)) return;
  // Without a handler the window closes; a handler that returns false keeps it open. The copy lets
  // the handler destroy the window itself, in which case the DestroyWindow that follows returns
  // early.
  auto ask = platform.widgets[size_t(window)].OnCloseRequest;
  if (!ask || ask()) DestroyWindow(window);
}

void MoveWindow(int16_t window, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!IsWindow(window)) return;
  Widget& w = platform.widgets[size_t(window)];
  // A window that is not in its normal state keeps its present size. The new placement is only
  // remembered, without OnResize, and SetWindowState applies it on the return to normal.
  if (w.State != wsNormal) {
    Record(window).normal = {left, top, width, height};
    return;
  }
  w.Left = left;
  w.Top = top;
  Resize(window, width, height);
}

void SetWindowState(int16_t window, WindowState state) {
  if (!IsWindow(window) || platform.widgets[size_t(window)].State == state) return;
  Widget& w = platform.widgets[size_t(window)];
  // Saved only when leaving the normal state, so that a change between two other states does not
  // overwrite the placement to return to.
  if (w.State == wsNormal) Record(window).normal = {w.Left, w.Top, w.Width, w.Height};
  // State, Left and Top are all set before Resize, because its OnResize handler may read them or
  // call MoveWindow.
  w.State = state;
  if (state == wsMaximised) {
    w.Left = 0;
    w.Top = 0;
    // The screen is held in pixels and widgets in twips: at 15 twips to the pixel, 1024 pixels
    // become 15360.
    Resize(window, machine.screenWidth * TwipsPerPixelX(), machine.screenHeight * TwipsPerPixelY());
  } else if (state == wsNormal) {
    Placement p = Record(window).normal;
    w.Left = p.Left;
    w.Top = p.Top;
    Resize(window, p.Width, p.Height);
  }
}

void CentreWindow(int16_t window) {
  if (!IsWindow(window)) return;
  Widget& w = platform.widgets[size_t(window)];
  // Half of what the window leaves free, in twips: on a screen 12000 wide, a window of 6000 gets a
  // left edge of 3000.
  MoveWindow(window, (ScreenWidthPixels() * TwipsPerPixelX() - w.Width) / 2,
             (ScreenHeightPixels() * TwipsPerPixelY() - w.Height) / 2, w.Width, w.Height);
}

// There is no title bar or border here, so the client area is the whole window.
int32_t ClientWidthTwips(int16_t window) { return IsWindow(window) ? platform.widgets[size_t(window)].Width : 0; }
int32_t ClientHeightTwips(int16_t window) { return IsWindow(window) ? platform.widgets[size_t(window)].Height : 0; }
int TwipsPerPixelX() { return backend::twipsPerPixel; }
int TwipsPerPixelY() { return backend::twipsPerPixel; }
int32_t ScreenWidthPixels() { return machine.screenWidth; }
int32_t ScreenHeightPixels() { return machine.screenHeight; }
void SetWindowIcon(int16_t, const std::string&) {}

void LoadCursorPicture(CursorKind, const std::string&, int, int) {}
void SetWindowCursor(int16_t window, CursorKind kind) {
  if (IsWindow(window)) Record(window).cursor = kind;
}
void GetCursorPos(int32_t& x, int32_t& y) {
  x = machine.cursorX;
  y = machine.cursorY;
}
void SetClipboardText(const std::string& text) { machine.clipboard = text; }
std::string GetClipboardText() { return machine.clipboard; }
ClipboardText ReadClipboardText() { return backend::ClipboardStart(machine.clipboard, machine.clipboard.size()); }

void MessageBox(const std::string& text, const std::string& title, MsgIcon icon) {
  recorded.messages.push_back({text, title, icon});
}

bool AcquireSingleInstance() { return !machine.otherInstance; }

bool OpenDisplay() { return true; }
// Returns at once, since the tests supply the events and Dispatch runs what falls due.
void RunEventLoop() {}
void QuitEventLoop() { machine.quit = true; }
void DoEvents() { RunDueNow(); }

void StretchFrame(int16_t window, const FrameImage& frame, int32_t destWidth, int32_t destHeight, bool smooth) {
  const auto [bits, width, height, stride] = frame;
  // Three bytes a pixel: a row of 5 pixels needs a stride of at least 15. A refused frame leaves
  // the last recorded one and its Count as they were.
  if (!IsWindow(window) || !bits || width <= 0 || height <= 0 || stride < width * 3) return;
  // The pixels are copied, so the caller may reuse its buffer right after the call.
  recorded.lastFrame.Bits.assign(bits, bits + size_t(stride) * size_t(height));
  recorded.lastFrame.Width = width;
  recorded.lastFrame.Height = height;
  recorded.lastFrame.Stride = stride;
  recorded.lastFrame.Smooth = smooth;
  recorded.lastFrame.DestWidth = destWidth;
  recorded.lastFrame.DestHeight = destHeight;
  recorded.lastFrame.Count++;
  // An optional cost is asked for after each recorded frame and spent as time, which lets a test
  // imitate slow drawing.
  if (headless::machine.frameCost) headless::SpendTime(headless::machine.frameCost());
}

void ClearWindow(int16_t window) {
  if (IsWindow(window)) recorded.clearCount++;
}

}  // namespace torvane
