/*
 * Switches the race on and off and does the work of each render tick. Starting brings up the
 * webcam, the two timers and the sound output; stopping takes them down again, and RenderT.enabled
 * tells both whether there is anything to do. In between, each tick updates the frame rate, the
 * driver's picture and the HUD, draws the frame and hands the time taken to the quality governor,
 * which may change the frame size and filter.
 */
#include "shell/Run.h"
#include <algorithm>
#include "core/Core.h"
#include "platform/System.h"
#include "platform/Webcam.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Camera.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/AutoQuality.h"
#include "shell/Faults.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/SoundState.h"
#include "sound/waveOut_Module.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"
#include "webcam/WebcamState.h"

namespace torvane {

namespace {

void ShowDriverPicture(bool visible) { scene.labelPics.at(size_t(webcam.driverPicture)).Visible = visible; }

// A capture that fails is reported and its picture hidden, but the race still starts.
void StartWebcam() {
  if (!settings.webcamEnabled) {
    ShowDriverPicture(false);
    return;
  }
  const int32_t code = StartCapture(webcam.captureParams, webcam.captureBuffer);
  if (code != 0) MessageBox(CaptureErrorText(code), "Torvane", iconError);
  ShowDriverPicture(code == 0);
}

void MeasureFrameRate() {
  const uint32_t t = GetTickCount();
  // The signed difference stays right when the tick count wraps: with the next update at
  // 4294967290 and the clock at 5, it is 11, so the update is due.
  if (int32_t(t - uint32_t(shell.fpsNextUpdate)) < 0) return;
  const int32_t passed = int32_t(t - uint32_t(shell.fpsTime));
  // 10 ticks in 500 ms show as 20. The 64-bit product cannot overflow, and the test avoids
  // dividing by zero.
  if (passed > 0) shell.fpsShown = int32_t(int64_t(shell.RenderT.tickCount) * 1000 / passed);
  shell.RenderT.tickCount = 0;
  shell.fpsTime = int32_t(t);
  UpdateFpsLabel();
  shell.fpsNextUpdate = int32_t(t + 500);
}

// One shaken coordinate of the driver window: centred on base when shaking hard.
int32_t ShakenOffset(float r, double base) {
  // With base 10 and r 0.25, an amplitude of 4 gives 9, to the lower side of base, while 0.5 gives
  // 10.
  const double centred = webcam.shakeAmplitude > 1 ? double(r) - 0.5 : double(r);
  return CLng(centred * webcam.shakeAmplitude + base);
}

void UpdateDriverPicture() {
  if (!settings.webcamEnabled) return;
  // Without a new camera frame the picture keeps its last image.
  if (!PollCapture(webcam.captureBuffer, {0, 0, captureWidth, captureHeight}, webcam.webcamFrameInfo, webcam.webcamFrame))
    return;
  const float r = Rnd(), r2 = Rnd();
  webcam.webcamOffsetX = ShakenOffset(r, 10);
  webcam.webcamOffsetY = ShakenOffset(r2, 5);
  // Has to come before CopyWindow, which cuts its window out of the same webcamFrame.
  ReplaceBackground(webcam.webcamFrame, webcam.insideHeader, webcam.insidePicture);
  LabelPic& picture = scene.labelPics.at(size_t(webcam.driverPicture));
  const Rect window{webcam.webcamOffsetX, webcam.webcamOffsetY, picture.Header.bmWidth, picture.Header.bmHeight};
  CopyWindow(webcam.webcamFrame, webcam.webcamFrameInfo, window, picture.Header, picture.Image);
}

// A smaller picture: the view eases on from the zoom it had, not from a new start.
void ResizeFrame(int32_t width, int32_t height) {
  // Taken before ApplyFrameSize and applied to the MinZoom found after it: a zoom of 300 over 200
  // is 1.5, so a new minimum of 100 gives 150.
  const float zoomShare = camera.MinZoom > 0 ? camera.Zoom / camera.MinZoom : 2;
  ApplyFrameSize(width, height);
  camera.Zoom = zoomShare * camera.MinZoom;
}

void PutInForce() {
  const QualityStep q = QualityInForce();
  render.TxtFilter = q.TxtFilter;
  // A change of filter alone leaves the frame and the zoom as they are.
  if (q.width != render.frameWidth || q.height != render.frameHeight) ResizeFrame(q.width, q.height);
}

}  // namespace

void StartProcess() {
  Trap("StartProcess", [] {
    // A second start while running must not open the capture again.
    if (shell.RenderT.enabled) return;
    shell.tmrLogo.enabled = false;
    StartWebcam();
    SetWindowCursor(shell.Form1, cursorEmpty);
    race.GameT.enabled = true;
    // Resuming from the menu always runs the race: a pause left before Escape ends here.
    Guarded("StartProcess", [] { scene.labels.at(size_t(hud.hudPause)).Visible = 0; });
    // The meter starts over with the clock: ticks counted before a stop belong to no measurement.
    shell.fpsTime = int32_t(GetTickCount());
    shell.fpsNextUpdate = int32_t(uint32_t(shell.fpsTime) + 500);
    shell.RenderT.tickCount = 0;
    shell.RenderT.enabled = true;
    if (sound.waveOutHandle == -1) {
      WaveOutOpen(shell.Form1);
      WaveOutPrepareHeader();
      WaveOutWrite();
    }
  });
}

void StopProcess() {
  Trap("StopProcess", [] {
    if (!shell.RenderT.enabled) return;
    race.GameT.enabled = false;
    shell.RenderT.enabled = false;
    SetWindowCursor(shell.Form1, cursorMenu);
    if (sound.waveOutHandle != -1) {
      // The reset makes the device give its buffer back; a header still queued cannot be
      // unprepared, nor the device closed.
      WaveOutReset();
      WaveOutUnprepareHeader();
      WaveOutClose();
    }
    if (settings.webcamEnabled) StopCapture(1000);
  });
}

void RenderTick() {
  // Read first, so the time given to the governor covers the whole tick and not just the drawing.
  const double began = NowMs();
  Guarded("MeasureFrameRate", MeasureFrameRate);
  Guarded("UpdateDriverPicture", UpdateDriverPicture);
  UpdateHud();
  Guarded("RenderFrame", [] { RenderFrame(shell.Form1, shell.viewWidth, shell.viewHeight); });
  Guarded("GovernQuality", [began] { GovernQuality(NowMs() - began); });
}

// Only the game clock stops; the render timer runs on, so the pause label gets drawn.
void PauseToggle() {
  race.GameT.enabled = !race.GameT.enabled;
  Guarded("PauseToggle", [] { scene.labels.at(size_t(hud.hudPause)).Visible = !race.GameT.enabled; });
}

void GovernQuality(double frameMs) {
  if (!settings.autoQuality) return;
  const int16_t before = autoQuality.level;
  // 20 frames a second allow 50 ms each; a rate of 0 or less counts as 1.
  const double budget = 1000.0 / std::max(settings.frameRate, int16_t(1));
  if (GovernFrame(autoQuality, NowMs(), frameMs, budget, LowestLevel()) != before) PutInForce();
}


}  // namespace torvane
