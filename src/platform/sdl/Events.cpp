// The UI loop of the real backend: SDL events, posted work and timer ticks one at a time, and
// the translation of SDL keys and mouse buttons into the game's codes.
#include <algorithm>
#include <cmath>
#include "platform/Backend.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

// Runs the backend's UI loop: each turn waits for input no longer than the next timer or redraw
// allows, handles a bounded batch of SDL events, then runs posted work and due timers before
// drawing. Mouse events are hit-tested to a widget index and reach that widget's handlers, while
// keys become numeric codes through KeyCode and go to the backend for a window. The handlers share
// the hovered widget, the mouse capture and the open drop-down list between events; an index below
// zero means there is none. An open list gets presses and keys first and can consume them.
constexpr int maxEventsPerTurn = 64;  // then the ticks get their turn

// Returns 0 for a key outside the keypad, which lets KeyCode go on to its next lookup. With Num
// Lock on, keypad 7 gives 96 + 7 = 103; with it off it gives 36, the same code NamedKeyCode
// returns for Home.
int KeypadCode(SDL_Scancode s, bool numLock) {
  // SDL numbers keypad 0 after keypad 9, so the digit can't be had by subtracting scancodes; the
  // position in this table supplies it.
  static const int digits[10] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                 SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                 SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
  // Without Num Lock the keypad keys are the navigation keys printed on them.
  static const int navigation[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
  for (int d = 0; d < 10; d++)
    if (s == digits[d]) return numLock ? 96 + d : navigation[d];
  switch (s) {
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_COMMA: return 108;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? 110 : 46;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: return 0;
  }
}

int NamedKeyCode(SDL_Scancode s) {
  // SDL's scancodes for F1 to F12 and F13 to F24 are two separate runs, while the codes are
  // continuous: F12 gives 123 and F13 gives 124.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 112 + (s - SDL_SCANCODE_F1);
  if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return 124 + (s - SDL_SCANCODE_F13);
  switch (s) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: return 13;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 16;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 17;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 18;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_PRINTSCREEN: return 42;  // the game names 42 "Stampa"
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    default: return 0;
  }
}

// One row ties a typed character to its US key position and its code. Rows may share a code, as
// '=' and '+' do, so either character finds 187.
struct Punctuation {
  SDL_Keycode sym;
  SDL_Scancode home;  // where the key sits on a US keyboard
  int code;
};

