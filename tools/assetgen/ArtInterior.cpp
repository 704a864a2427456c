#include "ArtUtil.h"

namespace assetgen {

void WriteInteriorArt() {}

}  // namespace assetgen
