// Starting the whole game on the headless backend, for the tests and the benchmarks alike.
#pragma once
#include <string>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "shell/Form1.h"

namespace torvane::test {

// Starts the game from a clean state and `dataFolder` with two processors, and lets the splash
// end; false when the start-up ended the process.
// Starts the game as the program does; the game's records are already clean (every test starts
// from ResetGame), and what the test arranged on the machine before stays.
inline bool StartGame(const std::string& dataFolder = TORVANE_DATA_DIR) {
  SetBaseFolder(dataFolder);
  headless::SetProcessorCount(2);
  if (!ProgramStart()) return false;
  headless::AdvanceTime(1000);
  return true;
}

}  // namespace torvane::test
