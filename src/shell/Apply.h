// The settings put into effect, each group by one function; start-up and the panels' OK buttons
// call the same. The laps, the bindings, the effects quality and the webcam choice are read where
// they are used.
#pragma once
#include <cstdint>

namespace torvane {

void ApplyFrameRate();      // the render clock's period
void ApplyVideoSettings();  // frame rate, renderer values, resolution, window size or full screen
void ApplyTextureFilter();  // at once, also without the video panel's OK; as the quality in force has it
void ApplyAudioSettings();  // music on or off, the engine's and the effects' volume

}  // namespace torvane
