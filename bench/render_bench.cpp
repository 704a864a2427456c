// The renderer's frame at the game's resolutions and filters, the ground pass alone on one thread
// and on the pool, and the plain reference cast beside it. The run ends with the ratios: optimised
// cast against the reference, and the pool's efficiency against one thread.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include "platform/System.h"
#include "race/RealTrack.h"
#include "render/RenderInternal.h"
#include "render/RenderReference.h"
#include "render/RenderScene.h"

namespace torvane {
namespace {

bool realTrack = false;

// The generated track when the data tree holds it (camera behind the first car), otherwise a
// 2048 x 2048 ground, an 820-wide sky and a few thousand triangles ahead of the camera.
void LoadWorld() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  realTrack = test::LoadRealTrack(TORVANE_DATA_DIR);
  if (realTrack) {
    LoadPicArray2D("data\\images\\sky.bmp", render.skyHeader, render.skyPicture);
    const Obj& car = scene.objects[size_t(race.players[0].CarObj)];
    testscene::PlaceCamera(car.X, car.Y + 7, car.Z - 14, car.Yaw, -0.1f);
    for (int tick = 0; tick < 60; ++tick) ChaseView(race.players[0].CarObj, 0);
    return;
  }
  scene.objects.clear();
  scene.textures.clear();
  testscene::MakeBackground(2048, 820, 300);
  testscene::AddScene(60, 6, 1024, 900);  // 60 sheets of 72 triangles
  testscene::PlaceCamera(1024, 2.5f, 900, 0.1f, -0.12f);
}

void UseFrame(int32_t w, int32_t h, int16_t filter, int16_t workers) {
  LoadWorld();
  render.TxtFilter = filter;
  if (render.frameWidth != w || render.frameHeight != h || render.casterLimit != workers) {
    render.casterLimit = workers;
    ApplyResolution(w, h);
  }
}

int16_t PoolWorkers() { return int16_t(std::min(2 * int(std::thread::hardware_concurrency()) + 1, 32)); }

void Frame(benchmark::State& state, int16_t workers) {
  UseFrame(int32_t(state.range(0)), int32_t(state.range(1)), int16_t(state.range(2)), workers);
  for (auto _ : state) RenderFrame(-1, 0, 0);
  state.counters["workers"] = renderWork.castersAllowed;
  state.counters["real_track"] = realTrack;
}

void BM_RenderFrame(benchmark::State& state) { Frame(state, PoolWorkers()); }
// 2 x 2 + 1: the workers of a 2-core machine (run under `taskset -c 0,1` to give it 2 cores).
void BM_RenderFrameFiveWorkers(benchmark::State& state) { Frame(state, 5); }

// The ground and sky pass alone: the whole frame as one band on this thread, on the pool, and
// the reference version on this thread.
void BM_CastOneThread(benchmark::State& state) {
  UseFrame(int32_t(state.range(0)), int32_t(state.range(1)), int16_t(state.range(2)), 1);
  RenderFrame(-1, 0, 0);  // row tables
  for (auto _ : state) CastBand(render.TxtFilter, Band{0, render.frameWidth - 1});
}

void CastOnPool(benchmark::State& state, int16_t workers) {
  UseFrame(int32_t(state.range(0)), int32_t(state.range(1)), int16_t(state.range(2)), workers);
  std::vector<Obj> kept;
  kept.swap(scene.objects);  // the background alone
  for (auto _ : state) RenderFrame(-1, 0, 0);
  kept.swap(scene.objects);
  state.counters["workers"] = renderWork.castersAllowed;
}
void BM_CastPool(benchmark::State& state) { CastOnPool(state, PoolWorkers()); }
void BM_CastPoolFiveWorkers(benchmark::State& state) { CastOnPool(state, 5); }

// One thread's time and the parallel time, per iteration, and the efficiency over the processors
// that ran in parallel; `work` is how many times the one-thread work the parallel run did.
void ReportPair(benchmark::State& state, int32_t processors, std::chrono::steady_clock::duration one,
                std::chrono::steady_clock::duration parallel, double work = 1) {
  double oneMs = std::chrono::duration<double, std::milli>(one).count() / double(state.iterations());
  double parallelMs = std::chrono::duration<double, std::milli>(parallel).count() / double(state.iterations());
  state.counters["casters"] = processors;
  state.counters["one_ms"] = oneMs;
  state.counters["parallel_ms"] = parallelMs;
  state.counters["efficiency_pct"] = 100 * work * oneMs / parallelMs / processors;
}

// The pool against one thread, both in every iteration: the host's other load changes from one
// second to the next, and two runs measured apart would compare two different machines.
void PairedEfficiency(benchmark::State& state, int16_t workers) {
  UseFrame(1200, 900, int16_t(state.range(0)), workers);
  std::vector<Obj> kept;
  kept.swap(scene.objects);
  RenderFrame(-1, 0, 0);
  using Clock = std::chrono::steady_clock;
  Clock::duration one{}, pool{};
  for (auto _ : state) {
    auto start = Clock::now();
    CastBand(render.TxtFilter, Band{0, render.frameWidth - 1});
    auto middle = Clock::now();
    RenderFrame(-1, 0, 0);
    auto end = Clock::now();
    one += middle - start;
    pool += end - middle;
  }
  kept.swap(scene.objects);
  ReportPair(state, std::min(renderWork.castersAllowed, UsableProcessors()), one, pool);
}
void BM_PoolEfficiency(benchmark::State& state) { PairedEfficiency(state, PoolWorkers()); }
void BM_PoolEfficiencyFiveWorkers(benchmark::State& state) { PairedEfficiency(state, 5); }

// What the machine itself allows: the same arithmetic (eight independent chains, no memory) on
// one thread and then on every usable processor at once. Shared cores, turbo limits and other
// guests show here as a slowdown that no pool can win back.
uint64_t Arithmetic() {
  uint64_t x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 20'000'000; ++i)
    for (uint64_t& v : x) v = v * 6364136223846793005ull + 1442695040888963407ull;
  return x[0] ^ x[7];
}
void BM_MachineCeiling(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = UsableProcessors();
  Clock::duration one{}, all{};
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(Arithmetic());
    auto middle = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) threads.emplace_back([] { benchmark::DoNotOptimize(Arithmetic()); });
    for (auto& t : threads) t.join();
    one += middle - start;
    all += Clock::now() - middle;
  }
  ReportPair(state, n, one, all, n);
}

