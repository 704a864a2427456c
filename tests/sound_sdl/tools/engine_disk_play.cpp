// Plays the engine loop through the real wave output into SDL's disk audio driver: 1.5 s at
// pitch 0.5 and amplitude 125, then 1.5 s at pitch 1 and amplitude 250. The loop is a sine of 16
// cycles per 1024 samples, so the two halves should be 86 Hz and 172 Hz, the second 6 dB louder.
#include <chrono>
#include <cmath>
#include <thread>
#include "DiskEngine.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "shell/Form1.h"
#include "shell/Windows.h"
#include "sound/waveOut_Module.h"

using namespace torvane;

namespace {

intptr_t Quiet(int16_t, uint32_t, intptr_t, intptr_t) { return 0; }

void PlayFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    backend::RunPosted();  // the done messages reach EngineWindowProc here
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!HearEngineOnDisk(argc, argv, Quiet)) return 2;
  sound.engineSample.resize(1024);
  for (size_t k = 0; k < sound.engineSample.size(); ++k)
    sound.engineSample[k] = int16_t(std::lround(100 * std::sin(2 * 3.14159265358979 * 16 * double(k) / 1024)));
  sound.enginePitch = 0.5f;
  sound.engineAmplitude = 125;
  WaveOutOpen(shell.Form1);
  if (sound.waveOutHandle == -1) return 1;
  WaveOutPrepareHeader();
  WaveOutWrite();
  PlayFor(1.5);
  sound.enginePitch = 1.0f;
  sound.engineAmplitude = 250;
  PlayFor(1.5);
  WaveOutReset();
  WaveOutUnprepareHeader();
  WaveOutClose();
  backend::RunPosted();
  return 0;
}
