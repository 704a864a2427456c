// The refill of one engine buffer, as the window procedure does it for every played buffer: the
// engine alone, and with the effects a crash in a slide on the grass plays over it.
#include <benchmark/benchmark.h>
#include "shell/Form1.h"
#include "sound/Effects.h"
#include "sound/waveOut_Module.h"

namespace {

using namespace torvane;

void UseTestEngine(float pitch) {
  Reset(sound);
  sound.engineSample.resize(4096);
  for (size_t k = 0; k < sound.engineSample.size(); ++k) sound.engineSample[k] = int16_t(int(k * 37 % 256) - 128);
  sound.enginePitch = pitch;
  sound.engineAmplitude = 125;
  sound.samplePos = 0;
}

void FillBuffers(benchmark::State& state) {
  int16_t buffer = 0;
  for (auto _ : state) {
    FillEngineBuffer(buffer);
    benchmark::DoNotOptimize(sound.waveBuffers[size_t(buffer)].data());
    buffer = int16_t((buffer + 1) & 3);
  }
  state.SetItemsProcessed(state.iterations() * framesPerBuffer);
}

void BM_FillEngineBuffer(benchmark::State& state) {
  UseTestEngine(float(state.range(0)) / 100.0f);
  FillBuffers(state);
}
BENCHMARK(BM_FillEngineBuffer)->Arg(20)->Arg(100)->Arg(250);

// Both loops at full level and an impact that never ends (a sound as long as the run).
void BM_FillWithEffects(benchmark::State& state) {
  UseTestEngine(1.0f);
  for (size_t e = 0; e < effectCount; ++e) sound.effectSounds[e].assign(8192, int16_t(100 + e));
  sound.effectSounds[size_t(Effect::Crash)].assign(size_t(1) << 30, 1000);
  RaceCues cues;
  cues.Speed = 3;
  cues.TyreMarks = cues.OnGrass = true;
  cues.ImpactDamage = 2;
  HearRace(cues);
  FillBuffers(state);
  sound.effectSounds = {};
}
BENCHMARK(BM_FillWithEffects);

}  // namespace
