#include "ArtUtil.h"

namespace assetgen {

void WritePointerArt() {}

}  // namespace assetgen
