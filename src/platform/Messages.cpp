// Window procedures and the queue of posted messages and functions, shared by both backends.
#include <deque>
#include <mutex>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane {

namespace {

intptr_t DefaultWindowProc(int16_t, uint32_t, intptr_t, intptr_t) { return 0; }

// Grown only by SetWindowProc, so an index past the end also means the default procedure.
std::vector<WindowProc> procs;      // per widget index; null = the default procedure
std::vector<bool> destroyed;        // per widget index
std::mutex queueLock;
std::deque<std::function<void()>> posted;

bool IsWindow(int16_t w) { return w >= 0 && size_t(w) < widgets.size() && widgets[size_t(w)].Kind == wkWindow; }

void Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> hold(queueLock);
    posted.push_back(std::move(fn));
  }
  // After the push and outside the lock, so a woken loop finds the entry and is not held up here.
  if (auto wake = backend::wakeUiLoop.load()) wake();
}

}  // namespace

WindowProc SetWindowProc(int16_t window, WindowProc proc) {
  if (!IsWindow(window) || backend::WindowDestroyed(window)) return nullptr;
  if (procs.size() <= size_t(window)) procs.resize(size_t(window) + 1, nullptr);
  // Not null even for an unhooked window, which yields DefaultWindowProc, so a new hook can pass
  // messages on through CallWindowProc.
  WindowProc previous = backend::CurrentWindowProc(window);
  // A null proc puts the default procedure back.
  procs[size_t(window)] = proc;
  return previous;
}

intptr_t CallWindowProc(WindowProc proc, int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  return proc ? proc(window, msg, wParam, lParam) : 0;
}

void PostWindowMessage(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  // The procedure is looked up at delivery: a hook installed meanwhile sees the message.
  Post([window, msg, wParam, lParam] {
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
  if (window >= 0 && size_t(window) < procs.size() && procs[size_t(window)]) return procs[size_t(window)];
  return DefaultWindowProc;
}

// Entries posted by a running fn are run in the same call, so one that always posts itself again
// keeps this from returning.
bool RunPosted() {
  bool ran = false;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> hold(queueLock);
      if (posted.empty()) return ran;
      // Taken out under the lock but run after its release: fn may call Post, which locks the same
      // non-recursive mutex.
      fn = std::move(posted.front());
      posted.pop_front();
    }
    fn();
    ran = true;
  }
}

void ForgetWindow(int16_t window) {
  if (window < 0) return;
  if (destroyed.size() <= size_t(window)) destroyed.resize(size_t(window) + 1, false);
  // Nothing here resets the flag: from now on SetWindowProc returns null for this index and its
  // queued messages are skipped.
  destroyed[size_t(window)] = true;
}

bool WindowDestroyed(int16_t window) {
  return window >= 0 && size_t(window) < destroyed.size() && destroyed[size_t(window)];
}

}  // namespace torvane::backend
