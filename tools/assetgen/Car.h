// The racing car: one model, painted in each team's colours.
#pragma once
#include <cstdint>
#include "Model.h"

namespace assetgen {

constexpr int windscreenMesh = 20;
Model CarModel(int32_t body, int32_t accent);

}  // namespace assetgen
