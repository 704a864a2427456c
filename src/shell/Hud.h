// The race-screen HUD: fifteen overlay elements of the scene store and the lap clock under the
// laps counter, placed for the resolution and updated every render tick.
#pragma once
#include <cstdint>
#include <string>
#include "console/Console.h"
#include "shell/Form1.h"

namespace torvane {

// The indices of the HUD elements are in the shell record (shell/Form1.h), hudConsole and hudDebug
// in the console record (console/Console.h).

void CreateHud();
void PlaceHud();
void UpdateFpsLabel();
void UpdateHud();
// A music track has started: its title fades in over the race from now on.
// Shows what the race step recorded for the screen: the damage bar over a repair, the finish.
void ShowRaceEvents();
void ShowTrackTitle(const std::string& title);

// A race time in milliseconds as m:ss.cc (hundredths truncated), minutes without a limit.
std::string RaceTimeText(int32_t ms);

}  // namespace torvane
