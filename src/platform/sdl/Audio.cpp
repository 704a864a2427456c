// Wave output on an SDL audio device: the callback plays the queued buffers back to back and
// posts each finished one to the window; SDL converts 11025 Hz S16 stereo to what the server wants.
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <deque>
#include "platform/WaveOut.h"
#include "platform/Window.h"

namespace torvane {

namespace {

constexpr intptr_t deviceHandle = 0x5A01;

// Shared with the audio callback; the UI thread changes it only under SDL_LockAudioDevice.
struct WaveDevice {
  SDL_AudioDeviceID id = 0;
  int16_t window = -1;
  std::deque<WAVEHDR*> queue;
  uint32_t playedBytes = 0;  // of the front buffer
};
WaveDevice device;

bool Valid(intptr_t handle) { return device.id != 0 && handle == deviceHandle; }

void ReturnBuffer(WAVEHDR* h) {
  h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  PostWindowMessage(device.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(h));
}

void SDLCALL PlayQueued(void*, Uint8* stream, int len) {
  int filled = 0;
  while (filled < len && !device.queue.empty()) {
    WAVEHDR* h = device.queue.front();
    uint32_t left = h->dwBufferLength - device.playedBytes;
    uint32_t n = std::min<uint32_t>(left, uint32_t(len - filled));
    std::memcpy(stream + filled, h->lpData + device.playedBytes, n);
    filled += int(n);
    device.playedBytes += n;
    if (device.playedBytes >= h->dwBufferLength) {
      device.queue.pop_front();
      device.playedBytes = 0;
      ReturnBuffer(h);
    }
  }
  if (filled < len) std::memset(stream + filled, 0, size_t(len - filled));
}

class AudioLock {
 public:
  AudioLock() { SDL_LockAudioDevice(device.id); }
  ~AudioLock() { SDL_UnlockAudioDevice(device.id); }
};

}  // namespace

uint32_t waveOutOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (!handle) return MMSYSERR_INVALPARAM;
  if (format.wFormatTag != 1 || format.nChannels != 2 || format.nSamplesPerSec != 11025 ||
      format.wBitsPerSample != 16)
    return WAVERR_BADFORMAT;
  if (device.id != 0) return MMSYSERR_ALLOCATED;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MMSYSERR_NODRIVER;
  SDL_AudioSpec want{};
  want.freq = 11025;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 512;
  want.callback = PlayQueued;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return MMSYSERR_BADDEVICEID;
  }
  device.id = id;
  device.window = notifyWindow;
  device.queue.clear();
  device.playedBytes = 0;
  SDL_PauseAudioDevice(id, 0);
  *handle = deviceHandle;
  return MMSYSERR_NOERROR;
}

uint32_t waveOutPrepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

uint32_t waveOutWrite(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  AudioLock lock;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  device.queue.push_back(header);
  return MMSYSERR_NOERROR;
}

uint32_t waveOutReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  AudioLock lock;
  for (WAVEHDR* h : device.queue) ReturnBuffer(h);
  device.queue.clear();
  device.playedBytes = 0;
  return MMSYSERR_NOERROR;
}

uint32_t waveOutUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  AudioLock lock;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

uint32_t waveOutClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    AudioLock lock;
    if (!device.queue.empty()) return WAVERR_STILLPLAYING;
  }
  SDL_CloseAudioDevice(device.id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device.id = 0;
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
