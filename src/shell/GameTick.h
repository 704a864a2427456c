// The game tick: one step of the simulation on every tick of GameT.
#pragma once
#include <cstdint>
#include "race/modOggetti.h"
#include "shell/Hud.h"  // FollowedPlayer

namespace torvane {

void GameTick();
void RankPlayers();
void AnimateCup();
// The driver picture shakes with the user's latest impact of the collision step, while it is shown.
void ShakeOnImpact();
void DecayShake();
void CameraStep();

}  // namespace torvane
