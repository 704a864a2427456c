// The system's quit requests (SIGTERM, SIGINT, SIGHUP): the loop is asked to quit, as a close of
// the game would, and the game ends in order. A loop held up by a slow tick is not waited for: a
// second after the request the process ends as the signal would have ended it.
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <thread>
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned graceSeconds = 1;

// The handlers and their watcher serve the whole process, once installed: a reset keeps them.
sem_t requested;
std::atomic<int> requestSignal{0};

// Only what a signal handler may do: note the signal, wake the watcher.
void OnQuitSignal(int signal) {
  int none = 0;
  requestSignal.compare_exchange_strong(none, signal);
  sem_post(&requested);
}

void WatchQuitRequests() {
  while (sem_wait(&requested) != 0) {
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  sleep(graceSeconds);
  // Still here: the loop has not come round to the request.
  const int signal = requestSignal.load();
  ::signal(signal, SIG_DFL);
  kill(getpid(), signal);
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

}  // namespace torvane::sdl
