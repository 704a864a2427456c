// The platform's per-frame and loading work: the frame widened for the screen, picture files
// decoded, a loop turn of the timers.
#include <benchmark/benchmark.h>

#include <vector>
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Timer.h"

namespace torvane {
namespace {

// The frame of the given size as the renderer leaves it, and the screen texture it goes to.
void BM_WidenFrame(benchmark::State& state) {
  const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1)), stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> frame(size_t(stride) * size_t(h));
  for (size_t i = 0; i < frame.size(); i++) frame[i] = uint8_t(i * 31);
  std::vector<uint8_t> texture(size_t(w) * size_t(h) * 4);
  for (auto _ : state) {
    backend::WidenFrame(frame.data(), w, h, stride, texture.data(), w * 4);
    benchmark::DoNotOptimize(texture.data());
  }
  state.counters["Mpixel/s"] = benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate,
                                                  benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WidenFrame)->Args({600, 312})->Args({1200, 900})->Unit(benchmark::kMicrosecond);

void BM_DecodeSkyPicture(benchmark::State& state) {
  SetBaseFolder(TORVANE_DATA_DIR);
  std::vector<uint8_t> bytes;
  if (ReadWholeFile("data\\images\\sky.bmp", bytes) != FileStatus::Read) {
    state.SkipWithError("no generated data (build the gamedata target)");
    return;
  }
  std::vector<uint32_t> colours;
  int32_t w = 0, h = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(bytes, colours, w, h));
  state.counters["pixels"] = double(w) * h;
}
BENCHMARK(BM_DecodeSkyPicture)->Unit(benchmark::kMillisecond);

// Five clocks as the race has them, serviced at every millisecond.
void BM_ServiceTimers(benchmark::State& state) {
  static PrecisionTimer clocks[5];
  const int32_t periods[5] = {25, 50, 40, 100, 1000};
  int64_t ticks = 0;
  for (int i = 0; i < 5; i++) {
    clocks[i].interval = periods[i];
    clocks[i].tick = [&ticks] { ticks++; };
    clocks[i].enabled = true;
    RegisterTimer(clocks[i]);
  }
  double now = 0;
  for (auto _ : state) {
    now += 1;
    ServiceTimers(now);
    benchmark::DoNotOptimize(NextTimerDue(now));
  }
  for (PrecisionTimer& c : clocks) UnregisterTimer(c);
  state.counters["ticks"] = double(ticks);
}
BENCHMARK(BM_ServiceTimers);

}  // namespace
}  // namespace torvane
