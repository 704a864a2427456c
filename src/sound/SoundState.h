// The sound module's state: the engine sound streamed through the wave device, and the playlist.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/WaveOut.h"

namespace torvane {

struct SoundState {
  // Engine sound.
  std::vector<int16_t> engineSample;
  float samplePos = 0;
  std::array<std::array<uint8_t, 2048>, 4> waveBuffers{};
  std::array<WAVEHDR, 4> waveHeaders{};
  float enginePitch = 0.1f;      // loop samples per output frame, from the followed car's speed
  int16_t engineAmplitude = 0;   // sample multiplier, from the speed and the effects volume
  intptr_t waveOutHandle = -1;   // the open wave device, -1 none
  intptr_t savedWindowProc = 0;  // the main window's procedure before EngineWindowProc hooked it
  // Playlist of "soundtracks\".
  std::vector<std::string> trackList = {""};
  int16_t trackIndex = 0;
  bool musicOn = false;
  // Given the title of every track as it starts; the shell shows it on the HUD.
  std::function<void(const std::string& title)> onTrackStarted;
};
inline SoundState sound;
// Closes an open wave device (it lets go of the buffers first), then back to the start-up values.
void Reset(SoundState& state);

}  // namespace torvane
