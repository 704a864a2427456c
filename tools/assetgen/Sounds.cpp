#include "AssetGen.h"

namespace assetgen {

void WriteSounds() {}

}  // namespace assetgen
