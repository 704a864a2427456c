#include "sound/waveOut_Module.h"
#include <algorithm>
#include <string>
#include "platform/Files.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Form1.h"

namespace torvane {

namespace {

constexpr int32_t loopLength = 1024;   // only the start of the recording is looped
constexpr int32_t framesPerBuffer = 512;

void ShowWaveError(uint32_t result, const std::string& where) {
  MessageBox("Errore " + std::to_string(result) + " in " + where, "Errore", iconError);
}

// Samples the loop plays: the first 1024, or all of a shorter recording.
int32_t LoopSamples() { return int32_t(std::min<size_t>(engineSample.size(), loopLength)); }

int16_t ClipToSample(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void PutFrame(uint8_t* frame, int16_t v) {
  uint16_t u = uint16_t(v);
  frame[0] = frame[2] = uint8_t(u & 0xFF);
  frame[1] = frame[3] = uint8_t(u >> 8);
}

// The header a done message points to, only when it is one of ours and the device has really
// given it back: a late message of an earlier opening must not touch a buffer queued again.
WAVEHDR* ReturnedHeader(intptr_t lParam) {
  for (WAVEHDR& h : waveHeaders)
    if (reinterpret_cast<intptr_t>(&h) == lParam) return (h.dwFlags & WHDR_INQUEUE) ? nullptr : &h;
  return nullptr;
}

}  // namespace

void LoadEngineSample() {
  std::vector<uint8_t> bytes;
  ReadGameFile("data\\sounds\\engine_01.pcm", bytes);
  engineSample.resize(bytes.size());
  for (size_t k = 0; k < bytes.size(); ++k) engineSample[k] = int16_t(int16_t(bytes[k]) - 128);
}

void WaveOutOpen() {
  WAVEFORMATEX format;
  intptr_t handle = -1;
  uint32_t r = waveOutOpen(&handle, format, shell.Form1);
  waveOutHandle = r == MMSYSERR_NOERROR ? handle : -1;
  if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutOpen");
}

void WaveOutPrepareHeader() {
  for (int16_t i = 0; i < 4; ++i) {
    WAVEHDR& h = waveHeaders[size_t(i)];
    h = WAVEHDR{};
    h.lpData = waveBuffers[size_t(i)].data();
    h.dwBufferLength = uint32_t(waveBuffers[size_t(i)].size());
    h.dwUser = i;
    h.dwLoops = 0;
    uint32_t r = waveOutPrepareHeader(waveOutHandle, &h);
    if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutPrepareHeader(" + std::to_string(i) + ")");
  }
}

void WaveOutWrite() {
  for (int16_t i = 0; i < 4; ++i) {
    uint32_t r = waveOutWrite(waveOutHandle, &waveHeaders[size_t(i)]);
    if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutWrite(" + std::to_string(i) + ")");
  }
}

void WaveOutReset() {
  uint32_t r = waveOutReset(waveOutHandle);
  if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutReset");
}

void WaveOutUnprepareHeader() {
  for (int16_t i = 0; i < 4; ++i) {
    uint32_t r = waveOutUnprepareHeader(waveOutHandle, &waveHeaders[size_t(i)]);
    if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutUnprepareHeader(" + std::to_string(i) + ")");
  }
}

void WaveOutClose() {
  uint32_t r = waveOutClose(waveOutHandle);
  waveOutHandle = -1;
  if (r != MMSYSERR_NOERROR) ShowWaveError(r, "WaveOutClose");
}

intptr_t EngineWindowProc(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  if (waveOutHandle != -1 && msg == MM_WOM_DONE) {
    WAVEHDR* h = ReturnedHeader(lParam);
    if (h && h->dwUser >= 0 && h->dwUser < 4) {
      FillEngineBuffer(int16_t(h->dwUser));
      waveOutWrite(waveOutHandle, h);
    }
  }
  if (shell.savedWindowProc == 0) return 0;
  return CallWindowProc(reinterpret_cast<WindowProc>(shell.savedWindowProc), window, msg, wParam, lParam);
}

void FillEngineBuffer(int16_t index) {
  uint8_t* out = waveBuffers.at(size_t(index)).data();
  const int32_t length = LoopSamples();
  const int32_t amplitude = engineAmplitude;
  for (int32_t k = 0; k < framesPerBuffer; ++k, out += 4) {
    if (length == 0) {
      PutFrame(out, 0);
      continue;
    }
    if (!(samplePos >= 0 && samplePos <= float(length - 1))) samplePos = 0;  // also a shorter reload
    int32_t j = int32_t(RoundHalfEven(samplePos));
    PutFrame(out, ClipToSample(int32_t(engineSample[size_t(j)]) * amplitude));
    samplePos = samplePos + enginePitch;
    if (samplePos > float(length - 1)) samplePos = 0;
  }
}

}  // namespace torvane
