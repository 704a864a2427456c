// The sound module's state: the engine sound streamed through the wave device, and the playlist.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/Timer.h"
#include "platform/WaveOut.h"

namespace torvane {

// The race's sound effects, in the order of their files (effectFiles).
enum class Effect : int8_t { Bump, Crash, Squeal, Rumble, Splash, BeepLow, BeepHigh, Lap, LastLap, Finish };
constexpr size_t effectCount = 10;
// The two that loop while their cause lasts.
enum class LoopKind : int8_t { Squeal, Rumble };
constexpr size_t loopCount = 2;

// A sound played once: it waits Delay frames, then plays from Position on at Gain.
struct Voice {
  Effect Sound = Effect::Bump;
  int32_t Delay = 0;
  int32_t Position = 0;
  float Gain = 0;
};

// A loop that fades toward its Target gain and goes on from where it was, never restarted.
struct LoopVoice {
  int32_t Position = 0;
  float Gain = 0, Target = 0;
};

// What the race did in one game tick, as the sound hears it: the shell hands it over every tick.
struct RaceCues {
  int32_t GameTime = 0;
  int16_t Followed = -1;     // the player the camera follows
  float Speed = 0;           // its speed
  float ImpactDamage = 0;    // the damage the tick's collisions added to it
  bool TyreMarks = false;    // it laid tyre marks in the tick
  bool OnGrass = false, InWater = false;
  int16_t Laps = 0, LapCount = 0;
  bool UserFinished = false;  // the user's car has finished
};

struct SoundState {
  // Engine sound.
  std::vector<int16_t> engineSample;
  float samplePos = 0;
  std::array<std::array<uint8_t, 2048>, 4> waveBuffers{};
  std::array<WAVEHDR, 4> waveHeaders{};
  float enginePitch = 0.1f;      // loop samples per output frame, from the followed car's speed
  int16_t engineAmplitude = 0;   // sample multiplier, from the speed and the effects volume
  intptr_t waveOutHandle = -1;   // the open wave device, -1 none
  intptr_t savedWindowProc = 0;  // the main window's procedure before EngineWindowProc hooked it
  // Playlist of "soundtracks\".
  std::vector<std::string> trackList = {""};
  int16_t trackIndex = 0;
  bool musicOn = false;
  // Given the title of every track as it starts; the shell shows it on the HUD.
  std::function<void(const std::string& title)> onTrackStarted;
  // Given every refusal of the wave device as it happens (its code and the call, "WaveOutWrite(2)");
  // the shell shows it. Unset: it goes to standard error.
  std::function<void(uint32_t result, const std::string& call)> onWaveFault;
  // Effects mixed over the engine. A sound whose file is missing or damaged stays empty.
  std::array<std::vector<int16_t>, effectCount> effectSounds;
  std::vector<Voice> voices;
  std::array<LoopVoice, loopCount> loops{};
  RaceCues cues;                 // those of the last tick
  int32_t lastImpactTime = -1000000;
  float lastImpactGain = 0;
  int16_t engineVolumeFactor = 25;  // as the audio options last set it: the engine and the effects
  const PrecisionTimer* gameClock = nullptr;  // the race's clock, for the countdown's beeps
  int8_t countdownBeeps = 0;     // beeps of the countdown given out so far
};
inline SoundState sound;
// Closes the music and an open wave device (it lets go of the buffers first), then back to the
// start-up values.
void Reset(SoundState& state);

}  // namespace torvane
