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

// Each step starts from the scene as it was made, its objects put back in place and its cars'
// speed and damage restored, so that every count is timed on the same kind of scene.
void CollisionStepByCount(benchmark::State& state) {
  test::CollisionLattice(int(state.range(0)), 5);
  std::vector<Place> places;
  for (const Obj& o : scene.objects) places.push_back({o.X, o.Y, o.Z, o.Yaw, o.Pitch});
  const std::vector<Player> players = race.players;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t k = 0; k < places.size(); ++k) {
      Obj& o = scene.objects[k];
      o.X = places[k].X, o.Y = places[k].Y, o.Z = places[k].Z, o.Yaw = places[k].Yaw, o.Pitch = places[k].Pitch;
    }
    std::copy(players.begin(), players.end(), race.players.begin());
    state.ResumeTiming();
    CollisionStep();
  }
  state.counters["objects"] = double(scene.ObjCount);
  state.counters["ns_per_object"] =
      benchmark::Counter(double(scene.ObjCount), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(CollisionStepByCount)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
