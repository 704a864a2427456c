// The music playlist of "soundtracks\" and its HUD title.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sound/SoundState.h"

namespace torvane {


int32_t ListFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& list);
std::string StripExtension(const std::string& name);
void NextTrack(int16_t code);
// The playlist started or stopped; one already so goes on as it is.
void SwitchMusic(bool on);

}  // namespace torvane
