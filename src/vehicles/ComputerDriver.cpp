// The computer drivers (and the autopilot of the user's car): aim at the next checkpoint, brake
// when the bend ahead or the remaining turn is too sharp for the speed, otherwise accelerate.
#include <algorithm>
#include <cmath>
#include <vector>
#include "race/modOggetti.h"
#include "core/Maths.h"
#include "scene/modPrimitive.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

// The heading that points from (x1, z1) to (x2, z2), d being their distance (> 0).
double HeadingToward(double x1, double z1, double x2, double z2, double d) {
  return -double(DirectionAngle(float((x2 - x1) / d), float((z2 - z1) / d)));
}

// What the traffic around a car allows it: the driver's own throttle, no more throttle, or a
// lift of the brake where it would otherwise accelerate.
enum class Traffic { Free, Hold, Brake };

// Where a car aims: the checkpoint centre, or a point beside it to pass a car in the way.
struct Aim {
  double X = 0, Z = 0;
  Traffic Throttle = Traffic::Free;
};

// Accelerates as the driver wants, unless the car ahead is too close for it.
void Accelerate(Player& p, Traffic traffic) {
  if (traffic == Traffic::Hold) return;
  if (traffic == Traffic::Brake) {
    if (p.Speed > 0) p.Speed = std::max(0.0f, p.Speed - p.CurBrake);  // never into reverse
    return;
  }
  if (p.Speed < p.CurMaxSpeed) p.Speed += p.CurAcceleration;
}

void Throttle(int16_t player, double a1, double a2, double d1, Traffic traffic) {
  Player& p = race.players[player];
  const double reach = d1 * p.CornerFactor;
  if (p.Speed < 0.6) {
    if (traffic != Traffic::Free) return Accelerate(p, traffic);
    if (p.Speed < p.CurMaxSpeed) {
      p.Speed += p.CurAcceleration;
      if (p.Speed < 0.4 && p.CurAcceleration >= 0.01) LayTyreMarks(player, 0.7f);
    }
    return;
  }
  const double v = p.Speed;
  const bool bendTooSharp = 3.0 * std::fabs(a2) * v * v * v > reach;
  const bool pointsAway = 70.0 * std::fabs(a1) * v > reach;
  if (bendTooSharp || pointsAway) {
    // A brake stronger than the speed stops the car; it does not fling it backwards.
    p.Speed = std::max(0.0f, p.Speed - p.CurBrake);
    if (p.Speed > 2.2) LayTyreMarks(player, 0.9f);
  } else {
    Accelerate(p, traffic);
  }
}

// Turns toward the checkpoint, never past it in one tick; turning costs a friction step.
void SteerToward(int16_t player, double a1) {
  Player& p = race.players[player];
  if (a1 == 0) return;
  if (std::fabs(p.Speed) < p.CurDeceleration) {
    p.Speed = 0;
    return;
  }
  Obj& o = scene.objects[p.CarObj];
  const double t = Sign(a1) * SteeringResponse(p.Speed) * p.CurWRS;
  o.Yaw = float(o.Yaw + (std::fabs(a1) > std::fabs(t) ? t : a1));
  p.Speed = float(p.Speed - Sign(p.Speed) * p.CurDeceleration);
}

// Another car seen from a car's own frame.
struct Neighbour {
  double Ahead = 0, Left = 0;  // how far in front and to the left of the car's centre
  double Closing = 0;          // how fast the gap shrinks
  // Two cars that each have the other ahead of them (nose to nose in a tight turn) would wait for
  // each other for ever: the one further round the lap goes first.
  bool GivesWay = false;
  bool Oncoming = false;  // heading the other way: waiting for it would not keep them apart
};

