// The widget table and the routing of keys and clicks shared by both backends.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "platform/Backend.h"
#include "platform/WaveDevice.h"
#include "platform/Window.h"

namespace torvane {

// Reuses the lowest free slot before growing the table. The returned index stands for the widget
// from then on; parent is ignored for a window.
int16_t MakeWidget(WidgetKind kind, int16_t parent, const std::string& name) {
  std::vector<int16_t>& free = platform.freeWidgets;
  // Indexes are int16_t and negative ones mean none, so the table stops at 32767 entries, the last
  // index being 32766. A full table still serves requests while it has free slots.
  if (free.empty() && platform.widgets.size() >= 32767) throw std::length_error("widget table full");
  Widget w;
  w.Kind = kind;
  w.Parent = kind == wkWindow ? int16_t(-1) : parent;
  w.Name = name;
  w.Visible = kind != wkWindow;  // windows appear with ShowWindow
  w.Border = kind == wkTextBox;  // as a text box is drawn unless told otherwise
  w.TabStop = kind == wkTextBox || kind == wkCheckBox || kind == wkComboBox;
  if (free.empty()) {
    platform.widgets.push_back(std::move(w));
    return int16_t(platform.widgets.size() - 1);
  }
  const int16_t slot = free.front();
  free.erase(free.begin());
  // Replaces the whole record, so no handler or text of the slot's former widget survives.
  platform.widgets[size_t(slot)] = std::move(w);
  return slot;
}

void Reset(PlatformState& state) {
  backend::CloseWaveDevice();  // its buffers go back before the posted messages are dropped
  state = PlatformState{};
  backend::ResetShared();
  backend::ResetBackend();
}

// When a name occurs twice, the lowest index wins.
int16_t FindWidget(const std::string& name) {
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (platform.widgets[i].Name == name) return int16_t(i);
  return -1;
}

static bool Valid(int16_t w) { return w >= 0 && size_t(w) < platform.widgets.size(); }

// Only a chain that ends at a window counts as shown: a control whose parents run out at -1 is
// hidden, whatever its own Visible says.
bool IsShown(int16_t widget) {
  // The chain of parents is bounded by the table size, so a parent loop cannot hang.
  for (size_t steps = 0; Valid(widget) && steps <= platform.widgets.size(); steps++) {
    const Widget& w = platform.widgets[size_t(widget)];
    if (!w.Visible) return false;
    if (w.Kind == wkWindow) return !backend::WindowDestroyed(widget);
    widget = w.Parent;
  }
  return false;
}

// The order matters to handlers: the focus has moved and a check box has already toggled when
// OnClick runs, so it reads the new Checked.
void ClickWidget(int16_t widget) {
  if (!backend::Usable(widget)) return;
  if (backend::TakesFocus(widget)) backend::MoveFocus(widget);
  if (platform.widgets[size_t(widget)].Kind == wkCheckBox)
    platform.widgets[size_t(widget)].Checked = !platform.widgets[size_t(widget)].Checked;
  // Runs a copy, because the handler may make widgets; a growing table would move the stored
  // function while it runs.
  auto click = platform.widgets[size_t(widget)].OnClick;
  if (click) click();
}

int HeldModifiers() { return backend::shared.modifiers; }
bool KeyRepeated() { return backend::shared.keyRepeat; }
// DeliverKey reads this flag once, after the window's handler. Set from the focused control's own
// handler, it no longer changes what DeliverKey returns.
void CancelKey() { backend::shared.keyCancelled = true; }

}  // namespace torvane

