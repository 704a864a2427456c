// The whole game on the headless backend: started from a data folder, past its splash, and driven
// the way a player drives it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/Results.h"

namespace torvane::robust {

namespace fs = std::filesystem;

inline std::string MessageList() {
  std::string all;
  for (const headless::ShownMessage& m : headless::messages) all += "[" + m.Title + "] " + m.Text + "\n";
  return all.empty() ? "(no message)" : all;
}

inline bool IsShownNow(int16_t widget) { return widget >= 0 && IsShown(widget); }

// Starts the game from `folder` with two processors; false when the start-up ended the process.
inline bool StartGame(const std::string& folder = TORVANE_DATA_DIR) {
  SetBaseFolder(folder);
  headless::SetProcessorCount(2);
  if (!ProgramStart()) return false;
  headless::AdvanceTime(1000);
  return true;
}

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

inline void TypeConsoleLine(const std::string& line) {
  headless::TapKey(keyConsole);
  headless::TypeText(line.substr(1));
  headless::KeyPress(13);
}

inline const std::string& ConsoleLineText() { return labels.at(size_t(hudConsole)).Text; }

// Damage that keeps smoke (between 1 and 7) or fire (7 and more) coming from a car.
inline void SetDamage(int16_t player, float damage) {
  Player& p = players.at(size_t(player));
  p.Damage = damage;
  RecomputeWorkingValues(p);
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
