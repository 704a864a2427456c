// Window procedures and the queue of posted messages and functions, shared by both backends.
#include <algorithm>
#include <mutex>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane {

namespace {

std::mutex queueLock;  // of shared.posted

// Stands in wherever a window has no procedure set, so CurrentWindowProc never returns null and
// its callers can call the result unchecked.
intptr_t DefaultWindowProc(int16_t, uint32_t, intptr_t, intptr_t) { return 0; }

bool IsWindow(int16_t w) {
  return w >= 0 && size_t(w) < platform.widgets.size() && platform.widgets[size_t(w)].Kind == wkWindow;
}

void Post(std::function<void()> fn) {
  {
    // The lock ends with this block, before the wake call, so a loop that wakes at once can take
    // the queue without waiting.
    std::lock_guard<std::mutex> hold(queueLock);
    backend::shared.posted.push_back(std::move(fn));
  }
  if (auto wake = backend::wakeUiLoop.load()) wake();
}

}  // namespace

// A null result means the window was refused: a live window with nothing set reports
// DefaultWindowProc. Passing a null proc puts that default back.
WindowProc SetWindowProc(int16_t window, WindowProc proc) {
  if (!IsWindow(window) || backend::WindowDestroyed(window)) return nullptr;
  std::vector<WindowProc>& procs = backend::shared.procs;
  if (procs.size() <= size_t(window)) procs.resize(size_t(window) + 1, nullptr);
  WindowProc previous = backend::CurrentWindowProc(window);
  procs[size_t(window)] = proc;
  return previous;
}

intptr_t CallWindowProc(WindowProc proc, int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  return proc ? proc(window, msg, wParam, lParam) : 0;
}

void PostWindowMessage(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  // The procedure is looked up at delivery: a hook installed meanwhile sees the message.
  Post([window, msg, wParam, lParam] {
    // The window can be destroyed between posting and delivery; its message is then dropped.
    if (!IsWindow(window) || backend::WindowDestroyed(window)) return;
    backend::CurrentWindowProc(window)(window, msg, wParam, lParam);
  });
}

void PostToUiThread(std::function<void()> fn) {
  if (fn) Post(std::move(fn));
}

}  // namespace torvane

namespace torvane::backend {

WindowProc CurrentWindowProc(int16_t window) {
  const std::vector<WindowProc>& procs = shared.procs;
  if (window >= 0 && size_t(window) < procs.size() && procs[size_t(window)]) return procs[size_t(window)];
  return DefaultWindowProc;
}

// Runs until the queue is empty, including what the functions post while running; true if at least
// one ran.
bool RunPosted() {
  bool ran = false;
  for (;;) {
    std::function<void()> fn;
    {
      // Held only to take one function out. Calling fn under it would deadlock as soon as fn posts
      // something, since the mutex is not recursive.
      std::lock_guard<std::mutex> hold(queueLock);
      if (shared.posted.empty()) return ran;
      fn = std::move(shared.posted.front());
      shared.posted.pop_front();
    }
    fn();
    ran = true;
  }
}

void ResetShared() {
  std::lock_guard<std::mutex> hold(queueLock);
  shared = SharedState{};
}

void ForgetWindow(int16_t window) {
  if (window < 0) return;
  std::vector<bool>& destroyed = shared.destroyed;
  if (destroyed.size() <= size_t(window)) destroyed.resize(size_t(window) + 1, false);
  destroyed[size_t(window)] = true;
  // Behind what was posted to it before, so that no message of the old window reaches a new
  // widget in its slot.
  Post([window] { FreeWindowSlots(window); });
}

bool WindowDestroyed(int16_t window) {
  return window >= 0 && size_t(window) < shared.destroyed.size() && shared.destroyed[size_t(window)];
}

// Does nothing once the mark is gone, so a second queued call finds the slots already freed.
void FreeWindowSlots(int16_t window) {
  if (!WindowDestroyed(window)) return;
  std::vector<Widget>& table = platform.widgets;
  // Collected before any widget is reset, so TopWindow answers for the whole window from an intact
  // table.
  std::vector<int16_t> slots;
  for (size_t i = 0; i < table.size(); i++)
    if (TopWindow(int16_t(i)) == window) slots.push_back(int16_t(i));
  std::vector<int16_t>& free = platform.freeWidgets;
  for (int16_t i : slots) {
    table[size_t(i)] = Widget{};
    table[size_t(i)].Visible = false;
    if (size_t(i) < shared.procs.size()) shared.procs[size_t(i)] = nullptr;
    if (size_t(i) < shared.destroyed.size()) shared.destroyed[size_t(i)] = false;
    if (shared.pointerMovedOnto == i) shared.pointerMovedOnto = -1;
    if (shared.spacePressedOn == i) shared.spacePressedOn = -1;
    // The list stays sorted, which the trimming below relies on: its back is the highest free
    // slot.
    free.insert(std::lower_bound(free.begin(), free.end(), i), i);
  }
  // Only free slots at the end are cut off, so live widgets keep their indices. With 7 widgets and
  // free slots 2, 5, 6, slots 6 and 5 go, and 2 stays free.
  while (!free.empty() && size_t(free.back()) + 1 == table.size()) {
    free.pop_back();
    table.pop_back();
  }
}

}  // namespace torvane::backend
