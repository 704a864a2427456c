// The widget table, focus and the routing of keys and clicks shared by both backends.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane {

int16_t MakeWidget(WidgetKind kind, int16_t parent, const std::string& name) {
  if (widgets.size() >= 32767) throw std::length_error("widget table full");
  Widget w;
  w.Kind = kind;
  w.Parent = kind == wkWindow ? int16_t(-1) : parent;
  w.Name = name;
  w.Visible = kind != wkWindow;  // windows appear with ShowWindow
  w.Border = kind == wkTextBox;  // as a text box is drawn unless told otherwise
  widgets.push_back(std::move(w));
  return int16_t(widgets.size() - 1);
}

int16_t FindWidget(const std::string& name) {
  for (size_t i = 0; i < widgets.size(); i++)
    if (widgets[i].Name == name) return int16_t(i);
  return -1;
}

static bool Valid(int16_t w) { return w >= 0 && size_t(w) < widgets.size(); }

bool IsShown(int16_t widget) {
  // The chain of parents is bounded by the table size, so a parent loop cannot hang.
  for (size_t steps = 0; Valid(widget) && steps <= widgets.size(); steps++) {
    const Widget& w = widgets[size_t(widget)];
    if (!w.Visible) return false;
    if (w.Kind == wkWindow) return !backend::WindowDestroyed(widget);
    widget = w.Parent;
  }
  return false;
}

void SetFocus(int16_t widget) {
  if (!Valid(widget)) return;
  if (widgets[size_t(widget)].Kind == wkWindow) {
    backend::activeWindow = widget;
    backend::MoveFocus(-1);
    return;
  }
  backend::MoveFocus(widget);
  int16_t window = backend::TopWindow(widget);
  if (window >= 0) backend::activeWindow = window;
}

int16_t FocusedWidget() { return backend::focused >= 0 ? backend::focused : backend::activeWindow; }

std::string Utf8Char(int code) {
  uint32_t c = uint32_t(code) & 0xFF;
  std::string s;
  if (c < 0x80) {
    s.push_back(char(c));
  } else {
    s.push_back(char(0xC0 | (c >> 6)));
    s.push_back(char(0x80 | (c & 0x3F)));
  }
  return s;
}

}  // namespace torvane

