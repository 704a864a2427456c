// The device-independent rules of wave output, shared by both backends: which formats a device
// plays and how a buffer header's flags move from prepared to queued to done.
#pragma once
#include <cstdint>
#include "platform/WaveOut.h"

namespace torvane {

uint32_t CheckWaveFormat(const WAVEFORMATEX& format);  // the one format the game plays
uint32_t PrepareWaveHeader(WAVEHDR* header);
uint32_t QueueWaveHeader(WAVEHDR* header);  // refuses an unprepared or already queued buffer
uint32_t UnprepareWaveHeader(WAVEHDR* header);
void MarkWaveHeaderDone(WAVEHDR* header);

}  // namespace torvane
