// The one SDL output device of the game, shared by the wave output and the music: SDL's drivers
// without a device list (dummy, disk) open only one device at a time, so both are mixed into it.
// It opens for its first user and closes when the last one leaves (UI thread).
#pragma once
#include <cstddef>
#include <cstdint>

namespace torvane::sdlaudio {

constexpr int outputRate = 44100;  // 16-bit stereo

bool JoinDevice();  // false when no device could be opened
void LeaveDevice();
void LockDevice();  // keeps the audio callback out while the wave queue changes
void UnlockDevice();

// Adds the music waiting to be heard into mix (frames of left, right); called by the callback.
// Returns the number of samples added, 0 when no music was heard.
size_t MixMusic(int32_t* mix, int frames);

}  // namespace torvane::sdlaudio
