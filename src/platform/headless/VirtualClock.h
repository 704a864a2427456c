// The headless backend's virtual clock, shared by its fake devices: AdvanceTime runs the
// scheduled functions in time order together with the timer ticks.
#pragma once
#include <functional>

namespace torvane::headless {

double VirtualNow();  // ms since the start of the test
// Runs fn on the (virtual) UI thread when the clock reaches atMs; at once on the next
// AdvanceTime or DoEvents when atMs is not later than now. Equal times run in scheduling order.
void ScheduleVirtual(double atMs, std::function<void()> fn);

}  // namespace torvane::headless
