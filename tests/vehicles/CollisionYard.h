// A yard of colliding objects of any count, as dense whatever its size: cars with dented links,
// scenery of every size, some huge, some far off, some on top of each other, a free slot.
#pragma once
#include <cmath>
#include "vehicles/TestScene.h"

namespace torvane::test {

// A car of three spheres in a row, each denting one point of its 2 x 2 mesh.
inline void AddYardCar(float x, float z) {
  CarSetup setup;
  setup.X = x;
  setup.Z = z;
  setup.Yaw = Rnd() * 7;
  setup.Speed = Rnd() * 1.2f - 0.2f;
  setup.Mass = 0.5f + Rnd();
  const int16_t p = AddCar(setup, 1, 3);
  const int16_t obj = race.players[p].CarObj;
  EditObjMesh(obj, 0, 2, 2, 255, 0);
  for (int16_t i = 0; i < 2; ++i)
    for (int16_t j = 0; j < 2; ++j) EditObjMeshPt(obj, 0, i, j, float(i) - 0.5f, 0.5f, float(j) * 2 - 1, 0, 0);
  for (int16_t s = 0; s < 3; ++s) {
    EditObjSfere(obj, s, 0, 0.5f, float(s - 1) * 1.5f, 0.9f);
    AddSfereLink(obj, s, 0, int16_t(s % 2), int16_t(s / 2));
  }
  scene.objects[obj].BoundRadius = 3;
}

// Scenery of two spheres, the first as large as its bounding sphere, so that objects meet right up
// to the edge of the broad test.
inline void AddYardScenery(float x, float z, float radius) {
  const int16_t o = MakeObj(x, 0, z, Rnd() * 7, 0, 0, 2, 1, 0.2f + Rnd() * 8);
  EditObjSfere(o, 0, 0, 0, 0, radius);
  EditObjSfere(o, 1, radius * 0.3f, 0, 0, radius * 0.5f);
  scene.objects[o].BoundRadius = radius;
}

// count objects (at least 10) on a square sized so that each has about 80 square units.
inline void CollisionYard(int count, uint32_t seed) {
  EmptyWorld();
  SetRandomSeed(seed);
  const float side = std::sqrt(float(count) * 80);
  for (int n = 0; n < count; ++n) {
    const float x = Rnd() * side, z = Rnd() * side;
    if (n % 5 == 0)
      AddYardCar(x, z);
    else
      AddYardScenery(x, z, n % 23 == 0 ? 15 + Rnd() * 35 : 0.5f + Rnd() * 8);
  }
  scene.objects[3].X = 5000;  // far beyond the rest
  scene.objects[7].X = scene.objects[8].X;  // on top of each other
  scene.objects[7].Z = scene.objects[8].Z;
  scene.objects[9].BoundRadius = 1e6f;  // meets everything
  scene.objects[6].BoundRadius = -2;    // meets only what reaches over its place
  KillObj(1);
  race.carTemplate = CarOf(0);
}

// count objects on a jittered square lattice `spacing` units apart, as a track's scenery stands.
// At 10 most touch a neighbour and a few large ones reach over several; from 16 on all stand
// clear, so a step resolves nothing and only the broad test is left to do.
inline void CollisionLattice(int count, uint32_t seed, float spacing = 10) {
  EmptyWorld();
  SetRandomSeed(seed);
  const int side = int(std::ceil(std::sqrt(double(count))));
  const bool clear = spacing >= 16;
  for (int n = 0; n < count; ++n) {
    const float x = float(n % side) * spacing + Rnd() * 6, z = float(n / side) * spacing + Rnd() * 6;
    if (n % 5 == 0)
      AddYardCar(x, z);
    else
      AddYardScenery(x, z, n % 23 == 0 && !clear ? 12 + Rnd() * 10 : 0.5f + Rnd() * 4.5f);
  }
  race.carTemplate = CarOf(0);
}

}  // namespace torvane::test