constexpr Punctuation punctuation[] = {
    {';', SDL_SCANCODE_SEMICOLON, 186},    {'=', SDL_SCANCODE_EQUALS, 187},
    {'+', SDL_SCANCODE_EQUALS, 187},       {',', SDL_SCANCODE_COMMA, 188},
    {'-', SDL_SCANCODE_MINUS, 189},        {'.', SDL_SCANCODE_PERIOD, 190},
    {'/', SDL_SCANCODE_SLASH, 191},        {'`', SDL_SCANCODE_GRAVE, 192},
    {'[', SDL_SCANCODE_LEFTBRACKET, 219},  {'\\', SDL_SCANCODE_BACKSLASH, 220},
    {']', SDL_SCANCODE_RIGHTBRACKET, 221}, {'\'', SDL_SCANCODE_APOSTROPHE, 222},
    {'<', SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// Punctuation keys by the character they type, as the Windows layouts name them; atHome: only
// a key in its US place.
int PunctuationCode(SDL_Keycode sym, SDL_Scancode s, bool atHome) {
  for (const Punctuation& p : punctuation)
    if (p.sym == sym && (!atHome || p.home == s)) return p.code;
  return 0;
}

// Keys away from their US places (Italian ' ì è + ò à ù < ...) by where they sit.
int PositionalCode(SDL_Scancode s) {
  // An Italian keyboard has è on the US left bracket key. That character is not in the punctuation
  // table, so the position decides and gives 186.
  switch (s) {
    case SDL_SCANCODE_SEMICOLON: return 192;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_LEFTBRACKET: return 186;
    case SDL_SCANCODE_RIGHTBRACKET: return 187;
    case SDL_SCANCODE_BACKSLASH: return 191;
    case SDL_SCANCODE_EQUALS: return 221;
    case SDL_SCANCODE_MINUS: return 219;
    case SDL_SCANCODE_GRAVE: return 220;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: return 0;
  }
}

// Falls back to the active window when SDL's id matches none of ours, so keyboard input still has
// a destination.
int16_t EventWindow(uint32_t windowId) {
  int16_t w = WindowOf(windowId);
  return w >= 0 ? w : backend::shared.activeWindow;
}

// Takes a single button number, unlike HeldMask, which takes SDL's bit set of held buttons. A
// button other than these three gives 0, and the handlers are still called with it.
int ButtonMask(uint8_t button) {
  return button == SDL_BUTTON_LEFT ? mbLeft : button == SDL_BUTTON_RIGHT ? mbRight : button == SDL_BUTTON_MIDDLE ? mbMiddle : 0;
}

int HeldMask(uint32_t state) {
  return (state & SDL_BUTTON_LMASK ? mbLeft : 0) | (state & SDL_BUTTON_RMASK ? mbRight : 0) |
         (state & SDL_BUTTON_MMASK ? mbMiddle : 0);
}

// Handlers get coordinates relative to their widget: x 130 over a control whose left edge is at
// 100 arrives as 30. A window keeps the event's own coordinates. The handler is copied before the
// call, so it stays alive even if it replaces itself or the widget list grows while it runs. The
// index must be valid.
void CallMouse(int16_t widget, std::function<void(int, int, int)> Widget::*handler, int buttons, int x, int y) {
  SDL_Rect r = platform.widgets[size_t(widget)].Kind == wkWindow ? SDL_Rect{0, 0, 0, 0} : WidgetRect(widget);
  auto fn = platform.widgets[size_t(widget)].*handler;
  if (fn) fn(buttons, x - r.x, y - r.y);
}

// An empty list is not opened. The height is one row per item plus 2 pixels: five items with the
// fallback height of 12 make rows of 14 and a list of 72.
void OpenDropList(int16_t combo) {
  const Widget& w = platform.widgets[size_t(combo)];
  if (w.Items.empty()) return;
  SDL_Rect r = WidgetRect(combo);
  TTF_Font* font = FontFor(w.Font);
  dropList.combo = combo;
  dropList.itemHeight = (font ? TTF_FontLineSkip(font) : 12) + 2;
  dropList.rect = SDL_Rect{r.x, r.y + r.h, r.w, int(w.Items.size()) * dropList.itemHeight + 2};
  const Widget& win = platform.widgets[size_t(backend::TopWindow(combo))];
  // It flips only when the whole list fits above. In a window 300 high, a combo at y 250 with
  // height 20 would put a list of 72 down to 342, so it starts at 178 instead.
  if (dropList.rect.y + dropList.rect.h > backend::Pixels(win.Height) && r.y >= dropList.rect.h)
    dropList.rect.y = r.y - dropList.rect.h;  // no room below: opens upwards
  dropList.hover = -1;
}

// Gives the item's index, or -1 outside the items; a list must be open. The 1 subtracted skips the
// top edge. With five rows of 14, the last pixel row of the list divides to 5, which the size test
// rejects.
int DropItemAt(int x, int y) {
  SDL_Point p{x, y};
  if (!SDL_PointInRect(&p, &dropList.rect)) return -1;
  int k = (y - dropList.rect.y - 1) / dropList.itemHeight;
  return k >= 0 && size_t(k) < platform.widgets[size_t(dropList.combo)].Items.size() ? k : -1;
}

// A press while the list is open closes it (choosing an item when it hits one) and goes no further.
bool PressOnDropList(int x, int y) {
  if (dropList.combo < 0) return false;
  int16_t combo = dropList.combo;
  int item = DropItemAt(x, y);
  // The item is looked up before this, because DropItemAt needs the combo, and chosen after it, so
  // that whatever ChooseItem sets off finds the list already closed.
  dropList.combo = -1;
  if (item >= 0) backend::ChooseItem(combo, item);
  return true;
}

int TextX(int16_t box, int windowX) { return windowX - WidgetRect(box).x - TextBoxOrigin(box); }

// True just for a combo box, in the strip of comboArrowWidth at its right edge. MouseDown uses it
// to tell opening the list from placing the caret.
bool OnComboArrow(int16_t w, int x) {
  SDL_Rect r = WidgetRect(w);
  return platform.widgets[size_t(w)].Kind == wkComboBox && x >= r.x + r.w - comboArrowWidth;
}

void MouseDown(const SDL_MouseButtonEvent& b) {
  int16_t window = WindowOf(b.windowID);
  // A press taken by the list sets no capture, so its release has no pressed widget to click. It
  // also means that pressing the arrow of an open list closes it and does not open it again.
  if (window < 0 || PressOnDropList(b.x, b.y)) return;
  int16_t hit = HitTest(window, b.x, b.y);
  if (!backend::Usable(hit)) return;
  hovered = hit;
  hoverSince = NowMs();  // no tooltip over a pressed control until the pointer rests again
  backend::shared.focusCues = false;
  // The first widget pressed keeps the capture while further buttons go down, and it gets the
  // moves and releases until all are up.
  if (mouseCapture < 0) mouseCapture = hit;
  SDL_CaptureMouse(SDL_TRUE);
  bool left = b.button == SDL_BUTTON_LEFT;
  if (left && backend::IsTextual(hit) && !OnComboArrow(hit, b.x) && backend::TakesFocus(hit))
    backend::PressInText(hit, CaretFromX(hit, TextX(hit, b.x)));
  else if (backend::TakesFocus(hit))
    backend::MoveFocus(hit);
  // Focus has been dealt with by now, and the list is open before the widget's own OnMouseDown
  // runs.
  if (left && OnComboArrow(hit, b.x)) OpenDropList(hit);
  CallMouse(hit, &Widget::OnMouseDown, ButtonMask(b.button), b.x, b.y);
}

void MouseUp(const SDL_MouseButtonEvent& b) {
  int16_t window = WindowOf(b.windowID);
  // Remembered before the capture is cleared below, since the release belongs to the widget that
  // was pressed, wherever the pointer is now. The capture ends only when no button is held.
  int16_t pressed = mouseCapture;
  if (SDL_GetMouseState(nullptr, nullptr) == 0) {
    mouseCapture = -1;
    SDL_CaptureMouse(SDL_FALSE);
  }
  // The window may have been destroyed between press and release.
  if (pressed < 0 || size_t(pressed) >= platform.widgets.size() ||
      backend::WindowDestroyed(backend::TopWindow(pressed)))
    return;
  CallMouse(pressed, &Widget::OnMouseUp, ButtonMask(b.button), b.x, b.y);
  // A click needs the release to land on the pressed widget. The hit test runs after OnMouseUp, so
  // it sees the layout that handler left behind.
  bool over = window >= 0 && HitTest(window, b.x, b.y) == pressed;
  bool opensList = platform.widgets[size_t(pressed)].Kind == wkComboBox;
  if (b.button == SDL_BUTTON_LEFT && over && !opensList) ClickWidget(pressed);
}

// Whether the pointer moved since the last motion event, on the screen: SDL reports a motion
// also when a window appears under a resting pointer, and before the first event none is known.
bool PointerMoved(int16_t window, int x, int y) {
  // Compares screen positions and stores the new one on every call. With a window at (100, 50) and
  // the pointer at (20, 30) in it, the position is (120, 80); a window appearing at (110, 60)
  // reports (10, 20), the same place, so nothing moved.
  int left = 0, top = 0;
  if (NativeWindow* nw = Native(window)) SDL_GetWindowPosition(nw->window, &left, &top);
  PointerSeen& last = lastPointer;
  const bool moved = last.known && (left + x != last.x || top + y != last.y);
  last = PointerSeen{true, left + x, top + y};
  return moved;
}

void MouseMove(const SDL_MouseMotionEvent& m) {
  int16_t window = WindowOf(m.windowID);
  if (window < 0) return;
  if (dropList.combo >= 0) dropList.hover = DropItemAt(m.x, m.y);
  int16_t under = HitTest(window, m.x, m.y);
  if (under != hovered) hoverSince = NowMs();
  backend::PointerOver(under, PointerMoved(window, m.x, m.y), mouseCapture >= 0);
  hovered = under;
  hoverX = m.x;
  hoverY = m.y;
  // While a button is held, moves go to the captured widget even outside its bounds, which is what
  // lets a text selection be dragged past the edge.
  int16_t target = mouseCapture >= 0 ? mouseCapture : under;
  if ((m.state & SDL_BUTTON_LMASK) && target == backend::shared.focused && backend::IsTextual(target))
    backend::DragInText(target, CaretFromX(target, TextX(target, m.x)));
  if (backend::Usable(target)) CallMouse(target, &Widget::OnMouseMove, HeldMask(m.state), m.x, m.y);
}

// What lies under a pointer that stayed put while panels opened or closed.
void RefreshHover() {
  // The stored hover position is relative to the window, so it can be tested again without a new
  // event. After the pointer leaves, hovered is -1 and nothing is looked up.
  if (hovered < 0 || size_t(hovered) >= platform.widgets.size()) return;
  int16_t window = backend::TopWindow(hovered);
  if (window < 0 || !Native(window)) return;
  int16_t under = HitTest(window, hoverX, hoverY);
  if (under != hovered) hoverSince = NowMs();
  hovered = under;
}

// Returns true when the list used the key, and KeyDown then stops. Other keys continue to the
// window with the list still open.
bool KeyOnDropList(int code) {
  if (dropList.combo < 0) return false;
  size_t count = platform.widgets[size_t(dropList.combo)].Items.size();
  // Down from no highlight (-1) gives item 0, and both arrows stop at the ends. Enter imitates a
  // press on the highlighted row: item 2 with rows of 14 presses 29 pixels below the top, and
  // DropItemAt gets 28 / 14 = 2.
  if (code == 40) dropList.hover = std::min(int(count) - 1, dropList.hover + 1);
  else if (code == 38) dropList.hover = std::max(0, dropList.hover - 1);
  else if (code == 13 && dropList.hover >= 0) PressOnDropList(dropList.rect.x + 1, dropList.rect.y + 1 + dropList.hover * dropList.itemHeight);
  else if (code == 27 || code == 13) dropList.combo = -1;
  else return false;
  return true;
}

// The characters Windows delivers for keys that type no text: Enter, Backspace, Tab, Escape,
// and Ctrl with a letter (3 for Ctrl+C, 22 for Ctrl+V ...).
int ControlChar(int code, uint16_t mod) {
  if (code == 8 || code == 9 || code == 13 || code == 27) return code;
  // Ctrl together with Alt is left out because Windows layouts report AltGr as that pair, and
  // AltGr types ordinary characters.
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && code >= 65 && code <= 90) return code - 64;
  return 0;
}

int Modifiers(uint16_t mod) {
  return (mod & KMOD_SHIFT ? modShift : 0) | (mod & KMOD_CTRL ? modCtrl : 0) | (mod & KMOD_ALT ? modAlt : 0);
}

// F4 or Alt+Down opens the list of a focused drop-down, as on Windows.
bool OpensDropList(int code) {
  int16_t f = backend::shared.focused;
  if (f < 0 || platform.widgets[size_t(f)].Kind != wkComboBox || !backend::Usable(f)) return false;
  // 115 is F4 (112 + 3). The Alt test reads the shared modifiers, which KeyDown must have updated
  // first.
  if (code != 115 && !(code == 40 && (backend::shared.modifiers & modAlt))) return false;
  OpenDropList(f);
  const std::vector<std::string>& items = platform.widgets[size_t(f)].Items;
  auto current = std::find(items.begin(), items.end(), platform.widgets[size_t(f)].Caption);
  // OpenDropList clears the highlight, so it is set afterwards: on the item equal to the caption,
  // or on the first if none matches.
  dropList.hover = current == items.end() ? 0 : int(current - items.begin());
  return true;
}

void KeyDown(const SDL_KeyboardEvent& k) {
  backend::shared.modifiers = Modifiers(k.keysym.mod);
  int code = KeyCode(k.keysym);
  if (!code || KeyOnDropList(code) || OpensDropList(code)) return;
  int16_t window = EventWindow(k.windowID);
  // The repeat flag holds only during DeliverKeyDown.
  backend::shared.keyRepeat = k.repeat != 0;
  backend::DeliverKeyDown(window, code);
  backend::shared.keyRepeat = false;
  // Only control characters are sent from here. Printable ones arrive as SDL_TEXTINPUT, so sending
  // them here too would deliver them twice.
  if (int c = ControlChar(code, k.keysym.mod)) backend::DeliverKeyPress(window, c);
}

void KeyUp(const SDL_KeyboardEvent& k) {
  backend::shared.modifiers = Modifiers(k.keysym.mod);
  if (int code = KeyCode(k.keysym)) backend::DeliverKeyUp(EventWindow(k.windowID), code);
}

void WindowEvent(const SDL_WindowEvent& e) {
  int16_t window = WindowOf(e.windowID);
  NativeWindow* nw = Native(window);
  if (!nw) return;
  Widget& w = platform.widgets[size_t(window)];
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (ClampWindowSize(window, e.data1, e.data2)) break;
      // The size is stored only if it differs in whole pixels, because writing it back would lose
      // the fraction. At 15 twips per pixel, a width of 4805 is 320 pixels and stays 4805 when SDL
      // reports 320.
      if (e.data1 != backend::Pixels(w.Width)) w.Width = e.data1 * TwipsPerPixelX();
      if (e.data2 != backend::Pixels(w.Height)) w.Height = e.data2 * TwipsPerPixelY();
      ReportSize(window);
      break;
    case SDL_WINDOWEVENT_MOVED:
      // A maximised or minimised window's position must not replace the one kept for its normal
      // state.
      if (w.State == wsNormal && e.data1 != backend::Pixels(w.Left)) w.Left = e.data1 * TwipsPerPixelX();
      if (w.State == wsNormal && e.data2 != backend::Pixels(w.Top)) w.Top = e.data2 * TwipsPerPixelY();
      break;
    case SDL_WINDOWEVENT_CLOSE: RequestClose(window); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: backend::shared.activeWindow = window; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: dropList.combo = -1; break;
    case SDL_WINDOWEVENT_ENTER: ApplyCursor(nw->cursor); break;
    case SDL_WINDOWEVENT_LEAVE:
      hovered = -1;
      backend::PointerOver(-1, true, false);
      break;
    default: nw->dirty = true; break;  // shown, exposed, restored: paint again
  }
}

