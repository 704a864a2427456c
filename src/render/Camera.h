// The camera the frame is drawn from: its place, heading, pitch, zoom and distance from the car it
// follows. The views (vehicles/) set them every tick; the renderer reads them.
#pragma once

namespace torvane {

struct CameraState {
  float camX = 0, camY = 0, camZ = -14;
  float camYaw = 0, camPitch = 0;
  float cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;  // of camYaw and camPitch
  float Zoom = 0, MinZoom = 0;
  float Radius = 14;
};
inline CameraState camera;
void Reset(CameraState& state);

// cosYaw .. sinPitch from camYaw and camPitch.
void RefreshCameraTrig();

}  // namespace torvane
