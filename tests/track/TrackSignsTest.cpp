// The signs round the circuit as the map places them: brake boards reading 150, 100 and 50 before
// every corner entered from a straight, in that order, off the tarmac and facing the cars; chevron
// boards round the sharp corners behind the gravel, pointing the way the corner turns. All of them
// light, so that a car knocks them over, and clear of the tyres and the trees.
#include <gtest/gtest.h>
#include <map>
#include "TrackData.h"

namespace torvane::test {
namespace {

struct Sign {
  size_t Object = 0;
  std::string Name;  // the picture's name: "board150", "chevron_left"
};

std::vector<Sign> Signs() {
  std::vector<Sign> out;
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    if (scene.objects[k].Free) continue;
    for (const Mesh& m : scene.objects[k].Meshes) {
      if (m.Color >= 0) continue;
      const std::string& path = scene.textures[size_t(m.TextureIndex)].Path;
      const size_t from = path.rfind('\\') + 1, to = path.rfind(".bmp");
      const std::string name = path.substr(from, to - from);
      if (name.rfind("board", 0) == 0 || name.rfind("chevron_", 0) == 0) out.push_back({k, name});
    }
  }
  return out;
}

// The lap as the line through the checkpoints: a point's place on it.
struct OnLine {
  int Leg = 0;          // from checkpoint Leg to the next
  double Left = 0;      // still to go to the leg's end
  double DX = 0, DZ = 0;  // the leg's direction
  double X = 0, Z = 0;  // the nearest point
};

OnLine Nearest(double x, double z) {
  OnLine best;
  double bestD = 1e18;
  const int n = race.checkpointCount;
  for (int i = 0; i < n; ++i) {
    const Sfere& a = race.checkpoints[size_t(i)];
    const Sfere& b = race.checkpoints[size_t((i + 1) % n)];
    const double len = GroundDistance(a, b), dx = (b.X - a.X) / len, dz = (b.Z - a.Z) / len;
    const double t = std::clamp((x - a.X) * dx + (z - a.Z) * dz, 0.0, len);
    const double px = a.X + dx * t, pz = a.Z + dz * t, d = std::hypot(x - px, z - pz);
    if (d < bestD) bestD = d, best = {i, len - t, dx, dz, px, pz};
  }
  return best;
}

double Turn(int i) {  // the bend of the line at checkpoint i, positive to the left
  const int n = race.checkpointCount;
  const Sfere& a = race.checkpoints[size_t((i + n - 1) % n)];
  const Sfere& b = race.checkpoints[size_t(i % n)];
  const Sfere& c = race.checkpoints[size_t((i + 1) % n)];
  return NormaliseAngle(float(HeadingAlong(c.X - b.X, c.Z - b.Z) - HeadingAlong(b.X - a.X, b.Z - a.Z)));
}

// Where a corner begins after a straight: the line bends at a checkpoint reached by a long leg.
bool CornerEntry(int i) {
  const int n = race.checkpointCount;
  const double leg = GroundDistance(race.checkpoints[size_t((i + n - 1) % n)], race.checkpoints[size_t(i % n)]);
  return leg >= 45 && std::fabs(Turn(i)) > 0.15;
}

// The first corner entry ahead of a place on the line, and how far ahead it is.
std::pair<int, double> NextEntry(const OnLine& p) {
  const int n = race.checkpointCount;
  double d = p.Left;
  for (int k = 1; k <= n; ++k) {
    const int i = (p.Leg + k) % n;
    if (CornerEntry(i)) return {i, d};
    d += GroundDistance(race.checkpoints[size_t(i)], race.checkpoints[size_t((i + 1) % n)]);
  }
  return {-1, d};
}

double WorldX(const Obj& o, const Sfere& s) { return o.X + s.X * std::cos(o.Yaw) - s.Z * std::sin(o.Yaw); }
double WorldZ(const Obj& o, const Sfere& s) { return o.Z + s.X * std::sin(o.Yaw) + s.Z * std::cos(o.Yaw); }

// The smallest gap between one of the sign's spheres and one of another object's, among the
// objects that pass the filter.
template <class F>
double Gap(const Sign& sign, const std::vector<Sign>& signs, F keep) {
  const Obj& o = scene.objects[sign.Object];
  double gap = 1e9;
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    const Obj& other = scene.objects[k];
    bool isSign = false;
    for (const Sign& s : signs) isSign |= s.Object == k;
    if (other.Free || isSign || !keep(other)) continue;
    for (const Sfere& a : o.Sferes)
      for (const Sfere& b : other.Sferes)
        gap = std::min(gap, std::hypot(WorldX(o, a) - WorldX(other, b), WorldZ(o, a) - WorldZ(other, b)) - a.R - b.R);
  }
  return gap;
}

// Grass under the sign and all round it: neither tarmac, kerb, gravel nor water.
bool OnGrass(const Obj& o, double r) {
  bool grass = GroundAt(o.X, o.Z) == Ground::Grass;
  for (int k = 0; k < 8; ++k) grass &= GroundAt(o.X + r * std::cos(k * 0.785), o.Z + r * std::sin(k * 0.785)) == Ground::Grass;
  return grass;
}

class TrackSignsTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTrack(); }
};

TEST_F(TrackSignsTest, BrakeBoardsCountDownToEveryCornerAfterAStraight) {
  // For each corner, its boards by the distance they stand before it.
  std::map<int, std::map<double, int>> corners;
  for (const Sign& sign : Signs()) {
    if (sign.Name.rfind("board", 0) != 0) continue;
    const Obj& o = scene.objects[sign.Object];
    const int reads = std::stoi(sign.Name.substr(5));
    const OnLine p = Nearest(o.X, o.Z);
    const auto [corner, ahead] = NextEntry(p);
    std::printf("board %3d at (%5.1f, %5.1f): %5.1f before the corner at checkpoint %d, %4.1f beside the line\n", reads,
                double(o.X), double(o.Z), ahead, corner, std::hypot(o.X - p.X, o.Z - p.Z));
    EXPECT_NEAR(ahead, reads, 5) << sign.Name << " at " << o.X << ", " << o.Z;
    EXPECT_TRUE(OnGrass(o, 1.2)) << sign.Name << " at " << o.X << ", " << o.Z << " stands where cars drive";
    // Facing the approaching car: its front (local -Z) looks back down the track.
    EXPECT_GT(-std::sin(o.Yaw) * p.DX + std::cos(o.Yaw) * p.DZ, 0.9) << sign.Name << " at " << o.X << ", " << o.Z;
    corners[corner][ahead] = reads;
  }
  EXPECT_EQ(corners.size(), 6u) << "turn 1, the chicane, the corner of radius 40, the hairpin, the loop, the last corner";
  for (const auto& [corner, boards] : corners) {
    std::string order;
    for (auto it = boards.rbegin(); it != boards.rend(); ++it) order += std::to_string(it->second) + " ";
    EXPECT_TRUE(order == "150 100 50 " || order == "100 50 " || order == "50 ") << "corner " << corner << ": " << order;
  }
  ASSERT_TRUE(corners.count(0)) << "turn 1 follows the start straight";
  EXPECT_EQ(corners[0].size(), 3u);
}

TEST_F(TrackSignsTest, ChevronsPointTheWayOfTheSharpCornersBehindTheGravel) {
  int chevrons = 0;
  for (const Sign& sign : Signs()) {
    if (sign.Name.rfind("chevron_", 0) != 0) continue;
    ++chevrons;
    const Obj& o = scene.objects[sign.Object];
    const OnLine p = Nearest(o.X, o.Z);
    // The line bends the way the chevrons point where the board stands.
    const double turn = Turn(p.Leg) + Turn(p.Leg + 1);
    EXPECT_EQ(turn > 0, sign.Name == "chevron_left") << sign.Name << " at " << o.X << ", " << o.Z;
    // Outside the bend, behind gravel: a car running wide crosses the gravel before it.
    const double ox = o.X - p.X, oz = o.Z - p.Z, out = std::hypot(ox, oz);
    EXPECT_LT((p.DX * oz - p.DZ * ox) * turn, 0) << sign.Name << " at " << o.X << ", " << o.Z << " stands inside the bend";
    int gravel = 0;
    for (double t = 0; t < out; t += 0.5) gravel += GroundAt(p.X + ox * t / out, p.Z + oz * t / out) == Ground::Gravel;
    EXPECT_GT(gravel * 0.5, 8) << sign.Name << " at " << o.X << ", " << o.Z;
    EXPECT_TRUE(OnGrass(o, 2)) << sign.Name << " at " << o.X << ", " << o.Z;
    // Its front faces the cars coming round: toward the track and back along it.
    const double fx = std::sin(o.Yaw), fz = -std::cos(o.Yaw);
    EXPECT_GT(-(fx * ox + fz * oz) / out, 0.2) << sign.Name << " at " << o.X << ", " << o.Z;
    EXPECT_LT(fx * p.DX + fz * p.DZ, -0.3) << sign.Name << " at " << o.X << ", " << o.Z;
  }
  EXPECT_GE(chevrons, 12);
}

TEST_F(TrackSignsTest, SignsAreLightAndClearOfTyresTreesAndEachOther) {
  const std::vector<Sign> signs = Signs();
  ASSERT_FALSE(signs.empty());
  for (const Sign& sign : signs) {
    const Obj& o = scene.objects[sign.Object];
    EXPECT_LT(o.Mass, 1) << sign.Name << ": a car that hits it knocks it over";
    EXPECT_GT(Gap(sign, signs, [](const Obj& other) { return other.Mass < 0.2f || other.Mass >= 50; }), 3)
        << sign.Name << " at " << o.X << ", " << o.Z << " stands by a tyre wall or a tree";
    EXPECT_GT(Gap(sign, signs, [](const Obj&) { return true; }), 0.3) << sign.Name << " at " << o.X << ", " << o.Z;
  }
  EXPECT_LT(scene.ObjCount, maxMapObjects);
}

}  // namespace
}  // namespace torvane::test
