#include "sound/Effects.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include "platform/Files.h"

namespace torvane {

const std::array<const char*, effectCount> effectFiles = {
    "bump.wav",     "crash.wav",     "squeal.wav", "rumble.wav",    "splash.wav",
    "beep_low.wav", "beep_high.wav", "lap.wav",    "last_lap.wav", "finish.wav"};

namespace {

constexpr int32_t sampleRate = 11025;
constexpr size_t maxVoices = 8;          // more at once is noise; the oldest gives way
constexpr float fadeFrames = 0.1f * sampleRate;  // a loop fades in or out over 100 ms
constexpr float fullVolumeFactor = 25;   // engineVolumeFactor at full effects volume

// Levels at full effects volume, over an engine that reaches full scale near top speed.
constexpr float minImpactGain = 0.3f, fullImpactDamage = 1.5f;
constexpr float squealGain = 0.45f, rumbleGain = 0.5f, rumbleFullSpeed = 2.5f;
constexpr float splashGain = 0.75f, beepGain = 0.5f, lapGain = 0.6f, lastLapGain = 0.65f, finishGain = 0.75f;
// Contacts follow one another tick after tick while cars rub or a car scrapes a wall: another
// impact within this time is heard only when clearly harder.
constexpr int32_t impactGapMs = 250;
constexpr float harderImpact = 1.5f;

// A countdown beep due longer ago than this (a race resumed past it) is not given out late.
constexpr double lateBeepMs = 250;
// A label is seen with the next frame, up to a frame after its game time: the beep comes a
// little after the game time too, to be heard with it.
constexpr double beepAfterLabelMs = 20;

const std::vector<int16_t>& Samples(Effect e) { return sound.effectSounds[size_t(e)]; }

uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at] | (b[at + 1] << 8)); }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) { return Read16(b, at) | (Read16(b, at + 2) << 16); }
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

[[noreturn]] void BadWave(const char* what) { RaiseError(errBadFormat, what); }

void CheckFormat(const std::vector<uint8_t>& b, size_t body, uint32_t size) {
  if (size < 16) BadWave("formato troncato");
  if (Read16(b, body) != 1 || Read16(b, body + 2) != 1 || Read32(b, body + 4) != uint32_t(sampleRate) ||
      Read16(b, body + 14) != 16)
    BadWave("non è PCM mono a 16 bit e 11025 Hz");
}

std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& b, size_t body, uint32_t size) {
  if (size < 2) BadWave("nessun campione");
  std::vector<int16_t> samples(size / 2);
  for (size_t k = 0; k < samples.size(); ++k) samples[k] = int16_t(Read16(b, body + 2 * k));
  return samples;
}

LoopVoice& Loop(LoopKind kind) { return sound.loops[size_t(kind)]; }

void Impact(float damage, int32_t time) {
  const float gain = ImpactGain(damage);
  if (gain <= 0) return;
  const bool recent = time - sound.lastImpactTime >= 0 && time - sound.lastImpactTime < impactGapMs;
  if (recent && gain < sound.lastImpactGain * harderImpact) return;
  StartEffect(damage >= hardImpactDamage ? Effect::Crash : Effect::Bump, gain);
  sound.lastImpactTime = time;
  sound.lastImpactGain = gain;
}

// A lap completed: the chime, the cue when the last lap begins; the user's own finish has the
// finish sound instead, and laps driven after the finish are not announced.
void LapDone(const RaceCues& now, bool userJustFinished) {
  if (now.Laps < now.LapCount - 1)
    StartEffect(Effect::Lap, lapGain);
  else if (now.Laps == now.LapCount - 1)
    StartEffect(Effect::LastLap, lastLapGain);
  else if (now.Laps == now.LapCount && !userJustFinished)
    StartEffect(Effect::Lap, lapGain);
}

// The countdown's beeps due in the buffer that starts playing `buffersAhead` buffers from now,
// placed at their frame in it, so that each is heard as its label appears.
void GiveOutCountdown(int32_t buffersAhead) {
  const PrecisionTimer* clock = sound.gameClock;
  if (!clock || !clock->enabled) return;
  const double bufferStart = clock->elapsed + buffersAhead * bufferMs;
  while (size_t(sound.countdownBeeps) < std::size(countdownTimes)) {
    const double offset = countdownTimes[size_t(sound.countdownBeeps)] + beepAfterLabelMs - bufferStart;
    if (offset >= bufferMs) return;
    const bool via = size_t(sound.countdownBeeps) + 1 == std::size(countdownTimes);
    ++sound.countdownBeeps;
    if (offset >= -lateBeepMs)
      StartEffect(via ? Effect::BeepHigh : Effect::BeepLow, beepGain, int32_t(std::max(0.0, offset) * sampleRate / 1000));
  }
}

bool LoopHeard(const LoopVoice& loop) { return loop.Gain > 0 || loop.Target > 0; }

// Adds count samples from src at gain: a plain loop the compiler turns into vector code.
void AddScaled(float* mix, const int16_t* src, size_t count, float gain) {
  for (size_t i = 0; i < count; ++i) mix[i] += gain * float(src[i]);
}

