/*
 * Makes, places and refreshes what is drawn over the race. CreateHud makes the labels from a table
 * whose places are relative to the frame's sides, and PlaceHud reads the same table again after a
 * change of resolution. UpdateHud then rewrites the contents from the followed player's state,
 * each step guarded so that a failing one leaves the rest running. The steps share the hud record,
 * and the lap clock reads what the countdown step has just hidden, so their order counts. The
 * finish and the damage bar's showing arrive through race fields that ShowRaceEvents consumes.
 */
#include "shell/Hud.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "console/Console.h"
#include "shell/AutoQuality.h"
#include "shell/Faults.h"
#include "shell/HudScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "shell/Windows.h"
#include "vehicles/modDinamica.h"
#include "webcam/WebcamState.h"

namespace torvane {

namespace {

// Where an element stands along one side of the frame: so far from the side's start, its middle,
// three quarters of the way or its end.
enum class From : uint8_t { Start, Middle, ThreeQuarters, End };

// The offset is added to the chosen point, so a negative one leads back toward the side's start.
struct Along {
  From from;
  int16_t offset;
};

// In a frame 320 wide, End with -35 gives 285 and Middle with 0 gives 160; ThreeQuarters of a
// height of 240 gives 180.
int16_t Coordinate(Along a, int16_t size) {
  switch (a.from) {
    case From::Middle: return int16_t(size / 2 + a.offset);
    case From::ThreeQuarters: return int16_t(CInt(size * 0.75) + a.offset);
    case From::End: return int16_t(size + a.offset);
    default: return a.offset;
  }
}

// The index points at the field that receives the label's number when CreateHud makes it. PlaceHud
// reads the number back through the same pointer, so the labels must have been made by then.
struct HudLabelRow {
  int16_t* index;
  Along x, y;
  // Right-aligned lines grow upward from their label's place: the diagnostics' third and fourth
  // lines (the faults, the quality) put the label two text lines lower, so that the first two stay
  // clear of the lap clock.
  int16_t linesLower;
  // In the table 0 goes with places at the frame's start, 1 with its end and 2 with its middle.
  int32_t align;
  float scale;
  int16_t tabWidth;
  Rgb ink;
  bool visible;
  const char* text;
};

constexpr Rgb white{255, 255, 255};

// The HUD labels in the order they are made, each where it stands in any frame. The lap clock
// stands right under the laps counter, one line of "Giri"'s scale apart; under it a line kept for a
// notice and the gap lines (shell/TrackMap.h), then the diagnostics.
const HudLabelRow hudLabelRows[] = {
    {&hud.hudSpeedUnit, {From::End, -1}, {From::Start, 18}, 0, 1, 0.4f, 4, white, true, "Km/h"},
    {&hud.hudSpeed, {From::End, -35}, {From::Start, 13}, 0, 1, 0.9f, 4, white, true, "0"},
    {&hud.hudGear, {From::End, -1}, {From::Start, 1}, 0, 1, 0.4f, 4, white, true, "N"},
    {&hud.hudRank, {From::End, -1}, {From::End, -31}, 0, 1, 0.9f, 4, white, true, "0/0"},
    {&hud.hudResult, {From::Middle, 0}, {From::Middle, -20}, 0, 2, 1.0f, 4, white, false, ""},
    {&hud.hudLapsCaption, {From::End, -40}, {From::End, -48}, 0, 1, 0.4f, 4, white, true, "Giri"},
    {&hud.hudLaps, {From::End, -1}, {From::End, -50}, 0, 1, 0.7f, 4, white, true, "0/0"},
    {&hud.hudFps, {From::Start, 1}, {From::End, -20}, 0, 0, 0.6f, 4, {200, 0, 0}, true, "0 fps"},
    {&hud.hudCountdown, {From::Middle, 0}, {From::Middle, -20}, 0, 2, 2.0f, 4, white, true, ""},
    {&hud.hudTrackTitle, {From::Start, 1}, {From::Start, 15}, 0, 0, 0.5f, 4, white, false, ""},
    {&console.hudConsole, {From::Start, 1}, {From::End, -40}, 0, 0, 0.5f, 4, white, false, "\\"},
    {&hud.hudPause, {From::Middle, 0}, {From::ThreeQuarters, 0}, 0, 2, 0.5f, 4, {255, 0, 0}, false, "PAUSA"},
    {&console.hudDebug, {From::End, -1}, {From::End, -161}, 2, 1, 0.5f, 3, white, false, ""},
    {&hud.hudLapTime, {From::End, -1}, {From::End, -65}, 0, 1, 0.4f, 4, white, false, "Giro 0:00.00"},
    {&hud.hudBestLap, {From::End, -1}, {From::End, -80}, 0, 1, 0.4f, 4, white, false, "Migliore 0:00.00"},
    {&hud.hudMissed, {From::End, -1}, {From::End, -noticeLineFromTop}, 0, 1, 0.4f, 4, {255, 120, 40}, false,
     "Checkpoint mancato"},
};

// The driver's picture and the damage bar, whose width the damage sets.
constexpr Along driverPictureX{From::Start, 5}, driverPictureY{From::End, -90};
constexpr int16_t driverPictureSize = 70;
constexpr Along damageBarX{From::Start, 0}, damageBarY{From::Start, 3};
constexpr int16_t damageBarWidth = 15, damageBarHeight = 8;

// Heights grow upward here (the lap clock at End -65 stands under the laps at End -50), so
// subtracting lowers the label. A glyph 20 high at scale 0.5 makes a line of 11, and two lines
// lower it by 22.
int16_t LabelY(const HudLabelRow& row, int16_t h) {
  const int16_t y = Coordinate(row.y, h);
  return int16_t(y - row.linesLower * std::lround(double(scene.glyphs[32].Height) * row.scale + 1));
}

// An index of -1 turns into a huge size_t, so at() throws for a label not yet made; within
// UpdateHud the guard confines that to the step that asked.
Label& HudLabel(int16_t index) { return scene.labels.at(size_t(index)); }

std::string CountdownText(int32_t g) {
  if (g < 1000) return "3";
  if (g < 2000) return "2";
  if (g < 3000) return "1";
  return "Via!";
}

void UpdateSpeed() {
  // The floor is taken before the sign is dropped, so 54.72 shows as 54 but -54.72 as 55.
  HudLabel(hud.hudSpeed).Text = std::to_string(int64_t(std::fabs(std::floor(double(FollowedPlayer().Speed) * 36))));
}

void UpdateGear() { HudLabel(hud.hudGear).Text = GearLetter(FollowedPlayer().Speed); }

// A car that has finished keeps the place it finished in: the autopilot's laps after the finish
// do not race for places.
void UpdateRank() {
  const Player& p = FollowedPlayer();
  const int16_t place = p.FinishTime >= 0 ? p.FinishRank : p.Rank;
  HudLabel(hud.hudRank).Text = std::to_string(place) + "/" + std::to_string(race.playerCount);
}

void UpdateCountdown() {
  Label& countdown = HudLabel(hud.hudCountdown);
  // The last text stays from 3000 to 3999. Hiding the label at 4000 is also what lets the lap
  // clock appear.
  if (race.gameTime >= 4000)
    countdown.Visible = 0;
  else
    countdown.Text = CountdownText(race.gameTime);
}

void UpdateLaps() {
  // Once the race is over the counter keeps its last text, so further laps cannot push it past the
  // lap count.
  if (race.raceOver) return;
  Label& laps = HudLabel(hud.hudLaps);
  laps.Text = std::to_string(FollowedPlayer().Laps + 1) + "/" + std::to_string(settings.lapCount);
  // The caption ends just left of the counter, whose width changes with its digits: in a frame 320
  // wide, a counter measuring 40 puts it at 274. This replaces the x that PlaceHud gave it, while
  // the height stays.
  const int32_t x = render.frameWidth - MeasureText(laps.Scale, laps.Text, 4) - 6;
  MoveLabel(hud.hudLapsCaption, int16_t(x), HudLabel(hud.hudLapsCaption).Y);
}

void UpdateLapClock() {
  if (race.raceOver) return;
  const Player& p = FollowedPlayer();
  // UpdateCountdown has to run before this step, or the clock would appear one update late.
  const bool shown = !HudLabel(hud.hudCountdown).Visible;
  Label& lap = HudLabel(hud.hudLapTime);
  lap.Text = "Giro " + RaceTimeText(LapTime(p));
  lap.Visible = shown;
  Label& best = HudLabel(hud.hudBestLap);
  best.Text = "Migliore " + RaceTimeText(p.BestLap);
  // Before the first completed lap there is no best time to show, though the text is written all
  // the same.
  best.Visible = shown && p.Laps > 0;
}

// Whether the arrow, which the camera step turns toward the followed car's next checkpoint every
// tick, points behind that car.
bool ArrowPointsBehind(const Obj& car) {
  if (race.arrowObject < 0 || size_t(race.arrowObject) >= scene.objects.size()) return false;
  const float arrow = scene.objects[size_t(race.arrowObject)].Yaw;
  // The difference has to be normalised before it is compared: an arrow at 3.0 and a car at -3.0
  // are 6.0 apart as numbers, but only about 0.28 as directions, so the arrow points ahead.
  return std::fabs(NormaliseAngle(arrow - car.Yaw)) > 3.141592 / 2;
}

// The notice appears when the arrow has pointed behind without a break for more than 2000 of game
// time while the same checkpoint was due. missedCheckpoint is the one being watched, and
// missedSince the time the arrow turned back, -1 while it does not point behind. A new checkpoint,
// or the end of racing, clears both the wait and the notice.
void UpdateMissedCheckpoint() {
  Label& notice = HudLabel(hud.hudMissed);
  const Player& p = FollowedPlayer();
  const Obj* car = CarOf(p);
  const bool racing = car && p.FinishTime < 0 && race.gameTime >= raceStartTime && p.NextCheckpoint >= 0 &&
                      p.NextCheckpoint < race.checkpointCount && size_t(race.checkpointCount) <= race.checkpoints.size();
  if (!racing || p.NextCheckpoint != hud.missedCheckpoint) {
    hud.missedCheckpoint = racing ? p.NextCheckpoint : int16_t(-1);
    hud.missedSince = -1;
    notice.Visible = 0;
  }
  if (!racing || notice.Visible) return;  // once said, it stays until the checkpoint is passed
  if (!ArrowPointsBehind(*car)) {
    // Facing the checkpoint again, even for one update, starts the wait from the beginning.
    hud.missedSince = -1;
    return;
  }
  if (hud.missedSince < 0) hud.missedSince = race.gameTime;
  // With the arrow behind since 12000, the notice is still hidden at 14000 and shown from the
  // first update after it.
  notice.Visible = race.gameTime - hud.missedSince > 2000;
}

void UpdateDamageBar() {
  ScreenRect& bar = scene.screenRects.at(size_t(hud.hudDamageBar));
  if (!bar.Visible) return;
  // Damage below zero (the console allows it) shows as none: the bar never outgrows the frame.
  const double d = std::max(double(FollowedPlayer().Damage), 0.0);
  if (d > 3)
    SetScreenRectColor(hud.hudDamageBar, {180, 0, 0});
  else if (d > 1)
    SetScreenRectColor(hud.hudDamageBar, {230, 230, 0});
  else
    SetScreenRectColor(hud.hudDamageBar, {0, 180, 0});
  // The bar shrinks as damage grows. In a frame 320 wide, no damage gives 304 + 15 = 319, damage
  // 2.5 gives 152 + 15 = 167 and damage 5 gives 15; beyond that the product would turn negative,
  // so the width is held at 15.
  bar.Width = d > 5 ? int16_t(15) : CInt((double(render.frameWidth) - 16) * (5 - d) / 5 + 15);
}

void UpdateDiagnostics() {
  Label& debug = HudLabel(console.hudDebug);
  if (!debug.Visible) return;
  // The label's row in the table lowers it to make room for these four lines; a fifth would need
  // its linesLower raised too.
  debug.Text = "Particles:\t" + std::to_string(race.particleCount) + "\r\nRender int:\t" +
               std::to_string(shell.RenderT.interval) + "\r\nFaults:\t" + std::to_string(StepFaultTotal()) +
               "\r\nQualità:\t" + QualityText();
}

void UpdateTrackTitle() {
  Label& title = HudLabel(hud.hudTrackTitle);
  if (!title.Visible) return;
  // Counted from ShowTrackTitle: the title fades in up to 1500, stays full until 3500 and is gone
  // at 5000. At 4250 its opacity is 750 / 1500 = 0.5.
  const double e = double(race.gameTime) - double(hud.trackStartTime);
  if (e < 1500)
    title.Opacity = float(e / 1500);
  else if (e < 3500)
    title.Opacity = 1;
  else if (e < 5000)
    title.Opacity = float((5000 - e) / 1500);
  else
    title.Visible = 0;
}

// An index out of range is ignored, so a finish can be shown even when some of the labels were not
// made.
void SetLabelShown(int16_t label, bool shown) {
  if (label >= 0 && size_t(label) < scene.labels.size()) scene.labels[size_t(label)].Visible = shown ? 1 : 0;
}

std::string ResultText(int16_t rank) {
  switch (rank) {
    case 1: return "Sei arrivato primo";
    case 2: return "Sei arrivato secondo";
    case 3: return "Sei arrivato terzo";
    default: return "Sei arrivato " + std::to_string(rank) + "°";
  }
}

void ShowFinish(int16_t rank) {
  if (hud.hudResult >= 0 && size_t(hud.hudResult) < scene.labels.size())
    scene.labels[size_t(hud.hudResult)].Text = ResultText(rank);
  // UpdateLapClock sets this label's visibility itself, and leaves it hidden from here on because
  // it returns early once race.raceOver is set.
  SetLabelShown(hud.hudLapTime, false);
  SetLabelShown(hud.hudBestLap, false);
  SetLabelShown(hud.hudResult, true);
  SetLabelShown(hud.hudLapsCaption, false);
  SetLabelShown(hud.hudLaps, false);
  ShowResultsTable();
}

}  // namespace

void ShowRaceEvents() {
  // -1 asks for no change; any other value becomes the bar's visibility. The request is cleared
  // below even when there is no bar to apply it to.
  if (race.damageBarToShow >= 0 && hud.hudDamageBar >= 0 && size_t(hud.hudDamageBar) < scene.screenRects.size())
    scene.screenRects[size_t(hud.hudDamageBar)].Visible = uint8_t(race.damageBarToShow);
  race.damageBarToShow = -1;
  // The rank is cleared before ShowFinish runs, so a failure in there is not repeated on the next
  // tick.
  if (race.finishRankToShow != 0) ShowFinish(std::exchange(race.finishRankToShow, int16_t(0)));
}

void ShowTrackTitle(const std::string& title) {
  hud.trackStartTime = race.gameTime;
  // A track may start before the HUD is made; its time is noted and no title is shown.
  if (hud.hudTrackTitle < 0 || size_t(hud.hudTrackTitle) >= scene.labels.size()) return;
  Label& label = scene.labels[size_t(hud.hudTrackTitle)];
  label.Text = title;
  // Starts transparent, as UpdateTrackTitle raises the opacity from the start time on.
  label.Opacity = 0;
  label.Visible = 1;
}

void CreateHud() {
  const int16_t w = int16_t(render.frameWidth), h = int16_t(render.frameHeight);
  webcam.driverPicture = MakeLabelPic(Coordinate(driverPictureX, w), Coordinate(driverPictureY, h), driverPictureSize,
                               driverPictureSize, 1);
  hud.hudDamageBar =
      MakeScreenRect({Coordinate(damageBarX, w), Coordinate(damageBarY, h), damageBarWidth, damageBarHeight}, 0, {}, 0);
  for (const HudLabelRow& row : hudLabelRows)
    *row.index = MakeLabel({Coordinate(row.x, w), LabelY(row, h)}, row.align, row.scale, row.tabWidth, row.ink,
                           row.visible, row.text);
  CreateResultsTable();
  CreateTrackMap();
}

// The damage bar is not moved: both its coordinates count from the frame's start and so hold at
// any size, and UpdateDamageBar sets its width from the new frame while it is shown.
void PlaceHud() {
  const int16_t w = int16_t(render.frameWidth), h = int16_t(render.frameHeight);
  MoveLabelPic(webcam.driverPicture, Coordinate(driverPictureX, w), Coordinate(driverPictureY, h));
  for (const HudLabelRow& row : hudLabelRows) MoveLabel(*row.index, Coordinate(row.x, w), LabelY(row, h));
  PlaceTrackMap();
}

void UpdateFpsLabel() {
  // Two frames below the target still count as reaching it: for 60, a reading of 58 is green and
  // 57 red.
  if (shell.fpsShown < settings.frameRate - 2)
    SetLabelColor(hud.hudFps, {200, 0, 0});
  else
    SetLabelColor(hud.hudFps, {0, 200, 0});
  HudLabel(hud.hudFps).Text = std::to_string(shell.fpsShown) + " fps";
}

void UpdateHud() {
  Guarded("UpdateSpeed", UpdateSpeed);
  Guarded("UpdateGear", UpdateGear);
  Guarded("UpdateRank", UpdateRank);
  Guarded("UpdateLaps", UpdateLaps);
  Guarded("UpdateCountdown", UpdateCountdown);
  Guarded("UpdateLapClock", UpdateLapClock);
  Guarded("UpdateMissedCheckpoint", UpdateMissedCheckpoint);
  Guarded("UpdateDamageBar", UpdateDamageBar);
  Guarded("UpdateDiagnostics", UpdateDiagnostics);
  Guarded("UpdateTrackTitle", UpdateTrackTitle);
  Guarded("UpdateResultsTable", UpdateResultsTable);
  Guarded("UpdateTrackMap", UpdateTrackMap);
}

void ApplyFrameSize(int32_t width, int32_t height) {
  // The resolution comes first because PlaceHud works from the frame size in force.
  ShowFaults(ApplyResolution(width, height));
  PlaceHud();
}

const Player& FollowedPlayer() {
  // It is returned by reference and so must outlive the call. With no player to follow, callers
  // get this one without a car and need no test for null.
  static const Player none = [] {
    Player p;
    p.CarObj = -1;
    return p;
  }();
  // The reference points into the player table, so it should not be kept across a change of that
  // table or of the camera's target.
  return race.cameraTarget >= 0 && race.cameraTarget < PlayersInTable() ? race.players[size_t(race.cameraTarget)]
                                                                        : none;
}

}  // namespace torvane
