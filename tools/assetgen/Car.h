// The racing car: one model, painted in each team's colours.
#pragma once
#include <cstdint>
#include "Model.h"

namespace assetgen {

// At least 21 meshes, mesh 20 the windscreen; spheres 6 and up at the nose and the cabin.
Model CarModel(int32_t body, int32_t accent);

}  // namespace assetgen
