// The race's sound effects: read from "data\sounds\", started by what the race did in each game
// tick (HearRace), and mixed over the engine into every buffer the wave device is given.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "core/Core.h"
#include "sound/SoundState.h"

namespace torvane {

constexpr int32_t framesPerBuffer = 512;
constexpr double bufferMs = framesPerBuffer * 1000.0 / 11025.0;
using EffectMix = std::array<float, framesPerBuffer>;

// "3", "2", "1" and "Via!" appear at these game times; the last is the start of the race.
constexpr int32_t countdownTimes[] = {0, 1000, 2000, 3000};

// The files, in the order of Effect.
extern const std::array<const char*, effectCount> effectFiles;

// Every effect's file; a missing or damaged one leaves that sound empty and is reported (one
// fault each, under "LoadEffectSounds").
Faults LoadEffectSounds();
// The samples of a 16-bit mono PCM WAV file at 11025 Hz; anything else raises 514 saying what.
std::vector<int16_t> DecodeWave(const std::vector<uint8_t>& bytes);

// The gain of the impact sound for the damage a contact added: 0 below a small threshold, then
// growing with the damage up to 1. Harder ones take the crash sound (hardImpactDamage and up).
constexpr float impactThreshold = 0.05f, hardImpactDamage = 0.5f;
float ImpactGain(float damage);

// One game tick's cues: impacts, the loops' levels, splash, laps and finish (the countdown's
// beeps follow the game clock instead, see MixEffects).
void HearRace(const RaceCues& cues);
void StartEffect(Effect effect, float gain, int32_t delayFrames = 0);

// The effects of the next buffer handed to the device, which plays after `buffersAhead` buffers
// still queued; the countdown's beeps due in it are started first. False, with mix untouched,
// when nothing is heard in it: the engine then goes out exactly as it is.
bool MixEffects(EffectMix& mix, int32_t buffersAhead);

}  // namespace torvane
