// The race-screen HUD: fifteen overlay elements of the scene store and the lap clock under the
// laps counter, placed for the resolution and updated every render tick.
#pragma once
#include <cstdint>
#include <string>
#include "console/Console.h"

namespace torvane {

// Indices of the HUD elements: driverPicture (Form1.h) is a label picture, hudDamageBar a
// rectangle, the others labels.
inline int16_t hudDamageBar = 0;
inline int16_t hudSpeedUnit = 0, hudSpeed = 0, hudGear = 0, hudRank = 0, hudResult = 0, hudLapsCaption = 0,
               hudLaps = 0, hudFps = 0, hudCountdown = 0, hudTrackTitle = 0, hudPause = 0;
// hudConsole and hudDebug are in the console record (console/Console.h).
// The followed car's current lap ("Giro") and best lap ("Migliore"), shown once the countdown is
// gone and hidden with the laps counter at the finish.
inline int16_t hudLapTime = 0, hudBestLap = 0;

void CreateHud();
void PlaceHud();
void UpdateFpsLabel();
void UpdateHud();

// A race time in milliseconds as m:ss.cc (hundredths truncated), minutes without a limit.
std::string RaceTimeText(int32_t ms);

}  // namespace torvane
