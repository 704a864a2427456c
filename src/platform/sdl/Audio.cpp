// Wave output on the shared SDL audio device: the callback plays the queued 11025 Hz buffers
// back to back, each wave frame as four frames of the 44100 Hz device, gives a buffer back to the
// window once the device has played it, and mixes the music in.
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
constexpr uint32_t waveRate = 11025;
constexpr uint32_t repeats = uint32_t(sdlaudio::outputRate) / waveRate;  // device frames per wave frame
static_assert(repeats * waveRate == uint32_t(sdlaudio::outputRate), "the device plays whole wave frames");
constexpr uint32_t bytesPerWaveFrame = 4;

// Shared with the audio callback; the UI thread changes it only with the device locked.
struct WaveOutput {
  bool open = false;
  int16_t window = -1;
  std::deque<WAVEHDR*> queue;
  uint32_t frontPlayed = 0;        // device frames of the front buffer already handed to the device
  std::vector<WAVEHDR*> finished;  // handed over to their end by the last callback, not yet played
};
WaveOutput wave;

SDL_AudioDeviceID device = 0;
int deviceUsers = 0;
std::vector<int32_t> mixBuffer;

bool Valid(intptr_t handle) { return wave.open && handle == deviceHandle; }

void ReturnBuffer(WAVEHDR* h) {
  MarkWaveHeaderDone(h);
  PostWindowMessage(wave.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(h));
}

// The device asks for more only once it has played what it was given: the buffers that ended in
// the last callback are played now.
void ReturnPlayed() {
  for (WAVEHDR* h : wave.finished) ReturnBuffer(h);
  wave.finished.clear();
}

int32_t SampleAt(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }  // little-endian

// Adds the queued sound into mix, as it is: every wave frame held for `repeats` device frames.
// Returns the number of frames added.
int MixWave(int32_t* mix, int frames) {
  if (!wave.open) return 0;
  ReturnPlayed();
  int done = 0;
  while (done < frames && !wave.queue.empty()) {
    WAVEHDR* h = wave.queue.front();
    const uint32_t length = h->dwBufferLength / bytesPerWaveFrame * repeats;
    for (; done < frames && wave.frontPlayed < length; ++done, ++wave.frontPlayed) {
      const uint8_t* frame = h->lpData + wave.frontPlayed / repeats * bytesPerWaveFrame;
      mix[2 * done] += SampleAt(frame);
      mix[2 * done + 1] += SampleAt(frame + 2);
    }
    if (wave.frontPlayed < length) break;
    wave.queue.pop_front();
    wave.frontPlayed = 0;
    wave.finished.push_back(h);
  }
  return done;
}

// Music and engine together can pass full scale: then the top quarter of the range is bent
// softly instead of being cut flat. Either one alone is heard exactly as it comes.
int16_t Limit(int32_t v) {
  constexpr double knee = 24576, room = 32767 - knee;
  const double a = std::abs(double(v));
  if (a <= knee) return int16_t(v);
  const double bent = knee + room * std::tanh((a - knee) / room);
  return int16_t(v < 0 ? -bent : bent);
}

int16_t Clip(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void SDLCALL Mix(void*, Uint8* stream, int len) {
  const int frames = len / 4;
  mixBuffer.assign(size_t(frames) * 2, 0);
  const bool engine = MixWave(mixBuffer.data(), frames) > 0;
  const bool both = sdlaudio::MixMusic(mixBuffer.data(), frames) > 0 && engine;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (size_t i = 0; i < mixBuffer.size(); ++i) out[i] = both ? Limit(mixBuffer[i]) : Clip(mixBuffer[i]);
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

uint32_t WaveDeviceOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (!handle) return MMSYSERR_INVALPARAM;
  if (uint32_t bad = CheckWaveFormat(format)) return bad;
  if (wave.open) return MMSYSERR_ALLOCATED;
  if (!sdlaudio::JoinDevice()) return MMSYSERR_BADDEVICEID;
  DeviceLock lock;
  wave.window = notifyWindow;
  wave.queue.clear();
  wave.finished.clear();
  wave.frontPlayed = 0;
  wave.open = true;
  *handle = deviceHandle;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDevicePrepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  return PrepareWaveHeader(header);
}

uint32_t WaveDeviceWrite(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  DeviceLock lock;
  if (uint32_t refused = QueueWaveHeader(header)) return refused;
  wave.queue.push_back(header);
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  DeviceLock lock;
  ReturnPlayed();
  for (WAVEHDR* h : wave.queue) ReturnBuffer(h);
  wave.queue.clear();
  wave.frontPlayed = 0;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  DeviceLock lock;
  return UnprepareWaveHeader(header);
}

uint32_t WaveDeviceClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    DeviceLock lock;
    if (!wave.queue.empty() || !wave.finished.empty()) return WAVERR_STILLPLAYING;
    wave.open = false;
  }
  sdlaudio::LeaveDevice();
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
