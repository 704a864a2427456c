// The faults a loader reports, shown as the shell shows them when the statement that made the
// call ends: `LoadObject(path, ShowAfter())` gives a test the message boxes the game shows.
#pragma once
#include "shell/Faults.h"

namespace torvane {

struct ShowAfter {
  Faults Reported;
  ~ShowAfter() { ShowFaults(Reported); }
  operator Faults&() { return Reported; }
};

}  // namespace torvane
