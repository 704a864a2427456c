// The results table over the race from the user's finish until Escape or Enter: one row per car
// in finishing order with its total time, or the laps it still has to run, and its best lap; the
// user's row highlighted. It sits under the finishing message and shrinks to fit the frame.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

// Scene-store indices of the table's elements, all made hidden with the HUD.
struct ResultsTable {
  bool Shown = false;
  int16_t Panel = -1, Highlight = -1;        // filled rectangles behind the rows
  std::vector<std::array<int16_t, 4>> Rows;  // labels of place, car, time, best lap; row 0 the headings
  std::vector<int16_t> Swatches;             // a square of each place's car colour
};
inline ResultsTable resultsTable;
inline void Reset(ResultsTable& state) { state = ResultsTable{}; }


void CreateResultsTable();  // one row per player
void ShowResultsTable();    // from the next render tick on
void HideResultsTable();
bool ResultsTableShown();
void UpdateResultsTable();  // every render tick: texts, colours and places for the frame size
// A race time in milliseconds as m:ss.cc (hundredths truncated), minutes without a limit; the
// table's times and the HUD's lap clock.
std::string RaceTimeText(int32_t ms);

}  // namespace torvane
