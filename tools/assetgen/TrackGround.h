// The ground picture of the track, painted from the layout.
#pragma once
#include <string>
#include <vector>
#include "TrackLayout.h"

namespace assetgen {

// The picture at path (relative to the output root), with the trees' shadows darkening the grass.
// How far from the centre line at s the kerb and gravel reach on one side (+1 left, -1 right).
double RunOffReach(double s, int side);
void WriteGround(const std::string& path, const std::vector<Circle>& shadows);

}  // namespace assetgen
