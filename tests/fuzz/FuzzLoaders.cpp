// libFuzzer entry: the first byte picks the loader, the rest is the file it reads. The map
// script finds a sound model, player file, target list and ground texture beside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/Headless.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Faults.h"

namespace {

using namespace torvane;

std::filesystem::path folder;

// Opening for output empties an existing file, so a short input leaves no tail of a longer one.
// The temporary stream closes at the end of the statement, so the bytes are on file before a
// loader opens it.
void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Bmp2x2() {
  std::string b = "BM";
  auto put = [&b](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // Pixels start at 54, after 14 + 40 bytes of headers; two rows of 8 bytes bring the file to 70.
  put(70, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2);
  put(0, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  // Two 24-bit pixels take 6 bytes, padded to a multiple of four. The explicit length keeps the
  // zero bytes, at which a plain C string would end.
  for (int row = 0; row < 2; ++row) b += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process id keeps fuzzers running side by side from overwriting each other's files.
  folder = std::filesystem::temp_directory_path() / ("torvane-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "font");
  SetBaseFolder(folder.string());
  Write("car.3dm",
        "3DM - VER 1.0.0\r\nMakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjSfere,0,0,0,0,1\r\nAddSfereLink,0,0,1,1\r\n"
        "EditObjMesh,0,2,2,255\r\nEditObjMeshPt,0,1,1,1,1,1,0,0\r\n");
  Write("player.txt", "0.05,2.5,0.8,0.04,0.08,0.01,1\r\n");
  Write("targets.txt", "1,0,2,3\r\n4,0,5,6\r\n");
  Write("ground.bmp", Bmp2x2());
  scene.glyphs.assign(size_t(lastGlyph) + 1, Glyph{});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no loader to pick, and size - 1 would wrap round to a huge
  // length.
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // One process runs many inputs, so this set-up is repeated before each of them.
  InitSceneStore();
  InitRaceTables();
  headless::recorded.messages.clear();
  Faults faults;
  // The remainder makes every byte value a valid choice: 7 picks the target list, 9 the font.
  // Inputs go under names of their own, so the supporting files written at start-up stay intact
  // for later map scripts.
  switch (data[0] % 5) {
    case 0:
      Write("in.3dm", text), LoadObject("in.3dm", faults);
      break;
    case 1:
      Write("in.loader", text), faults = LoadMap("in.loader");
      break;
    case 2:
      Write("in.txt", text), LoadTargets(race.checkpoints, "in.txt", faults);
      break;
    case 3:
      Write("in.txt", text), MakePlayer("in.txt", 0, faults);
      break;
    default:
      Write("font/65.bmp", text), faults = LoadFont("font", -1);
      break;
  }
  ShowFaults(faults);
  return 0;
}
