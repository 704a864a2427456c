// Scenery models, each built along its local Z axis (the way it is laid beside the track); light
// ones tip over when a car hits them, heavy ones barely move.
#pragma once
#include "Model.h"

namespace assetgen {

Model PineTree();
Model BroadleafTree();
Model PoplarTree();
inline constexpr float tyreWallOffset = 6;
Model TyreWall();                    // three tyre stacks, 3 long, tyreWallOffset along +z
Model Barrier(int32_t color);        // a plastic barrier, 3 long
Model Grandstand();                  // 30 long, the seats rising toward +X, roofed
Model StartGantry(float halfSpan);   // pillars at +-halfSpan across X, lights facing -Z
Model PitBuilding();                 // 40 long, garage doors on its -X face
inline constexpr float edgeWallLength = 20;
Model EdgeWall();                    // a concrete wall edgeWallLength long that closes the map
inline constexpr int brakeBoardDistances[3] = {150, 100, 50};
Model BrakeBoard(int distance);      // a board with the distance to the corner, facing -Z
Model ChevronBoard(bool left);       // a wide board with chevrons pointing the way the corner turns
void WriteSceneryTextures();         // the crowd, banner and sign pictures

}  // namespace assetgen
