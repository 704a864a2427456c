// The file boundary: game paths to real paths, whole-file reads, directory search.
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>
#include <cerrno>
#include <algorithm>
#include <cctype>
#include <filesystem>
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

// The entry of folder called name, exactly or else without regard to case: the game was
// written for a file system that ignores letter case.
bool FindEntry(const fs::path& folder, const std::string& name, fs::path& entry) {
  std::error_code ec;
  entry = folder / name;
  if (name.empty()) return fs::is_directory(folder, ec);
  if (fs::exists(entry, ec)) return true;
  for (const auto& e : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    if (SameIgnoringCase(e.path().filename().string(), name)) {
      entry = folder / e.path().filename();
      return true;
    }
  }
  return false;
}

// Each component looked up without regard to case; those not found are kept as written.
fs::path ResolveCase(const fs::path& path) {
  fs::path done = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    fs::path next;
    done = FindEntry(done, part.string(), next) ? next : done / part;
  }
  return done;
}

// A "\" of a game path may also belong to a file's own name (a name from a folder listing
// can hold one): names[i..] resolved under folder, trying each "\" after names[k]
// (soft[k]) as a separator first and then as part of the name.
bool ResolveNames(const fs::path& folder, const std::vector<std::string>& names, const std::vector<bool>& soft,
                  size_t i, fs::path& out) {
  if (i == names.size()) {
    out = folder;
    return true;
  }
  std::string name = names[i];
  for (size_t j = i;; name += '\\' + names[++j]) {
    fs::path entry;
    if (FindEntry(folder, name, entry) && ResolveNames(entry, names, soft, j + 1, out)) return true;
    if (j + 1 == names.size() || !soft[j]) return false;
  }
}

// The path with its "\" taken as separators or as parts of names, whichever names existing
// entries; false when no reading does.
bool ResolveBackslashes(const fs::path& start, const std::string& relative, fs::path& out) {
  std::vector<std::string> names(1);
  std::vector<bool> soft;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      soft.push_back(c == '\\');
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  soft.push_back(false);
  return ResolveNames(start, names, soft, 0, out);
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
  std::error_code ec;
  if (fs::exists(path, ec)) return path.string();
  const bool absolute = !gamePath.empty() && gamePath[0] == '/';
  fs::path found;
  if (ResolveBackslashes(absolute ? fs::path("/") : fs::path(Base()), gamePath.substr(absolute ? 1 : 0), found))
    return found.string();
  return ResolveCase(path).string();
}

bool FileExists(const std::string& gamePath) {
  std::error_code ec;
  return !gamePath.empty() && fs::is_regular_file(RealPath(gamePath), ec);
}

FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!FileExists(gamePath)) return FileStatus::Missing;
  const int fd = ::open(RealPath(gamePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? FileStatus::Denied : FileStatus::Failed;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  const int readError = n < 0 ? errno : 0;
  ::close(fd);
  if (readError) return readError == EACCES || readError == EPERM ? FileStatus::Denied : FileStatus::Failed;
  bytes = std::move(data);
  return FileStatus::Read;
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
