// Engine sound: the sample loop resampled by the followed car's speed, streamed through four
// wave buffers that the main window's hooked window procedure refills.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "platform/WaveOut.h"

namespace torvane {

inline std::vector<int16_t> engineSample;
inline float samplePos = 0;
inline std::array<std::array<uint8_t, 2048>, 4> waveBuffers{};
inline std::array<WAVEHDR, 4> waveHeaders{};

void LoadEngineSample();  // "data\sounds\engine_01.pcm"; raises an error when unreadable
void WaveOutOpen();
void WaveOutPrepareHeader();
void WaveOutWrite();
void WaveOutReset();
void WaveOutUnprepareHeader();
void WaveOutClose();
intptr_t EngineWindowProc(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam);
void FillEngineBuffer(int16_t index);

}  // namespace torvane
