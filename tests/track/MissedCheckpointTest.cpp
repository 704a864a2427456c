// The usual ways of taking a corner wrong still count the lap: straight over the inside grass of
// the chicane and wide through the gravel of every corner, as a newcomer drives them.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "TrackData.h"

namespace torvane::test {
namespace {

struct Point {
  double X, Z;
};

Point At(int k) {
  const Sfere& c = race.checkpoints[size_t((k + race.checkpointCount) % race.checkpointCount)];
  return {c.X, c.Z};
}

// Outward of the turn at checkpoint k (to the right in a left turn), or none on a straight and
// where a straight meets a corner (the legs of a corner's checkpoints turn by 0.39 radians or
// more, a straight's last one by half that).
Point Outward(int k) {
  const Point a = At(k - 1), b = At(k), c = At(k + 1);
  const double ux = b.X - a.X, uz = b.Z - a.Z, vx = c.X - b.X, vz = c.Z - b.Z;
  const double turn = ux * vz - uz * vx, n = std::hypot(ux + vx, uz + vz);
  if (std::fabs(turn) < std::sin(0.3) * std::hypot(ux, uz) * std::hypot(vx, vz)) return {0, 0};
  const double fx = (ux + vx) / n, fz = (uz + vz) / n, side = turn > 0 ? 1 : -1;
  return {side * fz, -side * fx};
}

// Moves the user's car along the path a unit at a time, with the race's own progress step, and
// gives the checkpoints it has passed.
int16_t DriveAlong(const std::vector<Point>& path) {
  Player& p = race.players[0];
  Obj& car = scene.objects[size_t(p.CarObj)];
  p.Control = 0, p.Speed = 0;
  race.lapCount = 100;
  for (size_t i = 0; i < path.size(); ++i) {
    const Point& a = path[i];
    const Point& b = path[(i + 1) % path.size()];
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Z - a.Z)));
    for (int s = 0; s < steps; ++s) {
      car.X = float(a.X + (b.X - a.X) * s / steps), car.Z = float(a.Z + (b.Z - a.Z) * s / steps);
      RaceStep();
    }
  }
  car.X = float(path.front().X), car.Z = float(path.front().Z);
  RaceStep();
  return p.CheckpointsPassed;
}

bool Turns(int k) {
  const Point o = Outward(k);
  return o.X != 0 || o.Z != 0;
}

// The chicane's checkpoints stand closer together than any other corner's.
bool InTheChicane(int k) { return Turns(k) && std::hypot(At(k).X - At(k - 1).X, At(k).Z - At(k - 1).Z) < 13; }

// Each corner but the chicane: the run of checkpoints where the track turns, [first, first + count).
struct Corner {
  int First = 0, Count = 0;
};

std::vector<Corner> Corners() {
  std::vector<Corner> out;
  int k = 0;
  while (k < race.checkpointCount && Turns(k)) ++k;  // start on a straight
  for (int n = 0; n < race.checkpointCount; ++n) {
    const int i = (k + n) % race.checkpointCount;
    if (!Turns(i) || InTheChicane(i)) continue;
    if (out.empty() || (out.back().First + out.back().Count) % race.checkpointCount != i) out.push_back({i, 0});
    ++out.back().Count;
  }
  return out;
}

// The point `by` units out of (positive) or into (negative) the turn at checkpoint k.
Point Aside(int k, double by) {
  const Point c = At(k), o = Outward(k);
  return {c.X + by * o.X, c.Z + by * o.Z};
}

class MissedCheckpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTrack();
    ParkAllBut(0);
  }
  // The checkpoint centres, with `line` giving another point for some of them.
  static std::vector<Point> Path(const std::function<bool(int, Point&)>& line) {
    std::vector<Point> path;
    for (int k = 0; k < race.checkpointCount; ++k) {
      Point p = At(k);
      line(k, p);
      path.push_back(p);
    }
    return path;
  }
};

// A car that comes in too fast runs wide from the apex on: from the middle of every corner it
// passes 20 units out, in the gravel beyond the checkpoint's own circle (the chicane's arcs are
// too short to run wide in: a car that misses it straight-lines it, below).
TEST_F(MissedCheckpointTest, AWideLineThroughTheGravelOfEveryCornerCountsTheLap) {
  int wide = 0;
  std::vector<bool> late(size_t(race.checkpointCount), false);
  for (const Corner& c : Corners())
    for (int i = 0; i < c.Count; ++i) late[size_t((c.First + i) % race.checkpointCount)] = 2 * (i + 1) > c.Count;
  const std::vector<Point> path = Path([&](int k, Point& p) {
    const Point w = Aside(k, 20);
    if (!late[size_t(k)] || GroundAt(w.X, w.Z) != Ground::Gravel) return false;
    p = w, ++wide;
    return true;
  });
  std::printf("%zu corners, %d checkpoints passed 20 units out in the gravel\n", Corners().size(), wide);
  EXPECT_GE(wide, 10);
  EXPECT_GE(DriveAlong(path), race.checkpointCount) << "the lap did not count";
  EXPECT_EQ(race.players[0].Laps, 1);
}

// A car that straight-lines the chicane passes 20 units inside its turns, over the grass.
TEST_F(MissedCheckpointTest, ACutOverTheInsideGrassOfTheChicaneCountsTheLap) {
  int cut = 0;
  const std::vector<Point> path = Path([&](int k, Point& p) {
    const bool chicane = InTheChicane(k);
    const Point inside = Aside(k, -20);
    if (!chicane || GroundAt(inside.X, inside.Z) != Ground::Grass) return false;
    p = inside, ++cut;
    return true;
  });
  std::printf("%d chicane checkpoints passed 20 units inside, on the grass\n", cut);
  EXPECT_GE(cut, 3);
  EXPECT_GE(DriveAlong(path), race.checkpointCount) << "the lap did not count";
  EXPECT_EQ(race.players[0].Laps, 1);
}

}  // namespace
}  // namespace torvane::test
