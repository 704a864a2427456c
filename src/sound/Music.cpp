/*
 * Plays the playlist track after track and runs the audio options panel. NextTrack takes the music
 * device's notification code: on success it closes the finished track, moves on through trackList
 * and opens the next. The effects bar's mouse and key handlers change effectsVolume and redraw the
 * bar at once, while the music tick box and engineVolumeFactor wait for ConfirmAudioOptions. That
 * starts the playlist by calling NextTrack itself with the success code.
 */
#include "sound/Music.h"
#include <algorithm>
#include <cmath>
#include "platform/Files.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/Menu.h"

namespace torvane {

namespace {

constexpr uint32_t tickColour = 176 + 256 * 255 + 65536 * 255;

// Empty parts are kept: "a|b" gives two patterns, and an empty string gives one empty pattern.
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

int16_t MakeVolumeBar(int16_t parent, const std::string& name, int32_t left, int32_t top) {
  int16_t w = MakeControl(wkPictureBox, parent, name, left, top, 975, 255);
  Widget& c = widgets[size_t(w)];
  c.BackColor = panelColour;
  c.LineColor = tickColour;
  c.LineWidth = 2;
  return w;
}

int32_t PixelsX(int32_t twips) { return twips / std::max(1, TwipsPerPixelX()); }
int32_t PixelsY(int32_t twips) { return twips / std::max(1, TwipsPerPixelY()); }

}  // namespace

int32_t ListFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& list) {
  // The one empty entry stays when nothing matches, so the list always has an element although the
  // count returned is 0; NextTrack stops at such an entry.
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
  // A notification arriving while the last command is "open" or "close" must not advance the
  // playlist.
  if (last == "open" || last == "close" || code != mciNotifySuccessful) return;
  MusicCommand("close");
  if (trackList.empty()) trackList.assign(1, "");
  ++trackIndex;
  // The index has already moved: with three tracks, 2 becomes 3 and wraps to 0.
  if (trackIndex < 0 || size_t(trackIndex) >= trackList.size()) trackIndex = 0;
  const std::string& entry = trackList[size_t(trackIndex)];
  if (entry.empty()) return;
  MusicSetFileName("soundtracks\\" + entry);
  shell.trackStartTime = race.gameTime;
  if (shell.hudTrackTitle >= 0 && size_t(shell.hudTrackTitle) < labels.size()) {
    Label& title = labels[size_t(shell.hudTrackTitle)];
    title.Text = StripExtension(entry);
    title.Opacity = 0;
    title.Visible = 1;
  }
  MusicCommand("open");
  MusicCommand("play");
}

void DrawVolumeBar(int16_t picture, float fraction) {
  Widget& pic = widgets.at(size_t(picture));
  pic.Lines.clear();
  const int32_t w = PixelsX(pic.Width), h = PixelsY(pic.Height);
  const int32_t n = CLng(double(w) * fraction);
  if (n < 2 || w <= 0) return;
  // Ticks stand 4 pixels apart from x = 2 and grow taller to the right. A bar 65 pixels wide at
  // 0.2 gives n = 13, hence three ticks, at 2, 6 and 10.
  for (int32_t i = 0, x = 2; i < (n + 2) / 4; ++i, x += 4) {
    int32_t top = CLng(double(h) - double(x) * h / w);
    pic.Lines.push_back(DrawnLine{x, h, x, top});
  }
}

void CreateAudioPanel() {
  panelAudOpt = MakePanel("panelAudOpt");
  MakeTitle(panelAudOpt, "Label8", "Opzioni audio", 3615);

  MakeRowLabel(panelAudOpt, "Label10", "Volume effetti:", 240, 840, 2055);
  picEffVol = MakeVolumeBar(panelAudOpt, "picEffVol", 2400, 840);
  widgets[size_t(picEffVol)].OnMouseMove = [](int buttons, int x, int) { EffectsBarMouseMove(buttons, x); };
  widgets[size_t(picEffVol)].TabStop = true;
  widgets[size_t(picEffVol)].OnKeyDown = EffectsBarKey;

  chkMusic = MakeControl(wkCheckBox, panelAudOpt, "chkMusic", 240, 1200, 2055, 255);
  Widget& chk = widgets[size_t(chkMusic)];
  chk.Caption = "Musica";
  chk.Checked = true;
  chk.ForeColor = whiteColour;
  chk.BackColor = panelColour;
  chk.BoxRight = true;
  picMusVol = MakeVolumeBar(panelAudOpt, "picMusVol", 2400, 1200);
  widgets[size_t(picMusVol)].Enabled = false;

  cAudOptOK = MakeButton(panelAudOpt, "cAudOptOK", "OK", 720, 3600, [] { ConfirmAudioOptions(); });
}

void OpenAudioOptions() {
  DrawVolumeBar(picEffVol, effectsVolume);
  DrawVolumeBar(picMusVol, 1.0f);
  widgets.at(size_t(panelAudOpt)).Visible = true;
}

void EffectsBarMouseMove(int buttons, int x) {
  if (buttons != mbLeft) return;
  const int32_t w = PixelsX(widgets.at(size_t(picEffVol)).Width);
  if (w <= 0) return;
  // The lower limit of 0.2 means the effects can't be silenced from the bar; x may also lie
  // outside it during a drag.
  effectsVolume = std::clamp(float(x) / float(w), 0.2f, 1.0f);
  DrawVolumeBar(picEffVol, effectsVolume);
}

void EffectsBarKey(int keyCode) {
  if (keyCode != 37 && keyCode != 39) return;
  // Rounded to whole tenths before the step, so a value left by the mouse rejoins the grid: 0.63
  // goes to 0.7 with key 39 and to 0.5 with 37.
  const float tenths = std::round(effectsVolume * 10) + (keyCode == 39 ? 1 : -1);
  effectsVolume = std::clamp(tenths / 10, 0.2f, 1.0f);
  DrawVolumeBar(picEffVol, effectsVolume);
}

void ConfirmAudioOptions() {
  const bool ticked = widgets.at(size_t(chkMusic)).Checked;
  // Only a change of the tick acts, so confirming with the music already on doesn't skip to
  // another track.
  if (ticked && !musicOn) {
    // Sent first because NextTrack returns at once if the last command was "close", which is how
    // the music is switched off below.
    MusicCommand("");
    NextTrack(mciNotifySuccessful);
    musicOn = true;
  } else if (!ticked && musicOn) {
    MusicCommand("close");
    musicOn = false;
  }
  // The range 0.2 to 1 becomes a factor from 5 to 25.
  engineVolumeFactor = CInt(effectsVolume * 25.0);
  widgets.at(size_t(panelAudOpt)).Visible = false;
}

}  // namespace torvane
