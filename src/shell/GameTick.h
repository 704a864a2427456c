// The game tick: one step of the simulation on every tick of GameT.
#pragma once
#include <cstdint>

namespace torvane {

void GameTick();
void RankPlayers();
void AnimateCup();
void DecayShake();
void CameraStep();

}  // namespace torvane
