/*
 * Builds and runs the audio panel: an effects volume bar worked by mouse or arrow keys, and a
 * music check box beside a disabled bar drawn full. CreateAudioPanel must come first, as the other
 * functions find the controls through the indices it stores. The volume enters the settings as the
 * bar moves, while the music choice waits for OK.
 */
#include <algorithm>
#include <cmath>
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Look.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Windows.h"
#include "shell/Apply.h"
#include "shell/Settings.h"

namespace torvane {

namespace {

constexpr uint32_t tickColour = 176 + 256 * 255 + 65536 * 255;

int16_t MakeVolumeBar(int16_t parent, const std::string& name, int32_t left, int32_t top) {
  int16_t w = MakeControl(wkPictureBox, parent, name, {left, top, 975, 255});
  Widget& c = W(w);
  c.BackColor = panelColour;
  c.LineColor = tickColour;
  c.LineWidth = 2;
  return w;
}

int32_t PixelsX(int32_t twips) { return twips / std::max(1, TwipsPerPixelX()); }
int32_t PixelsY(int32_t twips) { return twips / std::max(1, TwipsPerPixelY()); }

// Mouse and keys both end here, so the far left of the bar gives 0.2, not silence.
void SetEffectsVolume(float volume) {
  settings.effectsVolume = std::clamp(volume, 0.2f, 1.0f);
  DrawVolumeBar(options.picEffVol, settings.effectsVolume);
}

}  // namespace

void DrawVolumeBar(int16_t picture, float fraction) {
  Widget& pic = W(picture);
  pic.Lines.clear();
  const int32_t w = PixelsX(pic.Width), h = PixelsY(pic.Height);
  const int32_t n = CLng(double(w) * fraction);
  if (n < 2 || w <= 0) return;
  // Ticks stand four pixels apart: a bar 65 pixels wide at half volume gets eight, at 2 to 30.
  // Their height depends on x against the full width, so a new volume adds or removes ticks
  // without reshaping the others.
  for (int32_t i = 0, x = 2; i < (n + 2) / 4; ++i, x += 4) {
    int32_t top = CLng(double(h) - double(x) * h / w);
    pic.Lines.push_back(DrawnLine{x, h, x, top});
  }
}

void CreateAudioPanel() {
  options.panelAudOpt = MakePanel("panelAudOpt");
  MakeTitle(options.panelAudOpt, "Label8", "Opzioni audio", 3615);

  MakeRowLabel(options.panelAudOpt, "Label10", "Volume effetti:", 240, 840, 2055);
  options.picEffVol = MakeVolumeBar(options.panelAudOpt, "picEffVol", 2400, 840);
  W(options.picEffVol).OnMouseMove = [](int buttons, int x, int) { EffectsBarMouseMove(buttons, x); };
  W(options.picEffVol).TabStop = true;
  W(options.picEffVol).OnKeyDown = EffectsBarKey;

  options.chkMusic = MakeControl(wkCheckBox, options.panelAudOpt, "chkMusic", {240, 1200, 2055, 255});
  Widget& chk = W(options.chkMusic);
  chk.Caption = "Musica";
  chk.ForeColor = whiteColour;
  chk.BackColor = panelColour;
  chk.BoxRight = true;
  options.picMusVol = MakeVolumeBar(options.panelAudOpt, "picMusVol", 2400, 1200);
  W(options.picMusVol).Enabled = false;

  options.cAudOptOK = MakeButton(options.panelAudOpt, "cAudOptOK", "OK", 720, 3600, [] { ConfirmAudioOptions(); });
  ShowAudioSettings();
}

// OpenAudioOptions redraws only the bars, so code changing musicEnabled elsewhere must call this
// to keep the box in step.
void ShowAudioSettings() { W(options.chkMusic).Checked = settings.musicEnabled; }

void OpenAudioOptions() {
  DrawVolumeBar(options.picEffVol, settings.effectsVolume);
  DrawVolumeBar(options.picMusVol, 1.0f);
  W(options.panelAudOpt).Visible = true;
}

void EffectsBarMouseMove(int buttons, int x) {
  if (buttons != mbLeft) return;
  const int32_t w = PixelsX(W(options.picEffVol).Width);
  if (w > 0) SetEffectsVolume(float(x) / float(w));
}

void EffectsBarKey(int keyCode) {
  if (keyCode != keyLeftArrow && keyCode != keyRightArrow) return;
  // Rounds to a whole tenth before stepping: from 0.47, right gives 0.6 and left 0.4.
  const float tenths = std::round(settings.effectsVolume * 10) + (keyCode == keyRightArrow ? 1 : -1);
  SetEffectsVolume(tenths / 10);
}

void ConfirmAudioOptions() {
  // Stored first, because ApplyAudioSettings reads it from the settings.
  settings.musicEnabled = W(options.chkMusic).Checked;
  ApplyAudioSettings();
  W(options.panelAudOpt).Visible = false;
}

}  // namespace torvane
