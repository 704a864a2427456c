/*
 * Runs the asset generators one after another, starting with the font.
 */
#include "ArtUtil.h"

namespace assetgen {

void WriteArt() {
  WriteFont();
  WriteMenuArt();
  WritePointerArt();
  WriteSkyArt();
  WriteInteriorArt();
  WriteEffectArt();
}

}  // namespace assetgen
