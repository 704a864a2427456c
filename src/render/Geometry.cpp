// The camera transform: 32-bit values in and out, double precision in between.
#include "render/Mod3D.h"
#include "render/Camera.h"

namespace torvane {

Vec3 ToCameraSpace(float x, float y, float z) {
  double dx = double(x) - camera.camX;
  float dy = float(double(y) - camera.camY);
  double dz = double(z) - camera.camZ;
  double g = camera.sinYaw * dx - camera.cosYaw * dz;  // minus the distance ahead along the heading
  return {float(camera.cosYaw * dx + camera.sinYaw * dz), float(camera.sinPitch * g + camera.cosPitch * double(dy)),
          float(camera.sinPitch * double(dy) - camera.cosPitch * g)};
}

}  // namespace torvane
