#include "platform/Music.h"

namespace torvane {

namespace {
std::string lastCommand;
}

void MusicSetFileName(const std::string&) {}
void MusicCommand(const std::string& command) { lastCommand = command; }
std::string MusicLastCommand() { return lastCommand; }

}  // namespace torvane
