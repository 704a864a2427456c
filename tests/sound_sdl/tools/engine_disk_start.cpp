// The start of a race heard through the real wave output and SDL's disk audio driver: the four
// silent buffers are queued, a game tick every 25 ms sets the engine values of a car at rest,
// and every buffer the window procedure fills is kept in the order it is queued. Then the file
// the device wrote must hold exactly those buffers, each wave frame as four device frames, and
// the engine must start four buffers (8192 device frames, about 186 ms) after the first one.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>
#include "DiskEngine.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Windows.h"
#include "sound/waveOut_Module.h"
#include "vehicles/modDinamica.h"

using namespace torvane;

namespace {

constexpr size_t framesPerBuffer = 512, deviceFramesPerFrame = 4, devicePeriod = 1024;
constexpr double deviceRate = 44100;

std::vector<int16_t> queued;  // every buffer as it was queued: left, right, ...

void Keep(const WAVEHDR& h) {
  const uint8_t* p = h.lpData;
  for (size_t i = 0; i + 1 < h.dwBufferLength; i += 2) queued.push_back(int16_t(uint16_t(p[i] | p[i + 1] << 8)));
}

// Behind the engine's procedure: a done message that refilled a buffer has queued it again.
intptr_t Recorder(int16_t, uint32_t msg, intptr_t, intptr_t lParam) {
  if (msg == MM_WOM_DONE && sound.waveOutHandle != -1) Keep(*reinterpret_cast<const WAVEHDR*>(lParam));
  return 0;
}

// The engine values the game tick sets for a car standing still at full effects volume.
void GameTickAtRest() {
  sound.enginePitch = PitchForSpeed(0);
  sound.engineAmplitude = CInt((0.0 + 5) * 25);
}

void RaceFor(double seconds) {
  const auto start = std::chrono::steady_clock::now();
  auto nextTick = start + std::chrono::milliseconds(25);
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    if (std::chrono::steady_clock::now() >= nextTick) {
      GameTickAtRest();
      nextTick += std::chrono::milliseconds(25);
    }
    backend::RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<int16_t> ReadSamples(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(uint16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));
  return samples;
}

size_t FirstSoundingFrame(const std::vector<int16_t>& s, size_t repeat) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != 0) return i / 2 * repeat;
  return SIZE_MAX;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HearEngineOnDisk(argc, argv, Recorder)) return 2;
  sound.engineSample.resize(1024);  // a saw that is never 0, so that every frame of the engine sounds
  for (size_t k = 0; k < sound.engineSample.size(); ++k) sound.engineSample[k] = int16_t(k % 100 + 1);
  sound.enginePitch = 0.1f, sound.engineAmplitude = 0;  // as the start-up leaves them

  WaveOutOpen(shell.Form1);  // the race starts: StartProcess
  if (sound.waveOutHandle == -1) return 1;
  WaveOutPrepareHeader();
  WaveOutWrite();
  for (const WAVEHDR& h : sound.waveHeaders) Keep(h);
  RaceFor(1.0);
  WaveOutReset();
  WaveOutUnprepareHeader();
  WaveOutClose();
  backend::RunPosted();

  const std::vector<int16_t> heard = ReadSamples(argv[1]);
  const size_t engineFromQueue = FirstSoundingFrame(queued, deviceFramesPerFrame);
  const size_t engineInFile = FirstSoundingFrame(heard, 1);
  if (engineInFile == SIZE_MAX || engineInFile < engineFromQueue) {
    std::printf("no engine sound where it belongs\n");
    return 1;
  }
  const size_t before = engineInFile - engineFromQueue;  // device frames played before the first buffer
  std::printf("first engine sample at %.1f ms after the first buffer (%zu buffers); %.1f ms after the race start\n",
              engineFromQueue / deviceRate * 1000, engineFromQueue / (framesPerBuffer * deviceFramesPerFrame),
              engineInFile / deviceRate * 1000);
  // The last four buffers queued were given back by the reset, not played.
  const size_t compared = queued.size() / 2 - 4 * framesPerBuffer;
  size_t differing = 0;
  for (size_t f = 0; f < compared * deviceFramesPerFrame; ++f)
    for (size_t c = 0; c < 2; ++c) {
      const size_t at = 2 * (before + f) + c;
      if (at >= heard.size() || heard[at] != queued[2 * (f / deviceFramesPerFrame) + c]) ++differing;
    }
  std::printf("%zu wave frames compared, %zu device samples differ\n", compared, differing);
  const bool onTime = engineFromQueue == 4 * framesPerBuffer * deviceFramesPerFrame;
  // At least the four silent buffers and the first four filled ones were played.
  return onTime && before % devicePeriod == 0 && differing == 0 && compared >= 8 * framesPerBuffer ? 0 : 1;
}
