#include "shell/TrackMap.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include "core/Core.h"
#include "core/Values.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/HudScreen.h"
#include "shell/Results.h"

namespace torvane {

namespace {

constexpr Rgb roadEdge{25, 25, 25}, road{205, 205, 205}, finishLine{255, 255, 255}, boxEdge{255, 255, 255},
              boxFill{0, 140, 255}, dotEdge{0, 0, 0}, userRing{255, 255, 255}, unknownCar{128, 128, 128};
// The gap lines: the same size as the lap clock, warm toward the car to catch, cool toward the
// car to keep behind.
constexpr float gapScale = 0.4f;
constexpr Rgb aheadColour{255, 214, 140}, behindColour{160, 230, 160};

// The map's size against the frame: this share of the lower side, no wider than the other share.
constexpr double sizeShare = 0.3, widthShare = 0.4;
constexpr int32_t leftMargin = 4, clearance = 3;

bool LabelMade(int16_t index) { return index >= 0 && size_t(index) < scene.labels.size(); }

// The highest row a label's text reaches above its place, its dark edge included.
int32_t LabelTop(const Label& l) {
  return l.Y + int32_t(std::floor(std::max(scene.glyphs[32].Height - 1, 0) * double(l.Scale))) + 1;
}

// Rows the map may take: above the music title, below the countdown and the finishing message.
std::pair<int32_t, int32_t> FreeRows() {
  const int32_t bottom = LabelMade(hud.hudTrackTitle) ? LabelTop(scene.labels[size_t(hud.hudTrackTitle)]) : 32;
  const int32_t top =
      LabelMade(hud.hudCountdown) ? scene.labels[size_t(hud.hudCountdown)].Y : render.frameHeight / 2 - 20;
  return {bottom + clearance, top - clearance};
}

// The ground the map shows: the checkpoints and the service boxes.
struct Extent {
  double MinX = INFINITY, MinZ = INFINITY, MaxX = -INFINITY, MaxZ = -INFINITY;
  void Add(const Sfere& s) {
    MinX = std::min(MinX, double(s.X)), MaxX = std::max(MaxX, double(s.X));
    MinZ = std::min(MinZ, double(s.Z)), MaxZ = std::max(MaxZ, double(s.Z));
  }
};

size_t Used(const std::vector<Sfere>& list, int16_t count) {
  return std::min(list.size(), size_t(std::max<int16_t>(count, 0)));
}

Extent TrackExtent() {
  Extent e;
  for (size_t k = 0; k < Used(race.checkpoints, race.checkpointCount); ++k) e.Add(race.checkpoints[k]);
  for (size_t k = 0; k < Used(race.boxAreas, race.boxCount); ++k) e.Add(race.boxAreas[k]);
  return e;
}

TrackMapLayout Fit(const Extent& e, int32_t size, int32_t bottom) {
  TrackMapLayout l;
  l.Stroke = float(std::max(1.0, size / 90.0));
  l.Dot = float(std::max(2.0, size / 40.0));
  const int32_t pad = std::max(4, size / 16) + int32_t(std::ceil(l.Dot));
  const int32_t maxWidth = std::lround(render.frameWidth * widthShare);
  const double spanX = std::max(e.MaxX - e.MinX, 1.0), spanZ = std::max(e.MaxZ - e.MinZ, 1.0);
  l.Scale = std::min(double(size - 2 * pad) / spanZ, double(maxWidth - 2 * pad) / spanX);
  if (!(l.Scale > 0)) return TrackMapLayout{};
  l.Width = int32_t(std::ceil(spanX * l.Scale)) + 2 * pad;
  l.Height = int32_t(std::ceil(spanZ * l.Scale)) + 2 * pad;
  l.X = leftMargin;
  l.Y = bottom;
  l.MinX = e.MinX, l.MinZ = e.MinZ;
  // The track in the middle of its panel.
  l.OriginX = l.X + (l.Width - spanX * l.Scale) / 2;
  l.OriginY = l.Y + (l.Height - spanZ * l.Scale) / 2;
  return l;
}

bool Meets(const TrackMapLayout& l, const ScreenRect& r) {
  return r.X <= l.X + l.Width - 1 && l.X <= r.X + r.Width && r.Y <= l.Y + l.Height - 1 && l.Y <= r.Y + r.Height;
}

// The results table covers the map: the map gives way, as the race labels do.
bool UnderResults() {
  const int16_t panel = resultsTable.Panel;
  if (!ResultsTableShown() || panel < 0 || size_t(panel) >= scene.screenRects.size()) return false;
  const ScreenRect& r = scene.screenRects[size_t(panel)];
  return r.Visible && Meets(trackMap.Layout, r);
}

// As the lap clock: not with the countdown, nor after the finish.
bool GapsShown() {
  return !race.raceOver && !(LabelMade(hud.hudCountdown) && scene.labels[size_t(hud.hudCountdown)].Visible);
}

void ShowGap(int16_t label, const std::optional<Gap>& gap, bool ahead) {
  if (!LabelMade(label)) return;
  Label& line = scene.labels[size_t(label)];
  line.Visible = gap && GapsShown();
  if (gap) line.Text = GapText(*gap, ahead);
}

void UpdateGaps() {
  ShowGap(trackMap.hudGapAhead, GapAhead(race.cameraTarget), true);
  ShowGap(trackMap.hudGapBehind, GapBehind(race.cameraTarget), false);
}

int16_t MakeGapLabel(int16_t fromTop, Rgb colour) {
  return MakeLabel({int16_t(render.frameWidth - 1), int16_t(render.frameHeight - fromTop)}, 1, gapScale, 4, colour,
                   0, "");
}

// A target's place in the map's still layer, whose corner is the panel's.
MapPoint At(const Sfere& s) {
  const MapPoint p = MapPointOf(s.X, s.Z);
  return {p.X - float(trackMap.Layout.X), p.Y - float(trackMap.Layout.Y)};
}

void DrawRoad(const std::vector<Sfere>& points, size_t count, float radius, Rgb colour) {
  for (size_t k = 0; k < count; ++k) {
    const MapPoint a = At(points[k]), b = At(points[(k + 1) % count]);
    DrawStroke(a.X, a.Y, b.X, b.Y, radius, colour);
  }
}

// A bar across the road at the last checkpoint, where a lap is counted.
void DrawFinishLine(size_t count) {
  if (count < 2) return;
  const MapPoint at = At(race.checkpoints[count - 1]), before = At(race.checkpoints[count - 2]),
                 after = At(race.checkpoints[0]);
  const double dx = after.X - before.X, dy = after.Y - before.Y, length = std::hypot(dx, dy);
  if (!(length > 0)) return;
  const TrackMapLayout& l = trackMap.Layout;
  const double half = 2.5 * l.Stroke + 1, nx = -dy / length * half, ny = dx / length * half;
  DrawStroke(float(at.X - nx), float(at.Y - ny), float(at.X + nx), float(at.Y + ny), std::max(1.0f, l.Stroke * 0.6f),
             finishLine);
}

void DrawBoxes() {
  const int32_t half = int32_t(std::ceil(trackMap.Layout.Dot)) + 1;
  for (size_t k = 0; k < Used(race.boxAreas, race.boxCount); ++k) {
    const MapPoint p = At(race.boxAreas[k]);
    const int32_t x = RoundToInt32(p.X) - half, y = RoundToInt32(p.Y) - half;
    ShadeRect({x - 1, y - 1, 2 * half + 3, 2 * half + 3}, boxEdge, 1);
    ShadeRect({x, y, 2 * half + 1, 2 * half + 1}, boxFill, 1);
  }
}

void DrawDot(const Player& p, bool user) {
  const Obj* car = CarOf(p);
  if (!car) return;
  const MapPoint at = MapPointOf(car->X, car->Z);
  const auto paint = CarPaint(p);
  const Rgb colour = paint ? Rgb{(*paint)[0], (*paint)[1], (*paint)[2]} : unknownCar;
  const float r = user ? trackMap.Layout.Dot * 1.4f + 1 : trackMap.Layout.Dot;
  FillDisc(at.X, at.Y, r + (user ? 2.5f : 1), dotEdge);
  if (user) FillDisc(at.X, at.Y, r + 1.5f, userRing);
  FillDisc(at.X, at.Y, r, colour);
}

// What does not move: the road, the finish line and the boxes, drawn once for the frame size.
void PaintStill() {
  const size_t count = Used(race.checkpoints, race.checkpointCount);
  DrawRoad(race.checkpoints, count, trackMap.Layout.Stroke + 1.2f, roadEdge);
  DrawRoad(race.checkpoints, count, trackMap.Layout.Stroke, road);
  DrawFinishLine(count);
  DrawBoxes();
}

void DrawCars() {
  for (int16_t i = 0; i < PlayersInTable(); ++i)
    if (i != race.userPlayer) DrawDot(race.players[size_t(i)], false);
  if (race.userPlayer >= 0 && race.userPlayer < PlayersInTable()) DrawDot(race.players[size_t(race.userPlayer)], true);
}

}  // namespace

void Reset(TrackMapState& state) { state = TrackMapState{}; }

void CreateTrackMap() {
  trackMap.hudGapAhead = MakeGapLabel(gapAheadFromTop, aheadColour);
  trackMap.hudGapBehind = MakeGapLabel(gapBehindFromTop, behindColour);
  render.drawUnderText = DrawTrackMap;
  PlaceTrackMap();
}

void PlaceTrackMap() {
  const int16_t x = int16_t(render.frameWidth - 1), h = int16_t(render.frameHeight);
  MoveLabel(trackMap.hudGapAhead, x, int16_t(h - gapAheadFromTop));
  MoveLabel(trackMap.hudGapBehind, x, int16_t(h - gapBehindFromTop));
  trackMap.Layout = TrackMapLayout{};
  trackMap.Still = OverlayLayer{};
  const Extent e = TrackExtent();
  if (!(e.MinX <= e.MaxX)) return;  // no track to draw
  const auto [bottom, top] = FreeRows();
  const int32_t size = std::min({int32_t(std::lround(render.frameHeight * sizeShare)),
                                 int32_t(std::lround(render.frameWidth * sizeShare)), top - bottom});
  if (size <= 0) return;
  trackMap.Layout = Fit(e, size, bottom);
  trackMap.Still = MakeOverlayLayer(trackMap.Layout.Width, trackMap.Layout.Height, PaintStill);
}

void UpdateTrackMap() {
  UpdateGaps();
  trackMap.Drawn = trackMap.Shown && trackMap.Layout.Scale > 0 && race.checkpointCount > 0 && !UnderResults();
}

void ToggleTrackMap() { trackMap.Shown = !trackMap.Shown; }

MapPoint MapPointOf(float x, float z) {
  const TrackMapLayout& l = trackMap.Layout;
  if (!(l.Scale > 0)) return {};
  const double inset = l.Dot;
  const double px = l.OriginX + (double(x) - l.MinX) * l.Scale, py = l.OriginY + (double(z) - l.MinZ) * l.Scale;
  // A car far off the track (the console can put it anywhere) shows at the panel's edge.
  return {float(std::clamp(px, l.X + inset, l.X + l.Width - 1 - inset)),
          float(std::clamp(py, l.Y + inset, l.Y + l.Height - 1 - inset))};
}

void DrawTrackMap() {
  if (!trackMap.Drawn) return;
  DrawOverlayLayer(trackMap.Still, trackMap.Layout.X, trackMap.Layout.Y);
  DrawCars();
}

}  // namespace torvane
