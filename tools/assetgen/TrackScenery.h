// The scenery round the circuit: its models and the map-script lines that place them.
#pragma once
#include <string>

namespace assetgen {

// Writes the scenery models and returns the "LoadObject" and "DuplicateLastObj" lines.
std::string WriteScenery();

}  // namespace assetgen
