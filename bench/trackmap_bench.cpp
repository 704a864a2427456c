// The track map's cost: a whole race frame at 1200x900 of the game as it runs (its HUD, six cars
// on the generated track) with the map and without it, and the map's drawing alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "render/Mod3D.h"
#include "race/modOggetti.h"
#include "shell/Form1.h"
#include "shell/MenuScreen.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/TrackMap.h"
#include "shell/Windows.h"

namespace torvane {
namespace {

// The game started on the headless backend, at 1200x900, ten seconds into a race.
bool RaceAt1200x900() {
  static const bool started = [] {
    ResetGame();
    SetBaseFolder(TORVANE_DATA_DIR);
    headless::SetProcessorCount(2);
    if (!ProgramStart()) return false;
    headless::AdvanceTime(1000);
    platform.widgets.at(size_t(options.txtRes)).Caption = "1200x900";
    cVidOptOK_Click();
    headless::Click(menu.cSTART);
    headless::AdvanceTime(10000);
    race.GameT.enabled = shell.RenderT.enabled = false;  // the frames below are the benchmark's own
    return render.frameWidth == 1200 && trackMap.Drawn;
  }();
  return started;
}

using Clock = std::chrono::steady_clock;
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Frames without and with the map in turn in every iteration, so that the host's changing load
// falls on both alike; the counters give both per frame, and the map's share of the frame from
// the difference and from its drawing timed alone.
void BM_RaceFrameAndMap(benchmark::State& state) {
  if (!RaceAt1200x900()) return state.SkipWithError("the game did not start");
  Clock::duration without{}, with{}, alone{};
  for (auto _ : state) {
    trackMap.Drawn = false;
    auto t0 = Clock::now();
    RenderFrame(-1, 0, 0);
    auto t1 = Clock::now();
    trackMap.Drawn = true;
    RenderFrame(-1, 0, 0);
    auto t2 = Clock::now();
    DrawTrackMap();
    auto t3 = Clock::now();
    without += t1 - t0, with += t2 - t1, alone += t3 - t2;
  }
  const double n = double(state.iterations());
  state.counters["frame_us"] = Us(without) / n;
  state.counters["frame_with_map_us"] = Us(with) / n;
  state.counters["map_alone_us"] = Us(alone) / n;
  state.counters["map_share_%"] = 100 * Us(alone) / Us(without);
  state.counters["difference_%"] = 100 * (Us(with) - Us(without)) / Us(without);
}

BENCHMARK(BM_RaceFrameAndMap)->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(3)->UseRealTime();

}  // namespace
}  // namespace torvane
