// The module layers: an include may point into its own folder or into a lower layer, never up,
// so that each layer builds and can be understood with only what lies beneath it.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Top to bottom: shell > console > vehicles > race > sound, webcam > render > scene > platform > core.
const std::map<std::string, int> layerOf = {
    {"core", 1},  {"platform", 2}, {"scene", 3}, {"render", 4},  {"sound", 5},
    {"webcam", 5}, {"race", 6},    {"vehicles", 7}, {"console", 8}, {"shell", 9},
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
        const size_t from = line.find("render/");
        const std::string header = line.substr(from, line.find('"', from) - from);
        EXPECT_TRUE(renderHeadersTheSimulationMayInclude.count(header))
            << fs::relative(entry.path(), src).string() << " includes " << header;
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
