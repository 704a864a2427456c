// Start-up loading of the generated world: the ground smoothing, one car model, the whole map,
// the font.
#include <benchmark/benchmark.h>

#include "platform/Files.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/FieldReader.h"
#include "shell/Form1.h"

namespace torvane {
namespace {

// Shared by the two ground benchmarks, so that both load the same picture and their times can be
// subtracted.
const char* groundPath = "data\\maps\\map_01\\ground.bmp";

// Sets the base folder before the file is looked up, since the paths are relative to it. On false
// the run is already marked as failed, and the caller must return before it enters its timing
// loop.
bool UseGeneratedData(benchmark::State& state, const char* file) {
  SetBaseFolder(TORVANE_DATA_DIR);
  if (FileExists(file)) return true;
  state.SkipWithError("no generated data (build the gamedata target)");
  return false;
}

void BM_LoadMapTexture(benchmark::State& state) {
  if (!UseGeneratedData(state, groundPath)) return;
  for (auto _ : state) LoadMapTexture(groundPath);
  state.counters["pixels"] = double(scene.groundHeader.bmWidth) * scene.groundHeader.bmHeight;
}
BENCHMARK(BM_LoadMapTexture)->Unit(benchmark::kMillisecond);

// The bitmap loading alone, to tell the smoothing apart from it.
void BM_LoadGroundPicture(benchmark::State& state) {
  if (!UseGeneratedData(state, groundPath)) return;
  // Local targets, reused by each pass, so this run does not write to the ground globals itself.
  BITMAP header;
  PicArray2D picture;
  for (auto _ : state) LoadPicArray2D(groundPath, header, picture);
}
BENCHMARK(BM_LoadGroundPicture)->Unit(benchmark::kMillisecond);

void BM_LoadCarModel(benchmark::State& state) {
  const char* car = "data\\models\\cars\\car_0.3dm";
  if (!UseGeneratedData(state, car)) return;
  Faults faults;  // the generated model has none
  for (auto _ : state) {
    InitSceneStore();
    benchmark::DoNotOptimize(LoadObject(car, faults));
  }
  state.counters["points"] = 0;
  for (const Mesh& m : scene.objects[0].Meshes) state.counters["points"] += double(m.Points.size());
}
BENCHMARK(BM_LoadCarModel)->Unit(benchmark::kMicrosecond);

void BM_LoadMap(benchmark::State& state) {
  const char* map = "data\\maps\\map_01\\map.loader";
  if (!UseGeneratedData(state, map)) return;
  for (auto _ : state) {
    InitSceneStore();
    InitRaceTables();
    LoadMap(map);
  }
  state.counters["objects"] = double(scene.ObjCount);
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

// The bitmap font: one picture per character, and a look for each of the codes it does not have.
void BM_LoadFont(benchmark::State& state) {
  const char* font = "data\\fonts\\Font_01";
  if (!UseGeneratedData(state, "data\\fonts\\Font_01\\65.bmp")) return;
  for (auto _ : state) LoadFont(font, -1);
  state.counters["glyphs"] = 0;
  for (const Glyph& g : scene.glyphs) state.counters["glyphs"] += g.Present;
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMillisecond);

void BM_ReadNumbers(benchmark::State& state) {
  std::string text;
  // Each line holds two numbers: k = 100 gives "100.125,-3". The 10000 lines thus make the 20000
  // items reported below. The text is built before timing starts.
  for (int k = 0; k < 10000; ++k) text += std::to_string(k) + ".125,-" + std::to_string(k % 97) + "\r\n";
  for (auto _ : state) {
    FieldReader r;
    OpenFieldText(r, text);
    double sum = 0;
    while (MoreFields(r)) sum += ReadNumber(r);
    // Keeps the sum in use, so that the compiler cannot drop the reading as dead work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ReadNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane
