// The processors this process may run on, shared by both backends.
#include <sched.h>
#include <thread>
#include "platform/System.h"

namespace torvane {

// The affinity mask, not the machine's count: under taskset or a container's cpuset the
// processors outside the mask would only be threads waiting for each other.
int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

}  // namespace torvane
