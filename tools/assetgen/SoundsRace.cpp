// The race's sound effects: impacts, tyres, the ground beside the track, water, the countdown,
// the laps and the finish. Each is a 16-bit mono PCM WAV file at the engine's 11025 Hz, made here
// from sines, filtered noise and envelopes. The two loops (squeal, rumble) are built from whole
// cycles of their own length, so that their seam is as smooth as any other sample.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "AssetGen.h"

namespace assetgen {

namespace {

constexpr int kRate = 11025;
constexpr double kTau = 2 * 3.14159265358979323846;
constexpr double kTopFrequency = 5000;  // what the game's rate can carry, with a margin
constexpr int kLoop = 8192;             // samples of each loop, 0.74 s

using Wave = std::vector<double>;

Wave Silence(double seconds) { return Wave(size_t(std::lround(seconds * kRate)), 0.0); }
double Time(size_t n) { return double(n) / kRate; }

// Deterministic white noise in [-1, 1).
struct Noise {
  uint32_t state;
  double operator()() {
    state = state * 1664525u + 1013904223u;
    return double(int32_t(state)) / 2147483648.0;
  }
  double Unit() { return 0.5 * ((*this)() + 1); }  // [0, 1)
};

// A second-order filter of the usual audio cookbook, normalised to a0 = 1.
struct Biquad {
  double b0, b1, b2, a1, a2;
  void Apply(Wave& w) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : w) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = y;
    }
  }
};

enum class Pass { Low, High, Band };

Biquad Filter(Pass kind, double frequency, double q) {
  const double w0 = kTau * frequency / kRate, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f{0, 0, 0, -2 * c / a0, (1 - alpha) / a0};
  switch (kind) {
    case Pass::Low: f.b0 = f.b2 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0; break;
    case Pass::High: f.b0 = f.b2 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0; break;
    case Pass::Band: f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0; break;
  }
  return f;
}

Wave NoiseBurst(double seconds, uint32_t seed) {
  Noise noise{seed};
  Wave w = Silence(seconds);
  for (double& v : w) v = noise();
  return w;
}

// Adds `part` scaled by gain into w from `at` seconds on; what would run past the end is dropped.
void AddAt(Wave& w, const Wave& part, double at, double gain = 1) {
  const size_t start = size_t(std::lround(at * kRate));
  for (size_t n = 0; n < part.size() && start + n < w.size(); ++n) w[start + n] += gain * part[n];
}

// Multiplies by a quick linear rise and an exponential decay.
void Envelope(Wave& w, double attack, double decay) {
  for (size_t n = 0; n < w.size(); ++n) {
    const double t = Time(n);
    w[n] *= std::min(1.0, t / attack) * std::exp(-t / decay);
  }
}

// Fades the last `seconds` out to silence, so that no file ends on a step.
void FadeOut(Wave& w, double seconds) {
  const size_t count = std::min(w.size(), size_t(seconds * kRate));
  for (size_t k = 0; k < count; ++k) w[w.size() - 1 - k] *= double(k) / double(count);
}

// A sine whose frequency glides exponentially from `from` to `to` over the wave's length.
Wave Glide(double seconds, double from, double to) {
  Wave w = Silence(seconds);
  double phase = 0;
  for (size_t n = 0; n < w.size(); ++n) {
    w[n] = std::sin(phase);
    phase += kTau * from * std::pow(to / from, Time(n) / seconds) / kRate;
  }
  return w;
}

// ---- Impacts ------------------------------------------------------------------------------

// A body panel knocked: a low thud that sags in pitch and a short dull knock of plastic.
Wave SoftBump() {
  Wave w = Glide(0.35, 150, 70);
  Envelope(w, 0.002, 0.07);
  Wave knock = NoiseBurst(0.35, 11);
  Filter(Pass::Band, 700, 1.2).Apply(knock);
  Envelope(knock, 0.001, 0.025);
  AddAt(w, knock, 0, 1.4);
  Wave tap = Glide(0.35, 340, 300);
  Envelope(tap, 0.001, 0.04);
  AddAt(w, tap, 0, 0.35);
  return w;
}

// Bent metal rings at a few unrelated frequencies, each dying at its own rate.
Wave MetalRing(double seconds) {
  const double partials[][3] = {{523, 1.0, 0.30}, {1187, 0.7, 0.22}, {1631, 0.55, 0.35},
                                {2290, 0.4, 0.16}, {3011, 0.3, 0.12}, {3877, 0.2, 0.09}};
  Wave w = Silence(seconds);
  for (const auto& p : partials)
    for (size_t n = 0; n < w.size(); ++n) {
      const double t = Time(n);
      w[n] += p[1] * std::exp(-t / p[2]) * std::sin(kTau * p[0] * t + p[0]) * (1 + 0.2 * std::sin(kTau * 6 * t));
    }
  return w;
}

