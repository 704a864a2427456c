#include "shell/Hud.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/GameTick.h"
#include "shell/Results.h"
#include "vehicles/modDinamica.h"
#include "shell/Faults.h"

namespace torvane {

namespace {

int16_t White(int16_t x, int16_t y, int32_t align, float scale, bool visible, const std::string& text) {
  return MakeLabel(x, y, align, scale, 4, 255, 255, 255, visible, text);
}

// Distances from the top of the frame: the lap clock right under the laps counter, one line of
// "Giri"'s scale apart, and the diagnostics under the lap clock.
constexpr int lapTimeDrop = 65, bestLapDrop = 80, debugDrop = 116;

Label& HudLabel(int16_t index) { return labels.at(size_t(index)); }

// Right-aligned lines grow upward from their label's place: the diagnostics' third line (the
// faults) puts the label one text line lower, so that the first two stay clear of the lap clock.
int16_t DiagnosticsY(int16_t h) {
  constexpr float scale = 0.5f;
  return int16_t(h - debugDrop - std::lround(double(glyphs[32].Height) * scale + 1));
}

std::string CountdownText(int32_t g) {
  if (g < 1000) return "3";
  if (g < 2000) return "2";
  if (g < 3000) return "1";
  return "Via!";
}

void UpdateSpeed() {
  HudLabel(shell.hudSpeed).Text = std::to_string(int64_t(std::fabs(std::floor(double(FollowedPlayer().Speed) * 36))));
}

void UpdateGear() { HudLabel(shell.hudGear).Text = GearLetter(FollowedPlayer().Speed); }

void UpdateRank() {
  HudLabel(shell.hudRank).Text = std::to_string(FollowedPlayer().Rank) + "/" + std::to_string(race.playerCount);
}

void UpdateCountdown() {
  Label& countdown = HudLabel(shell.hudCountdown);
  if (race.gameTime >= 4000)
    countdown.Visible = 0;
  else
    countdown.Text = CountdownText(race.gameTime);
}

void UpdateLaps() {
  if (race.raceOver) return;
  Label& laps = HudLabel(shell.hudLaps);
  laps.Text = std::to_string(FollowedPlayer().Laps + 1) + "/" + std::to_string(lapCount);
  const int32_t x = frameWidth - MeasureText(laps.Scale, laps.Text, 4) - 6;
  MoveLabel(shell.hudLapsCaption, int16_t(x), HudLabel(shell.hudLapsCaption).Y);
}

void UpdateLapClock() {
  if (race.raceOver) return;
  const Player& p = FollowedPlayer();
  const bool shown = !HudLabel(shell.hudCountdown).Visible;
  Label& lap = HudLabel(shell.hudLapTime);
  lap.Text = "Giro " + RaceTimeText(LapTime(p));
  lap.Visible = shown;
  Label& best = HudLabel(shell.hudBestLap);
  best.Text = "Migliore " + RaceTimeText(p.BestLap);
  best.Visible = shown && p.Laps > 0;
}

void UpdateDamageBar() {
  ScreenRect& bar = screenRects.at(size_t(shell.hudDamageBar));
  if (!bar.Visible) return;
  // Damage below zero (the console allows it) shows as none: the bar never outgrows the frame.
  const double d = std::max(double(FollowedPlayer().Damage), 0.0);
  if (d > 3)
    SetScreenRectColor(shell.hudDamageBar, 180, 0, 0);
  else if (d > 1)
    SetScreenRectColor(shell.hudDamageBar, 230, 230, 0);
  else
    SetScreenRectColor(shell.hudDamageBar, 0, 180, 0);
  bar.Width = d > 5 ? int16_t(15) : CInt((double(frameWidth) - 16) * (5 - d) / 5 + 15);
}

void UpdateDiagnostics() {
  Label& debug = HudLabel(console.hudDebug);
  if (!debug.Visible) return;
  debug.Text = "Particles:\t" + std::to_string(race.particleCount) + "\r\nRender int:\t" +
               std::to_string(shell.RenderT.interval) + "\r\nFaults:\t" + std::to_string(StepFaultTotal());
}

void UpdateTrackTitle() {
  Label& title = HudLabel(shell.hudTrackTitle);
  if (!title.Visible) return;
  const double e = double(race.gameTime) - double(shell.trackStartTime);
  if (e < 1500)
    title.Opacity = float(e / 1500);
  else if (e < 3500)
    title.Opacity = 1;
  else if (e < 5000)
    title.Opacity = float((5000 - e) / 1500);
  else
    title.Visible = 0;
}

}  // namespace

// The elements are made where they are; PlaceHud puts them in place for the frame's size.
void CreateHud() {
  driverPicture = MakeLabelPic(0, 0, 70, 70, 1);
  shell.hudDamageBar = MakeScreenRect(0, 3, 15, 8, 0, 0, 0, 0, 0);
  shell.hudSpeedUnit = White(0, 0, 1, 0.4f, true, "Km/h");
  shell.hudSpeed = White(0, 0, 1, 0.9f, true, "0");
  shell.hudGear = White(0, 0, 1, 0.4f, true, "N");
  shell.hudRank = White(0, 0, 1, 0.9f, true, "0/0");
  shell.hudResult = White(0, 0, 2, 1.0f, false, "");
  shell.hudLapsCaption = White(0, 0, 1, 0.4f, true, "Giri");
  shell.hudLaps = White(0, 0, 1, 0.7f, true, "0/0");
  shell.hudFps = MakeLabel(0, 0, 0, 0.6f, 4, 200, 0, 0, 1, "0 fps");
  shell.hudCountdown = White(0, 0, 2, 2.0f, true, "");
  shell.hudTrackTitle = White(1, 15, 0, 0.5f, false, "");
  console.hudConsole = White(0, 0, 0, 0.5f, false, "\\");
  shell.hudPause = MakeLabel(0, 0, 2, 0.5f, 4, 255, 0, 0, 0, "PAUSA");
  console.hudDebug = MakeLabel(0, 0, 1, 0.5f, 3, 255, 255, 255, 0, "");
  shell.hudLapTime = White(0, 0, 1, 0.4f, false, "Giro 0:00.00");
  shell.hudBestLap = White(0, 0, 1, 0.4f, false, "Migliore 0:00.00");
  PlaceHud();
  CreateResultsTable();
}

void PlaceHud() {
  const int16_t w = int16_t(frameWidth), h = int16_t(frameHeight);
  MoveLabelPic(driverPicture, 5, int16_t(h - 90));
  MoveLabel(shell.hudSpeedUnit, int16_t(w - 1), 18);
  MoveLabel(shell.hudSpeed, int16_t(w - 35), 13);
  MoveLabel(shell.hudGear, int16_t(w - 1), 1);
  MoveLabel(shell.hudRank, int16_t(w - 1), int16_t(h - 31));
  MoveLabel(shell.hudResult, int16_t(w / 2), int16_t(h / 2 - 20));
  MoveLabel(shell.hudLapsCaption, int16_t(w - 40), int16_t(h - 48));
  MoveLabel(shell.hudLaps, int16_t(w - 1), int16_t(h - 50));
  MoveLabel(shell.hudFps, 1, int16_t(h - 20));
  MoveLabel(shell.hudCountdown, int16_t(w / 2), int16_t(h / 2 - 20));
  MoveLabel(console.hudConsole, 1, int16_t(h - 40));
  MoveLabel(shell.hudPause, int16_t(w / 2), CInt(h * 0.75));
  MoveLabel(console.hudDebug, int16_t(w - 1), DiagnosticsY(h));
  MoveLabel(shell.hudLapTime, int16_t(w - 1), int16_t(h - lapTimeDrop));
  MoveLabel(shell.hudBestLap, int16_t(w - 1), int16_t(h - bestLapDrop));
}

void UpdateFpsLabel() {
  if (shell.fpsShown < frameRate - 2)
    SetLabelColor(shell.hudFps, 200, 0, 0);
  else
    SetLabelColor(shell.hudFps, 0, 200, 0);
  HudLabel(shell.hudFps).Text = std::to_string(shell.fpsShown) + " fps";
}

void UpdateHud() {
  Guarded("UpdateSpeed", UpdateSpeed);
  Guarded("UpdateGear", UpdateGear);
  Guarded("UpdateRank", UpdateRank);
  Guarded("UpdateLaps", UpdateLaps);
  Guarded("UpdateCountdown", UpdateCountdown);
  Guarded("UpdateLapClock", UpdateLapClock);
  Guarded("UpdateDamageBar", UpdateDamageBar);
  Guarded("UpdateDiagnostics", UpdateDiagnostics);
  Guarded("UpdateTrackTitle", UpdateTrackTitle);
  Guarded("UpdateResultsTable", UpdateResultsTable);
}

std::string RaceTimeText(int32_t ms) {
  const int32_t hundredths = std::max(ms, 0) / 10;
  const int32_t seconds = hundredths / 100 % 60;
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, seconds, hundredths % 100);
  return text;
}

}  // namespace torvane