constexpr double lookRadius = 60;      // cars farther away are ignored
constexpr double carLength = 5;        // centre to centre of two cars nose to tail
constexpr double holdGap = 6;          // nose to tail: no throttle closer than this and the stopping distance
constexpr double brakeMargin = 3;      // nor closer than this beyond the stopping distance while closing
constexpr double brakeGap = 1.5;       // brake this close whatever the speeds
constexpr double sameLine = 5;         // lateral offset within which a car ahead is in the way
constexpr double passingLane = 6.5;    // lateral offset within which a car is worth passing
constexpr double squareInFront = 2.5;  // a car this close to the line can be passed either side
constexpr double sideClearance = 8.5;  // a side is taken only with no other car this close on it
constexpr double passingOffset = 0.4;  // of the checkpoint radius, beside its centre
constexpr double creepSpeed = 0.6;     // below it a car pulls out past a car in its way
constexpr double passedBy = 10;        // a passed car this far behind no longer keeps the passer aside

// Whether car p is further round the lap than car q, by their next checkpoints and how far they
// still are from them.
bool FurtherRound(const Player& p, const Obj& po, const Player& q, const Obj& qo) {
  const int16_t n = race.checkpointCount;
  if (p.NextCheckpoint == (q.NextCheckpoint + 1) % n) return true;
  if (q.NextCheckpoint == (p.NextCheckpoint + 1) % n) return false;
  const Sfere& c = race.checkpoints[p.NextCheckpoint];
  return PlaneDistance(po.X, po.Z, c.X, c.Z) < PlaneDistance(qo.X, qo.Z, c.X, c.Z);
}

// Where (x, z) lies seen from a car: how far ahead of it and how far to its left.
struct InFrame {
  double Ahead = 0, Left = 0;
};

InFrame SeenFrom(const Obj& car, double x, double z) {
  const double dx = x - car.X, dz = z - car.Z, fx = -std::sin(car.Yaw), fz = std::cos(car.Yaw);
  return {dx * fx + dz * fz, dx * -fz + dz * fx};
}

// The point `ahead` along a car's heading and `left` to its left of (x, z).
Aim Beside(const Obj& car, double x, double z, double ahead, double left) {
  return {x - std::sin(car.Yaw) * ahead - std::cos(car.Yaw) * left,
          z + std::cos(car.Yaw) * ahead - std::sin(car.Yaw) * left};
}

bool OnTheLine(const InFrame& seen) { return seen.Ahead > 0 && std::fabs(seen.Left) < sameLine; }

std::vector<Neighbour> NeighboursOf(int16_t player) {
  std::vector<Neighbour> out;
  const Player& p = race.players[player];
  const Obj& o = scene.objects[p.CarObj];
  for (int16_t j = 0; j < race.playerCount && size_t(j) < race.players.size(); ++j) {
    const Player& q = race.players[j];
    const Obj* other = CarOf(q);
    if (j == player || !other) continue;
    const double dx = other->X - o.X, dz = other->Z - o.Z;
    if (!(dx * dx + dz * dz < lookRadius * lookRadius)) continue;
    const InFrame seen = SeenFrom(o, other->X, other->Z);
    const bool mutual = OnTheLine(SeenFrom(*other, o.X, o.Z)) && OnTheLine(seen);
    const double along = std::cos(other->Yaw - o.Yaw);
    out.push_back({seen.Ahead, seen.Left, p.Speed - q.Speed * along,
                   mutual && FurtherRound(p, o, q, *other), along < 0});
  }
  return out;
}

// Keeps the gap to a car ahead on the same line that is not drawing away: no throttle within
// twice the stopping distance (plus a margin), a touch of the brake within the stopping distance
// itself, or closer than a car's length and a half whatever the speeds.
Traffic KeepDistance(const Player& p, const std::vector<Neighbour>& around) {
  Traffic t = Traffic::Free;
  for (const Neighbour& n : around) {
    if (n.Ahead <= 0 || std::fabs(n.Left) >= sameLine || n.GivesWay || n.Oncoming) continue;
    const double closing = std::max(0.0, n.Closing), gap = n.Ahead - carLength;
    const double stopping = closing * closing / (2 * p.CurBrake);
    if (gap < brakeGap || (n.Closing > 0 && gap < stopping + brakeMargin)) return Traffic::Brake;
    if (n.Closing > -0.2 && gap < holdGap + 2 * stopping) t = Traffic::Hold;
  }
  return t;
}

