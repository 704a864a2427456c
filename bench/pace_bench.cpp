// The race's pace on a slow or busy machine: the real game loop on the headless backend, 40 s of
// race with the throttle held, with every frame made slow on purpose (the argument, ms), or with
// the real renderer's own time on one core shared with a busy loop. Reported: ticks run against
// ticks due, the game clock's drift, the frames shown, the time to 150 km/h, and the levels of
// the automatic quality over time (printed).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include "shell/Apply.h"
#include "shell/GameStart.h"
#include "shell/PaceRun.h"
#include "render/Mod3D.h"
#include "shell/Settings.h"

namespace torvane {
namespace {

void Report(benchmark::State& state, const char* what, const test::PaceReport& r) {
  state.counters["ticks_run"] = double(r.ticksRun);
  state.counters["ticks_due"] = double(r.TicksDue());
  state.counters["drift_ms"] = r.DriftMs();
  state.counters["frames"] = double(r.frames);
  state.counters["fps"] = r.FramesPerSecond();
  state.counters["to150_ms"] = r.to150Ms;
  state.counters["final_level"] = autoQuality.level;
  std::printf("%s: levels", what);
  for (const auto& [at, level] : r.levels) std::printf(" %.1fs:%d", at / 1000, level);
  std::printf("\n");
}

bool Start(bool autoOn) {
  ResetGame();
  if (!test::StartGame()) return false;
  settings.autoQuality = autoOn;
  return true;
}

// Every frame takes range(0) ms; range(1) is "Qualità automatica" on (1) or off (0).
void BM_PaceSlowFrames(benchmark::State& state) {
  for (auto _ : state) {
    if (!Start(state.range(1) != 0)) return state.SkipWithError("the game did not start");
    test::PaceLoad load;
    const double ms = double(state.range(0));
    load.frameCost = [ms] { return ms; };
    const test::PaceReport r = test::RunPace(load, 40000);
    Report(state, ("slow frames " + std::to_string(state.range(0)) + " ms").c_str(), r);
  }
}
BENCHMARK(BM_PaceSlowFrames)
    ->ArgsProduct({{10, 60, 150, 400}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The frame's cost follows what the governor changes: 120 ms at the chosen 600x312 with the
// anisotropic filter, less with each cheaper filter and in proportion to the pixels.
void BM_PaceCostByLevel(benchmark::State& state) {
  for (auto _ : state) {
    if (!Start(true)) return state.SkipWithError("the game did not start");
    test::PaceLoad load;
    load.frameCost = [] {
      const double filter[] = {0.55, 0.75, 1.0};
      return 120.0 * filter[std::clamp<int>(render.TxtFilter, 0, 2)] * render.frameWidth * render.frameHeight / (600.0 * 312);
    };
    const test::PaceReport r = test::RunPace(load, 40000);
    Report(state, "cost by level", r);
  }
}
BENCHMARK(BM_PaceCostByLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real renderer at 1200x900 and 30 fps on one core beside busy loops pinned to it (range(1)
// of them): the machine's time is what the ticks and frames really took. range(0): "Qualità
// automatica" on or off.
void BM_PaceBusyCore(benchmark::State& state) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  sched_setaffinity(0, sizeof one, &one);
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int64_t k = 0; k < state.range(1); ++k)
    busy.emplace_back([&] {
      sched_setaffinity(0, sizeof one, &one);
      while (!stop) {
      }
    });
  for (auto _ : state) {
    if (!Start(state.range(0) != 0)) break;
    settings.resolutionWidth = 1200, settings.resolutionHeight = 900;
    settings.frameRate = 30;
    ApplyVideoSettings();
    test::PaceLoad load;
    load.realTime = true;
    const test::PaceReport r = test::RunPace(load, 20000);
    Report(state, state.range(0) ? "busy core, automatic" : "busy core, manual", r);
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  sched_setaffinity(0, sizeof before, &before);
}
BENCHMARK(BM_PaceBusyCore)->ArgsProduct({{0, 1}, {1, 3}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane
