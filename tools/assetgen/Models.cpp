#include "AssetGen.h"

namespace assetgen {

void WriteModels() {}

}  // namespace assetgen
