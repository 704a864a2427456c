/*
 * Runs the asset generator from the command line: main takes an output folder, calls the writers
 * in turn and reports a standard exception with exit code 1. Text and bitmaps are built as bytes
 * in memory, then pass through WriteBytes to a file under outputRoot. main must set outputRoot
 * before the first writer runs, because OutPath reads it on each call.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include "AssetGen.h"

namespace assetgen {

Image MakeImage(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  Image img;
  img.Width = width;
  img.Height = height;
  img.Rgb.resize(size_t(width) * height * 3);
  for (size_t i = 0; i < img.Rgb.size(); i += 3) {
    img.Rgb[i] = r;
    img.Rgb[i + 1] = g;
    img.Rgb[i + 2] = b;
  }
  return img;
}

std::string OutPath(const std::string& relative) {
  // An absolute path here would replace outputRoot instead of being joined to it.
  std::filesystem::path p = std::filesystem::path(outputRoot) / relative;
  std::filesystem::create_directories(p.parent_path());
  return p.string();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(OutPath(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A file that could not be opened is caught here too, since its stream is already in a failed
  // state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

static void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Low half first, which with Put16 gives the little-endian order BMP needs.
static void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

void WriteBmp(const std::string& path, const Image& img) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  uint32_t stride = (uint32_t(img.Width) * 3 + 3) & ~3u;
  uint32_t dataSize = stride * uint32_t(img.Height);
  std::vector<uint8_t> b;
  b.reserve(54 + dataSize);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + dataSize);
  Put32(b, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(img.Width));
  Put32(b, uint32_t(img.Height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, dataSize);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int row = img.Height - 1; row >= 0; --row) {  // bottom-up
    for (int x = 0; x < img.Width; ++x) {
      const uint8_t* p = &img.Rgb[(size_t(row) * img.Width + x) * 3];
      b.push_back(p[2]);
      b.push_back(p[1]);
      b.push_back(p[0]);
    }
    for (uint32_t pad = uint32_t(img.Width) * 3; pad < stride; ++pad) b.push_back(0);
  }
  WriteBytes(path, b);
}

}  // namespace assetgen

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assetgen OUTPUT_FOLDER\n");
    return 2;
  }
  assetgen::outputRoot = argv[1];
  try {
    assetgen::WriteArt();
    assetgen::WriteSounds();
    assetgen::WriteRaceSounds();
    assetgen::WriteMusic();
    assetgen::WriteModels();
    assetgen::WriteTrack();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
