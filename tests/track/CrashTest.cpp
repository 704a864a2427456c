// What a crash costs on the generated circuit: each kind of obstacle hit at full speed with the
// game's own collision step, and where a car that misses a corner ends up.
#include <gtest/gtest.h>
#include "TrackData.h"
#include "shell/Keyboard.h"
#include "shell/ShownFaults.h"

namespace torvane::test {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Kind {
  float Mass;
  int16_t Meshes, Spheres;
};

// A scenery model as the map places it, told apart from the others by its mass and its make-up.
Kind KindOf(const char* model) {
  const int16_t k = LoadObject(std::string("data\\models\\scenery\\") + model + ".3dm", ShowAfter());
  const Obj& o = scene.objects[size_t(k)];
  const Kind kind{o.Mass, o.MeshCount, o.SfereCount};
  scene.objects[size_t(k)].X += 1e5f;
  return kind;
}

bool Is(const Obj& o, const Kind& k) {
  return !o.Free && o.Mass == k.Mass && o.MeshCount == k.Meshes && o.SfereCount == k.Spheres;
}

bool IsCar(size_t k) {
  for (int i = 0; i < race.playerCount; ++i)
    if (size_t(race.players[size_t(i)].CarObj) == k) return true;
  return false;
}

// Keeps the objects of one kind where they are and moves every other object far away.
void KeepOnly(const Kind& kind) {
  for (size_t k = 0; k < scene.objects.size(); ++k)
    if (!IsCar(k) && !Is(scene.objects[k], kind)) scene.objects[k].X += 1e5f;
}

std::vector<size_t> All(const Kind& kind) {
  std::vector<size_t> out;
  for (size_t k = 0; k < scene.objects.size(); ++k)
    if (Is(scene.objects[k], kind)) out.push_back(k);
  return out;
}

// Sets a car rolling at its top speed from (x, z) along heading yaw.
void Launch(int player, double x, double z, double yaw) {
  Player& p = race.players[size_t(player)];
  Obj& o = scene.objects[size_t(p.CarObj)];
  o.X = float(x), o.Z = float(z), o.Yaw = float(yaw), o.Pitch = 0;
  p.Speed = p.CurMaxSpeed;
}

// Collisions and rolling only: the cars keep their speed but for friction and what a hit takes.
void Roll(int ticks) {
  for (int t = 0; t < ticks; ++t) {
    CollisionStep();
    for (int i = 0; i < race.playerCount; ++i) AdvanceAndFriction(int16_t(i));
  }
}

double TopSpeedLeft(int player) {
  const Player& p = race.players[size_t(player)];
  return double(p.CurMaxSpeed) / double(p.MaxSpeed);
}

struct Crash {
  const char* What;
  double Left;  // share of the top speed the car keeps
};

// Player 0 runs straight into the object from 20 units away, aimed at a point `along` units
// along the object's own z axis (a wall's length) from the middle of its spheres, square to that axis.
double HitSquarely(const Kind& kind, double along) {
  LoadTrack();
  const std::vector<size_t> found = All(kind);
  EXPECT_FALSE(found.empty());
  if (found.empty()) return 0;
  const Obj o = scene.objects[found[found.size() / 3]];
  KeepOnly(kind);
  ParkAllBut(0);
  const double c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  double lx = 0, lz = along;  // the aim point in the object's frame: its spheres' middle, moved along
  for (const Sfere& k : o.Sferes) lx += k.X / double(o.SfereCount), lz += k.Z / double(o.SfereCount);
  const double ax = o.X + lx * c - lz * s, az = o.Z + lx * s + lz * c;
  // Come from the side that faces the asphalt: the track side of a wall.
  double best = -1;
  for (double side : {1.0, -1.0}) {
    const double x = ax + side * 20 * c, z = az + side * 20 * s;
    if (Drivable(GroundAt(x, z)) || best < 0) best = side, Launch(0, x, z, HeadingAlong(ax - x, az - z));
    if (Drivable(GroundAt(x, z))) break;
  }
  Roll(40 * 2);
  return TopSpeedLeft(0);
}

// Player 1 rolls straight on at top speed; player 0 comes alongside from `apart` units to its
// left, converging by `angle`, or from behind, and touches it.
double CarCrash(double apart, double angle, double behind) {
  LoadTrack();
  for (size_t k = 0; k < scene.objects.size(); ++k)
    if (!IsCar(k)) scene.objects[k].X += 1e5f;
  for (int i = 2; i < race.playerCount; ++i) scene.objects[size_t(race.players[size_t(i)].CarObj)].X += 1e5f;
  Launch(1, 300, 300, 0);
  Launch(0, 300 - apart, 300 - behind, angle);
  if (behind > 0) race.players[1].Speed = 0;
  Roll(40 * 2);
  return std::min(TopSpeedLeft(0), TopSpeedLeft(1));
}

std::vector<Crash> Crashes() {
  LoadTrack();
  const Kind tyres = KindOf("tyres"), tree = KindOf("pine"), barrier = KindOf("barrier_red");
  const Kind building = KindOf("pits");
  std::vector<Crash> out;
  out.push_back({"tyre wall, a stack's middle", HitSquarely(tyres, 0)});
  out.push_back({"tyre wall, a stack's end", HitSquarely(tyres, 1.5)});
  out.push_back({"tyre wall, between two stacks", HitSquarely(tyres, 3)});
  out.push_back({"tree", HitSquarely(tree, 0)});
  out.push_back({"pit wall", HitSquarely(barrier, 0)});
  out.push_back({"pit building", HitSquarely(building, 0)});
  out.push_back({"car, side rub", CarCrash(-2.8, 0.035, 0)});
  out.push_back({"car, rear hit", CarCrash(0, 0.1, 6)});
  return out;
}

TEST(CrashTest, AFullSpeedCrashHurtsButLeavesARace) {
  const std::vector<Crash> crashes = Crashes();
  for (const Crash& c : crashes) std::printf("%-30s keeps %3.0f %% of its top speed\n", c.What, 100 * c.Left);
  for (int tyres : {0, 1, 2}) EXPECT_GE(crashes[size_t(tyres)].Left, 0.55) << crashes[size_t(tyres)].What;
  EXPECT_GE(crashes[6].Left, 0.90);
  for (int hard : {3, 4, 5}) EXPECT_LT(crashes[size_t(hard)].Left, crashes[0].Left) << crashes[size_t(hard)].What;
}

// However wrecked, a car still pulls away under its own power, slowly, toward the service box.
TEST(CrashTest, AWreckStillMoves) {
  LoadTrack();
  ParkAllBut(0);
  Player& p = race.players[0];
  p.Damage = 50;
  RecomputeWorkingValues(p);
  Obj& o = scene.objects[size_t(p.CarObj)];
  const double x = o.X, z = o.Z;
  vehicles.keyAccelerate = true;
  for (int t = 0; t < 40 * 5; ++t) UserDrivingStep();
  vehicles.keyAccelerate = false;
  EXPECT_GT(std::hypot(o.X - x, o.Z - z), 5);
}

// The checkpoints where the line bends: a car that misses the bend there goes straight on.
std::vector<std::pair<int, double>> Bends() {
  std::vector<std::pair<int, double>> out;
  const int n = race.checkpointCount;
  for (int i = 0; i < n; ++i) {
    const Sfere& a = race.checkpoints[size_t((i + n - 1) % n)];
    const Sfere& b = race.checkpoints[size_t(i)];
    const Sfere& c = race.checkpoints[size_t((i + 1) % n)];
    const double in = HeadingAlong(b.X - a.X, b.Z - a.Z), turn = NormaliseAngle(float(HeadingAlong(c.X - b.X, c.Z - b.Z) - in));
    if (std::fabs(turn) > 0.15) out.push_back({i, in});
  }
  return out;
}

// Every car that misses a bend at full speed and goes straight on crosses gravel or meets the
// tyres before it reaches anything hard, if it ever does.
TEST(CrashTest, RunningOffTheTrackMeetsGravelOrTyresFirst) {
  LoadTrack();
  const Kind tyres = KindOf("tyres");
  const std::vector<std::pair<int, double>> bends = Bends();
  ASSERT_GT(bends.size(), 5u);
  int hardFirst = 0;
  for (auto [cp, heading] : bends) {
    LoadTrack();
    ParkAllBut(0);
    const Sfere& c = race.checkpoints[size_t(cp)];
    Launch(0, c.X, c.Z, heading);
    Player& p = race.players[0];
    const Obj& car = scene.objects[size_t(p.CarObj)];
    bool soft = false;
    for (int t = 0; t < 40 * 10 && std::fabs(p.Speed) > 0.05; ++t) {
      soft |= GroundAt(car.X, car.Z) == Ground::Gravel;
      const float damage = p.Damage;
      std::vector<float> pitch(scene.objects.size());
      for (size_t k = 0; k < scene.objects.size(); ++k) pitch[k] = scene.objects[k].Pitch;
      RaceStep();
      Roll(1);
      if (p.Damage == damage) continue;
      for (size_t k = 0; k < scene.objects.size(); ++k) {
        if (scene.objects[k].Pitch == pitch[k] || IsCar(k)) continue;
        soft |= Is(scene.objects[k], tyres);
        if (!soft && scene.objects[k].Mass > 1) {
          ++hardFirst;
          std::printf("checkpoint %d: straight on at (%.0f, %.0f), hits an object of mass %.0f first at (%.0f, %.0f)\n",
                      cp, double(c.X), double(c.Z), double(scene.objects[k].Mass), double(car.X), double(car.Z));
        }
      }
    }
  }
  EXPECT_EQ(hardFirst, 0) << "of " << bends.size() << " bends";
}

}  // namespace
}  // namespace torvane::test
