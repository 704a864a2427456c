#include "AssetGen.h"

namespace assetgen {

void WriteArt() {}

}  // namespace assetgen