// The processor time of the renderer's threads so far: the frame's thread and the pool's helpers.
double ThreadCpuMs(pthread_t thread) {
  clockid_t clock;
  timespec t{};
  if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double RendererCpuMs() {
  double ms = ThreadCpuMs(pthread_self());
  for (auto& helper : renderWork.pool.threads) ms += ThreadCpuMs(helper.native_handle());
  return ms;
}

// Another program's work on every processor this one may use, at the same priority.
struct BusyLoad {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  explicit BusyLoad(int n) {
    for (int t = 0; t < n; ++t)
      threads.emplace_back([this] {
        uint64_t x = 1;
        while (!stop.load(std::memory_order_relaxed))
          for (int i = 0; i < 1000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
        benchmark::DoNotOptimize(x);
      });
  }
  ~BusyLoad() {
    stop = true;
    for (auto& t : threads) t.join();
  }
};

// The whole frame with casters that spin until the rows are ready (as they used to) and with
// casters that spin briefly and then sleep, in turns within every iteration, quiet or beside a
// busy load: the wall time of the frame and the processor time its threads took.
void SpinAgainstSleep(benchmark::State& state, bool loaded) {
  UseFrame(1200, 900, int16_t(state.range(0)), 5);
  RenderFrame(-1, 0, 0);  // the helpers and the row tables
  std::optional<BusyLoad> load;
  if (loaded) load.emplace(UsableProcessors());
  using Clock = std::chrono::steady_clock;
  Clock::duration wall[2]{};
  double cpu[2]{};
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      int mode = (turn + int(state.iterations() & 1)) % 2;  // 0 spins, 1 sleeps; first in turns
      renderWork.rowsSpin = mode == 0 ? std::chrono::hours(1) : shortWaitSpin;
      double cpuStart = RendererCpuMs();
      auto start = Clock::now();
      RenderFrame(-1, 0, 0);
      wall[mode] += Clock::now() - start;
      cpu[mode] += RendererCpuMs() - cpuStart;
    }
  }
  renderWork.rowsSpin = shortWaitSpin;
  const double n = double(state.iterations());
  double spinMs = std::chrono::duration<double, std::milli>(wall[0]).count() / n;
  double sleepMs = std::chrono::duration<double, std::milli>(wall[1]).count() / n;
  state.counters["spin_ms"] = spinMs;
  state.counters["sleep_ms"] = sleepMs;
  state.counters["sleep_over_spin"] = sleepMs / spinMs;
  state.counters["spin_cpu_ms"] = cpu[0] / n;
  state.counters["sleep_cpu_ms"] = cpu[1] / n;
  state.counters["cpu_sleep_over_spin"] = cpu[1] / cpu[0];
}
void BM_RowWaitQuiet(benchmark::State& state) { SpinAgainstSleep(state, false); }
void BM_RowWaitLoaded(benchmark::State& state) { SpinAgainstSleep(state, true); }

