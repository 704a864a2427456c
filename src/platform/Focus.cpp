// The keyboard focus: which control holds it, the tab order, layers that keep it while they cover
// the rest of their window, and where it goes when its control disappears.
#include <algorithm>
#include <utility>
#include <vector>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane {

namespace {

bool Valid(int16_t w) { return w >= 0 && size_t(w) < platform.widgets.size(); }

// True when widget is container or lies inside it; the walk is bounded, so a parent loop cannot hang.
bool Inside(int16_t widget, int16_t container) {
  for (size_t steps = 0; Valid(widget) && steps <= platform.widgets.size(); steps++) {
    if (widget == container) return true;
    widget = platform.widgets[size_t(widget)].Parent;
  }
  return false;
}

bool KindHoldsFocus(int16_t w) {
  return backend::IsTextual(w) || platform.widgets[size_t(w)].Kind == wkCheckBox || platform.widgets[size_t(w)].TabStop;
}

// The layer holding widget, else its window: where its focus is remembered.
int16_t Holder(int16_t widget) {
  int16_t i = Valid(widget) ? platform.widgets[size_t(widget)].Parent : int16_t(-1);
  for (size_t steps = 0; Valid(i) && steps <= platform.widgets.size(); steps++) {
    if (platform.widgets[size_t(i)].Layer || platform.widgets[size_t(i)].Kind == wkWindow) return i;
    i = platform.widgets[size_t(i)].Parent;
  }
  return -1;
}

void Remember(int16_t widget) {
  if (!platform.widgets[size_t(widget)].TabStop) return;
  int16_t holder = Holder(widget);
  if (Valid(holder)) platform.widgets[size_t(holder)].LastFocus = widget;
}

void ForgetHiddenLayers() {
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (platform.widgets[i].Layer && !IsShown(int16_t(i))) platform.widgets[i].LastFocus = -1;
}

// Where the focus goes when its control in window has gone: the remembered tab stop of the top
// layer (or of the window), else the first one.
int16_t FocusReturn(int16_t window) {
  if (!Valid(window)) return -1;
  int16_t layer = TopLayer(window);
  int16_t holder = layer >= 0 ? layer : window;
  int16_t last = platform.widgets[size_t(holder)].LastFocus;
  if (Valid(last) && backend::IsTabStop(last) && Holder(last) == holder) return last;
  return NextTabStop(window, -1, 1);
}

}  // namespace

void SetFocus(int16_t widget) {
  if (!Valid(widget)) return;
  if (platform.widgets[size_t(widget)].Kind == wkWindow) {
    backend::shared.activeWindow = widget;
    backend::MoveFocus(-1);
    return;
  }
  backend::MoveFocus(widget);
  int16_t window = backend::TopWindow(widget);
  if (window >= 0) backend::shared.activeWindow = window;
}

int16_t FocusedWidget() {
  return backend::shared.focused >= 0 ? backend::shared.focused : backend::shared.activeWindow;
}

int16_t TopLayer(int16_t window) {
  for (size_t k = platform.widgets.size(); k-- > 0;)
    if (platform.widgets[k].Layer && backend::TopWindow(int16_t(k)) == window && IsShown(int16_t(k))) return int16_t(k);
  return -1;
}

int16_t NextTabStop(int16_t window, int16_t from, int step) {
  std::vector<int16_t> stops;
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (backend::TopWindow(int16_t(i)) == window && backend::IsTabStop(int16_t(i))) stops.push_back(int16_t(i));
  if (stops.empty()) return -1;
  auto at = std::find(stops.begin(), stops.end(), from);
  if (at == stops.end()) return step > 0 ? stops.front() : stops.back();
  const size_t n = stops.size(), k = size_t(at - stops.begin());
  return stops[(step > 0 ? k + 1 : k + n - 1) % n];
}

}  // namespace torvane

namespace torvane::backend {

bool Reachable(int16_t widget) {
  int16_t layer = TopLayer(TopWindow(widget));
  return layer < 0 || Inside(widget, layer);
}

bool TakesFocus(int16_t widget) { return Usable(widget) && KindHoldsFocus(widget) && Reachable(widget); }

bool IsTabStop(int16_t widget) { return TakesFocus(widget) && platform.widgets[size_t(widget)].TabStop; }

void MoveFocus(int16_t widget) {
  if (widget == shared.focused) return;
  int16_t previous = shared.focused;
  shared.focused = Valid(widget) ? widget : int16_t(-1);
  if (shared.focused >= 0) {
    // Entering a field selects its whole text, so that typing replaces it.
    shared.anchor = 0;
    shared.caret = CharCount(platform.widgets[size_t(shared.focused)].Caption);
    Remember(shared.focused);
  }
  if (Valid(previous)) {
    auto lost = platform.widgets[size_t(previous)].OnLostFocus;
    if (lost) lost();
  }
}

void SettleFocus() {
  ForgetHiddenLayers();
  if (shared.focused < 0 || TakesFocus(shared.focused)) return;
  MoveFocus(FocusReturn(TopWindow(shared.focused)));
}

void PointerOver(int16_t widget, bool moved, bool buttonsHeld) {
  if (!moved || widget == std::exchange(shared.pointerMovedOnto, widget) || buttonsHeld) return;
  if (!Valid(widget) || platform.widgets[size_t(widget)].Kind != wkLabel || !IsTabStop(widget)) return;
  // Among entries and buttons one is lit at a time; a field keeps its focus under a passing pointer.
  if (shared.focused >= 0 && platform.widgets[size_t(shared.focused)].Kind != wkLabel && TakesFocus(shared.focused))
    return;
  MoveFocus(widget);
}

}  // namespace torvane::backend
