// The virtual clock of the test backend: timers, posted work and device callbacks run in time
// order as the tests advance time.
#include <algorithm>
#include <mutex>
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/headless/VirtualClock.h"

namespace torvane::headless {

namespace {

std::mutex scheduleLock;  // ScheduleVirtual may be called from any thread

double NextScheduled() {
  std::lock_guard<std::mutex> hold(scheduleLock);
  return machine.scheduled.empty() ? noTimerDue : machine.scheduled.begin()->first.first;
}

std::function<void()> TakeScheduled() {
  std::lock_guard<std::mutex> hold(scheduleLock);
  auto first = machine.scheduled.begin();
  std::function<void()> fn = std::move(first->second);
  machine.scheduled.erase(first);
  return fn;
}

// Runs the earliest timed event due by `until`; false when none is.
bool RunNextEvent(double until) {
  backend::RunPosted();
  double device = NextScheduled(), timer = NextTimerDue(machine.now);
  double next = std::min(device, timer);
  if (next > until) return false;
  if (next > machine.now) machine.now = next;
  if (device <= timer) {
    std::function<void()> fn = TakeScheduled();
    SyncTimers(machine.now);
    if (fn) fn();
  } else {
    ServiceTimers(machine.now);
  }
  backend::RunPosted();
  SyncTimers(machine.now);
  backend::SettleFocus();  // as the real loop does after every turn
  return true;
}

}  // namespace

double VirtualNow() { return machine.now; }

void ScheduleVirtual(double atMs, std::function<void()> fn) {
  std::lock_guard<std::mutex> hold(scheduleLock);
  machine.scheduled.emplace(std::make_pair(atMs, machine.sequence++), std::move(fn));
}

void AdvanceTime(double ms) {
  double end = machine.now + std::max(ms, 0.0);
  while (RunNextEvent(end)) {
  }
  // A nested advance (a device waiting inside an event) may have gone further.
  machine.now = std::max(machine.now, end);
  SyncTimers(machine.now);
  backend::SettleFocus();
}

// What is due now (posted work, callbacks scheduled for the present, due ticks), without time passing.
void RunDueNow() {
  // What the events spend (slow frames) does not make more of them due here.
  const double now = machine.now;
  while (RunNextEvent(now)) {
  }
}

void SpendTime(double ms) { machine.now += std::max(ms, 0.0); }

void SetFrameCost(std::function<double()> cost) { machine.frameCost = std::move(cost); }

void SetProcessorCount(int n) { machine.processors = n; }

}  // namespace torvane::headless

namespace torvane::backend {

void ResetBackend() {
  std::lock_guard<std::mutex> hold(headless::scheduleLock);
  headless::machine = headless::VirtualMachine{};
  headless::recorded = headless::RecordedOutput{};
}

}  // namespace torvane::backend

namespace torvane {

uint32_t GetTickCount() { return uint32_t(int64_t(headless::machine.now)); }
double NowMs() { return headless::machine.now; }
int ProcessorCount() { return headless::machine.processors; }

}  // namespace torvane
