// Clocks, processor count and the single-instance lock of the real backend.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include "platform/System.h"
#include "platform/Window.h"

namespace torvane {

namespace {

const auto processStart = std::chrono::steady_clock::now();

std::string LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/torvane2.lock";
  return "/tmp/torvane2-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

uint32_t GetTickCount() { return uint32_t(int64_t(NowMs())); }

int ProcessorCount() { return UsableProcessors(); }

bool AcquireSingleInstance() {
  // The lock lives as long as the process: the descriptor is never closed.
  static int lockFile = -1;
  if (lockFile >= 0) return true;
  int fd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not keep the game from starting
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  lockFile = fd;
  return true;
}

}  // namespace torvane
