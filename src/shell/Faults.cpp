#include "shell/Faults.h"

#include "platform/Window.h"

namespace torvane {

void ShowFaults(const Faults& faults) {
  for (const Fault& f : faults)
    MessageBox(f.Error.Description + " in " + f.Procedure, "Errore " + std::to_string(f.Error.Number), iconError);
}

}  // namespace torvane
