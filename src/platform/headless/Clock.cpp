// The virtual clock of the test backend: timers, posted work and device callbacks run in time
// order as the tests advance time.
#include <algorithm>
#include <map>
#include <mutex>
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/headless/VirtualClock.h"

namespace torvane::headless {

namespace {

double now = 0;
int processors = 2;
std::mutex scheduleLock;
uint64_t sequence = 0;
std::map<std::pair<double, uint64_t>, std::function<void()>> scheduled;

double NextScheduled() {
  std::lock_guard<std::mutex> hold(scheduleLock);
  return scheduled.empty() ? noTimerDue : scheduled.begin()->first.first;
}

std::function<void()> TakeScheduled() {
  std::lock_guard<std::mutex> hold(scheduleLock);
  auto first = scheduled.begin();
  std::function<void()> fn = std::move(first->second);
  scheduled.erase(first);
  return fn;
}

// Runs the earliest timed event due by `until`; false when none is.
bool RunNextEvent(double until) {
  backend::RunPosted();
  double device = NextScheduled(), timer = NextTimerDue(now);
  double next = std::min(device, timer);
  if (next > until) return false;
  if (next > now) now = next;
  if (device <= timer) {
    std::function<void()> fn = TakeScheduled();
    SyncTimers(now);
    if (fn) fn();
  } else {
    ServiceTimers(now);
  }
  backend::RunPosted();
  SyncTimers(now);
  backend::SettleFocus();  // as the real loop does after every turn
  return true;
}

}  // namespace

double VirtualNow() { return now; }

void ScheduleVirtual(double atMs, std::function<void()> fn) {
  std::lock_guard<std::mutex> hold(scheduleLock);
  scheduled.emplace(std::make_pair(atMs, sequence++), std::move(fn));
}

void AdvanceTime(double ms) {
  double end = now + std::max(ms, 0.0);
  while (RunNextEvent(end)) {
  }
  now = std::max(now, end);  // a nested advance (a device waiting inside an event) may have gone further
  SyncTimers(now);
  backend::SettleFocus();
}

// What is due now (posted work, callbacks scheduled for the present, due ticks), without time passing.
void RunDueNow() {
  while (RunNextEvent(now)) {
  }
}

void SetProcessorCount(int n) { processors = n; }

}  // namespace torvane::headless

namespace torvane {

uint32_t GetTickCount() { return uint32_t(int64_t(headless::now)); }
double NowMs() { return headless::now; }
int ProcessorCount() { return headless::processors; }

}  // namespace torvane
