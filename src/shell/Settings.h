// The user's choices: the key and pad bindings, video, audio, webcam and laps. The option panels
// show this record and write it on OK, start-up applies it, and the game reads it from here.
// Nothing is kept between runs: each run starts from these values.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "shell/Bindings.h"

namespace torvane {

struct Settings {
  // Controls.
  std::array<int16_t, bindableActionCount> keyBinding = defaultKeyCodes;
  std::array<PadInputs, padActionCount> padBinding = defaultPadBindings;
  // Video. The renderer works from its own frame size, filter and thread count, which
  // ApplyVideoSettings sets from these.
  int16_t frameRate = 20;
  int32_t resolutionWidth = 600, resolutionHeight = 312;
  bool fullScreen = false;
  int16_t TxtFilter = 2;          // 2 with more than one processor, else 1
  int16_t casterLimit = 1;  // threads that may cast a frame; from the processor count, not on a panel
  float effectsQuality = 1.0f;    // 1 with more than one processor, else 0.75
  bool webcamEnabled = false;     // on at start-up when a capture device is there
  // "Qualità automatica": frames too slow for the frame rate are drawn cheaper than chosen for a
  // while (shell/AutoQuality.h); off, the choices above hold exactly.
  bool autoQuality = true;
  // Audio.
  float effectsVolume = 1.0f;
  bool musicEnabled = true;
  // Game.
  int16_t lapCount = 5;
};
inline Settings settings;
void Reset(Settings& state);

// The names the video panel and the diagnostics give the effects quality and the texture filter,
// and the effects quality a click on its value steps to.
std::string EffectsQualityName(float quality);
std::string TxtFilterName(int16_t filter);
float NextEffectsQuality(float quality);

// Each group is put into effect by shell/Apply.h.

}  // namespace torvane
