#include "ArtUtil.h"

namespace assetgen {

void WriteEffectArt() {}

}  // namespace assetgen