namespace torvane::backend {

int16_t TopWindow(int16_t widget) {
  for (size_t steps = 0; Valid(widget) && steps <= platform.widgets.size(); steps++) {
    if (platform.widgets[size_t(widget)].Kind == wkWindow) return widget;
    widget = platform.widgets[size_t(widget)].Parent;
  }
  return -1;
}

// A disabled ancestor, the window included, makes everything inside it unusable.
bool Usable(int16_t widget) {
  if (!IsShown(widget)) return false;
  for (size_t steps = 0; Valid(widget) && steps <= platform.widgets.size(); steps++) {
    if (!platform.widgets[size_t(widget)].Enabled) return false;
    widget = platform.widgets[size_t(widget)].Parent;
  }
  return true;
}

bool IsTextual(int16_t widget) {
  return Valid(widget) &&
         (platform.widgets[size_t(widget)].Kind == wkTextBox || platform.widgets[size_t(widget)].Kind == wkComboBox);
}

// The control of window that gets keys after the window: the focused one when it can take them.
static int16_t KeyTarget(int16_t window) {
  // Focus held in another window counts as none here, so the key goes to this window alone.
  if (shared.focused < 0 || TopWindow(shared.focused) != window || !Usable(shared.focused)) return -1;
  return shared.focused;
}

static bool WindowSeesKeysFirst(int16_t window, int16_t target) {
  return target < 0 || platform.widgets[size_t(window)].KeyPreview;
}

// Shift, Ctrl and Alt held between their key-down and key-up.
static void TrackModifier(int keyCode, bool down) {
  // Any other key gives bit 0, which leaves the mask as it was. With Shift held (1), Ctrl down
  // gives 3, and Shift up then leaves 2.
  const int bit = keyCode == 16 ? modShift : keyCode == 17 ? modCtrl : keyCode == 18 ? modAlt : 0;
  shared.modifiers = down ? (shared.modifiers | bit) : (shared.modifiers & ~bit);
}

static bool ClickedBySpace(int16_t w) {
  return platform.widgets[size_t(w)].Kind == wkCheckBox ||
         (platform.widgets[size_t(w)].Kind == wkLabel && platform.widgets[size_t(w)].TabStop);
}

// The window's own handler first when it previews keys (or no control takes them); then the
// focused control, unless the window cancelled the key. Returns that control, -1 when none.
template <class Handler>
static int16_t DeliverKey(int16_t window, Handler Widget::*handler, int code) {
  if (!Valid(window) || WindowDestroyed(window)) return -1;
  int16_t target = KeyTarget(window);
  // Cleared for each event, so that a cancelled key does not silence the next one.
  shared.keyCancelled = false;
  if (WindowSeesKeysFirst(window, target)) {
    auto own = platform.widgets[size_t(window)].*handler;
    if (own) own(code);
  }
  // The target was chosen before the window's handler ran, and that handler may have shrunk the
  // table, so the index is checked again.
  if (shared.keyCancelled || target < 0 || !Valid(target)) return -1;
  auto fn = platform.widgets[size_t(target)].*handler;
  if (fn) fn(code);
  return target;
}

void DeliverKeyDown(int16_t window, int keyCode) {
  // Tracked before delivery, so handlers asking HeldModifiers already see this key.
  TrackModifier(keyCode, true);
  shared.focusCues = true;
  int16_t target = DeliverKey(window, &Widget::OnKeyDown, keyCode);
  if (target < 0) return;
  if (IsTextual(target)) EditByKey(target, keyCode);
  if (keyCode == 32) shared.spacePressedOn = target;
}

void DeliverKeyUp(int16_t window, int keyCode) {
  TrackModifier(keyCode, false);
  int16_t target = DeliverKey(window, &Widget::OnKeyUp, keyCode);
  if (keyCode != 32) return;
  // Space clicks only when pressed and released on the same control. The test for target >= 0 is
  // needed because both values may be -1.
  bool click = target >= 0 && target == shared.spacePressedOn && ClickedBySpace(target);
  shared.spacePressedOn = -1;
  if (click) ClickWidget(target);
}

void DeliverKeyPress(int16_t window, int charCode) {
  int16_t target = DeliverKey(window, &Widget::OnKeyPress, charCode);
  // Editing follows the control's handler, which therefore still sees the text without this
  // character.
  if (target >= 0 && IsTextual(target)) EditByChar(target, charCode);
}

ClipboardText ClipboardStart(std::string text, size_t wholeBytes) {
  wholeBytes = std::max(wholeBytes, text.size());
  if (text.size() > clipboardReadLimit) {
    // Backs up while the first byte to be dropped is a continuation byte. A three-byte character
    // at 65534 to 65536 moves the cut to 65534, so it goes as a whole.
    size_t cut = clipboardReadLimit;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) cut--;
    text.resize(cut);
  }
  return {std::move(text), wholeBytes};
}


// Gives one byte per character: C3 A9 becomes (3 << 6) | 0x29 = 0xE9, while characters above 0xFF
// and broken sequences become '?'.
std::vector<uint8_t> ToCharCodes(const std::string& utf8) {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t cp = c;
    if (len == 2 && i + 1 < utf8.size()) cp = ((c & 0x1Fu) << 6) | (uint8_t(utf8[i + 1]) & 0x3Fu);
    else if (len > 1) cp = 0xFFFF;
    if (c >= 0x80 && c < 0xC0) cp = 0xFFFF;  // a stray continuation byte
    codes.push_back(cp <= 0xFF ? uint8_t(cp) : uint8_t('?'));
    // May step past the end when the last character is cut short; the loop condition then ends it.
    i += len;
  }
  return codes;
}

// Returns 0 for a key that types nothing. For letters Ctrl wins over Shift: key 67 gives 3 with
// Ctrl, 67 with Shift and 99 alone.
int TypedChar(int keyCode, int modifiers) {
  if (keyCode >= 65 && keyCode <= 90) {
    if (modifiers & modCtrl) return keyCode - 64;  // Ctrl+A 1 ... Ctrl+Z 26
    return modifiers & modShift ? keyCode : keyCode + 32;
  }
  // With Ctrl held, Space, digits and punctuation type nothing.
  if ((modifiers & modCtrl) && keyCode != 8 && keyCode != 9 && keyCode != 13 && keyCode != 27) return 0;
  if (keyCode >= 48 && keyCode <= 57) return keyCode;
  // The number pad's digits: 101 gives 53, '5'.
  if (keyCode >= 96 && keyCode <= 105) return keyCode - 48;
  switch (keyCode) {
    case 8: case 9: case 13: case 27: case 32: return keyCode;
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    case 186: return ';';
    case 187: return '=';
    case 188: return ',';
    case 189: return '-';
    case 190: return '.';
    case 191: return '/';
    case 192: return '`';
    case 219: return '[';
    case 220: return '\\';
    case 221: return ']';
    case 222: return '\'';
    default: return 0;
  }
}

int32_t Pixels(int32_t twips) {
  // In the default rounding mode exact halves go to the even pixel: 2.5 gives 2, 3.5 gives 4.
  return int32_t(std::nearbyint(double(twips) / twipsPerPixel));
}

}  // namespace torvane::backend
