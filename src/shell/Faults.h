// How the shell shows a failure: the error-convention message box, one per fault, and the trap
// around a procedure. Loaders below the shell report their faults (core's Attempt); the guard that
// counts the faults of a tick step is core's Guarded.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include "core/Core.h"

namespace torvane {

// The message box of the error convention for each fault, in order: error icon, title
// "Errore N", text "desc in proc".
void ShowFaults(const Faults& faults);
// A refusal of the wave device, as the sound reports it: error icon, title "Errore", text
// "Errore N in call".
void ShowWaveFault(uint32_t result, const std::string& call);

// Runs body; any failure inside shows the error-convention message for procName and ends it.
// A body that takes a Faults& gathers there what its loaders report: those are shown first,
// when the procedure ends, however it ends. Returns false when the body failed.
template <class Body>
bool Trap(std::string_view procName, Body&& body) {
  Faults faults;
  bool ran;
  if constexpr (std::is_invocable_v<Body&, Faults&>)
    ran = Attempt(faults, procName, [&] { body(faults); });
  else
    ran = Attempt(faults, procName, body);
  ShowFaults(faults);
  return ran;
}

}  // namespace torvane
