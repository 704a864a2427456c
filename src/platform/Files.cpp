// The file boundary: game paths to real paths, whole-file reads, directory search.
#include <fcntl.h>
#include <sys/stat.h>
#include <fnmatch.h>
#include <unistd.h>
#include <cerrno>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include "platform/Backend.h"
#include "platform/Files.h"
#include "core/Core.h"

namespace fs = std::filesystem;

namespace torvane {

namespace {

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
  }();
  return folder;
}

const std::string& Base() { return backend::shared.baseFolder ? *backend::shared.baseFolder : ProgramFolder(); }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

// The names in the folders one resolution looks through, each folder read once.
struct Listings {
  std::vector<std::pair<fs::path, std::vector<std::string>>> Read;
  const std::vector<std::string>& Of(const fs::path& folder) {
    for (const auto& [f, names] : Read)
      if (f == folder) return names;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.empty() ? "." : folder, ec))
      names.push_back(e.path().filename().string());
    return Read.emplace_back(folder, std::move(names)).second;
  }
};

// The entry of folder called name, exactly or else without regard to case: the game was
// written for a file system that ignores letter case.
bool FindEntry(const fs::path& folder, const std::string& name, fs::path& entry, Listings& listings) {
  std::error_code ec;
  entry = folder / name;
  if (name.empty()) return fs::is_directory(folder, ec);
  if (fs::exists(entry, ec)) return true;
  for (const std::string& n : listings.Of(folder)) {
    if (SameIgnoringCase(n, name)) {
      entry = folder / n;
      return true;
    }
  }
  return false;
}

// Each component looked up without regard to case; those not found are kept as written.
fs::path ResolveCase(const fs::path& path, Listings& listings) {
  fs::path done = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    fs::path next;
    done = FindEntry(done, part.string(), next, listings) ? next : done / part;
  }
  return done;
}

bool HoldsBackslashNames(const fs::path& folder, Listings& listings) {
  for (const std::string& n : listings.Of(folder))
    if (n.find('\\') != std::string::npos) return true;
  return false;
}

// A "\" of a game path may also belong to a file's own name (a name from a folder listing
// can hold one): names[i..] resolved under folder, trying each "\" after names[k]
// (soft[k]) as a separator first and then, in a folder that has such names, as part of one.
bool ResolveNames(const fs::path& folder, const std::vector<std::string>& names, const std::vector<bool>& soft,
                  size_t i, fs::path& out, Listings& listings) {
  if (i == names.size()) {
    out = folder;
    return true;
  }
  std::string name = names[i];
  for (size_t j = i;; name += '\\' + names[++j]) {
    fs::path entry;
    if (FindEntry(folder, name, entry, listings) && ResolveNames(entry, names, soft, j + 1, out, listings))
      return true;
    if (j + 1 == names.size() || !soft[j] || !HoldsBackslashNames(folder, listings)) return false;
  }
}

// The path with its "\" taken as separators or as parts of names, whichever names existing
// entries; false when no reading does.
bool ResolveBackslashes(const fs::path& start, const std::string& relative, fs::path& out, Listings& listings) {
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
  return ResolveNames(start, names, soft, 0, out, listings);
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

// A failed open or read: no permission, or any other fault of the file system.
FileStatus FailureOf(int error) { return error == EACCES || error == EPERM ? FileStatus::Denied : FileStatus::Failed; }

}  // namespace

void SetBaseFolder(const std::string& realFolder) { backend::shared.baseFolder = realFolder; }
std::string BaseFolder() { return Base(); }

std::string RealPath(const std::string& gamePath) {
  std::string p = gamePath;
  std::replace(p.begin(), p.end(), '\\', '/');
  fs::path path(p);
  if (path.is_relative()) path = fs::path(Base()) / path;
  std::error_code ec;
  if (fs::exists(path, ec)) return path.string();
  const bool absolute = !gamePath.empty() && gamePath[0] == '/';
  Listings listings;
  fs::path found;
  if (ResolveBackslashes(absolute ? fs::path("/") : fs::path(Base()), gamePath.substr(absolute ? 1 : 0), found,
                         listings))
    return found.string();
  return ResolveCase(path, listings).string();
}

bool FileExists(const std::string& gamePath) {
  std::error_code ec;
  return !gamePath.empty() && fs::is_regular_file(RealPath(gamePath), ec);
}

FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
  uint64_t size = 0;
  return ReadWholeFile(gamePath, bytes, maxBytes, size);
}

FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes, uint64_t& size) {
  bytes.clear();
  size = 0;
  if (!FileExists(gamePath)) return FileStatus::Missing;
  const int fd = ::open(RealPath(gamePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailureOf(errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0) size = uint64_t(info.st_size);
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  ssize_t n = 0;
  // The size is checked first, and again while reading, for a file that grows meanwhile.
  while (size <= maxBytes && (n = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    data.insert(data.end(), chunk, chunk + n);
    size = std::max<uint64_t>(size, data.size());
  }
  const int readError = n < 0 ? errno : 0;
  ::close(fd);
  if (size > maxBytes) return FileStatus::TooLarge;
  if (readError) return FailureOf(readError);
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

std::string TooLargeText(const std::string& gamePath, uint64_t size, uint64_t maxBytes) {
  return "File troppo grande: " + ShownField(gamePath) + " (" + std::to_string(size) + " byte, al massimo " +
         std::to_string(maxBytes) + ")";
}

void ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
  int32_t number = 0;
  uint64_t size = 0;
  switch (ReadWholeFile(gamePath, bytes, maxBytes, size)) {
    case FileStatus::Read: return;
    case FileStatus::Missing: number = errFileNotFound; break;
    case FileStatus::Denied: number = errPermissionDenied; break;
    case FileStatus::Failed: number = errDeviceIO; break;
    case FileStatus::TooLarge: RaiseError(errBadFormat, TooLargeText(gamePath, size, maxBytes));
  }
  RaiseError(number, ErrorDescription(number) + ": " + ShownField(gamePath));
}

}  // namespace torvane
