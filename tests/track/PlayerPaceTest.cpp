// A good player's pace on the circuit against the computer cars': a driver that follows the
// checkpoint line, steers at a point ahead and brakes for the tightest bend within its braking
// distance, driving the user's car with the game's own keys and driving step.
#include <gtest/gtest.h>
#include "TrackData.h"
#include "shell/Keyboard.h"
#include "shell/Settings.h"

namespace torvane::test {

namespace {

struct Pt {
  double X, Z;
};

// The racing line: the checkpoint polygon, one point per unit, its corners rounded by moving
// averages.
std::vector<Pt> CheckpointLine() {
  std::vector<Pt> line;
  const int n = race.checkpointCount;
  for (int i = 0; i < n; ++i) {
    const Sfere& a = race.checkpoints[size_t(i)];
    const Sfere& b = race.checkpoints[size_t((i + 1) % n)];
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Z - a.Z)));
    for (int s = 0; s < steps; ++s) line.push_back({a.X + (b.X - a.X) * s / steps, a.Z + (b.Z - a.Z) * s / steps});
  }
  const size_t m = line.size();
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<Pt> next(m);
    for (size_t i = 0; i < m; ++i) {
      double x = 0, z = 0;
      for (size_t k = 0; k < 13; ++k) x += line[(i + m + k - 6) % m].X, z += line[(i + m + k - 6) % m].Z;
      next[i] = {x / 13, z / 13};
    }
    line = next;
  }
  return line;
}

double Radius(const Pt& a, const Pt& b, const Pt& c) {
  const double ab = std::hypot(b.X - a.X, b.Z - a.Z), bc = std::hypot(c.X - b.X, c.Z - b.Z),
               ca = std::hypot(a.X - c.X, a.Z - c.Z);
  const double cross = std::fabs((b.X - a.X) * (c.Z - a.Z) - (b.Z - a.Z) * (c.X - a.X));
  return cross < 1e-9 ? 1e9 : ab * bc * ca / (2 * cross);
}

struct Driver {
  std::vector<Pt> Line;
  std::vector<double> CornerSpeed;  // the speed at which the car can still turn along the line
  size_t Near = 0;

  explicit Driver(const Player& p) : Line(CheckpointLine()), CornerSpeed(Line.size()) {
    const size_t n = Line.size();
    for (size_t i = 0; i < n; ++i) {
      const double r = Radius(Line[(i + n - 6) % n], Line[i], Line[(i + 6) % n]);
      // Turning radius at speed v: v(1 + v) / (4 WRS); keep a margin for the steering steps.
      const double k = 4 * p.CurWRS * r * 0.9;
      CornerSpeed[i] = (-1 + std::sqrt(1 + 4 * k)) / 2;
    }
  }

  void Step(const Player& p, const Obj& o) {
    const size_t n = Line.size();
    double best = 1e18;
    for (size_t k = 0; k < 40; ++k) {
      const size_t i = (Near + k) % n;
      const double d = std::hypot(Line[i].X - o.X, Line[i].Z - o.Z);
      if (d < best) best = d, Near = i;
    }
    const double v = std::max(0.0, double(p.Speed));
    const Pt& aim = Line[(Near + size_t(5 + 3 * v)) % n];
    const double a = NormaliseAngle(float(HeadingAlong(aim.X - o.X, aim.Z - o.Z) - o.Yaw));
    const double turn = SteeringResponse(p.Speed) * p.CurWRS;
    const double deadband = std::max(turn / 2, 0.015);  // no needless steering: it costs speed
    vehicles.keyLeft = a > deadband;
    vehicles.keyRight = a < -deadband;
    bool brake = false;
    for (size_t k = 1; k < 150 && !brake; ++k) {
      const double u = CornerSpeed[(Near + k) % n];
      brake = v > u && (v * v - u * u) / (4 * (p.CurBrake + p.CurDeceleration)) + 2 > double(k);
    }
    vehicles.keyBrake = brake;
    vehicles.keyAccelerate = !brake;
  }
};

// The track with one car on it, the others parked; the keys drive it when user is set, the
// computer driver otherwise. It starts from its own grid slot, or from that of player slotOf.
Player& Alone(int player, bool user, int slotOf = -1) {
  LoadTrack();
  Obj& o = scene.objects[size_t(race.players[size_t(player)].CarObj)];
  if (slotOf >= 0) {
    const Obj& slot = scene.objects[size_t(race.players[size_t(slotOf)].CarObj)];
    o.X = slot.X, o.Z = slot.Z, o.Yaw = slot.Yaw;
  }
  ParkAllBut(player);
  for (int i = 0; i < race.playerCount; ++i) race.players[size_t(i)].Control = uint8_t(i == player && user ? 0 : 1);
  race.userPlayer = int16_t(player);
  return race.players[size_t(player)];
}

double LapAlone(int player, int laps, bool user) {
  Alone(player, user);
  race.lapCount = 100;
  Driver driver(race.players[size_t(player)]);
  int lastLap = 0, seen = 0;
  double best = 1e9;
  for (int tick = 1; tick < 40 * 60 * 4 && race.players[size_t(player)].Laps < laps; ++tick) {
    if (user) driver.Step(race.players[size_t(player)], scene.objects[size_t(race.players[size_t(player)].CarObj)]);
    Tick();
    if (race.players[size_t(player)].Laps > 0 && lastLap == 0) lastLap = tick;
    if (race.players[size_t(player)].Laps > 1 && race.players[size_t(player)].Laps != seen) {
      best = std::min(best, (tick - lastLap) * 0.025);
      lastLap = tick;
    }
    seen = race.players[size_t(player)].Laps;
  }
  return best;
}

TEST(PlayerPaceTest, TheQuickestComputerCarIsAboutAsFastAsAGoodPlayer) {
  const double player = LapAlone(0, 3, true);
  double quickest = 1e9, slowest = 0;
  for (int p = 1; p < 6; ++p) {
    const double t = LapAlone(p, 3, false);
    quickest = std::min(quickest, t), slowest = std::max(slowest, t);
  }
  std::printf("good player %.2f s, computer %.2f .. %.2f s\n", player, quickest, slowest);
  EXPECT_GE(player, 25);
  EXPECT_LE(player, 40);
  EXPECT_NEAR(quickest, player, 0.06 * player);
  // The field is spread in pace on purpose (about 0.6 s a lap from one car to the next), so that
  // no computer car catches the one ahead; still no car is a lap-long walkover.
  EXPECT_GT(slowest, quickest);
  EXPECT_LT(slowest, quickest * 1.10);
}

// Every car, driven with the accelerator held from the back of the grid down the start straight,
// reaches its top speed in force in 5 to 7 s: quick enough to feel, slow enough to see it build.
TEST(PlayerPaceTest, EveryCarReachesTopSpeedInFiveToSevenSeconds) {
  for (int player = 0; player < 6; ++player) {
    const Player& p = Alone(player, true, 2);  // player 2 starts last
    vehicles.keyAccelerate = true;
    int ticks = 0;
    while (ticks < 40 * 10 && p.Speed < p.CurMaxSpeed - p.CurDeceleration) Tick(), ++ticks;
    vehicles.keyAccelerate = false;
    std::printf("player %d: top speed %.2f in %.2f s\n", player, double(p.CurMaxSpeed), ticks * 0.025);
    EXPECT_GE(ticks, 5 * 40) << "player " << player;  // ticks of 25 ms
    EXPECT_LE(ticks, 7 * 40) << "player " << player;
  }
}

}  // namespace
}  // namespace torvane::test