// Bits of the car and the barrier falling after the blow: short clicks, fewer and softer later.
Wave Debris(double seconds, uint32_t seed) {
  Noise pick{seed};
  Wave w = Silence(seconds);
  for (int k = 0; k < 45; ++k) {
    const double at = 0.04 + seconds * 0.8 * std::pow(pick.Unit(), 1.6);
    Wave grain = NoiseBurst(0.012, seed + 100 + uint32_t(k));
    Filter(Pass::Band, 1500 + 2500 * pick.Unit(), 2.5).Apply(grain);
    Envelope(grain, 0.0005, 0.003);
    AddAt(w, grain, at, (0.4 + 0.6 * pick.Unit()) * std::exp(-at / 0.35) * 3);
  }
  return w;
}

// A hard crash: the boom of the blow, a roar of noise, ringing metal and falling debris.
Wave HardCrash() {
  constexpr double length = 1.1;
  Wave w = Glide(length, 90, 38);
  Envelope(w, 0.003, 0.18);
  Wave roar = NoiseBurst(length, 21);
  Filter(Pass::Low, 3200, 0.7).Apply(roar);
  Envelope(roar, 0.002, 0.11);
  AddAt(w, roar, 0, 1.3);
  Wave ring = MetalRing(length);
  Envelope(ring, 0.004, 10);
  AddAt(w, ring, 0.005, 0.45);
  AddAt(w, Debris(length, 31), 0, 0.8);
  FadeOut(w, 0.05);
  return w;
}

// ---- Loops --------------------------------------------------------------------------------

// Noise made of every whole-cycle frequency of the loop between two limits, with random phases
// and the weight a shape gives each: periodic in kLoop by construction.
template <class Shape>
Wave LoopNoise(double low, double high, uint32_t seed, Shape weight) {
  Noise phase{seed};
  Wave w(kLoop, 0.0);
  const int first = int(std::ceil(low * kLoop / kRate)), last = int(high * kLoop / kRate);
  for (int k = std::max(first, 1); k <= last; ++k) {
    const double a = weight(double(k) * kRate / kLoop), p = kTau * phase.Unit();
    for (int n = 0; n < kLoop; ++n) w[size_t(n)] += a * std::sin(kTau * k * n / kLoop + p);
  }
  return w;
}

double Peak(const Wave& w) {
  double peak = 0;
  for (double v : w) peak = std::max(peak, std::abs(v));
  return peak;
}

void ScaleToPeak(Wave& w, double peak) {
  const double p = Peak(w);
  if (p > 0)
    for (double& v : w) v *= peak / p;
}

// Tyres sliding: a wavering whine near 1.2 kHz with its octave, over a hiss of the same band.
Wave TyreSqueal() {
  const int cycles = int(std::lround(1200.0 * kLoop / kRate));  // whole cycles per loop
  Wave w(kLoop, 0.0);
  for (int n = 0; n < kLoop; ++n) {
    const double x = double(n) / kLoop;
    const double phase = kTau * cycles * x + 4.0 * std::sin(kTau * 7 * x) + 1.5 * std::sin(kTau * 3 * x + 1);
    const double swell = 1 + 0.25 * std::sin(kTau * 5 * x);
    w[size_t(n)] = swell * (std::sin(phase) + 0.3 * std::sin(2 * phase + 0.5) + 0.1 * std::sin(3 * phase));
  }
  Wave hiss = LoopNoise(900, 2600, 41, [](double f) { return std::exp(-std::pow((f - 1300) / 350, 2)); });
  ScaleToPeak(hiss, 0.6);
  for (int n = 0; n < kLoop; ++n) w[size_t(n)] += hiss[size_t(n)];
  return w;
}

// Wheels on gravel and grass: a low rumble of the ground and the crackle of stones on the body,
// both wrapped round the loop.
Wave GroundRumble() {
  Wave w = LoopNoise(25, 420, 51, [](double f) { return 1 / std::sqrt(f) * (f < 60 ? f / 60 : 1); });
  ScaleToPeak(w, 1.0);
  for (int n = 0; n < kLoop; ++n) w[size_t(n)] *= 1 + 0.35 * std::sin(kTau * 6 * n / kLoop);
  Noise pick{53};
  for (int k = 0; k < 70; ++k) {
    Wave grain = NoiseBurst(0.01, 600 + uint32_t(k));
    Filter(Pass::Band, 1200 + 2200 * pick.Unit(), 2).Apply(grain);
    Envelope(grain, 0.0005, 0.002);
    const size_t at = size_t(pick.Unit() * kLoop);
    const double gain = (0.5 + pick.Unit()) * 2.2;
    for (size_t n = 0; n < grain.size(); ++n) w[(at + n) % kLoop] += gain * grain[n];
  }
  return w;
}

// ---- Water --------------------------------------------------------------------------------

