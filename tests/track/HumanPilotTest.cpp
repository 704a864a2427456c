// A newcomer at the wheel: a pilot that sees only what the race screen shows (where the arrow
// points against the car's own heading, and the speed), decides every 100 ms, reacts late and
// holds every key for at least 100 ms, drives the user's car with the game's own keys.
#include <gtest/gtest.h>
#include <deque>
#include "TrackData.h"
#include "shell/Keyboard.h"
#include "shell/Settings.h"

namespace torvane::test {

namespace {

struct Seen {
  double Arrow = 0;  // the arrow's heading against the car's, radians, positive to the left
  double Speed = 0;
};

Seen Look(const Player& p) {
  const Obj& o = scene.objects[size_t(p.CarObj)];
  const Sfere& c = race.checkpoints[size_t(p.NextCheckpoint)];
  const double toward = HeadingAlong(c.X - o.X, c.Z - o.Z);
  return {NormaliseAngle(float(toward - o.Yaw)), p.Speed};
}

// Steers toward the arrow; lifts when it points well off the nose and brakes when it points far
// off at speed, the way a player reads a turn coming.
void Decide(const Seen& s) {
  vehicles.keyLeft = s.Arrow > 0.06;
  vehicles.keyRight = s.Arrow < -0.06;
  const double off = std::fabs(s.Arrow);
  vehicles.keyBrake = off > 0.6 && s.Speed > 2.2;
  vehicles.keyAccelerate = !vehicles.keyBrake && !(off > 0.3 && s.Speed > 3.2);
}

struct Drive {
  std::vector<double> LapTimes;
  int Hits = 0;  // separate strikes on anything but water
};

Drive Pilot(int reactionMs, int laps) {
  LoadTrack();
  ParkAllBut(0);
  race.lapCount = 100;
  Player& p = race.players[0];
  std::deque<Seen> seen;
  Drive d;
  int lapStart = 0, lastHit = -100;
  for (int tick = 0; tick < 40 * 60 * 5 && int(d.LapTimes.size()) < laps; ++tick) {
    seen.push_back(Look(p));
    if (int(seen.size()) > reactionMs / 25 + 1) seen.pop_front();
    if (tick % 4 == 0) Decide(seen.front());
    const float damage = p.Damage;
    const int16_t before = p.Laps;
    Tick();
    if (p.Damage > damage && tick - lastHit > 20) ++d.Hits;
    if (p.Damage > damage) lastHit = tick;
    if (p.Laps > before) d.LapTimes.push_back((tick - lapStart) * 0.025), lapStart = tick;
  }
  vehicles.keyLeft = vehicles.keyRight = vehicles.keyBrake = vehicles.keyAccelerate = false;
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
