// PrecisionTimer: a periodic clock whose ticks the UI loop delivers on the UI thread while
// `enabled` is true. The game writes the fields directly; the loop notices the changes.
// Window timers (tmrLogo, Timer1) are the same record.
#pragma once
#include <cstdint>
#include <functional>

namespace torvane {

struct PrecisionTimer {
  int32_t interval = 40;    // ms
  int32_t mininterval = 1;  // ms
  int32_t resolution = 1;   // ms
  bool enabled = false;
  int32_t elapsed = 0;      // ms counted while enabled; keeps its value while disabled; writable
  int32_t tickCount = 0;    // ticks delivered since last set to 0
  std::function<void()> tick;
  // Kept by the loop.
  bool running = false;     // `enabled` as the loop last saw it
  double nextDue = 0;       // ms of NowMs()
  double countedUpTo = 0;   // ms of NowMs() up to which `elapsed` has been counted
  int32_t dueInterval = 0;  // the period nextDue was reckoned with
  bool inTick = false;      // its tick is running (a nested loop does not deliver it again)
};

// The loop delivers ticks of registered timers only; register each once (the record must stay put).
void RegisterTimer(PrecisionTimer& timer);
void UnregisterTimer(PrecisionTimer& timer);

// Used by the backends' loops: deliver every tick due at `now` in due order; the next due time
// (or a large value when none is enabled).
void ServiceTimers(double now);
double NextTimerDue(double now);
// Brings every timer up to `now`: counts `elapsed`, notices enabling, disabling and interval
// changes. The loops call it around every event so that handlers read a current `elapsed`.
void SyncTimers(double now);
constexpr double noTimerDue = 1e18;  // NextTimerDue when no timer is enabled

}  // namespace torvane
