// The ground picture of the track, painted from the layout.
#pragma once
#include <string>
#include <vector>
#include "TrackLayout.h"

namespace assetgen {

// The picture at path (relative to the output root), with the trees' shadows darkening the grass.
void WriteGround(const std::string& path, const std::vector<Circle>& shadows);

}  // namespace assetgen
