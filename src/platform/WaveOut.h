// Wave output with the calls and records of the Windows multimedia library. Played or reset
// buffers come back as MM_WOM_DONE posted to the window given at open (lParam = the header).
// One device at a time; the format must be PCM, 2 channels, 11025 Hz, 16 bits.
#pragma once
#include <cstdint>

namespace torvane {

constexpr uint32_t MM_WOM_DONE = 0x3BD;
constexpr uint32_t MMSYSERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_ERROR = 1;
constexpr uint32_t MMSYSERR_BADDEVICEID = 2;
constexpr uint32_t MMSYSERR_ALLOCATED = 4;
constexpr uint32_t MMSYSERR_INVALHANDLE = 5;
constexpr uint32_t MMSYSERR_NODRIVER = 6;
constexpr uint32_t MMSYSERR_INVALPARAM = 11;
constexpr uint32_t WAVERR_BADFORMAT = 32;
constexpr uint32_t WAVERR_STILLPLAYING = 33;
constexpr uint32_t WAVERR_UNPREPARED = 34;
constexpr uint32_t WHDR_DONE = 1, WHDR_PREPARED = 2, WHDR_INQUEUE = 16;

struct WAVEFORMATEX {
  uint16_t wFormatTag = 1;  // PCM
  uint16_t nChannels = 2;
  uint32_t nSamplesPerSec = 11025;
  uint32_t nAvgBytesPerSec = 44100;
  uint16_t nBlockAlign = 4;
  uint16_t wBitsPerSample = 16;
  uint16_t cbSize = 0;
};

struct WAVEHDR {
  uint8_t* lpData = nullptr;
  uint32_t dwBufferLength = 0;
  uint32_t dwBytesRecorded = 0;
  intptr_t dwUser = 0;
  uint32_t dwFlags = 0;
  uint32_t dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  intptr_t reserved = 0;
};

// The device calls, named apart from the sound module's steps that wrap them (WaveOutOpen ...).
uint32_t WaveDeviceOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow);
uint32_t WaveDevicePrepareHeader(intptr_t handle, WAVEHDR* header);
uint32_t WaveDeviceWrite(intptr_t handle, WAVEHDR* header);
uint32_t WaveDeviceReset(intptr_t handle);
uint32_t WaveDeviceUnprepareHeader(intptr_t handle, WAVEHDR* header);
uint32_t WaveDeviceClose(intptr_t handle);

}  // namespace torvane
