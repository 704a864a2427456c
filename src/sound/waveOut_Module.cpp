#include "sound/waveOut_Module.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include "platform/Files.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "sound/Effects.h"

namespace torvane {

namespace {

constexpr int32_t loopLength = 1024;   // only the start of the recording is looped

// Told as it happens, so the shell shows each refusal right after the call that met it.
void ReportWaveError(uint32_t result, const std::string& where) {
  if (sound.onWaveFault)
    sound.onWaveFault(result, where);
  else
    std::fprintf(stderr, "torvane: error %u in %s\n", unsigned(result), where.c_str());
}

// Samples the loop plays: the first 1024, or all of a shorter recording.
int32_t LoopSamples() { return int32_t(std::min<size_t>(sound.engineSample.size(), loopLength)); }

// Without the clamp a loud peak would wrap around: 40000 would turn into -25536.
int16_t ClipToSample(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Writes the same value to both channels, low byte first.
void PutFrame(uint8_t* frame, int16_t v) {
  uint16_t u = uint16_t(v);
  frame[0] = frame[2] = uint8_t(u & 0xFF);
  frame[1] = frame[3] = uint8_t(u >> 8);
}

int16_t FrameValue(const uint8_t* frame) { return int16_t(uint16_t(frame[0] | (frame[1] << 8))); }

// Truncated: a fraction of the 16-bit step is not heard, and a rounding call per frame costs more
// than the mixing itself.
int32_t EffectValue(float v) { return int32_t(std::clamp(v, -1e6f, 1e6f)); }

// The nearest whole index to a read position of the loop (0..1023), halves to even, as
// RoundHalfEven gives it: adding 2^23 leaves no fraction bits in a float, so the sum is rounded
// by the processor's own nearest-even rule; inline, where the library call costs more than the
// rest of the frame.
int32_t NearestIndex(float pos) {
  constexpr float noFraction = 8388608.0f;
  return int32_t((pos + noFraction) - noFraction);
}

// The buffers the device still has to play before one handed to it now.
int32_t BuffersQueued() {
  int32_t n = 0;
  for (const WAVEHDR& h : sound.waveHeaders) n += (h.dwFlags & WHDR_INQUEUE) ? 1 : 0;
  return n;
}

bool Silent(const std::array<uint8_t, 2048>& buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; });
}

// The buffers of the very first start go out silent: the effects due in them (the countdown's
// "3") are added there. At a resumption they hold what was heard before and are queued unchanged.
void MixIntoSilentBuffer(int16_t index) {
  std::array<uint8_t, 2048>& buffer = sound.waveBuffers[size_t(index)];
  EffectMix mix;
  if (!Silent(buffer) || !MixEffects(mix, BuffersQueued())) return;
  for (int32_t k = 0; k < framesPerBuffer; ++k)
    PutFrame(&buffer[size_t(k) * 4], ClipToSample(FrameValue(&buffer[size_t(k) * 4]) + EffectValue(mix[size_t(k)])));
}

// The header a done message points to, only when it is one of ours and the device has really
// given it back: a late message of an earlier opening must not touch a buffer queued again.
WAVEHDR* ReturnedHeader(intptr_t lParam) {
  for (WAVEHDR& h : sound.waveHeaders)
    if (reinterpret_cast<intptr_t>(&h) == lParam) return (h.dwFlags & WHDR_INQUEUE) ? nullptr : &h;
  return nullptr;
}

}  // namespace

void LoadEngineSample() {
  std::vector<uint8_t> bytes;
  ReadGameFile("data\\sounds\\engine_01.pcm", bytes, maxSampleFileBytes);
  sound.engineSample.resize(bytes.size());
  for (size_t k = 0; k < bytes.size(); ++k) sound.engineSample[k] = int16_t(int16_t(bytes[k]) - 128);
}

void Reset(SoundState& state) {
  if (state.musicOn) MusicCommand("close");  // a track still playing would outlive the game
  if (state.waveOutHandle != -1) {
    WaveDeviceReset(state.waveOutHandle);
    for (WAVEHDR& h : state.waveHeaders) WaveDeviceUnprepareHeader(state.waveOutHandle, &h);
    WaveDeviceClose(state.waveOutHandle);
  }
  state = SoundState{};
}

