// Quit requests that must be answered even while the loop is held up by a slow tick: the system's
// (SIGTERM, SIGINT, SIGHUP) and a window close. Each asks the loop to quit as usual; a loop that
// does not come round to it in time is not waited for, and the process ends.
#include <X11/Xlib.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <thread>
#include "platform/System.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned graceSeconds = 1;
// A close is looked for once the loop has read no event for this long, and the process ends
// when the loop has still not come round this long after the close was seen: at most 0.9 s from
// the click. A loop at its pace, even on a busy machine, comes round well within the first: there
// the close is the game's own to answer (and a race refuses it).
constexpr int64_t busyMs = 400, closeGraceMs = 400, watchPeriodMs = 100;

// The handlers and their watcher serve the whole process, once installed: a reset keeps them.
sem_t requested;
std::atomic<int> requestSignal{0};
// When the loop last stopped waiting for events (0 while it waits), in whole ms of NowMs from 1.
std::atomic<int64_t> busySince{0};
std::atomic<Display*> watchedDisplay{nullptr};
Atom deleteWindow = None;

// Only what a signal handler may do: note the signal, wake the watcher.
void OnQuitSignal(int signal) {
  int none = 0;
  requestSignal.compare_exchange_strong(none, signal);
  sem_post(&requested);
}

void EndAfterGrace() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  sleep(graceSeconds);
  // Still here: the loop has not come round to the request.
  const int signal = requestSignal.load();
  ::signal(signal, SIG_DFL);
  kill(getpid(), signal);
}

Bool IsWindowClose(Display*, XEvent* e, XPointer) {
  return e->type == ClientMessage && e->xclient.format == 32 && Atom(e->xclient.data.l[0]) == deleteWindow;
}

// A close waiting in the queue the loop has not read; it is put back for the loop to handle
// should it come round after all. Xlib locks the display for each call (libX11 1.8 sets itself
// up for threads on its own), and the loop is not reading the queue while it is busy.
bool CloseWaiting() {
  Display* display = watchedDisplay.load();
  if (!display || deleteWindow == None) return false;
  XEvent close;
  if (!XCheckIfEvent(display, &close, IsWindowClose, nullptr)) return false;
  XPutBackEvent(display, &close);
  return true;
}

bool QuitSignalled(int64_t waitMs) {
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_nsec += long(waitMs) * 1000000;
  until.tv_sec += until.tv_nsec / 1000000000, until.tv_nsec %= 1000000000;
  return sem_timedwait(&requested, &until) == 0;
}

void WatchQuitRequests() {
  int64_t closeSeenIn = 0, closeSeenAt = 0;  // the busy stretch a close was seen in, and when
  while (!QuitSignalled(watchPeriodMs)) {
    const int64_t since = busySince.load(), now = int64_t(NowMs()) + 1;
    if (since == 0 || since != closeSeenIn) closeSeenIn = 0;
    if (since == 0 || now - since < busyMs) continue;
    if (closeSeenIn == 0 && CloseWaiting()) closeSeenIn = since, closeSeenAt = now;
    if (closeSeenIn != 0 && now - closeSeenAt >= closeGraceMs) _exit(0);  // as the close would end it
  }
  EndAfterGrace();
}

}  // namespace

void WatchQuitSignals() {
  static bool watching = false;
  if (watching || sem_init(&requested, 0, 0) != 0) return;
  watching = true;
  std::thread(WatchQuitRequests).detach();
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : quitSignals) sigaction(signal, &action, nullptr);
}

namespace {

void NoteEventWait(bool waiting) {
  busySince.store(waiting ? 0 : int64_t(NowMs()) + 1);
  if (waiting || watchedDisplay.load()) return;
  if (Display* display = X11Display()) {
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    watchedDisplay.store(display);
  }
}

}  // namespace

bool WaitForEvent(SDL_Event& e, int waitMs) {
  NoteEventWait(true);
  const bool any = SDL_WaitEventTimeout(&e, waitMs) != 0;
  NoteEventWait(false);
  return any;
}

}  // namespace torvane::sdl
