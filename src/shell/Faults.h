// How the game meets a failure: the error-convention message box, the trap around a procedure,
// and the guard that counts the faults of a tick step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/Core.h"

namespace torvane {

// The message box of the error convention: error icon, title "Errore N", text "desc in proc".
void ShowTrappedError(const GameError& e, const std::string& procName);

// Runs body; any failure inside shows the error-convention message for procName and ends it.
// Returns false when the body failed.
template <class Body>
bool Trap(const std::string& procName, Body&& body) {
  try {
    body();
    return true;
  } catch (const GameError& e) {
    ShowTrappedError(e, procName);
  } catch (const std::exception& e) {
    ShowTrappedError(ToGameError(e), procName);
  }
  return false;
}

// A step of a tick or of an event handler, run so that a fault inside it cannot take the window
// down: the fault is counted for the step, the first one of each step is written to standard
// error with the step's name, and the caller goes on with its next step.
struct StepFaults {
  std::string Step;
  int64_t Count = 0;
};
inline std::vector<StepFaults> stepFaults;
void CountStepFault(const char* step, const std::exception& e);
int64_t StepFaultTotal();

template <class Body>
void Guarded(const char* step, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    CountStepFault(step, e);
  }
}

}  // namespace torvane
