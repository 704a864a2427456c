#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/Headless.h"
#include "platform/Timer.h"
#include "platform/headless/VirtualClock.h"
#include "platform/CleanPlatform.h"

using namespace torvane;

namespace {

struct Tick {
  std::string name;
  double at;
  bool operator==(const Tick&) const = default;
};

std::vector<Tick> ticks;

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

TEST_F(Timers, TicksOfSeveralTimersComeInDueOrderTiesInRegistrationOrder) {
  PrecisionTimer a, b;
  Record(a, "a", 30);
  Record(b, "b", 20);
  a.enabled = b.enabled = true;
  headless::AdvanceTime(60);
  std::vector<Tick> expected{{"b", 20}, {"a", 30}, {"b", 40}, {"a", 60}, {"b", 60}};
  EXPECT_EQ(ticks, expected);
}

TEST_F(Timers, FirstTickComesOneIntervalAfterEnabling) {
  PrecisionTimer t;
  Record(t, "t", 25);
  headless::AdvanceTime(13);
  t.enabled = true;
  headless::AdvanceTime(60);
  EXPECT_EQ(TimesOf("t"), (std::vector<double>{38, 63}));
}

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

TEST_F(Timers, ALoopFarBehindSkipsMissedTicksInsteadOfBursting) {
  PrecisionTimer t;
  int count = 0;
  t.interval = 10;
  t.tick = [&] { count++; };
  RegisterTimer(t);
  t.enabled = true;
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
  UnregisterTimer(t);
  t.enabled = true;
  headless::AdvanceTime(100);
  EXPECT_TRUE(ticks.empty());
}
