// The scenery round the circuit: its models and the map-script lines that place them.
#pragma once
#include <string>
#include <vector>
#include "TrackLayout.h"

namespace assetgen {

// Writes the scenery models and returns the "LoadObject" and "DuplicateLastObj" lines; the ground
// under each tree's crown goes to shadows.
std::string WriteScenery(std::vector<Circle>& shadows);

}  // namespace assetgen
