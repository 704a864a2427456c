// The music control: a file name, the commands "open", "play", "close" (any other text only
// becomes the last command), the last command read back, and a done notification on the UI
// thread. "open" and "close" notify at once (1 success, 8 failure); "open" only finds out that
// the file is there to be read, so that the UI thread never waits on a music file. "play"
// notifies 1 when the track has played to its end and 2 when a "close" stopped it first; a file
// that cannot be read or decoded gives 8 for its play, never 1. The notifications of "open", "close", a refused
// "play" and a superseded play come before MusicCommand returns, so the last command a handler
// reads is the one that caused them; the end of a play comes later, as an event of the UI thread.
// The notifications go to platform.onMusicDone (platform/Window.h).
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

constexpr int16_t mciNotifySuccessful = 1, mciNotifySuperseded = 2, mciNotifyAborted = 4, mciNotifyFailure = 8;

void MusicSetFileName(const std::string& gamePath);
void MusicCommand(const std::string& command);
std::string MusicLastCommand();

}  // namespace torvane
