// The music playlist of "soundtracks\", its HUD title and the audio options.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sound/SoundState.h"

namespace torvane {

inline float effectsVolume = 1.0f;
// Widgets of the audio options panel (indices in the widget table; -1 until created).
inline int16_t panelAudOpt = -1, cAudOptOK = -1, chkMusic = -1, picEffVol = -1, picMusVol = -1;

int32_t ListFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& list);
std::string StripExtension(const std::string& name);
void NextTrack(int16_t code);
void DrawVolumeBar(int16_t picture, float fraction);
// Audio options panel: creation of its widgets under Form1 and its handlers.
void CreateAudioPanel();
void OpenAudioOptions();
void EffectsBarMouseMove(int buttons, int x);
void EffectsBarKey(int keyCode);  // focused bar: Left and Right step the volume by a tenth
void ConfirmAudioOptions();

}  // namespace torvane
