// The music playlist of "soundtracks\" and its HUD title.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

inline std::vector<std::string> trackList = {""};
inline int16_t trackIndex = 0;
inline bool musicOn = false;  // the playlist plays

int32_t ListFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& list);
std::string StripExtension(const std::string& name);
void NextTrack(int16_t code);
// The playlist started or stopped; one already so goes on as it is.
void SwitchMusic(bool on);

}  // namespace torvane
