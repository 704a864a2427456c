/*
 * Fills a set of scene rectangles and labels, made once and reused, with the standings of the
 * race. While the table is shown, each update builds the row texts from the finishing order, picks
 * the largest layout that fits and then places the panel and the rows. The widgets are reached
 * through the indices in resultsTable, so the table has to be created before it can be updated.
 * Heights count upward from the bottom of the frame, which is why rows are placed by subtracting
 * from the top edge.
 */
#include "shell/Results.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include "core/Values.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/Settings.h"

namespace torvane {

namespace {

// The order here indexes the row texts, the measured widths, the label cells and the alignments
// alike, so a new column has to be added to all of them.
enum Column { colPlace, colCar, colTime, colBest, columnCount };
using RowTexts = std::array<std::string, columnCount>;

constexpr Rgb panelColour{16, 20, 28}, highlightColour{54, 60, 82}, headingColour{170, 176, 190},
              rowColour{255, 255, 255}, userColour{255, 214, 0}, unknownCarColour{128, 128, 128};

// The table is drawn as large as it can be up to this scale, and never smaller than the last
// (in hundredths).
constexpr int largestScale = 60, smallestScale = 25, scaleStep = 5;

// Sizes in pixels of a table drawn at one scale.
struct Layout {
  float Scale = 0;
  // Line is the height of the text, Pitch the step from one row to the next, Gap the space between
  // columns and Swatch the side of the colour square.
  int32_t Line = 0, Pitch = 0, Margin = 0, Gap = 0, Swatch = 0;
  std::array<int32_t, columnCount> Column{};  // the widest text of each column
  int32_t Width = 0, Height = 0;
};

// One row of the table: its texts and its car (-1 for the headings).
struct Row {
  RowTexts Texts;
  int16_t Player = -1;
};

// A car that has not finished shows at least one lap to go: with 5 laps set, 3 done gives "+2
// giri" and 4 done gives "+1 giro".
std::string LapsToGo(const Player& p) {
  const int32_t laps = std::max(1, settings.lapCount - p.Laps);
  return "+" + std::to_string(laps) + (laps == 1 ? " giro" : " giri");
}

Row CarRow(int16_t player, size_t place) {
  const Player& p = race.players[size_t(player)];
  return {{std::to_string(place) + "°", "Auto " + std::to_string(player + 1),
           p.FinishTime >= 0 ? RaceTimeText(RaceTime(p)) : LapsToGo(p), p.Laps > 0 ? RaceTimeText(p.BestLap) : "-"},
          player};
}

// The headings are already in the list when the cars are added, so rows.size() is 1 for the first
// car and serves as its place.
std::vector<Row> TableRows() {
  std::vector<Row> rows = {{{"Pos.", "Auto", "Tempo", "Migliore"}, -1}};
  for (int16_t player : FinishingOrder()) rows.push_back(CarRow(player, rows.size()));
  return rows;
}

// A tight layout leaves one pixel between rows, for the smallest frames.
Layout Measure(float scale, const std::vector<Row>& rows, bool tight = false) {
  Layout l;
  l.Scale = scale;
  l.Line = int32_t(std::floor(std::max(scene.glyphs[32].Height - 1, 0) * double(scale))) + 1;
  // All the spacing follows from the text height: a Line of 19 gives a Pitch of 25, a Margin of 9,
  // a Gap of 19 and a Swatch of 11.
  l.Pitch = l.Line + (tight ? 1 : std::max(2, l.Line / 3));
  l.Margin = tight ? 2 : std::max(3, l.Line / 2);
  l.Gap = std::max(6, l.Line);
  l.Swatch = std::max(3, l.Line * 3 / 5);
  for (const Row& row : rows)
    for (size_t c = 0; c < columnCount; ++c)
      l.Column[c] = std::max<int32_t>(l.Column[c], MeasureText(scale, row.Texts[c], 4));
  l.Width = 2 * l.Margin + l.Column[colPlace] + l.Gap + l.Swatch + l.Gap / 2 + l.Column[colCar] + l.Gap +
            l.Column[colTime] + l.Gap + l.Column[colBest];
  l.Height = 2 * l.Margin + int32_t(rows.size()) * l.Pitch;
  return l;
}

// The top edge of the table: just under the finishing message.
int32_t TableTop() { return render.frameHeight / 2 - 24; }

// Leaves two pixels free under the table and at each side. In a frame of 600 by 312 the top is at
// 132, so the table may be 130 high and 596 wide.
bool Fits(const Layout& l) { return l.Height <= TableTop() - 2 && l.Width <= render.frameWidth - 4; }

// Tries 0.60, 0.55 and so on down to 0.30, then 0.25, and last the tight spacing at 0.25, which is
// taken without another check. Counting in whole hundredths keeps the steps exact.
Layout ChooseLayout(const std::vector<Row>& rows) {
  for (int scale = largestScale; scale > smallestScale; scale -= scaleStep) {
    const Layout l = Measure(float(scale) / 100, rows);
    if (Fits(l)) return l;
  }
  const Layout l = Measure(float(smallestScale) / 100, rows);
  return Fits(l) ? l : Measure(float(smallestScale) / 100, rows, true);
}

Rgb CarColour(int16_t player) {
  const auto paint = CarPaint(race.players[size_t(player)]);
  return paint ? Rgb{(*paint)[0], (*paint)[1], (*paint)[2]} : unknownCarColour;
}

void PlaceRect(int16_t index, const Rect& place, Rgb colour) {
  ScreenRect& r = scene.screenRects.at(size_t(index));
  r.X = int16_t(place.X), r.Y = int16_t(place.Y), r.Width = int16_t(place.Width), r.Height = int16_t(place.Height);
  SetScreenRectColor(index, colour);
  r.Visible = 1;
}

// For the right-aligned columns x is the right end of the text, for the car column its left end.
void PlaceCell(int16_t index, int32_t x, int32_t y, const Layout& l, const std::string& text, Rgb colour) {
  Label& label = scene.labels.at(size_t(index));
  MoveLabel(index, int16_t(x), int16_t(y));
  label.Scale = l.Scale;
  label.Text = text;
  SetLabelColor(index, colour);
  label.Visible = 1;
}

// Row r (0 the headings), its bottom edge `bottom`, the table's left edge x0.
void PlaceRow(size_t r, const Row& row, const Layout& l, int32_t x0, int32_t bottom) {
  const std::array<int16_t, 4>& cells = resultsTable.Rows.at(r);
  const bool user = row.Player == race.userPlayer;
  // The headings' -1 is tested first, so they keep their own colour even when userPlayer is -1 as
  // well.
  const Rgb colour = row.Player < 0 ? headingColour : user ? userColour : rowColour;
  // Centres the text in its row: a Pitch of 25 and a Line of 19 leave 3 pixels below it.
  const int32_t y = bottom + (l.Pitch - l.Line) / 2;
  const int32_t placeEnd = x0 + l.Margin + l.Column[colPlace];
  const int32_t swatch = placeEnd + l.Gap, car = swatch + l.Swatch + l.Gap / 2;
  const int32_t timeEnd = car + l.Column[colCar] + l.Gap + l.Column[colTime];
  PlaceCell(cells[colPlace], placeEnd, y, l, row.Texts[colPlace], colour);
  PlaceCell(cells[colCar], car, y, l, row.Texts[colCar], colour);
  PlaceCell(cells[colTime], timeEnd, y, l, row.Texts[colTime], colour);
  PlaceCell(cells[colBest], timeEnd + l.Gap + l.Column[colBest], y, l, row.Texts[colBest], colour);
  // The headings have no swatch, and leaving here also keeps r - 1 below from wrapping round at
  // row 0.
  if (row.Player < 0) return;
  PlaceRect(resultsTable.Swatches.at(r - 1), {swatch, y + (l.Line - l.Swatch) / 2, l.Swatch, l.Swatch},
            CarColour(row.Player));
  if (user) PlaceRect(resultsTable.Highlight, {x0 + 1, bottom, l.Width - 2, l.Pitch - 1}, highlightColour);
}

// Before the table is made the two indices are -1 and the lists empty, so the call changes
// nothing.
void SetTableVisible(bool visible) {
  for (int16_t rect : {resultsTable.Panel, resultsTable.Highlight})
    if (rect >= 0) scene.screenRects.at(size_t(rect)).Visible = visible;
  for (int16_t rect : resultsTable.Swatches) scene.screenRects.at(size_t(rect)).Visible = visible;
  for (const auto& cells : resultsTable.Rows)
    for (int16_t cell : cells) scene.labels.at(size_t(cell)).Visible = visible;
}

}  // namespace

void CreateResultsTable() {
  resultsTable = ResultsTable{};
  resultsTable.Panel = MakeScreenRect({}, 0, panelColour, 0);
  resultsTable.Highlight = MakeScreenRect({}, 0, highlightColour, 0);
  for (int16_t i = 0; i < race.playerCount; ++i) resultsTable.Swatches.push_back(MakeScreenRect({}, 0, {}, 0));
  // Runs to playerCount inclusive, since row 0 holds the headings. Swatches have no such extra
  // entry, hence the r - 1 in PlaceRow.
  for (int16_t r = 0; r <= race.playerCount; ++r) {
    std::array<int16_t, 4> cells{};
    const int32_t aligns[columnCount] = {1, 0, 1, 1};
    for (size_t c = 0; c < columnCount; ++c) cells[c] = MakeLabel({}, aligns[c], 1, 4, rowColour, 0, "");
    resultsTable.Rows.push_back(cells);
  }
}

void ShowResultsTable() { resultsTable.Shown = true; }

// The elements are hidden here at once because UpdateResultsTable returns early when Shown is
// false and would leave them on screen.
void HideResultsTable() {
  resultsTable.Shown = false;
  SetTableVisible(false);
}

bool ResultsTableShown() { return resultsTable.Shown; }

// 83456 ms is 8345 hundredths, which gives minute 1, second 23 and "1:23.45"; a negative time
// reads "0:00.00".
std::string RaceTimeText(int32_t ms) {
  const int32_t hundredths = std::max(ms, 0) / 10;
  const int32_t seconds = hundredths / 100 % 60;
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, seconds, hundredths % 100);
  return text;
}

void UpdateResultsTable() {
  if (!resultsTable.Shown) return;
  const std::vector<Row> rows = TableRows();
  if (rows.size() > resultsTable.Rows.size()) return;  // more players than when the table was made
  // Everything is hidden first and only what is placed below shows again, so unused rows or an old
  // highlight do not linger.
  SetTableVisible(false);
  const Layout l = ChooseLayout(rows);
  const int32_t x0 = (render.frameWidth - l.Width) / 2, top = TableTop();
  PlaceRect(resultsTable.Panel, {x0, top - l.Height, l.Width, l.Height}, panelColour);
  // Row 0 gets the highest bottom edge, and the last row ends one Margin above the panel's lower
  // edge.
  for (size_t r = 0; r < rows.size(); ++r)
    PlaceRow(r, rows[r], l, x0, top - l.Margin - int32_t(r + 1) * l.Pitch);
}

}  // namespace torvane
