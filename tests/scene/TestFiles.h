// Small files written by the tests into a fresh folder that game paths resolve against.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Headless.h"
#include "shell/Common.h"

namespace torvane::testfiles {

// The number of the game error the body raises, 0 when it raises none.
inline int32_t ErrorNumberOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const GameError& e) {
    return e.Number;
  }
  return 0;
}

// The folder of this test process, removed when the process ends.
struct TestFolder {
  std::filesystem::path Path;
  ~TestFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
};

inline std::filesystem::path& Root() {
  static TestFolder folder;
  return folder.Path;
}

// A fresh folder per test process; relative game paths resolve against it.
inline void UseFreshFolder() {
  auto base =
      std::filesystem::temp_directory_path() / ("torvane-scene-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  if (!Root().empty()) std::filesystem::remove_all(Root());
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  Root() = base;
  SetBaseFolder(base.string());
  headless::messages.clear();
}

inline std::filesystem::path RealFile(const std::string& gamePath) {
  std::string p = gamePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return Root() / p;
}

inline void WriteFile(const std::string& gamePath, const std::string& bytes) {
  auto real = RealFile(gamePath);
  std::filesystem::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << bytes;
}

// A 24-bit bottom-up BMP; colours (red + 256 green + 65536 blue) are given top row first.
inline std::string BmpBytes(int32_t width, int32_t height, const std::vector<uint32_t>& topDown) {
  int32_t stride = (width * 3 + 3) / 4 * 4;
  int32_t imageSize = stride * height;
  std::string b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
  };
  b += "BM";
  put(uint32_t(54 + imageSize), 4), put(0, 4), put(54, 4);
  put(40, 4), put(uint32_t(width), 4), put(uint32_t(height), 4), put(1, 2), put(24, 2);
  put(0, 4), put(uint32_t(imageSize), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int32_t row = height - 1; row >= 0; --row) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = topDown[size_t(row) * size_t(width) + size_t(x)];
      b.push_back(char((c >> 16) & 0xFF)), b.push_back(char((c >> 8) & 0xFF)), b.push_back(char(c & 0xFF));
    }
    for (int32_t pad = width * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

inline void WriteBmp(const std::string& gamePath, int32_t width, int32_t height, const std::vector<uint32_t>& topDown) {
  WriteFile(gamePath, BmpBytes(width, height, topDown));
}

inline void WritePlainBmp(const std::string& gamePath, int32_t width = 2, int32_t height = 2,
                          uint32_t colour = 0xFFFFFF) {
  WriteBmp(gamePath, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
}

// The messages shown so far, as "title|text".
inline std::vector<std::string> Shown() {
  std::vector<std::string> out;
  for (const auto& m : headless::messages) out.push_back(m.Title + "|" + m.Text);
  return out;
}

}  // namespace torvane::testfiles
