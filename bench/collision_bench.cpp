// The collision step alone against the object count, on scenery as dense whatever its size: the
// time per object should stay about the same from 10 to 10,000 objects. The worst cases at the
// map script's limits are timed beside them: every object on one spot, and the spheres at their
// limit on every object.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>
#include "race/modOggetti.h"
#include "vehicles/CollisionYard.h"

namespace torvane {
namespace {

struct Place {
  float X, Y, Z, Yaw, Pitch;
};

std::vector<Place> PlacesNow() {
  std::vector<Place> places;
  for (const Obj& o : scene.objects) places.push_back({o.X, o.Y, o.Z, o.Yaw, o.Pitch});
  return places;
}

void PutBack(const std::vector<Place>& places, const std::vector<Player>& players) {
  for (size_t k = 0; k < places.size(); ++k) {
    Obj& o = scene.objects[k];
    o.X = places[k].X, o.Y = places[k].Y, o.Z = places[k].Z, o.Yaw = places[k].Yaw, o.Pitch = places[k].Pitch;
  }
  std::copy(players.begin(), players.end(), race.players.begin());
}

// How many objects one step moves: in a packed scene pushes pass on down the table, so a larger
// scene has more to resolve per object, whatever the broad test costs.
double MovedByOneStep(const std::vector<Place>& places) {
  SetRandomSeed(5);  // the twists of a contact are drawn: the same draws for every count
  CollisionStep();
  double moved = 0;
  for (size_t k = 0; k < places.size(); ++k)
    moved += scene.objects[k].X != places[k].X || scene.objects[k].Z != places[k].Z;
  return moved;
}

// Each step starts from the scene as it was made, its objects put back in place and its cars'
// speed and damage restored, so that every count is timed on the same kind of scene. The second
// argument is the lattice's spacing: 10 packed, 16 all clear.
void CollisionStepByCount(benchmark::State& state) {
  test::CollisionLattice(int(state.range(0)), 5, float(state.range(1)));
  const std::vector<Place> places = PlacesNow();
  const std::vector<Player> players = race.players;
  for (auto _ : state) {
    state.PauseTiming();
    PutBack(places, players);
    state.ResumeTiming();
    CollisionStep();
  }
  PutBack(places, players);
  state.counters["moved"] = MovedByOneStep(places);
  state.counters["objects"] = double(scene.ObjCount);
  state.counters["ns_per_object"] =
      benchmark::Counter(double(scene.ObjCount), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(CollisionStepByCount)
    ->ArgsProduct({{10, 100, 1000, 10000}, {10, 16}})
    ->Unit(benchmark::kMicrosecond);

// Every object of the map on one spot, with the most spheres a model may have, none of which
// touch: each pair is tested sphere by sphere and none is resolved.
void CollisionStepWorstCase(benchmark::State& state) {
  test::EmptyWorld();
  const int16_t spheres = int16_t(state.range(1));
  for (int n = 0; n < state.range(0); ++n) {
    const int16_t o = MakeObj(0, 0, 0, 0, 0, 0, spheres, 1, 1);
    for (int16_t s = 0; s < spheres; ++s) EditObjSfere(o, s, float(n * spheres + s) * 3, 0, 0, 1);
    scene.objects[o].BoundRadius = 1e6f;
  }
  for (auto _ : state) CollisionStep();
  state.counters["objects"] = double(scene.ObjCount);
}
BENCHMARK(CollisionStepWorstCase)->Args({maxMapObjects, 1})->Args({100, maxModelSferes})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane
