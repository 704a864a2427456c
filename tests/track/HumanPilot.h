// A newcomer at the wheel: a pilot that sees only what the race screen shows (where the arrow
// points against the car's own heading, and the speed), decides every 100 ms, reacts late and
// so holds every key for at least 100 ms, and drives the user's car with the game's own keys.
#pragma once
#include <cmath>
#include <deque>
#include "track/TrackData.h"

namespace torvane::test {

struct Seen {
  double Arrow = 0;  // the arrow's heading against the car's, radians, positive to the left
  double Speed = 0;
  // The nearest car in front, in the middle of the picture: the gap to it and how fast it shrinks.
  double Gap = 1e9, Closing = 0;
};

// The car the pilot sees straight ahead through the windscreen, if any.
inline void LookAhead(const Player& p, const Obj& o, Seen& s) {
  const double fx = -std::sin(o.Yaw), fz = std::cos(o.Yaw);
  for (int i = 0; i < race.playerCount; ++i) {
    const Player& q = race.players[size_t(i)];
    const Obj& other = scene.objects[size_t(q.CarObj)];
    if (&other == &o) continue;
    const double dx = other.X - o.X, dz = other.Z - o.Z;
    const double ahead = dx * fx + dz * fz, across = std::fabs(dx * fz - dz * fx);
    if (ahead <= 0 || ahead > 40 || across > 3.5 || ahead - 5 >= s.Gap) continue;
    s.Gap = ahead - 5;
    s.Closing = p.Speed - q.Speed * std::cos(other.Yaw - o.Yaw);
  }
}

inline Seen Look(const Player& p) {
  const Obj& o = scene.objects[size_t(p.CarObj)];
  const Sfere& c = race.checkpoints[size_t(p.NextCheckpoint)];
  const double toward = HeadingAlong(c.X - o.X, c.Z - o.Z);
  Seen s{NormaliseAngle(float(toward - o.Yaw)), p.Speed};
  LookAhead(p, o, s);
  return s;
}

// Steers toward the arrow; lifts when it points well off the nose and brakes when it points far
// off at speed, the way a player reads a turn coming; and brakes for a car close in front that
// it is catching, lifting while one is near.
inline void Decide(const Seen& s) {
  vehicles.keyLeft = s.Arrow > 0.06;
  vehicles.keyRight = s.Arrow < -0.06;
  const double off = std::fabs(s.Arrow);
  const bool carClose = s.Closing > 0 && s.Gap < 4 + 12 * s.Closing + 4 * s.Closing * s.Closing;
  vehicles.keyBrake = (off > 0.6 && s.Speed > 2.2) || (carClose && s.Speed > 0.6);
  vehicles.keyAccelerate = !vehicles.keyBrake && !(off > 0.3 && s.Speed > 3.2) && !(s.Closing > -0.1 && s.Gap < 8);
}

// What the pilot has seen, played back after its reaction time; one call per game tick.
struct HumanPilot {
  int ReactionMs = 200;
  std::deque<Seen> seen;
  int tick = 0;

  void BeforeTick(const Player& p) {
    seen.push_back(Look(p));
    if (int(seen.size()) > ReactionMs / 25 + 1) seen.pop_front();
    if (tick++ % 4 == 0) Decide(seen.front());
  }
  static void LetGo() {
    vehicles.keyLeft = vehicles.keyRight = vehicles.keyBrake = vehicles.keyAccelerate = false;
  }
};

}  // namespace torvane::test
