/*
 * Checks when precision timers tick and what their elapsed time and tick count read, on a virtual
 * clock that the tests move by hand. A test registers a timer, enables it, lets time pass and
 * compares the recorded ticks with exact times. AdvanceTime delivers ticks as the clock passes
 * them, while SyncTimers and ServiceTimers take the time as an argument, so a test can play a loop
 * that comes late. The later tests set the two policies for late ticks against each other: CatchUp
 * runs the missed ones up to a limit, Skip drops them once a full period is lost.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/Headless.h"
#include "platform/Timer.h"
#include "platform/headless/VirtualClock.h"
#include "platform/CleanPlatform.h"

using namespace torvane;

namespace {

// The defaulted comparison lets a test compare whole lists, order and times included; the times
// are whole milliseconds, so comparing doubles exactly holds.
struct Tick {
  std::string name;
  double at;
  bool operator==(const Tick&) const = default;
};

std::vector<Tick> ticks;

// Leaves the timer disabled, so each test picks the moment its period starts. The name is captured
// by value because the callback runs after this function has returned.
void Record(PrecisionTimer& t, const std::string& name, int32_t interval) {
  t.interval = interval;
  t.tick = [name] { ticks.push_back({name, headless::VirtualNow()}); };
  RegisterTimer(t);
}

class Timers : public CleanPlatform {
 protected:
  void SetUp() override {
    CleanPlatform::SetUp();
    ticks.clear();
  }
};

std::vector<double> TimesOf(const std::string& name) {
  std::vector<double> times;
  for (const Tick& t : ticks)
    if (t.name == name) times.push_back(t.at);
  return times;
}

}  // namespace

// At 60 both are due, and a comes first because it was registered first. The chained assignment
// enables b before a, so the order of enabling does not decide it.
TEST_F(Timers, TicksOfSeveralTimersComeInDueOrderTiesInRegistrationOrder) {
  PrecisionTimer a, b;
  Record(a, "a", 30);
  Record(b, "b", 20);
  a.enabled = b.enabled = true;
  headless::AdvanceTime(60);
  std::vector<Tick> expected{{"b", 20}, {"a", 30}, {"b", 40}, {"a", 60}, {"b", 60}};
  EXPECT_EQ(ticks, expected);
}

// Enabled at 13, the timer ticks at 13 + 25 = 38 and then at 63; the clock stops at 73, before the
// next one at 88.
TEST_F(Timers, FirstTickComesOneIntervalAfterEnabling) {
  PrecisionTimer t;
  Record(t, "t", 25);
  headless::AdvanceTime(13);
  t.enabled = true;
  headless::AdvanceTime(60);
  EXPECT_EQ(TimesOf("t"), (std::vector<double>{38, 63}));
}

// The last tick is at 100, yet elapsed reads 110: with the default policy it also counts the time
// between ticks. The 500 spent disabled add nothing, so 30 more give 140.
TEST_F(Timers, ElapsedCountsOnlyWhileEnabledAndKeepsItsValue) {
  PrecisionTimer t;
  Record(t, "t", 25);
  t.enabled = true;
  headless::AdvanceTime(110);
  EXPECT_EQ(t.elapsed, 110);
  t.enabled = false;
  headless::AdvanceTime(500);
  EXPECT_EQ(t.elapsed, 110);
  t.enabled = true;
  headless::AdvanceTime(30);
  EXPECT_EQ(t.elapsed, 140);
}

// Elapsed is brought up to date before the callback runs, so the first tick reads 25 and not 0.
TEST_F(Timers, ElapsedIsCurrentWhenATickReadsIt) {
  PrecisionTimer t;
  std::vector<int32_t> seen;
  t.interval = 25;
  t.tick = [&] { seen.push_back(t.elapsed); };
  RegisterTimer(t);
  t.enabled = true;
  headless::AdvanceTime(75);
  EXPECT_EQ(seen, (std::vector<int32_t>{25, 50, 75}));
}

// The write comes at 40, between two ticks, and counting goes on from there: 1000 + 35 = 1035.
// Written while disabled, the value simply stays.
TEST_F(Timers, WrittenElapsedContinuesFromTheWrittenValue) {
  PrecisionTimer t;
  Record(t, "t", 25);
  t.enabled = true;
  headless::AdvanceTime(40);
  t.elapsed = 1000;
  headless::AdvanceTime(35);
  EXPECT_EQ(t.elapsed, 1035);
  t.enabled = false;
  t.elapsed = 7;
  headless::AdvanceTime(100);
  EXPECT_EQ(t.elapsed, 7);
}

// The count rises before the callback runs, so the first tick sees 1, and the first one after the
// reset to zero sees 1 again.
TEST_F(Timers, TickCountCountsDeliveredTicksAndAcceptsZero) {
  PrecisionTimer t;
  std::vector<int32_t> seen;
  t.interval = 10;
  t.tick = [&] { seen.push_back(t.tickCount); };
  RegisterTimer(t);
  t.enabled = true;
  headless::AdvanceTime(30);
  EXPECT_EQ(t.tickCount, 3);
  t.tickCount = 0;
  headless::AdvanceTime(20);
  EXPECT_EQ(t.tickCount, 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 1, 2}));
}

TEST_F(Timers, IntervalChangesTakeEffectFromTheNextTick) {
  PrecisionTimer t;
  Record(t, "t", 100);
  // Replaces the callback set by Record after registration; the timer uses the one it holds when
  // it ticks.
  t.tick = [&] {
    ticks.push_back({"t", headless::VirtualNow()});
    t.interval = 10;  // changed inside its own tick
  };
  t.enabled = true;
  headless::AdvanceTime(125);
  EXPECT_EQ(TimesOf("t"), (std::vector<double>{100, 110, 120}));

  PrecisionTimer u;
  Record(u, "u", 100);
  u.enabled = true;
  headless::AdvanceTime(50);  // at 175: changed while waiting, reckoned from the enable at 125
  // The new due time, 125 + 30 = 155, has already passed, so the tick comes at once at 175 and the
  // next 30 later, at 205.
  u.interval = 30;
  headless::AdvanceTime(50);
  EXPECT_EQ(TimesOf("u"), (std::vector<double>{175, 205}));
}

TEST_F(Timers, DisablingInsideItsOwnTickStopsIt) {
  PrecisionTimer t;
  Record(t, "t", 10);
  t.tick = [&] {
    ticks.push_back({"t", headless::VirtualNow()});
    t.enabled = false;
  };
  t.enabled = true;
  headless::AdvanceTime(100);
  EXPECT_EQ(TimesOf("t"), (std::vector<double>{10}));
  EXPECT_EQ(t.elapsed, 10);
}

// At 1000 one tick runs and the next is due at 1010. At 1025 those of 1010 and 1020 are both
// delivered, which makes three.
TEST_F(Timers, ALoopFarBehindSkipsMissedTicksInsteadOfBursting) {
  PrecisionTimer t;
  int count = 0;
  t.interval = 10;
  t.tick = [&] { count++; };
  RegisterTimer(t);
  t.enabled = true;
  // Sets the timers' starting point to 0, from which the times handed to ServiceTimers are
  // reckoned.
  SyncTimers(0);
  ServiceTimers(1000);  // a hundred periods late
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NextTimerDue(1000), 1010);
  ServiceTimers(1025);  // slightly late: the missed tick is still delivered
  EXPECT_EQ(count, 3);
}

TEST_F(Timers, NoEnabledTimerMeansNothingDue) {
  PrecisionTimer t;
  Record(t, "t", 10);
  EXPECT_EQ(NextTimerDue(0), noTimerDue);
  // Once unregistered, the timer no longer ticks even when enabled.
  UnregisterTimer(t);
  t.enabled = true;
  headless::AdvanceTime(100);
  EXPECT_TRUE(ticks.empty());
}

// A catching-up clock late by six periods delivers all six, each reading its own time, before a
// frame that fell due among them.
TEST_F(Timers, ACatchingUpTimerDeliversEveryMissedTickBeforeTheOthers) {
  PrecisionTimer clock, frame;
  std::vector<int32_t> seen;
  clock.interval = 25;
  clock.missed = MissedTicks::CatchUp;
  clock.tick = [&] { ticks.push_back({"clock", headless::VirtualNow()}), seen.push_back(clock.elapsed); };
  RegisterTimer(clock);
  Record(frame, "frame", 50);
  frame.missed = MissedTicks::Skip;
  clock.enabled = frame.enabled = true;
  SyncTimers(0);
  // Lets time pass without running timers, like a long frame; the AdvanceTime(0) after it delivers
  // what has fallen due.
  headless::SpendTime(150);
  headless::AdvanceTime(0);
  std::vector<std::string> order;
  for (const Tick& t : ticks) order.push_back(t.name);
  EXPECT_EQ(order, (std::vector<std::string>{"clock", "clock", "clock", "clock", "clock", "clock", "frame"}));
  EXPECT_EQ(seen, (std::vector<int32_t>{25, 50, 75, 100, 125, 150}));
  EXPECT_EQ(NextTimerDue(150), 150 + 25) << "the clock keeps its beat";
}

TEST_F(Timers, ACatchingUpTimerFarBehindHoldsItsClockBackWithTheDroppedTicks) {
  PrecisionTimer clock;
  clock.interval = 25;
  clock.missed = MissedTicks::CatchUp;
  clock.tick = [&] { ticks.push_back({"clock", headless::VirtualNow()}); };
  RegisterTimer(clock);
  clock.enabled = true;
  SyncTimers(0);
  ServiceTimers(1500);  // a stopped process: sixty periods
  EXPECT_EQ(clock.tickCount, catchUpLimit);
  EXPECT_EQ(clock.elapsed, catchUpLimit * 25) << "the clock counts the ticks run, not the time lost";
  EXPECT_EQ(NextTimerDue(1500), 1525);
  // ServiceTimers got its time by hand and the virtual clock still stands at 0, so it is first
  // brought level with 1500.
  headless::SpendTime(1500);
  headless::AdvanceTime(1000);
  EXPECT_EQ(clock.elapsed, clock.tickCount * 25);
}

// Ticks at 25 and 50 make 50, and the 10 after them are not counted. Enabled for 85 in all, the
// clock reads 75, three ticks of 25.
TEST_F(Timers, ACatchingUpClockCountsWholeTicksAcrossAPause) {
  PrecisionTimer clock;
  Record(clock, "clock", 25);
  clock.missed = MissedTicks::CatchUp;
  clock.enabled = true;
  headless::AdvanceTime(60);
  EXPECT_EQ(clock.elapsed, 50) << "between ticks the clock stands at the last one";
  clock.enabled = false;
  headless::AdvanceTime(300);
  clock.enabled = true;
  headless::AdvanceTime(25);
  EXPECT_EQ(clock.elapsed, 75);
  EXPECT_EQ(clock.tickCount, 3);
}

TEST_F(Timers, ASkippingTimerLateBySeveralPeriodsTicksOnce) {
  PrecisionTimer frame;
  Record(frame, "frame", 50);
  frame.missed = MissedTicks::Skip;
  frame.enabled = true;
  SyncTimers(0);
  // The tick due at 50 is 210 late, more than a period, so the next is 260 + 50 = 310. At 330 that
  // one is only 20 late, and the next stays at 310 + 50 = 360.
  ServiceTimers(260);
  EXPECT_EQ(TimesOf("frame").size(), 1u);
  EXPECT_EQ(NextTimerDue(260), 310) << "the beat starts again from the late tick";
  ServiceTimers(330);
  EXPECT_EQ(TimesOf("frame").size(), 2u);
  EXPECT_EQ(NextTimerDue(330), 360) << "late by less than a period, the beat holds";
}
