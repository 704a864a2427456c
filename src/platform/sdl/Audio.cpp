// Wave output on the shared SDL audio device: the callback plays the queued 11025 Hz buffers
// back to back, each wave frame as four frames of the 44100 Hz device, gives a buffer back to the
// window once the device has played it, and mixes the music in. The calls' checks and the lock
// are the shared wave device's (platform/WaveDevice.cpp); this is its player.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>
#include "platform/WaveDevice.h"
#include "platform/sdl/AudioDevice.h"

namespace torvane {

namespace {

constexpr uint32_t waveRate = 11025;
constexpr uint32_t repeats = uint32_t(sdlaudio::outputRate) / waveRate;  // device frames per wave frame
static_assert(repeats * waveRate == uint32_t(sdlaudio::outputRate), "the device plays whole wave frames");
constexpr uint32_t bytesPerWaveFrame = 4;

// These stay for the process, as the one SDL device they serve does; none holds anything of a
// game. The queue is empty whenever the wave device is closed, which the sound's Reset does.
// Shared with the audio callback: changed only with the device locked.
struct WavePlayer {
  std::deque<WAVEHDR*> queue;
  uint32_t frontPlayed = 0;        // device frames of the front buffer already handed to the device
  std::vector<WAVEHDR*> finished;  // handed over to their end by the last callback, not yet played
};
WavePlayer wave;

SDL_AudioDeviceID device = 0;  // open while it has users: the wave output, the music
int deviceUsers = 0;
std::vector<int32_t> mixBuffer;  // the callback's scratch, rewritten whole on every call

// The device asks for more only once it has played what it was given: the buffers that ended in
// the last callback are played now.
void ReturnPlayed() {
  for (WAVEHDR* h : wave.finished) backend::ReturnWaveBuffer(h);
  wave.finished.clear();
}

int32_t SampleAt(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }  // little-endian

// Adds the queued sound into mix, as it is: every wave frame held for `repeats` device frames.
// Returns the number of frames added.
int MixWave(int32_t* mix, int frames) {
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

namespace backend {

uint32_t JoinWavePlayer() { return sdlaudio::JoinDevice() ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID; }
void LeaveWavePlayer() { sdlaudio::LeaveDevice(); }
void LockWavePlayer() { sdlaudio::LockDevice(); }
void UnlockWavePlayer() { sdlaudio::UnlockDevice(); }

void ClearWaveQueue() {
  wave.queue.clear();
  wave.finished.clear();
  wave.frontPlayed = 0;
}

void QueueWaveBuffer(WAVEHDR* header) { wave.queue.push_back(header); }

void ReturnQueuedWaveBuffers() {
  ReturnPlayed();
  for (WAVEHDR* h : wave.queue) ReturnWaveBuffer(h);
  wave.queue.clear();
  wave.frontPlayed = 0;
}

bool WaveBuffersOut() { return !wave.queue.empty() || !wave.finished.empty(); }

}  // namespace backend

}  // namespace torvane