void BM_CastReference(benchmark::State& state) {
  UseFrame(int32_t(state.range(0)), int32_t(state.range(1)), int16_t(state.range(2)), 1);
  RenderFrame(-1, 0, 0);
  for (auto _ : state) reference::CastFrame(render.TxtFilter);
}

void FrameSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{600, 312}, {1024, 768}, {1200, 900}})
    for (int filter = 0; filter <= 2; ++filter) b->Args({w, h, filter});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
void LargeFrame(benchmark::internal::Benchmark* b) {
  for (int filter = 0; filter <= 2; ++filter) b->Args({1200, 900, filter});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_RenderFrame)->Name("RenderFrame")->Apply(FrameSizes);
BENCHMARK(BM_RenderFrameFiveWorkers)->Name("RenderFrameFiveWorkers")->Apply(FrameSizes);
BENCHMARK(BM_CastOneThread)->Name("CastOneThread")->Apply(LargeFrame);
BENCHMARK(BM_CastPool)->Name("CastPool")->Apply(LargeFrame);
BENCHMARK(BM_CastPoolFiveWorkers)->Name("CastPoolFiveWorkers")->Apply(LargeFrame);
BENCHMARK(BM_CastReference)->Name("CastReference")->Apply(LargeFrame);
BENCHMARK(BM_PoolEfficiency)->Name("PoolEfficiency")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolEfficiencyFiveWorkers)->Name("PoolEfficiencyFiveWorkers")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowWaitQuiet)->Name("RowWaitQuiet")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowWaitLoaded)->Name("RowWaitLoaded")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MachineCeiling)->Name("MachineCeiling")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// What releasing and waiting for five workers costs by itself: a frame of 40 x 20 pixels.
BENCHMARK(BM_CastPoolFiveWorkers)->Name("PoolOverhead")->Args({40, 20, 0})->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints the runs as usual and keeps their times for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One time per benchmark: the single run, or the median of repeated runs.
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      std::string name = run.run_name.str();
      times_[name] = run.GetAdjustedRealTime();
      auto w = run.counters.find("workers");
      if (w != run.counters.end()) workers_[name] = double(w->second);
      if (run.counters.count("efficiency_pct")) paired_[name] = run.counters;
    }
  }

  void PrintRatios() const {
    for (int filter = 0; filter <= 2; ++filter) {
      std::string args = "/1200/900/" + std::to_string(filter) + "/real_time";
      double one = Time("CastOneThread" + args), ref = Time("CastReference" + args);
      if (one > 0 && ref > 0) std::printf("filter %d: optimised cast %.2fx faster than the reference (1 thread)\n", filter, ref / one);
      for (const char* pool : {"CastPoolFiveWorkers", "CastPool"}) {
        std::string name = pool + args;
        double t = Time(name), n = Workers(name);
        if (one > 0 && t > 0 && n > 0) {
          double used = std::min(n, double(UsableProcessors()));
          std::printf("filter %d: %s %d workers: %.2fx one thread, efficiency %.0f %% over %d cores (separate runs)\n",
                      filter, pool, int(n), one / t, 100 * one / t / used, int(used));
        }
      }
    }
    for (const auto& [name, c] : paired_)
      std::printf("%s: one thread %.2f ms, %d threads %.3f ms, efficiency %.0f %% (same iterations)\n", name.c_str(),
                  double(c.at("one_ms")), int(double(c.at("casters"))), double(c.at("parallel_ms")),
                  double(c.at("efficiency_pct")));
  }

 private:
  std::map<std::string, double> times_, workers_;
  std::map<std::string, benchmark::UserCounters> paired_;
  double Time(const std::string& name) const { auto it = times_.find(name); return it == times_.end() ? 0 : it->second; }
  double Workers(const std::string& name) const {
    auto it = workers_.find(name);
    return it == workers_.end() ? 0 : it->second;
  }
};

}  // namespace
}  // namespace torvane

// The one main of the benchmark program: it also prints the speed-up ratios of the render runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  torvane::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
