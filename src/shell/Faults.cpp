/*
 * Shows reported faults to the user, one message box for each, in the order they were gathered; an
 * empty list shows nothing.
 */
#include "shell/Faults.h"

#include "platform/Window.h"

namespace torvane {

void ShowFaults(const Faults& faults) {
  for (const Fault& f : faults)
    MessageBox(f.Error.Description + " in " + f.Procedure, "Errore " + std::to_string(f.Error.Number), iconError);
}

void ShowWaveFault(uint32_t result, const std::string& call) {
  MessageBox("Errore " + std::to_string(result) + " in " + call, "Errore", iconError);
}

}  // namespace torvane
