// PrecisionTimer: a periodic clock whose ticks the UI loop delivers on the UI thread while
// `enabled` is true. The game writes the fields directly; the loop notices the changes.
// Window timers (tmrLogo, Timer1) are the same record.
#pragma once
#include <cstdint>
#include <functional>

namespace torvane {

// What the loop does with the ticks of a timer that it could not deliver in time (the UI thread
// was busy: a long frame, a starved machine).
enum class MissedTicks : uint8_t {
  Burst,    // delivered back to back while less than four periods late; further behind, dropped
  Skip,     // the late tick comes once and the missed ones are skipped: a frame drawn late is not
            // worth drawing twice
  CatchUp,  // every missed tick comes, each a whole one, before any other timer's, up to
            // catchUpLimit behind; `elapsed` counts the periods of the ticks delivered, so that
            // when the limit drops some the clock is held back with them
};
// How far a catching-up timer may fall behind before its missed ticks are dropped.
constexpr int32_t catchUpLimit = 10;

struct PrecisionTimer {
  int32_t interval = 40;    // ms
  int32_t mininterval = 1;  // ms
  int32_t resolution = 1;   // ms
  bool enabled = false;
  int32_t elapsed = 0;      // ms counted while enabled; keeps its value while disabled; writable
  int32_t tickCount = 0;    // ticks delivered since last set to 0
  MissedTicks missed = MissedTicks::Burst;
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
