// The game tick: one step of the simulation on every tick of GameT.
#pragma once
#include <cstdint>
#include "race/modOggetti.h"

namespace torvane {

void GameTick();
void RankPlayers();
void AnimateCup();
// The driver picture shakes with the user's latest impact of the collision step, while it is shown.
void ShakeOnImpact();
void DecayShake();
void CameraStep();
// The player the camera follows; while there is none (a race without cars), a car that stands
// still and has no body (CarObj -1).
const Player& FollowedPlayer();

}  // namespace torvane
