#include "AssetGen.h"

namespace assetgen {

void WriteTrack() {}

}  // namespace assetgen
