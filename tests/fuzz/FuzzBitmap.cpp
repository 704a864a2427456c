// libFuzzer entry for the bitmap loader: the input is the file it reads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/Headless.h"
#include "scene/ModBitmap.h"
#include "shell/Faults.h"

namespace {
std::filesystem::path file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto folder = std::filesystem::temp_directory_path() / ("torvane-fuzz-bmp-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  torvane::SetBaseFolder(folder.string());
  file = folder / "input.bmp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  torvane::headless::recorded.messages.clear();
  torvane::BITMAP header;
  torvane::PicArray2D pic;
  torvane::ShowFaults(torvane::LoadPicArray2D("input.bmp", header, pic));
  // Whatever was read, the picture and its record must agree, or readers index beyond it.
  if (pic.Bits && size_t(header.bmWidthBytes) * size_t(header.bmHeight) != pic.Bits->size()) __builtin_trap();
  std::vector<uint32_t> colours;
  int32_t w = 0, h = 0;
  if (torvane::LoadPictureFile("input.bmp", colours, w, h) && colours.size() != size_t(w) * size_t(h)) __builtin_trap();
  return 0;
}
