/*
 * Carries the settings record over to the render timer, the renderer, the main window, the music
 * and the engine's volume. ApplyVideoSettings restarts the automatic quality first, because the
 * texture filter set after it is read from the level in force. The frame is resized only when its
 * size differs, but the window is brought into line on each call.
 */
#include "shell/Apply.h"
#include <algorithm>
#include "platform/Timer.h"
#include "platform/Window.h"
#include "render/Mod3D.h"
#include "core/Core.h"
#include "shell/AutoQuality.h"
#include "shell/Hud.h"
#include "shell/Menu.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "sound/SoundState.h"

namespace torvane {

namespace {

void ChangeResolution(int32_t width, int32_t height) {
  ApplyFrameSize(width, height);
  if (race.gameTime > 0) {
    RenderFrame(shell.Form1, shell.viewWidth, shell.viewHeight);
    ShowMainMenu();
  }
}

// A window grown by a new resolution keeps its top-left corner, unless that would put part of
// it off the screen while the whole of it fits on: then it moves just as far as it must.
void KeepOnScreen(int16_t window) {
  const Widget& w = W(window);
  const int32_t screenWidth = ScreenWidthPixels() * TwipsPerPixelX(), screenHeight = ScreenHeightPixels() * TwipsPerPixelY();
  // Also keeps the upper bounds below from going under 0, which std::clamp does not allow.
  if (w.Width > screenWidth || w.Height > screenHeight) return;
  // On a screen 28800 twips wide, a window 12000 wide at 20000 moves left to 16800.
  const int32_t left = std::clamp(w.Left, 0, screenWidth - w.Width), top = std::clamp(w.Top, 0, screenHeight - w.Height);
  if (left != w.Left || top != w.Top) MoveWindow(window, left, top, w.Width, w.Height);
}

void ApplyWindowSize(int32_t width, int32_t height) {
  if (settings.fullScreen)
    SetWindowState(shell.Form1, wsMaximised);
  else if (W(shell.Form1).State != wsNormal)
    SetWindowState(shell.Form1, wsNormal);
  if (W(shell.Form1).State != wsNormal) return;
  // Compared before MoveWindow overwrites the old size. If the size is unchanged, a window dragged
  // partly off the screen stays there.
  const bool resized = W(shell.Form1).Width != width * TwipsPerPixelX() || W(shell.Form1).Height != height * TwipsPerPixelY();
  MoveWindow(shell.Form1, W(shell.Form1).Left, W(shell.Form1).Top, width * TwipsPerPixelX(), height * TwipsPerPixelY());
  if (resized) KeepOnScreen(shell.Form1);
}

}  // namespace

void ApplyFrameRate() { shell.RenderT.interval = 1000 / settings.frameRate; }

void ApplyVideoSettings() {
  RestartQuality();
  ApplyFrameRate();
  ApplyTextureFilter();
  render.casterLimit = settings.casterLimit;
  const int32_t width = settings.resolutionWidth, height = settings.resolutionHeight;
  if (width != render.frameWidth || height != render.frameHeight) ChangeResolution(width, height);
  ApplyWindowSize(width, height);
}

void ApplyTextureFilter() { render.TxtFilter = QualityInForce().TxtFilter; }

void ApplyAudioSettings() {
  SwitchMusic(settings.musicEnabled);
  // Volumes from 0.2 to 1 become factors from 5 to 25.
  sound.engineVolumeFactor = CInt(settings.effectsVolume * 25.0);
}

}  // namespace torvane