// One turn of the loop: the events waiting (after at most waitMs), posted work, due ticks, drawing.
void Turn(int waitMs, bool drawWithoutWaiting) {
  PlayScriptedPad();
  SDL_Event e;
  if (WaitForEvent(e, waitMs)) {
    int handled = 0;
    // The count and the quit flag are tested before SDL_PollEvent, which removes an event from the
    // queue. Polling first would lose the event fetched after the 64th.
    do {
      HandleEvent(e);
      SyncTimers(NowMs());
      backend::SettleFocus();
    } while (++handled < maxEventsPerTurn && !quitRequested && SDL_PollEvent(&e));
  }
  // Work posted by the events runs before the timers, and the second call runs what the timers
  // posted within the same turn. Focus, hover and the open list are settled after that, so drawing
  // shows the final state.
  backend::RunPosted();
  ServiceTimers(NowMs());
  backend::RunPosted();
  backend::SettleFocus();
  RefreshHover();
  if (dropList.combo >= 0 && !backend::Usable(dropList.combo)) dropList.combo = -1;
  RedrawDue(drawWithoutWaiting);
}

}  // namespace

// The order of lookups matters. Letters go by the character typed, so the A of a French keyboard
// gives 65 although it sits at the US Q; layouts without Latin letters fall back to the position.
// Digits go by position, as some layouts type symbols there.
int KeyCode(const SDL_Keysym& key) {
  bool numLock = (key.mod & KMOD_NUM) != 0;
  if (int code = KeypadCode(key.scancode, numLock)) return code;
  if (int code = NamedKeyCode(key.scancode)) return code;
  if (key.sym >= 'a' && key.sym <= 'z') return int(key.sym - 'a' + 65);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return 65 + (key.scancode - SDL_SCANCODE_A);
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) return 49 + (key.scancode - SDL_SCANCODE_1);
  if (key.scancode == SDL_SCANCODE_0) return 48;
  if (key.sym == '\\') return 220;  // on every layout, the key that types the backslash opens the console
  // Punctuation in its US place comes first, then the position, then the character anywhere. The
  // Italian '-' sits on the US slash key, which neither of the first two knows, so the last lookup
  // gives 189.
  if (int code = PunctuationCode(key.sym, key.scancode, true)) return code;
  if (int code = PositionalCode(key.scancode)) return code;
  return PunctuationCode(key.sym, key.scancode, false);
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quitRequested = true; break;
    case SDL_WINDOWEVENT: WindowEvent(e.window); break;
    case SDL_KEYDOWN: KeyDown(e.key); break;
    case SDL_KEYUP: KeyUp(e.key); break;
    case SDL_TEXTINPUT:
      // One text event can hold several characters, and each becomes its own key press.
      for (uint8_t c : ToCharCodes(e.text.text)) backend::DeliverKeyPress(EventWindow(e.text.windowID), c);
      break;
    case SDL_MOUSEBUTTONDOWN: MouseDown(e.button); break;
    case SDL_MOUSEBUTTONUP: MouseUp(e.button); break;
    case SDL_MOUSEMOTION: MouseMove(e.motion); break;
    default: HandlePadEvent(e); break;
  }
}

}  // namespace torvane::sdl

