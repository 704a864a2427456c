// The chase cameras never look out from inside the scenery: along whole laps of every car, the
// points the chase and reverse-chase views glide to lie outside every stand, building, gantry,
// tree and wall.
#include <gtest/gtest.h>
#include "TrackData.h"
#include "shell/Settings.h"

namespace torvane::test {

namespace {

struct Box {
  float X0 = 1e9f, Y0 = 1e9f, Z0 = 1e9f, X1 = -1e9f, Y1 = -1e9f, Z1 = -1e9f;
};

// The extent of each of an object's meshes in the object's own frame: a gantry's beam and legs
// apart, not the room under the beam.
std::vector<Box> LocalBoxes(const Obj& o) {
  std::vector<Box> boxes;
  for (const Mesh& m : o.Meshes) {
    Box b;
    for (const MeshPt& p : m.Points) {
      b.X0 = std::min(b.X0, p.X), b.Y0 = std::min(b.Y0, p.Y), b.Z0 = std::min(b.Z0, p.Z);
      b.X1 = std::max(b.X1, p.X), b.Y1 = std::max(b.Y1, p.Y), b.Z1 = std::max(b.Z1, p.Z);
    }
    boxes.push_back(b);
  }
  return boxes;
}

// Whether a world point lies inside one of an upright object's boxes, grown by a margin.
bool Inside(const Obj& o, const std::vector<Box>& boxes, double x, double y, double z, double margin) {
  const double dx = x - o.X, dz = z - o.Z, c = std::cos(double(o.Yaw)), s = std::sin(double(o.Yaw));
  const double lx = dx * c + dz * s, lz = -dx * s + dz * c, ly = y - o.Y;
  for (const Box& b : boxes)
    if (lx > b.X0 - margin && lx < b.X1 + margin && ly > b.Y0 - margin && ly < b.Y1 + margin &&
        lz > b.Z0 - margin && lz < b.Z1 + margin)
      return true;
  return false;
}

TEST(CameraClearanceTest, TheChaseCamerasStayOutOfTheScenery) {
  LoadTrack();
  for (int i = 0; i < race.playerCount; ++i) race.players[size_t(i)].Control = 1;
  race.lapCount = 100;
  std::vector<bool> isCar(scene.objects.size(), false);
  for (int i = 0; i < race.playerCount; ++i) isCar[size_t(race.players[size_t(i)].CarObj)] = true;
  std::vector<int16_t> scenery;
  std::vector<std::vector<Box>> boxes(scene.objects.size());
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    if (scene.objects[k].Free || isCar[k] || scene.objects[k].Sferes.empty()) continue;
    scenery.push_back(int16_t(k));
    boxes[k] = LocalBoxes(scene.objects[k]);
  }
  int inside = 0, samples = 0;
  for (int tick = 0; tick < 40 * 40; ++tick) {  // a lap and more of every car
    Tick();
    for (int i = 0; i < race.playerCount; ++i) {
      const Player& p = race.players[size_t(i)];
      const Obj& o = scene.objects[size_t(p.CarObj)];
      const double d = 14 + 2 * double(p.Speed);
      for (const double back : {0.0, 3.141592}) {
        const double h = double(o.Yaw) + back;
        const double x = o.X + d * std::sin(h), y = o.Y + 7, z = o.Z - d * std::cos(h);
        ++samples;
        for (int16_t k : scenery) {
          const Obj& s = scene.objects[size_t(k)];
          if (std::hypot(s.X - x, s.Z - z) > s.BoundRadius + 2 || !Inside(s, boxes[size_t(k)], x, y, z, 0.5)) continue;
          if (inside++ < 10)
            std::printf("car %d, %s camera at (%.0f, %.0f) inside object %d at (%.0f, %.0f)\n", i,
                        back ? "reverse" : "chase", x, z, k, double(s.X), double(s.Z));
          break;
        }
      }
    }
  }
  EXPECT_EQ(inside, 0) << "of " << samples << " camera places";
}

}  // namespace
}  // namespace torvane::test
