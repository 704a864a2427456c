// The ground picture of the track, painted from the layout.
#pragma once
#include <string>

namespace assetgen {

void WriteGround(const std::string& path);  // relative to the output root

}  // namespace assetgen