// Whether no car but the one being passed stands within reach on the given side (+1 left,
// -1 right).
bool SideFree(const std::vector<Neighbour>& around, const Neighbour* blocker, double side) {
  for (const Neighbour& n : around) {
    const double across = n.Left * side;
    if (&n != blocker && n.Ahead > -passedBy && n.Ahead < 30 && across > 0 && across < sideClearance) return false;
  }
  return true;
}

// The car worth passing: the nearest one ahead or alongside, near the car's line, that it is
// catching or is already close to.
const Neighbour* InTheWay(const std::vector<Neighbour>& around) {
  const Neighbour* best = nullptr;
  for (const Neighbour& n : around) {
    const bool close = n.Ahead - carLength < holdGap;
    if (n.Ahead <= -passedBy || n.Ahead >= 30 || std::fabs(n.Left) >= passingLane || !(n.Closing > 0 || close)) continue;
    if (!best || std::fabs(n.Ahead) < std::fabs(best->Ahead)) best = &n;
  }
  return best;
}

// Aims beside the checkpoint, on the side away from the car in the way, or holds back behind it
// when neither side is free.
Aim AimPast(const Player& p, const Sfere& next, const std::vector<Neighbour>& around) {
  Aim aim{next.X, next.Z, KeepDistance(p, around)};
  const Neighbour* blocker = InTheWay(around);
  if (!blocker) return aim;
  // The side the car in the way is not on; either, when it is square in front.
  double side = blocker->Left > 0 ? -1 : 1;
  if (!SideFree(around, blocker, side) && std::fabs(blocker->Left) < squareInFront) side = -side;
  if (!SideFree(around, blocker, side)) {
    if (aim.Throttle == Traffic::Free) aim.Throttle = Traffic::Hold;
    return aim;
  }
  const Obj& o = scene.objects[p.CarObj];
  // Held at walking pace close behind a car that is not moving off, a car could never turn out
  // past it: it creeps on toward a point beside that car instead.
  if (p.Speed < creepSpeed) {
    Aim creep = Beside(o, o.X, o.Z, blocker->Ahead, blocker->Left + side * (sameLine + 1));
    creep.Throttle = Traffic::Free;
    return creep;
  }
  const Aim past = Beside(o, next.X, next.Z, 0, side * passingOffset * next.R);
  aim.X = past.X, aim.Z = past.Z;
  return aim;
}

void Drive(int16_t player) {
  const Player& p = race.players[player];
  const int16_t c = p.NextCheckpoint;
  // With no checkpoint to aim at (a track without any) the car holds its heading at full throttle.
  if (race.checkpointCount <= 0 || c < 0 || c >= race.checkpointCount ||
      size_t(race.checkpointCount) > race.checkpoints.size())
    return Throttle(player, 0, 0, 0, Traffic::Free);
  const Obj& o = scene.objects[p.CarObj];
  const Sfere& next = race.checkpoints[c];
  const std::vector<Neighbour> around = NeighboursOf(player);
  const Aim aim = around.empty() ? Aim{next.X, next.Z} : AimPast(p, next, around);
  const double d1 = PlaneDistance(o.X, o.Z, aim.X, aim.Z);
  if (!(d1 > 0)) return;
  const Sfere& after = race.checkpoints[(c + 1) % race.checkpointCount];
  const double d2 = PlaneDistance(next.X, next.Z, after.X, after.Z);
  const double a1 = NormaliseAngle(float(HeadingToward(o.X, o.Z, aim.X, aim.Z, d1) - o.Yaw));
  // Two checkpoints at one place give the following leg no direction: take it as straight on.
  const double a2 = d2 > 0 ? NormaliseAngle(float(HeadingToward(next.X, next.Z, after.X, after.Z, d2) - o.Yaw)) : 0.0;
  Throttle(player, a1, a2, d1, aim.Throttle);
  SteerToward(player, a1);
}

}  // namespace

void ComputerDriverStep() {
  for (int16_t i = 0; i < race.playerCount && size_t(i) < race.players.size(); ++i) {
    const Player& p = race.players[i];
    if (p.Control == 0 || !CarOf(p)) continue;
    Drive(i);
    AdvanceAndFriction(i);
  }
}

}  // namespace torvane
