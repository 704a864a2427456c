// Small files written by the tests into a fresh folder that game paths resolve against.
#pragma once
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Headless.h"
#include "core/Core.h"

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

// Runs body in a child process that file permissions bind (root gives up its right to read
// any file) and returns what body returned; "(failed)" when the child could not run it.
inline std::string BoundByFilePermissions(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "(failed)";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    const uint32_t overrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;
    if (syscall(SYS_capget, &header, caps) != 0) _exit(2);
    caps[0].effective &= ~overrides, caps[0].permitted &= ~overrides, caps[0].inheritable &= ~overrides;
    if (syscall(SYS_capset, &header, caps) != 0) _exit(2);
    const std::string result = body();
    const bool written = write(fds[1], result.data(), result.size()) == ssize_t(result.size());
    _exit(written ? 0 : 3);
  }
  close(fds[1]);
  std::string result;
  char chunk[4096];
  for (ssize_t n; child > 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0;) result.append(chunk, size_t(n));
  close(fds[0]);
  int status = 0;
  const bool ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ran ? result : "(failed)";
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
  headless::recorded.messages.clear();
}

inline std::filesystem::path RealFile(const std::string& gamePath) {
  std::string p = gamePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return Root() / p;
}

// A file of the test folder that no one may read.
inline void ForbidReading(const std::string& gamePath) {
  std::filesystem::permissions(RealFile(gamePath), std::filesystem::perms::none);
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
  for (const auto& m : headless::recorded.messages) out.push_back(m.Title + "|" + m.Text);
  return out;
}

}  // namespace torvane::testfiles
