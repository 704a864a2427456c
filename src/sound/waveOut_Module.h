// Engine sound: the sample loop resampled by the followed car's speed, streamed through four
// wave buffers that the main window's hooked window procedure refills.
#pragma once
#include <cstdint>
#include "platform/WaveOut.h"
#include "sound/SoundState.h"

namespace torvane {

void LoadEngineSample();  // "data\sounds\engine_01.pcm"; raises an error when unreadable
void WaveOutOpen(int16_t notifyWindow);  // the window whose procedure refills the buffers
void WaveOutPrepareHeader();
void WaveOutWrite();
void WaveOutReset();
void WaveOutUnprepareHeader();
void WaveOutClose();
intptr_t EngineWindowProc(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam);
void FillEngineBuffer(int16_t index);

}  // namespace torvane