namespace torvane {

using namespace sdl;

// The loop ends when this turns false: a window counts only while it is not destroyed and has a
// native window.
static bool AnyWindowLoaded() {
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (platform.widgets[i].Kind == wkWindow && !backend::WindowDestroyed(int16_t(i)) && Native(int16_t(i)))
      return true;
  return false;
}

bool OpenDisplay() { return EnsureVideo(); }

void RunEventLoop() {
  if (!EnsureVideo()) return;
  OpenPads();
  // Cleared on entry, so a quit left over from an earlier run does not end this one.
  quitRequested = false;
  while (!quitRequested && AnyWindowLoaded()) {
    double now = NowMs();
    double due = std::min(NextTimerDue(now), NextRedrawDue(now));
    // Rounded up so the loop does not wake just before the due time: 12.3 ms waits 13. Something
    // overdue gives 0, and the wait never exceeds a second.
    int wait = int(std::clamp(std::ceil(due - now), 0.0, 1000.0));
    Turn(wait, false);
  }
}

// Only sets the flag: the current turn stops taking events but still runs its posted work, timers
// and drawing.
void QuitEventLoop() { quitRequested = true; }

// Runs a single turn without waiting for input. If video can't be started, posted work is still
// carried out.
void DoEvents() {
  if (!EnsureVideo()) {
    backend::RunPosted();
    return;
  }
  OpenPads();
  SDL_PumpEvents();
  Turn(0, true);
}

}  // namespace torvane
