#include "shell/Faults.h"

#include <cstdio>
#include "platform/Window.h"

namespace torvane {

void ShowTrappedError(const GameError& e, const std::string& procName) {
  MessageBox(e.Description + " in " + procName, "Errore " + std::to_string(e.Number), iconError);
}

void CountStepFault(const char* step, const std::exception& e) {
  for (StepFaults& f : stepFaults)
    if (f.Step == step) {
      ++f.Count;
      return;
    }
  stepFaults.push_back({step, 1});
  const GameError g = ToGameError(e);
  std::fprintf(stderr, "torvane: %s failed: %s (error %d); further failures of this step are only counted\n", step,
               g.Description.c_str(), int(g.Number));
}

int64_t StepFaultTotal() {
  int64_t total = 0;
  for (const StepFaults& f : stepFaults) total += f.Count;
  return total;
}

}  // namespace torvane
