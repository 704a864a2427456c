// The in-game console: the command interpreter. Its line is the text of the HUD label hudConsole;
// answers and errors replace it.
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

// What the console works on that the shell hands it: the HUD labels of its line and of the
// information it shows or hides; and the last line run, which Up brings back.
struct ConsoleState {
  int16_t hudConsole = 0, hudDebug = 0;
  std::string lastCommand = "\\";
};
inline ConsoleState console;
void Reset(ConsoleState& state);

void RunConsoleLine(const std::string& line);

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read without changing
// the process locale.
char UserDecimalPoint();
// A number as the console answers it: at most `digits` significant digits, no trailing zeros,
// the user's decimal separator.
std::string FormatConsoleNumber(double value, int digits);

}  // namespace torvane
