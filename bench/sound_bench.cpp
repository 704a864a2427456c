// The refill of one engine buffer, as the window procedure does it for every played buffer.
#include <benchmark/benchmark.h>
#include "shell/Form1.h"
#include "sound/waveOut_Module.h"

namespace {

void BM_FillEngineBuffer(benchmark::State& state) {
  using namespace torvane;
  sound.engineSample.resize(4096);
  for (size_t k = 0; k < sound.engineSample.size(); ++k) sound.engineSample[k] = int16_t(int(k * 37 % 256) - 128);
  sound.enginePitch = float(state.range(0)) / 100.0f;
  sound.engineAmplitude = 125;
  sound.samplePos = 0;
  int16_t buffer = 0;
  for (auto _ : state) {
    FillEngineBuffer(buffer);
    benchmark::DoNotOptimize(sound.waveBuffers[size_t(buffer)].data());
    buffer = int16_t((buffer + 1) & 3);
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_FillEngineBuffer)->Arg(20)->Arg(100)->Arg(250);

}  // namespace
