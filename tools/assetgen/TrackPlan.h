// What the race needs from the layout: the grid, the checkpoints and the ground areas.
#pragma once
#include <vector>
#include "TrackLayout.h"

namespace assetgen {

struct GridSlot {
  double S = 0, Lat = 0;  // along the centre line and to its left
};

const std::vector<GridSlot>& GridSlots();  // pole first
std::vector<Circle> Checkpoints();         // in driving order, the first just after the start line
std::vector<Circle> AltCheckpoints();      // same length: the other line where a corner has two
std::vector<Circle> GrassCircles();        // run-off, clear of the asphalt, kerbs and pond
std::vector<Circle> WaterCircles();

}  // namespace assetgen
