// The race running: start, stop and pause, and the render tick that draws each frame with its HUD,
// measures the frame rate and lets the quality governor follow.
#pragma once

namespace torvane {

void StartProcess();
void StopProcess();
void PauseToggle();
void RenderTick();
// The render tick's frame took frameMs: the governor's level follows (shell/AutoQuality.h) and
// what changed is put into effect.
void GovernQuality(double frameMs);

}  // namespace torvane
