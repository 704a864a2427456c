/*
 * Checks the wave format and moves a buffer header through prepare, queue, done and unprepare by
 * its dwFlags alone, answering a step taken out of order with an error code.
 */
#include "platform/WaveHeaders.h"

namespace torvane {

uint32_t CheckWaveFormat(const WAVEFORMATEX& format) {
  if (format.wFormatTag != 1 || format.nChannels != 2 || format.nSamplesPerSec != 11025 ||
      format.wBitsPerSample != 16)
    return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

uint32_t PrepareWaveHeader(WAVEHDR* header) {
  if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

uint32_t QueueWaveHeader(WAVEHDR* header) {
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Dropping WHDR_DONE while WHDR_PREPARED stays lets a played buffer be queued again without
  // preparing it anew.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  return MMSYSERR_NOERROR;
}

uint32_t UnprepareWaveHeader(WAVEHDR* header) {
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

void MarkWaveHeaderDone(WAVEHDR* header) { header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE; }

}  // namespace torvane
