// Wave output on the shared SDL audio device: the callback resamples the queued 11025 Hz buffers
// back to back, posts each finished one to the window, and mixes the music in.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>
#include "platform/WaveHeaders.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/sdl/AudioDevice.h"

namespace torvane {

namespace {

constexpr intptr_t deviceHandle = 0x5A01;

// Shared with the audio callback; the UI thread changes it only with the device locked.
struct WaveOutput {
  bool open = false;
  int16_t window = -1;
  std::deque<WAVEHDR*> queue;
  SDL_AudioStream* resampler = nullptr;  // 11025 Hz in, the device's rate out
};
WaveOutput wave;

SDL_AudioDeviceID device = 0;
int deviceUsers = 0;
std::vector<int32_t> mixBuffer;
std::vector<int16_t> waveBuffer;

bool Valid(intptr_t handle) { return wave.open && handle == deviceHandle; }

void ReturnBuffer(WAVEHDR* h) {
  MarkWaveHeaderDone(h);
  PostWindowMessage(wave.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(h));
}

// Feeds queued buffers to the resampler until it holds what the device asks for.
void MixWave(int32_t* mix, int frames) {
  if (!wave.open || !wave.resampler) return;
  const int need = frames * 4;
  while (SDL_AudioStreamAvailable(wave.resampler) < need && !wave.queue.empty()) {
    WAVEHDR* h = wave.queue.front();
    wave.queue.pop_front();
    SDL_AudioStreamPut(wave.resampler, h->lpData, int(h->dwBufferLength));
    ReturnBuffer(h);
  }
  waveBuffer.resize(size_t(frames) * 2);
  const int got = std::max(0, SDL_AudioStreamGet(wave.resampler, waveBuffer.data(), need)) / 2;
  for (int i = 0; i < got; ++i) mix[i] += waveBuffer[size_t(i)];
}

// Engine and music together can pass full scale: the top quarter of the range is bent softly
// instead of being cut flat.
int16_t Limit(int32_t v) {
  constexpr double knee = 24576, room = 32767 - knee;
  const double a = std::abs(double(v));
  if (a <= knee) return int16_t(v);
  const double bent = knee + room * std::tanh((a - knee) / room);
  return int16_t(v < 0 ? -bent : bent);
}

void SDLCALL Mix(void*, Uint8* stream, int len) {
  const int frames = len / 4;
  mixBuffer.assign(size_t(frames) * 2, 0);
  MixWave(mixBuffer.data(), frames);
  sdlaudio::MixMusic(mixBuffer.data(), frames);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (size_t i = 0; i < mixBuffer.size(); ++i) out[i] = Limit(mixBuffer[i]);
}

class DeviceLock {
 public:
  DeviceLock() { sdlaudio::LockDevice(); }
  ~DeviceLock() { sdlaudio::UnlockDevice(); }
};

}  // namespace

namespace sdlaudio {

bool JoinDevice() {
  if (deviceUsers == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = outputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Mix;
    mixBuffer.reserve(8192);
    waveBuffer.reserve(8192);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);  // SDL converts to what the server wants
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(device, 0);
  }
  ++deviceUsers;
  return true;
}

void LeaveDevice() {
  if (deviceUsers == 0 || --deviceUsers > 0) return;
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = 0;
}

void LockDevice() {
  if (device) SDL_LockAudioDevice(device);
}
void UnlockDevice() {
  if (device) SDL_UnlockAudioDevice(device);
}

}  // namespace sdlaudio

uint32_t waveOutOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (!handle) return MMSYSERR_INVALPARAM;
  if (uint32_t bad = CheckWaveFormat(format)) return bad;
  if (wave.open) return MMSYSERR_ALLOCATED;
  if (!sdlaudio::JoinDevice()) return MMSYSERR_BADDEVICEID;
  SDL_AudioStream* resampler = SDL_NewAudioStream(AUDIO_S16LSB, 2, 11025, AUDIO_S16SYS, 2, sdlaudio::outputRate);
  if (!resampler) {
    sdlaudio::LeaveDevice();
    return MMSYSERR_ERROR;
  }
  DeviceLock lock;
  wave.resampler = resampler;
  wave.window = notifyWindow;
  wave.queue.clear();
  wave.open = true;
  *handle = deviceHandle;
  return MMSYSERR_NOERROR;
}

uint32_t waveOutPrepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  return PrepareWaveHeader(header);
}

uint32_t waveOutWrite(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  DeviceLock lock;
  if (uint32_t refused = QueueWaveHeader(header)) return refused;
  wave.queue.push_back(header);
  return MMSYSERR_NOERROR;
}

uint32_t waveOutReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  DeviceLock lock;
  for (WAVEHDR* h : wave.queue) ReturnBuffer(h);
  wave.queue.clear();
  SDL_AudioStreamClear(wave.resampler);
  return MMSYSERR_NOERROR;
}

uint32_t waveOutUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  DeviceLock lock;
  return UnprepareWaveHeader(header);
}

uint32_t waveOutClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    DeviceLock lock;
    if (!wave.queue.empty()) return WAVERR_STILLPLAYING;
    wave.open = false;
    SDL_FreeAudioStream(wave.resampler);
    wave.resampler = nullptr;
  }
  sdlaudio::LeaveDevice();
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
