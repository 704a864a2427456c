#include "sound/Music.h"
#include "platform/Files.h"
#include "platform/Music.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Hud.h"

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
  if (trackList.empty()) trackList.assign(1, "");
  ++trackIndex;
  if (trackIndex < 0 || size_t(trackIndex) >= trackList.size()) trackIndex = 0;
  const std::string& entry = trackList[size_t(trackIndex)];
  if (entry.empty()) return;
  MusicSetFileName("soundtracks\\" + entry);
  trackStartTime = gameTime;
  if (hudTrackTitle >= 0 && size_t(hudTrackTitle) < labels.size()) {
    Label& title = labels[size_t(hudTrackTitle)];
    title.Text = StripExtension(entry);
    title.Opacity = 0;
    title.Visible = 1;
  }
  MusicCommand("open");
  MusicCommand("play");
}

void SwitchMusic(bool on) {
  if (on && !musicOn) {
    MusicCommand("");
    NextTrack(mciNotifySuccessful);
    musicOn = true;
  } else if (!on && musicOn) {
    MusicCommand("close");
    musicOn = false;
  }
}

}  // namespace torvane
