#include "AssetGen.h"

namespace assetgen {

void WriteMusic() {}

}  // namespace assetgen
