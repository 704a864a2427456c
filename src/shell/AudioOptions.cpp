#include <algorithm>
#include <cmath>
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Menu.h"
#include "shell/Options.h"
#include "shell/Settings.h"

namespace torvane {

namespace {

constexpr uint32_t tickColour = 176 + 256 * 255 + 65536 * 255;

Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

int16_t MakeVolumeBar(int16_t parent, const std::string& name, int32_t left, int32_t top) {
  int16_t w = MakeControl(wkPictureBox, parent, name, left, top, 975, 255);
  Widget& c = W(w);
  c.BackColor = panelColour;
  c.LineColor = tickColour;
  c.LineWidth = 2;
  return w;
}

int32_t PixelsX(int32_t twips) { return twips / std::max(1, TwipsPerPixelX()); }
int32_t PixelsY(int32_t twips) { return twips / std::max(1, TwipsPerPixelY()); }

void SetEffectsVolume(float volume) {
  settings.effectsVolume = std::clamp(volume, 0.2f, 1.0f);
  DrawVolumeBar(shell.picEffVol, settings.effectsVolume);
}

}  // namespace

void DrawVolumeBar(int16_t picture, float fraction) {
  Widget& pic = W(picture);
  pic.Lines.clear();
  const int32_t w = PixelsX(pic.Width), h = PixelsY(pic.Height);
  const int32_t n = CLng(double(w) * fraction);
  if (n < 2 || w <= 0) return;
  for (int32_t i = 0, x = 2; i < (n + 2) / 4; ++i, x += 4) {
    int32_t top = CLng(double(h) - double(x) * h / w);
    pic.Lines.push_back(DrawnLine{x, h, x, top});
  }
}

void CreateAudioPanel() {
  shell.panelAudOpt = MakePanel("panelAudOpt");
  MakeTitle(shell.panelAudOpt, "Label8", "Opzioni audio", 3615);

  MakeRowLabel(shell.panelAudOpt, "Label10", "Volume effetti:", 240, 840, 2055);
  shell.picEffVol = MakeVolumeBar(shell.panelAudOpt, "picEffVol", 2400, 840);
  W(shell.picEffVol).OnMouseMove = [](int buttons, int x, int) { EffectsBarMouseMove(buttons, x); };
  W(shell.picEffVol).TabStop = true;
  W(shell.picEffVol).OnKeyDown = EffectsBarKey;

  shell.chkMusic = MakeControl(wkCheckBox, shell.panelAudOpt, "chkMusic", 240, 1200, 2055, 255);
  Widget& chk = W(shell.chkMusic);
  chk.Caption = "Musica";
  chk.ForeColor = whiteColour;
  chk.BackColor = panelColour;
  chk.BoxRight = true;
  shell.picMusVol = MakeVolumeBar(shell.panelAudOpt, "picMusVol", 2400, 1200);
  W(shell.picMusVol).Enabled = false;

  shell.cAudOptOK = MakeButton(shell.panelAudOpt, "cAudOptOK", "OK", 720, 3600, [] { ConfirmAudioOptions(); });
  ShowAudioSettings();
}

void ShowAudioSettings() { W(shell.chkMusic).Checked = settings.musicEnabled; }

void OpenAudioOptions() {
  DrawVolumeBar(shell.picEffVol, settings.effectsVolume);
  DrawVolumeBar(shell.picMusVol, 1.0f);
  W(shell.panelAudOpt).Visible = true;
}

void EffectsBarMouseMove(int buttons, int x) {
  if (buttons != mbLeft) return;
  const int32_t w = PixelsX(W(shell.picEffVol).Width);
  if (w > 0) SetEffectsVolume(float(x) / float(w));
}

void EffectsBarKey(int keyCode) {
  if (keyCode != keyLeftArrow && keyCode != keyRightArrow) return;
  const float tenths = std::round(settings.effectsVolume * 10) + (keyCode == keyRightArrow ? 1 : -1);
  SetEffectsVolume(tenths / 10);
}

void ConfirmAudioOptions() {
  settings.musicEnabled = W(shell.chkMusic).Checked;
  ApplyAudioSettings();
  W(shell.panelAudOpt).Visible = false;
}

}  // namespace torvane
