// The engine sample: a four-stroke engine's exhaust note as raw unsigned 8-bit mono PCM.
// The game loops its first 1024 samples, so the note is built as one 1024-sample period: each
// firing is a decaying exhaust resonance wrapped around the loop, which makes every component a
// whole number of cycles per loop and the seam from sample 1023 to sample 0 as smooth as any other.
#include <cmath>
#include <vector>
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr int kLoop = 1024;
constexpr int kFirings = 32;        // firing pulses per loop: about 70 Hz at idle, 150 Hz flat out
constexpr int kCylinders = 4;       // the firing order repeats every four pulses: a gentle rumble
constexpr double kPeak = 96;        // loudest sample, away from 128
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<double>;

// Fixed pseudo-random numbers, the same on every platform.
double Random(int i, uint32_t stream) { return Hash01(i, 0, stream); }

// One exhaust pulse: a quick rise, then a resonance of the pipe that dies away.
double PulseShape(double t) {
  if (t < 0) return 0;
  double rise = 1 - std::exp(-t / 0.9);
  return rise * std::exp(-t / 9.0) * (std::sin(2 * kPi * t / 7.5) + 0.55 * std::sin(2 * kPi * t / 3.7 + 0.8));
}

// Every firing with its cylinder's strength and a little timing scatter, wrapped around the loop.
Wave Firings() {
  const double strength[kCylinders] = {1.0, 0.88, 0.95, 0.84};
  Wave w(kLoop, 0.0);
  double spacing = double(kLoop) / kFirings;
  for (int f = 0; f < kFirings; ++f) {
    double start = f * spacing + 1.2 * (Random(f, 1) - 0.5);
    double gain = strength[f % kCylinders] * (0.92 + 0.16 * Random(f, 2));
    for (int k = 0; k < kLoop; ++k) {
      double t = std::fmod(k - start + 2 * kLoop, double(kLoop));
      w[size_t(k)] += gain * PulseShape(t);
    }
  }
  return w;
}

// Low body of the note: the crankshaft's half order and the firing fundamental.
void AddRumble(Wave& w) {
  for (int k = 0; k < kLoop; ++k) {
    double phase = 2 * kPi * k / kLoop;
    w[size_t(k)] += 0.35 * std::sin(kFirings * phase) + 0.15 * std::sin(kFirings / 2 * phase + 1.3) +
                    0.12 * std::sin(kFirings / 4 * phase + 0.4);
  }
}

// Exhaust roughness: noise that rises with each firing, smoothed around the loop.
void AddRasp(Wave& w) {
  Wave n(kLoop);
  for (int k = 0; k < kLoop; ++k) n[size_t(k)] = 2 * (Random(k, 3) + Random(k, 4) + Random(k, 5)) - 3;
  Wave smooth(kLoop);
  for (int k = 0; k < kLoop; ++k)
    smooth[size_t(k)] = (n[size_t((k + kLoop - 1) % kLoop)] + 2 * n[size_t(k)] + n[size_t((k + 1) % kLoop)]) / 4;
  for (int k = 0; k < kLoop; ++k) {
    double envelope = 0.5 + 0.5 * std::cos(2 * kPi * kFirings * k / kLoop);
    w[size_t(k)] += 0.16 * envelope * smooth[size_t(k)];
  }
}

// Circular smoothing: rounds off the harsh top end that the game's nearest-sample playback exaggerates.
void Soften(Wave& w) {
  Wave out(kLoop);
  for (int k = 0; k < kLoop; ++k)
    out[size_t(k)] = 0.25 * w[size_t((k + kLoop - 1) % kLoop)] + 0.5 * w[size_t(k)] + 0.25 * w[size_t((k + 1) % kLoop)];
  w = out;
}

std::vector<uint8_t> ToPcm8(Wave w, int repeats) {
  double mean = 0, peak = 0;
  for (double v : w) mean += v / kLoop;
  for (double& v : w) peak = std::max(peak, std::abs(v -= mean));
  std::vector<uint8_t> pcm;
  for (int r = 0; r < repeats; ++r)
    for (double v : w) pcm.push_back(uint8_t(std::lround(128 + v / peak * kPeak)));
  return pcm;
}

}  // namespace

void WriteSounds() {
  Wave w = Firings();
  AddRumble(w);
  AddRasp(w);
  Soften(w);
  WriteBytes("data/sounds/engine_01.pcm", ToPcm8(w, 4));  // four loops: 4096 samples
}

}  // namespace assetgen