namespace torvane::backend {

int16_t TopWindow(int16_t widget) {
  for (size_t steps = 0; Valid(widget) && steps <= widgets.size(); steps++) {
    if (widgets[size_t(widget)].Kind == wkWindow) return widget;
    widget = widgets[size_t(widget)].Parent;
  }
  return -1;
}

bool Usable(int16_t widget) {
  if (!IsShown(widget)) return false;
  for (size_t steps = 0; Valid(widget) && steps <= widgets.size(); steps++) {
    if (!widgets[size_t(widget)].Enabled) return false;
    widget = widgets[size_t(widget)].Parent;
  }
  return true;
}

bool IsTextual(int16_t widget) {
  return Valid(widget) && (widgets[size_t(widget)].Kind == wkTextBox || widgets[size_t(widget)].Kind == wkComboBox);
}

bool TakesFocus(int16_t widget) {
  return Usable(widget) && (IsTextual(widget) || widgets[size_t(widget)].Kind == wkCheckBox);
}

void MoveFocus(int16_t widget) {
  if (widget == focused) return;
  int16_t previous = focused;
  focused = Valid(widget) ? widget : int16_t(-1);
  if (focused >= 0) caret = CharCount(widgets[size_t(focused)].Caption);
  if (Valid(previous)) {
    auto lost = widgets[size_t(previous)].OnLostFocus;
    if (lost) lost();
  }
}

void LeaveHiddenFocus() {
  if (focused >= 0 && !Usable(focused)) MoveFocus(-1);
}

// The control of window that gets keys after the window: the focused one when it can take them.
static int16_t KeyTarget(int16_t window) {
  if (focused < 0 || TopWindow(focused) != window || !Usable(focused)) return -1;
  return focused;
}

static bool WindowSeesKeysFirst(int16_t window, int16_t target) {
  return target < 0 || widgets[size_t(window)].KeyPreview;
}

static void ChangeText(int16_t w, std::string text) {
  widgets[size_t(w)].Caption = std::move(text);
  auto change = widgets[size_t(w)].OnChange;
  if (change) change();
}

static void InsertText(int16_t w, const std::string& typed) {
  Widget& box = widgets[size_t(w)];
  std::string text = box.Caption;
  int count = CharCount(text);
  caret = std::clamp(caret, 0, count);
  std::string inserted;
  for (uint8_t code : Latin1Codes(typed)) {
    if (code == 13 || code == 10) break;  // one line only
    if (box.MaxLength > 0 && count >= box.MaxLength) break;
    if (code < 32) continue;
    inserted += Utf8Char(code);
    count++;
  }
  if (inserted.empty()) return;
  text.insert(ByteOffset(text, caret), inserted);
  caret += CharCount(inserted);
  ChangeText(w, std::move(text));
}

static void DeleteChar(int16_t w, int at) {
  std::string text = widgets[size_t(w)].Caption;
  if (at < 0 || at >= CharCount(text)) return;
  size_t from = ByteOffset(text, at);
  text.erase(from, ByteOffset(text, at + 1) - from);
  caret = at;
  ChangeText(w, std::move(text));
}

// Built-in editing of a focused text box or drop-down for a typed character.
static void EditByChar(int16_t w, int charCode) {
  const Widget& box = widgets[size_t(w)];
  if (charCode == 3) {
    if (writeClipboard) writeClipboard(box.Caption);
    return;
  }
  if (box.ReadOnly) return;
  caret = std::clamp(caret, 0, CharCount(box.Caption));
  if (charCode == 8) {
    DeleteChar(w, caret - 1);
  } else if (charCode == 22) {
    InsertText(w, readClipboard ? readClipboard() : std::string());
  } else if (charCode >= 32 && charCode <= 255) {
    InsertText(w, Utf8Char(charCode));
  }
}

static void StepItem(int16_t w, int step) {
  const Widget& combo = widgets[size_t(w)];
  if (combo.Items.empty() || combo.ReadOnly) return;
  int at = -1;
  for (size_t i = 0; i < combo.Items.size(); i++)
    if (combo.Items[i] == combo.Caption) at = int(i);
  int next = at < 0 ? (step > 0 ? 0 : int(combo.Items.size()) - 1) : at + step;
  if (next >= 0 && next < int(combo.Items.size())) ChooseItem(w, next);
}

// Built-in handling of the keys that move the caret or delete; Space on a check box clicks it.
static void EditByKey(int16_t w, int keyCode) {
  int count = CharCount(widgets[size_t(w)].Caption);
  caret = std::clamp(caret, 0, count);
  switch (keyCode) {
    case 37: caret = std::max(0, caret - 1); break;
    case 39: caret = std::min(count, caret + 1); break;
    case 36: caret = 0; break;
    case 35: caret = count; break;
    case 46:
      if (!widgets[size_t(w)].ReadOnly) DeleteChar(w, caret);
      break;
    case 38:
      if (widgets[size_t(w)].Kind == wkComboBox) StepItem(w, -1);
      break;
    case 40:
      if (widgets[size_t(w)].Kind == wkComboBox) StepItem(w, 1);
      break;
    default: break;
  }
}

void DeliverKeyDown(int16_t window, int keyCode) {
  if (!Valid(window) || WindowDestroyed(window)) return;
  int16_t target = KeyTarget(window);
  if (WindowSeesKeysFirst(window, target)) {
    auto down = widgets[size_t(window)].OnKeyDown;
    if (down) down(keyCode);
  }
  if (target < 0 || !Valid(target)) return;
  auto down = widgets[size_t(target)].OnKeyDown;
  if (down) down(keyCode);
  if (IsTextual(target)) EditByKey(target, keyCode);
}

void DeliverKeyUp(int16_t window, int keyCode) {
  if (!Valid(window) || WindowDestroyed(window)) return;
  int16_t target = KeyTarget(window);
  if (WindowSeesKeysFirst(window, target)) {
    auto up = widgets[size_t(window)].OnKeyUp;
    if (up) up(keyCode);
  }
  if (target < 0 || !Valid(target)) return;
  auto up = widgets[size_t(target)].OnKeyUp;
  if (up) up(keyCode);
  if (keyCode == 32 && widgets[size_t(target)].Kind == wkCheckBox) ClickWidget(target);
}

void DeliverKeyPress(int16_t window, int charCode) {
  if (!Valid(window) || WindowDestroyed(window)) return;
  int16_t target = KeyTarget(window);
  if (WindowSeesKeysFirst(window, target)) {
    auto press = widgets[size_t(window)].OnKeyPress;
    if (press) press(charCode);
  }
  if (target < 0 || !Valid(target)) return;
  auto press = widgets[size_t(target)].OnKeyPress;
  if (press) press(charCode);
  if (IsTextual(target)) EditByChar(target, charCode);
}

void ClickWidget(int16_t widget) {
  if (!Usable(widget)) return;
  if (TakesFocus(widget)) MoveFocus(widget);
  if (widgets[size_t(widget)].Kind == wkCheckBox) widgets[size_t(widget)].Checked = !widgets[size_t(widget)].Checked;
  auto click = widgets[size_t(widget)].OnClick;
  if (click) click();
}

void ChooseItem(int16_t combo, int index) {
  if (!Valid(combo) || index < 0 || size_t(index) >= widgets[size_t(combo)].Items.size()) return;
  std::string item = widgets[size_t(combo)].Items[size_t(index)];
  if (combo == focused) caret = CharCount(item);
  ChangeText(combo, std::move(item));
}

int CharCount(const std::string& utf8) {
  int n = 0;
  for (char c : utf8)
    if ((uint8_t(c) & 0xC0) != 0x80) n++;
  return n;
}

size_t ByteOffset(const std::string& utf8, int chars) {
  size_t i = 0;
  for (int n = 0; i < utf8.size(); i++) {
    if ((uint8_t(utf8[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      n++;
    }
  }
  return utf8.size();
}

std::vector<uint8_t> Latin1Codes(const std::string& utf8) {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t cp = c;
    if (len == 2 && i + 1 < utf8.size()) cp = ((c & 0x1Fu) << 6) | (uint8_t(utf8[i + 1]) & 0x3Fu);
    else if (len > 1) cp = 0xFFFF;
    if (c >= 0x80 && c < 0xC0) cp = 0xFFFF;  // a stray continuation byte
    codes.push_back(cp <= 0xFF ? uint8_t(cp) : uint8_t('?'));
    i += len;
  }
  return codes;
}

int TypedChar(int keyCode) {
  if (keyCode >= 65 && keyCode <= 90) return keyCode + 32;  // lower case, as without Shift
  if (keyCode >= 48 && keyCode <= 57) return keyCode;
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
  return int32_t(std::nearbyint(double(twips) / twipsPerPixel));
}

}  // namespace torvane::backend