// A car entering water: a sheet of spray, the wave falling back, and a few bubbles.
Wave Splash() {
  constexpr double length = 1.0;
  Wave w = NoiseBurst(length, 61);
  Filter(Pass::High, 350, 0.7).Apply(w);
  Filter(Pass::Low, 4200, 0.7).Apply(w);
  Envelope(w, 0.02, 0.2);
  Wave fall = NoiseBurst(length, 62);
  Filter(Pass::Band, 900, 0.8).Apply(fall);
  Envelope(fall, 0.03, 0.12);
  AddAt(w, fall, 0.16, 1.2);
  Noise pick{63};
  for (int k = 0; k < 9; ++k) {
    Wave bubble = Glide(0.035, 280 + 250 * pick.Unit(), 700 + 400 * pick.Unit());
    Envelope(bubble, 0.003, 0.012);
    AddAt(w, bubble, 0.12 + 0.55 * pick.Unit(), 0.25);
  }
  FadeOut(w, 0.08);
  return w;
}

// ---- Countdown, laps and finish -----------------------------------------------------------

// A clean electronic tone: a sine with a little third harmonic, with short soft edges.
Wave Beep(double frequency, double seconds) {
  Wave w = Silence(seconds);
  for (size_t n = 0; n < w.size(); ++n) {
    const double t = Time(n);
    w[n] = std::sin(kTau * frequency * t) + 0.2 * std::sin(3 * kTau * frequency * t);
    w[n] *= std::min({1.0, t / 0.004, (seconds - t) / 0.02});
  }
  return w;
}

// One strike of a small bell: partials above the rate's limit are left out.
Wave Bell(double frequency, double seconds) {
  const double partials[][3] = {{1.0, 1.0, 0.55}, {2.0, 0.45, 0.35}, {2.76, 0.3, 0.22}, {5.4, 0.12, 0.1}};
  Wave w = Silence(seconds);
  for (const auto& p : partials) {
    if (frequency * p[0] > kTopFrequency) continue;
    for (size_t n = 0; n < w.size(); ++n) {
      const double t = Time(n);
      w[n] += p[1] * std::exp(-t / p[2]) * std::sin(kTau * frequency * p[0] * t) * std::min(1.0, t / 0.002);
    }
  }
  return w;
}

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Strikes of the bell, one per note, `gap` seconds apart.
Wave Chimes(const std::vector<int>& notes, double gap, double seconds) {
  Wave w = Silence(seconds);
  for (size_t k = 0; k < notes.size(); ++k) AddAt(w, Bell(Note(notes[k]), seconds), double(k) * gap);
  FadeOut(w, 0.1);
  return w;
}

// A brass-like note: falling harmonics up to the rate's limit, a soft attack, a late vibrato.
Wave Brass(double frequency, double seconds) {
  Wave w = Silence(seconds);
  double phase = 0;
  for (size_t n = 0; n < w.size(); ++n) {
    const double t = Time(n);
    for (int h = 1; h * frequency < kTopFrequency && h <= 7; ++h) w[n] += std::sin(h * phase) / h;
    w[n] *= std::min({1.0, t / 0.03, (seconds - t) / 0.08});
    phase += kTau * frequency * (1 + 0.006 * std::min(1.0, t / 0.5) * std::sin(kTau * 5.5 * t)) / kRate;
  }
  return w;
}

// The finish: a rising call of three short notes into a held major chord.
Wave Fanfare() {
  Wave w = Silence(2.6);
  const int call[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k) AddAt(w, Brass(Note(call[k]), 0.14), 0.13 * k, 0.8);
  AddAt(w, Brass(Note(79), 0.5), 0.39, 0.9);
  for (int midi : {72, 76, 79, 84}) {
    Wave held = Brass(Note(midi), 1.7);
    Envelope(held, 0.04, 0.9);
    AddAt(w, held, 0.9, 0.45);
  }
  FadeOut(w, 0.15);
  return w;
}

// ---- Files --------------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int k = 0; k < 4; ++k) b.push_back(uint8_t(tag[k]));
}

// The wave scaled to the given peak (of full scale) as a 16-bit mono PCM WAV file.
void WriteWav(const std::string& name, Wave w, double peak = 0.9) {
  ScaleToPeak(w, peak * 32767);
  const uint32_t dataBytes = uint32_t(w.size() * 2);
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (double v : w) Put16(b, uint16_t(int16_t(std::clamp(std::lround(v), -32768L, 32767L))));
  WriteBytes("data/sounds/" + name, b);
}

}  // namespace

void WriteRaceSounds() {
  WriteWav("bump.wav", SoftBump());
  WriteWav("crash.wav", HardCrash());
  WriteWav("squeal.wav", TyreSqueal());
  WriteWav("rumble.wav", GroundRumble());
  WriteWav("splash.wav", Splash());
  WriteWav("beep_low.wav", Beep(Note(81), 0.22));   // A5 for "3", "2", "1"
  WriteWav("beep_high.wav", Beep(Note(93), 0.6));   // an octave up for "Via!"
  WriteWav("lap.wav", Chimes({81, 88}, 0.12, 1.0));
  WriteWav("last_lap.wav", Chimes({84, 88, 91, 96}, 0.14, 1.5));
  WriteWav("finish.wav", Fanfare());
}

}  // namespace assetgen
