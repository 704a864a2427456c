// Timer scheduling shared by both loops: ticks in due order, `elapsed` counted while enabled.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "platform/Backend.h"
#include "platform/Timer.h"

namespace torvane {

namespace {

// A loop this many periods late drops the missed ticks of a bursting timer instead of delivering them.
constexpr double maxLagPeriods = 4;

int32_t Period(const PrecisionTimer& t) { return std::max({t.interval, t.mininterval, int32_t(1)}); }

void CountElapsed(PrecisionTimer& t, double now) {
  double whole = std::floor(now - t.countedUpTo);
  if (whole <= 0) return;
  // The count stops at its 32-bit end instead of wrapping to a negative time.
  t.elapsed = int32_t(std::min(int64_t(t.elapsed) + int64_t(whole), int64_t(INT32_MAX)));
  t.countedUpTo += whole;
}

void Sync(PrecisionTimer& t, double now) {
  if (t.running && t.missed != MissedTicks::CatchUp) CountElapsed(t, now);
  if (t.enabled && !t.running) {
    t.running = true;
    t.countedUpTo = now;
    t.dueInterval = Period(t);
    t.nextDue = now + t.dueInterval;
  } else if (!t.enabled && t.running) {
    t.running = false;
  } else if (t.running && Period(t) != t.dueInterval) {
    // The coming tick already keeps the new period, reckoned from the last one.
    t.nextDue = std::max(now, t.nextDue - t.dueInterval + Period(t));
    t.dueInterval = Period(t);
  }
}

// Whether t's tick goes before best's: the ticks that catch up first, for a frame shows the world
// they step; then the earliest due.
bool ComesFirst(const PrecisionTimer* t, const PrecisionTimer* best) {
  if (!best) return true;
  const bool mine = t->missed == MissedTicks::CatchUp, theirs = best->missed == MissedTicks::CatchUp;
  return mine != theirs ? mine : t->nextDue < best->nextDue;
}

PrecisionTimer* NextDue(double now) {
  PrecisionTimer* best = nullptr;
  for (PrecisionTimer* t : backend::shared.timers)
    if (t->running && !t->inTick && t->nextDue <= now && ComesFirst(t, best)) best = t;
  return best;
}

// The due time of the tick about to be delivered, once what is not made up has been dropped.
double DueTime(PrecisionTimer& t, double now) {
  const double period = t.dueInterval;
  switch (t.missed) {
    case MissedTicks::Burst: return now - t.nextDue >= maxLagPeriods * period ? now : t.nextDue;
    case MissedTicks::CatchUp: {
      const double behind = std::floor((now - t.nextDue) / period);  // ticks due after this one
      if (behind >= catchUpLimit) t.nextDue += (behind - catchUpLimit + 1) * period;
      return t.nextDue;
    }
    case MissedTicks::Skip: break;
  }
  return t.nextDue;
}

// A catching-up clock counts the tick's period as it is delivered, so its tick reads its own time.
void CountTick(PrecisionTimer& t) {
  if (t.missed == MissedTicks::CatchUp)
    t.elapsed = int32_t(std::min(int64_t(t.elapsed) + t.dueInterval, int64_t(INT32_MAX)));
}

bool Registered(PrecisionTimer* t) {
  return std::find(backend::shared.timers.begin(), backend::shared.timers.end(), t) != backend::shared.timers.end();
}

}  // namespace

void RegisterTimer(PrecisionTimer& timer) {
  if (!Registered(&timer)) backend::shared.timers.push_back(&timer);
}

void UnregisterTimer(PrecisionTimer& timer) {
  backend::shared.timers.erase(std::remove(backend::shared.timers.begin(), backend::shared.timers.end(), &timer),
                               backend::shared.timers.end());
  timer.running = false;
}

void SyncTimers(double now) {
  for (PrecisionTimer* t : backend::shared.timers) Sync(*t, now);
}

void ServiceTimers(double now) {
  SyncTimers(now);
  while (PrecisionTimer* t = NextDue(now)) {
    const double due = DueTime(*t, now);
    CountTick(*t);
    t->tickCount++;
    t->inTick = true;
    auto tick = t->tick;
    if (tick) tick();
    t->inTick = false;
    if (!Registered(t)) continue;  // unregistered by its own tick
    t->dueInterval = Period(*t);
    t->nextDue = due + t->dueInterval;
    // A whole period missed: the beat starts again from this tick.
    if (t->missed == MissedTicks::Skip && t->nextDue <= now) t->nextDue = now + t->dueInterval;
    SyncTimers(now);
  }
}

double NextTimerDue(double now) {
  SyncTimers(now);
  double next = noTimerDue;
  for (PrecisionTimer* t : backend::shared.timers)
    if (t->running && !t->inTick) next = std::min(next, t->nextDue);
  return next;
}

}  // namespace torvane
