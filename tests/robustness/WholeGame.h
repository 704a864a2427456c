// The whole game on the headless backend: started from a data folder, past its splash, and driven
// the way a player drives it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Camera.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/MenuScreen.h"
#include "shell/Results.h"
#include "vehicles/modDinamica.h"
#include "shell/Faults.h"
#include "shell/GameFixture.h"

namespace torvane::robust {

namespace fs = std::filesystem;

inline std::string MessageList() {
  std::string all;
  for (const headless::ShownMessage& m : headless::recorded.messages) all += "[" + m.Title + "] " + m.Text + "\n";
  return all.empty() ? "(no message)" : all;
}

inline bool IsShownNow(int16_t widget) { return widget >= 0 && IsShown(widget); }

using test::StartGame;

// A private copy of the generated data tree (data and soundtracks), fresh for each call.
inline fs::path CopyOfData(const std::string& name) {
  const fs::path copy = fs::temp_directory_path() / ("torvane-robust-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* part : {"data", "soundtracks"})
    fs::copy(fs::path(TORVANE_DATA_DIR) / part, copy / part, fs::copy_options::recursive);
  return copy;
}

// A game path ("data\images\sky.bmp") inside a copied tree.
inline fs::path InCopy(const fs::path& copy, std::string gamePath) {
  for (char& c : gamePath)
    if (c == '\\') c = '/';
  return copy / gamePath;
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Starts a race from `folder` and lets the countdown pass.
inline void StartRace(const std::string& folder = TORVANE_DATA_DIR) {
  ASSERT_TRUE(StartGame(folder)) << MessageList();
  headless::Click(menu.cSTART);
  headless::AdvanceTime(3500);
}

inline void TypeConsoleLine(const std::string& line) {
  headless::TapKey(keyConsole);
  headless::TypeText(line.substr(1));
  headless::KeyPress(13);
}

inline const std::string& ConsoleLineText() { return scene.labels.at(size_t(console.hudConsole)).Text; }

// Damage that keeps smoke (between 1 and 7) or fire (7 and more) coming from a car.
inline void SetDamage(int16_t player, float damage) {
  Player& p = race.players.at(size_t(player));
  p.Damage = damage;
  RecomputeWorkingValues(p);
}

// The ground-plane path each car has covered while the race ran, sampled every quarter second.
struct CarPaths {
  std::vector<double> Length;
  std::vector<std::pair<double, double>> Last;
};

inline std::pair<double, double> CarPlace(int16_t player) {
  const Obj& o = scene.objects.at(size_t(race.players.at(size_t(player)).CarObj));
  return {o.X, o.Z};
}

// Lets `ms` of race run; `each` (if given) is called every quarter second.
template <class Each>
CarPaths RunRace(double ms, Each each) {
  CarPaths paths;
  for (int16_t p = 0; p < race.playerCount; ++p) paths.Last.push_back(CarPlace(p));
  paths.Length.assign(paths.Last.size(), 0);
  for (double run = 0; run < ms; run += 250) {
    headless::AdvanceTime(250);
    each();
    for (int16_t p = 0; p < race.playerCount && size_t(p) < paths.Last.size(); ++p) {
      const auto [x, z] = CarPlace(p);
      paths.Length[size_t(p)] += std::hypot(x - paths.Last[size_t(p)].first, z - paths.Last[size_t(p)].second);
      paths.Last[size_t(p)] = {x, z};
    }
  }
  return paths;
}
inline CarPaths RunRace(double ms) {
  return RunRace(ms, [] {});
}

inline std::string FaultList() {
  std::string all;
  for (const StepFaults& f : core.stepFaults) all += f.Step + " x" + std::to_string(f.Count) + " ";
  return all;
}

// What a player sees of a race that goes on: every computer-driven car but the `tuned` ones has
// covered some ground, the camera is somewhere (finite values), the HUD speed is a number of at
// most six digits, and no step of a tick has failed.
inline void ExpectRaceWentOn(const CarPaths& paths, const std::vector<int16_t>& tuned = {}) {
  for (int16_t p = 0; p < race.playerCount && size_t(p) < paths.Length.size(); ++p) {
    const bool isTuned = std::find(tuned.begin(), tuned.end(), p) != tuned.end();
    if (race.players.at(size_t(p)).Control == 0 || isTuned) continue;
    EXPECT_GT(paths.Length[size_t(p)], 10.0) << "computer car " << p << " hardly moved";
  }
  for (float v : {camera.camX, camera.camY, camera.camZ, camera.camYaw, camera.camPitch, camera.Zoom})
    EXPECT_TRUE(std::isfinite(v)) << "camera value " << v;
  const std::string& speed = scene.labels.at(size_t(hud.hudSpeed)).Text;
  EXPECT_TRUE(!speed.empty() && speed.size() <= 6 && speed.find_first_not_of("0123456789") == std::string::npos)
      << "HUD speed \"" << speed << "\"";
  EXPECT_EQ(StepFaultTotal(), 0) << FaultList();
}

// VmRSS of this process in kB.
inline int64_t ResidentKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  int64_t kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

}  // namespace torvane::robust
