// Timer scheduling shared by both loops: ticks in due order, `elapsed` counted while enabled.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "platform/Backend.h"
#include "platform/Timer.h"

namespace torvane {

namespace {

// A loop this many periods late drops the missed ticks instead of delivering them in a burst.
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
  if (t.running) CountElapsed(t, now);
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

PrecisionTimer* EarliestDue(double now) {
  PrecisionTimer* best = nullptr;
  for (PrecisionTimer* t : backend::shared.timers)
    if (t->running && !t->inTick && t->nextDue <= now && (!best || t->nextDue < best->nextDue)) best = t;
  return best;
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
  while (PrecisionTimer* t = EarliestDue(now)) {
    double due = t->nextDue;
    if (now - due >= maxLagPeriods * t->dueInterval) due = now;
    t->tickCount++;
    t->inTick = true;
    auto tick = t->tick;
    if (tick) tick();
    t->inTick = false;
    if (!Registered(t)) continue;  // unregistered by its own tick
    t->dueInterval = Period(*t);
    t->nextDue = due + t->dueInterval;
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