void WaveOutOpen(int16_t notifyWindow) {
  WAVEFORMATEX format;
  intptr_t handle = -1;
  uint32_t r = WaveDeviceOpen(&handle, format, notifyWindow);
  sound.waveOutHandle = r == MMSYSERR_NOERROR ? handle : -1;
  if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutOpen");
}

void WaveOutPrepareHeader() {
  for (int16_t i = 0; i < 4; ++i) {
    WAVEHDR& h = sound.waveHeaders[size_t(i)];
    h = WAVEHDR{};
    h.lpData = sound.waveBuffers[size_t(i)].data();
    h.dwBufferLength = uint32_t(sound.waveBuffers[size_t(i)].size());
    h.dwUser = i;
    h.dwLoops = 0;
    uint32_t r = WaveDevicePrepareHeader(sound.waveOutHandle, &h);
    if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutPrepareHeader(" + std::to_string(i) + ")");
  }
}

void WaveOutWrite() {
  for (int16_t i = 0; i < 4; ++i) {
    if (sound.waveOutHandle != -1) MixIntoSilentBuffer(i);
    uint32_t r = WaveDeviceWrite(sound.waveOutHandle, &sound.waveHeaders[size_t(i)]);
    if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutWrite(" + std::to_string(i) + ")");
  }
}

void WaveOutReset() {
  uint32_t r = WaveDeviceReset(sound.waveOutHandle);
  if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutReset");
}

void WaveOutUnprepareHeader() {
  for (int16_t i = 0; i < 4; ++i) {
    uint32_t r = WaveDeviceUnprepareHeader(sound.waveOutHandle, &sound.waveHeaders[size_t(i)]);
    if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutUnprepareHeader(" + std::to_string(i) + ")");
  }
}

void WaveOutClose() {
  uint32_t r = WaveDeviceClose(sound.waveOutHandle);
  sound.waveOutHandle = -1;
  if (r != MMSYSERR_NOERROR) ReportWaveError(r, "WaveOutClose");
}

intptr_t EngineWindowProc(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  if (sound.waveOutHandle != -1 && msg == MM_WOM_DONE) {
    WAVEHDR* h = ReturnedHeader(lParam);
    if (h && h->dwUser >= 0 && h->dwUser < 4) {
      FillEngineBuffer(int16_t(h->dwUser));
      WaveDeviceWrite(sound.waveOutHandle, h);
    }
  }
  if (sound.savedWindowProc == 0) return 0;
  return CallWindowProc(reinterpret_cast<WindowProc>(sound.savedWindowProc), window, msg, wParam, lParam);
}

// The engine and the effects summed, then clipped once: with no effect heard, the engine alone.
// The read position is kept in a local while the buffer is written, which the byte writes
// would otherwise make the compiler reload for every frame.
void FillEngineBuffer(int16_t index) {
  uint8_t* out = sound.waveBuffers.at(size_t(index)).data();
  const int32_t length = LoopSamples();
  const int32_t amplitude = sound.engineAmplitude;
  const int16_t* samples = sound.engineSample.data();
  const float pitch = sound.enginePitch, last = float(length - 1);
  float pos = sound.samplePos;
  EffectMix mix;
  const bool effects = MixEffects(mix, BuffersQueued());
  for (int32_t k = 0; k < framesPerBuffer; ++k, out += 4) {
    int32_t v = 0;
    if (length > 0) {
      if (!(pos >= 0 && pos <= last)) pos = 0;  // also a shorter reload
      v = int32_t(samples[size_t(NearestIndex(pos))]) * amplitude;
      pos = pos + pitch;
      if (pos > last) pos = 0;
    }
    if (effects) v += EffectValue(mix[size_t(k)]);
    PutFrame(out, ClipToSample(v));
  }
  sound.samplePos = pos;
}

}  // namespace torvane
