// The file boundary: game paths to real paths, whole-file reads, directory search.
#include <fnmatch.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace torvane {

namespace {

std::string& Base() {
  static std::string base = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
  }();
  return base;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

// The game was written for a file system that ignores letter case: when a path does not exist
// as written, each missing component is looked up without regard to case.
fs::path ResolveCase(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  fs::path done = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    fs::path next = done / part;
    if (!fs::exists(next, ec) && part != "." && part != "..") {
      for (const auto& entry : fs::directory_iterator(done.empty() ? "." : done, ec)) {
        if (SameIgnoringCase(entry.path().filename().string(), part.string())) {
          next = done / entry.path().filename();
          break;
        }
      }
    }
    done = next;
  }
  return done;
}

bool LessByName(const std::string& a, const std::string& b) {
  // Letter case ignored first, as the Windows directory listing sorts; ties in byte order.
  auto lower = [](char c) { return std::tolower(uint8_t(c)); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                   [&](char x, char y) { return lower(x) < lower(y); }))
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                   [&](char x, char y) { return lower(x) < lower(y); }))
    return false;
  return a < b;
}

}  // namespace

void SetBaseFolder(const std::string& realFolder) { Base() = realFolder; }
std::string BaseFolder() { return Base(); }

std::string RealPath(const std::string& gamePath) {
  std::string p = gamePath;
  std::replace(p.begin(), p.end(), '\\', '/');
  fs::path path(p);
  if (path.is_relative()) path = fs::path(Base()) / path;
  return ResolveCase(path).string();
}

bool FileExists(const std::string& gamePath) {
  std::error_code ec;
  return !gamePath.empty() && fs::is_regular_file(RealPath(gamePath), ec);
}

bool ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!FileExists(gamePath)) return false;
  std::ifstream in(RealPath(gamePath), std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> data;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.insert(data.end(), chunk, chunk + in.gcount());
    if (in.eof()) break;
  }
  if (in.bad()) return false;
  bytes = std::move(data);
  return true;
}

std::vector<std::string> FindFiles(const std::string& gameFolder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(RealPath(gameFolder), ec)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), LessByName);
  return names;
}

}  // namespace torvane
