/*
 * Restores camera defaults and recomputes the shared camera's stored trigonometry.
 */
#include "render/Camera.h"
#include <cmath>

namespace torvane {

// Needs no refresh afterwards: default angles 0 match cosines 1, sines 0.
void Reset(CameraState& state) { state = CameraState{}; }

// Must follow any angle change, or ground casting uses the old heading.
void RefreshCameraTrig() {
  camera.cosYaw = float(std::cos(double(camera.camYaw)));
  camera.sinYaw = float(std::sin(double(camera.camYaw)));
  camera.cosPitch = float(std::cos(double(camera.camPitch)));
  camera.sinPitch = float(std::sin(double(camera.camPitch)));
}

}  // namespace torvane
