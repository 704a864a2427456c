// The newcomer's pilot alone on the track: clean laps near the computer drivers' pace.
#include <gtest/gtest.h>
#include "track/HumanPilot.h"
#include "shell/Keyboard.h"
#include "shell/Settings.h"

namespace torvane::test {

namespace {

struct Drive {
  std::vector<double> LapTimes;
  int Hits = 0;  // separate strikes on anything but water
};

// Puts player 0 alone on a freshly loaded track and lets the pilot decide before each tick. The
// loop ends after the laps asked for or after 12000 ticks of 25 ms, five minutes, so a car that
// gets stuck gives fewer lap times instead of hanging the test.
Drive Pilot(int reactionMs, int laps) {
  LoadTrack();
  ParkAllBut(0);
  race.lapCount = 100;
  Player& p = race.players[0];
  HumanPilot pilot;
  pilot.ReactionMs = reactionMs;
  Drive d;
  // Far enough back that a strike on tick 0 passes the 20-tick test below and is counted.
  int lapStart = 0, lastHit = -100;
  for (int tick = 0; tick < 40 * 60 * 5 && int(d.LapTimes.size()) < laps; ++tick) {
    pilot.BeforeTick(p);
    const float damage = p.Damage;
    const int16_t before = p.Laps;
    Tick();
    // Damage that rises again within 20 ticks of its last rise belongs to the same strike, so a
    // long scrape counts once. This must come before lastHit is updated, or the difference would
    // be 0 at each rise.
    if (p.Damage > damage && tick - lastHit > 20) ++d.Hits;
    if (p.Damage > damage) lastHit = tick;
    if (p.Laps > before) d.LapTimes.push_back((tick - lapStart) * 0.025), lapStart = tick;
  }
  // The keys are global and would stay pressed for whatever runs next.
  HumanPilot::LetGo();
  return d;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

// The computer cars' mean lap over three laps each from a standing start, every car alone.
double ComputerMeanLap() {
  std::vector<double> laps;
  for (int car = 1; car < 6; ++car) {
    LoadTrack();
    ParkAllBut(car);
    race.lapCount = 100;
    int lapStart = 0;
    const Player& p = race.players[size_t(car)];
    for (int tick = 0; tick < 40 * 60 * 3 && p.Laps < 3; ++tick) {
      const int16_t before = p.Laps;
      Tick();
      if (p.Laps > before) laps.push_back((tick - lapStart) * 0.025), lapStart = tick;
    }
  }
  return Mean(laps);
}

TEST(HumanPilotTest, ANewcomerDrivesThreeCleanLapsNearTheComputersPace) {
  const Drive d = Pilot(200, 3);
  const double computer = ComputerMeanLap();
  std::printf("pilot laps:");
  for (double t : d.LapTimes) std::printf(" %.2f", t);
  std::printf(" s, %d hits; computer mean %.2f s\n", d.Hits, computer);
  ASSERT_EQ(d.LapTimes.size(), 3u);
  EXPECT_LE(d.Hits, 1);
  EXPECT_LE(Mean(d.LapTimes), 1.25 * computer);
}

TEST(HumanPilotTest, AClumsyPilotStillFinishes) {
  const Drive d = Pilot(350, 3);
  std::printf("clumsy pilot laps:");
  for (double t : d.LapTimes) std::printf(" %.2f", t);
  std::printf(" s, %d hits\n", d.Hits);
  EXPECT_EQ(d.LapTimes.size(), 3u);
}

}  // namespace
}  // namespace torvane::test
