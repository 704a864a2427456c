// The module layers: an include may point into its own folder or into a lower layer, never up,
// so that each layer builds and can be understood with only what lies beneath it.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Top to bottom: shell > console > vehicles > race > render, sound, webcam > scene > platform > core.
// Sound and webcam stand beside the renderer: none of the three includes another.
const std::map<std::string, int> layerOf = {
    {"core", 1},   {"platform", 2}, {"scene", 3},    {"render", 4},  {"sound", 4},
    {"webcam", 4}, {"race", 5},     {"vehicles", 6}, {"console", 7}, {"shell", 8},
};

// The folder a line's `#include "folder/..."` names; empty for any other line.
std::string IncludedFolder(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  const size_t slash = line.find('/', i + 1), quote = line.find('"', i + 1);
  return slash < quote ? line.substr(i + 1, slash - i - 1) : "";
}

std::vector<std::string> IncludedFolders(const fs::path& file) {
  std::vector<std::string> folders;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (const std::string folder = IncludedFolder(line); !folder.empty()) folders.push_back(folder);
  return folders;
}

TEST(Layers, NoIncludePointsUpward) {
  const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& [folder, layer] : layerOf) {
    ASSERT_TRUE(fs::is_directory(src / folder)) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      for (const std::string& to : IncludedFolders(entry.path())) {
        if (to == folder) continue;
        const auto target = layerOf.find(to);
        EXPECT_TRUE(target != layerOf.end() && target->second < layer)
            << fs::relative(entry.path(), src).string() << " includes " << to << "/";
      }
    }
  }
  EXPECT_GT(files, 100);
}

// Inside a folder a module is its header and its source together ("shell/Menu" for Menu.h and
// Menu.cpp): module A uses B when either file of A includes a file of B. No chain of uses may lead
// from a module back to itself, so that the modules of a folder stand in an order too.
using ModuleUses = std::map<std::string, std::set<std::string>>;

std::string ModuleOf(const fs::path& file) { return (file.parent_path() / file.stem()).generic_string(); }

// The quoted includes of a line, as written ("shell/Menu.h"); empty for any other line.
std::string IncludedPath(const std::string& line) {
  if (IncludedFolder(line).empty()) return "";
  const size_t open = line.find('"'), close = line.find('"', open + 1);
  return line.substr(open + 1, close - open - 1);
}

ModuleUses UsesInside(const fs::path& src, const std::string& folder) {
  ModuleUses uses;
  for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string from = ModuleOf(fs::relative(entry.path(), src));
    uses[from];
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const std::string path = IncludedPath(line);
      if (path.empty() || !fs::exists(src / path)) continue;
      const std::string to = ModuleOf(path);
      if (to != from && to.rfind(folder + "/", 0) == 0) uses[from].insert(to);
    }
  }
  return uses;
}

// A chain of uses that comes back to where it began, as "a > b > a"; empty when there is none.
std::string FindCycle(const ModuleUses& uses) {
  std::map<std::string, int> state;  // 1 on the current chain, 2 done
  std::vector<std::string> chain;
  std::string found;
  std::function<void(const std::string&)> visit = [&](const std::string& m) {
    state[m] = 1;
    chain.push_back(m);
    for (const std::string& next : uses.at(m)) {
      if (!found.empty()) break;
      if (state[next] == 1) {
        for (auto it = std::find(chain.begin(), chain.end(), next); it != chain.end(); ++it) found += *it + " > ";
        found += next;
      } else if (state[next] == 0 && uses.count(next)) {
        visit(next);
      }
    }
    chain.pop_back();
    state[m] = 2;
  };
  for (const auto& [m, to] : uses)
    if (found.empty() && state[m] == 0) visit(m);
  return found;
}

TEST(Layers, NoIncludeCycleInsideAFolder) {
  const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "src";
  for (const auto& [folder, layer] : layerOf) EXPECT_EQ(FindCycle(UsesInside(src, folder)), "") << folder;
  // The check itself: a cycle of three is found, a chain without one is not.
  EXPECT_EQ(FindCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a > b > c > a");
  EXPECT_EQ(FindCycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "");
}

// The simulation places the camera the renderer reads; everything else it shares with the
// renderer lies lower (core/Maths.h, the scene's ground picture).
const std::set<std::string> renderHeadersTheSimulationMayInclude = {"render/Camera.h"};

TEST(Layers, TheSimulationTakesOnlyTheCameraFromTheRenderer) {
  const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "src";
  int files = 0;
  for (const char* folder : {"race", "vehicles"}) {
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      ++files;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (IncludedFolder(line) != "render") continue;
        EXPECT_TRUE(renderHeadersTheSimulationMayInclude.count(IncludedPath(line)))
            << fs::relative(entry.path(), src).string() << " includes " << IncludedPath(line);
      }
    }
  }
  EXPECT_GT(files, 10);
}

// Every folder of src/ has its place in the table, so a new module cannot slip past the check.
TEST(Layers, EveryModuleFolderHasALayer) {
  for (const auto& entry : fs::directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "src")) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(layerOf.count(entry.path().filename().string())) << entry.path();
  }
}

}  // namespace
}  // namespace torvane
