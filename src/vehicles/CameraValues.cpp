/*
 * Recomputes the shared sines and cosines of the camera's yaw and pitch from the current angles.
 */
#include <cmath>
#include "vehicles/modDinamica.h"

namespace torvane {

void RefreshCameraTrig() {
  cosYaw = float(std::cos(double(camYaw)));
  sinYaw = float(std::sin(double(camYaw)));
  cosPitch = float(std::cos(double(camPitch)));
  sinPitch = float(std::sin(double(camPitch)));
}

}  // namespace torvane
