// The in-game console: the command interpreter.
#pragma once
#include <string>

namespace torvane {

void RunConsoleLine(const std::string& line);

}  // namespace torvane
