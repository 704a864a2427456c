// The race-screen HUD: fifteen overlay elements of the scene store, placed for the resolution
// and updated every render tick.
#pragma once
#include <cstdint>

namespace torvane {

// Indices of the HUD elements: driverPicture (Form1.h) is a label picture, hudDamageBar a
// rectangle, the others labels.
inline int16_t hudDamageBar = 0;
inline int16_t hudSpeedUnit = 0, hudSpeed = 0, hudGear = 0, hudRank = 0, hudResult = 0, hudLapsCaption = 0,
               hudLaps = 0, hudFps = 0, hudCountdown = 0, hudTrackTitle = 0, hudConsole = 0, hudPause = 0,
               hudDebug = 0;

void CreateHud();
void PlaceHud();
void UpdateFpsLabel();
void UpdateHud();

}  // namespace torvane
