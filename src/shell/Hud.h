// The race-screen HUD: fifteen overlay elements of the scene store and the lap clock under the
// laps counter, placed for the resolution and updated every render tick.
#pragma once
#include <cstdint>
#include <string>
#include "console/Console.h"
#include "race/modOggetti.h"

namespace torvane {

// The indices of the HUD elements are in the HUD's record (shell/HudScreen.h), hudConsole and
// hudDebug in the console record (console/Console.h).

void CreateHud();
void PlaceHud();
void UpdateFpsLabel();
void UpdateHud();
// A music track has started: its title fades in over the race from now on.
// Shows what the race step recorded for the screen: the damage bar over a repair, the finish.
void ShowRaceEvents();
void ShowTrackTitle(const std::string& title);

// The renderer's frame made for that size and the HUD placed on it.
void ApplyFrameSize(int32_t width, int32_t height);
// The player the camera follows, whose values the HUD shows; while there is none (a race without
// cars), a car that stands still and has no body (CarObj -1).
const Player& FollowedPlayer();

}  // namespace torvane
