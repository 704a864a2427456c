#include "sound/Music.h"
#include "platform/Files.h"
#include "platform/Music.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"

namespace torvane {

namespace {

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = patterns.find('|', start);
    parts.push_back(patterns.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

int32_t ListFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& list) {
  list.assign(1, "");
  int32_t i = 0;
  for (const std::string& pattern : SplitPatterns(patterns)) {
    for (const std::string& name : FindFiles(folder, pattern)) {
      if (size_t(i) >= list.size()) list.resize(size_t(i) + 1);
      list[size_t(i)] = name;
      ++i;
    }
  }
  return i;
}

std::string StripExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void NextTrack(int16_t code) {
  std::string last = MusicLastCommand();
  if (last == "open" || last == "close" || code != mciNotifySuccessful) return;
  MusicCommand("close");
  if (sound.trackList.empty()) sound.trackList.assign(1, "");
  ++sound.trackIndex;
  if (sound.trackIndex < 0 || size_t(sound.trackIndex) >= sound.trackList.size()) sound.trackIndex = 0;
  const std::string& entry = sound.trackList[size_t(sound.trackIndex)];
  if (entry.empty()) return;
  MusicSetFileName("soundtracks\\" + entry);
  if (sound.onTrackStarted) sound.onTrackStarted(StripExtension(entry));
  MusicCommand("open");
  MusicCommand("play");
}

void SwitchMusic(bool on) {
  if (on && !sound.musicOn) {
    MusicCommand("");
    NextTrack(mciNotifySuccessful);
    sound.musicOn = true;
  } else if (!on && sound.musicOn) {
    MusicCommand("close");
    sound.musicOn = false;
  }
}

}  // namespace torvane
