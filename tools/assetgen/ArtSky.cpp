#include "ArtUtil.h"

namespace assetgen {

void WriteSkyArt() {}

}  // namespace assetgen
