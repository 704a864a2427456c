#include "ArtUtil.h"

namespace assetgen {

void WriteMenuArt() {}

}  // namespace assetgen
