#include "shell/Hud.h"

namespace torvane {

void CreateHud() {}
void PlaceHud() {}
void UpdateFpsLabel() {}
void UpdateHud() {}

}  // namespace torvane
