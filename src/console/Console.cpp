#include "console/Console.h"

namespace torvane {

void RunConsoleLine(const std::string&) {}

}  // namespace torvane