void MixLoop(LoopVoice& loop, const std::vector<int16_t>& samples, float fullGain, float volume, EffectMix& mix) {
  if (samples.empty() || !LoopHeard(loop)) return;
  const float step = fullGain / fadeFrames;
  if (size_t(loop.Position) >= samples.size()) loop.Position = 0;
  size_t k = 0;
  for (; k < mix.size() && loop.Gain != loop.Target; ++k) {  // fading
    loop.Gain = loop.Gain < loop.Target ? std::min(loop.Target, loop.Gain + step) : std::max(loop.Target, loop.Gain - step);
    mix[k] += loop.Gain * volume * float(samples[size_t(loop.Position)]);
    if (size_t(++loop.Position) == samples.size()) loop.Position = 0;
  }
  while (k < mix.size() && loop.Gain > 0) {  // steady, up to the loop's end at a time
    const size_t count = std::min(mix.size() - k, samples.size() - size_t(loop.Position));
    AddScaled(&mix[k], &samples[size_t(loop.Position)], count, loop.Gain * volume);
    k += count;
    loop.Position = int32_t((size_t(loop.Position) + count) % samples.size());
  }
}

// Plays each voice's part of the buffer; those that have ended are let go.
void MixVoices(float volume, EffectMix& mix) {
  for (Voice& v : sound.voices) {
    if (v.Delay >= framesPerBuffer) {
      v.Delay -= framesPerBuffer;
      continue;
    }
    const std::vector<int16_t>& s = Samples(v.Sound);
    const size_t k = size_t(std::max(v.Delay, 0));
    const size_t count = std::min(mix.size() - k, s.size() - std::min(s.size(), size_t(v.Position)));
    AddScaled(&mix[k], s.data() + v.Position, count, v.Gain * volume);
    v.Position += int32_t(count);
    v.Delay = 0;
  }
  std::erase_if(sound.voices,
                [](const Voice& v) { return v.Delay == 0 && size_t(v.Position) >= Samples(v.Sound).size(); });
}

}  // namespace

std::vector<int16_t> DecodeWave(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) BadWave("manca l'intestazione RIFF WAVE");
  bool formatSeen = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Read32(b, at + 4);
    const size_t body = at + 8;
    if (size > b.size() - body) BadWave(TagAt(b, at, "data") ? "dati troncati" : "blocco troncato");
    if (TagAt(b, at, "fmt ")) {
      CheckFormat(b, body, size);
      formatSeen = true;
    } else if (TagAt(b, at, "data")) {
      if (!formatSeen) BadWave("dati prima del formato");
      return SamplesOf(b, body, size);
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  BadWave("mancano i dati");
}

Faults LoadEffectSounds() {
  Faults faults;
  for (size_t e = 0; e < effectCount; ++e) {
    const std::string path = std::string("data\\sounds\\") + effectFiles[e];
    sound.effectSounds[e].clear();
    Attempt(faults, "LoadEffectSounds", [&] {
      std::vector<uint8_t> bytes;
      ReadGameFile(path, bytes, maxSampleFileBytes);
      try {
        sound.effectSounds[e] = DecodeWave(bytes);
      } catch (const GameError& bad) {
        RaiseError(bad.Number, "Suono non valido (" + bad.Description + "): " + ShownField(path));
      }
    });
  }
  return faults;
}

float ImpactGain(float damage) {
  if (!(damage >= impactThreshold)) return 0;  // not a number is no impact either
  const float x = std::min(1.0f, (damage - impactThreshold) / (fullImpactDamage - impactThreshold));
  return minImpactGain + (1 - minImpactGain) * x;
}

void StartEffect(Effect effect, float gain, int32_t delayFrames) {
  if (Samples(effect).empty() || !(gain > 0)) return;
  if (sound.voices.size() >= maxVoices) sound.voices.erase(sound.voices.begin());
  sound.voices.push_back(Voice{effect, std::max(delayFrames, 0), 0, gain});
}

void HearRace(const RaceCues& now) {
  const RaceCues before = sound.cues;
  sound.cues = now;
  const bool sameCar = now.Followed == before.Followed;
  const float speed = std::fabs(now.Speed);
  Impact(now.ImpactDamage, now.GameTime);
  // The marks of one tick and the next: a car that lays them every other tick squeals on.
  Loop(LoopKind::Squeal).Target = (now.TyreMarks || (sameCar && before.TyreMarks)) && speed > 0.2f ? squealGain : 0;
  Loop(LoopKind::Rumble).Target =
      now.OnGrass && !now.InWater && speed > 0.2f ? rumbleGain * std::min(1.0f, speed / rumbleFullSpeed) : 0;
  if (sameCar && now.InWater && !before.InWater && speed > 0.1f) StartEffect(Effect::Splash, splashGain);
  const bool userJustFinished = now.UserFinished && !before.UserFinished;
  if (sameCar && now.Laps > before.Laps) LapDone(now, userJustFinished);
  if (userJustFinished) StartEffect(Effect::Finish, finishGain);
}

bool MixEffects(EffectMix& mix, int32_t buffersAhead) {
  GiveOutCountdown(buffersAhead);
  if (sound.voices.empty() && !LoopHeard(Loop(LoopKind::Squeal)) && !LoopHeard(Loop(LoopKind::Rumble))) return false;
  mix.fill(0);
  const float volume = float(sound.engineVolumeFactor) / fullVolumeFactor;
  MixLoop(Loop(LoopKind::Squeal), Samples(Effect::Squeal), squealGain, volume, mix);
  MixLoop(Loop(LoopKind::Rumble), Samples(Effect::Rumble), rumbleGain, volume, mix);
  MixVoices(volume, mix);
  return true;
}

}  // namespace torvane
