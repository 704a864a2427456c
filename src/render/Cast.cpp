// Ground and sky casting of one column band.
#include <cmath>
#include "render/Mod3D.h"
#include "vehicles/modDinamica.h"

namespace torvane {

namespace {

struct PicView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
};

// A picture whose storage does not hold the size recorded for it is treated as missing.
PicView ViewOf(const BITMAP& header, const PicArray2D& pic) {
  if (!PicHolds(pic, header.bmWidth, header.bmHeight)) return {};
  return {PicData(pic), header.bmWidth, header.bmHeight, int32_t(PicStride(header.bmWidth))};
}

const uint8_t* Texel(const PicView& p, int32_t u, int32_t v) { return p.Bits + size_t(v) * p.Stride + size_t(u) * 3; }

void Put(uint8_t* px, const uint8_t* src) {
  px[0] = src[0];
  px[1] = src[1];
  px[2] = src[2];
}

}  // namespace

void CastBand(int variant, const Band& band) {
  const int32_t W = frameWidth, H = frameHeight;
  uint8_t* frame = PicData(frameBuffer);
  const size_t stride = size_t(WidthBytes(W));
  PicView sky = ViewOf(skyHeader, skyPicture);
  PicView ground = ViewOf(groundHeader, groundImage);
  PicView smooth = ViewOf(groundHeader, groundImageSmooth);
  if (!smooth.Bits) smooth = ground;
  static const uint8_t black[3] = {0, 0, 0};
  for (int32_t x = band.FirstColumn; x <= band.LastColumn; ++x) {
    if (castStop.load(std::memory_order_relaxed)) return;
    int32_t skyColumn = (skyOffset + x) % 820;
    if (sky.Bits && skyColumn >= sky.Width) skyColumn %= sky.Width;  // a narrow sky repeats
    float lat = float((double(x) - centerX) / Zoom);
    double a = std::atan(double(lat)) + camYaw;
    float stepU = float(sinYaw * std::sin(a)), stepV = float(cosYaw * std::cos(a));
    for (int32_t k = 0; k < H; ++k) {
      depthBuffer[size_t(k) * W + x] = depthReset;
      uint8_t* px = frame + size_t(k) * stride + size_t(x) * 3;
      float angle = rowAngle[size_t(k + rowBase)];
      if (angle < -0.01 && ground.Bits) {
        float slant = rowSlant[size_t(k + rowBase)], dist = rowGround[size_t(k + rowBase)];
        float m = float(double(lat) * slant);
        double u = std::nearbyint((double(camX) - double(sinYaw) * dist + double(cosYaw) * m) * groundScale);
        double v = std::nearbyint((double(cosYaw) * dist + camZ + double(sinYaw) * m) * groundScale);
        float f = rowFilter[size_t(k + rowBase)];
        if (variant != 2 && u >= 0 && u < ground.Width && v >= 0 && v < ground.Height) {
          const uint8_t* g = Texel(ground, int32_t(u), int32_t(v));
          if (variant == 0) {
            Put(px, g);
          } else {
            const uint8_t* s = Texel(smooth, int32_t(u), int32_t(v));
            for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::floor(double(f) * s[c] + (1 - double(f)) * g[c]));
          }
          continue;
        }
        if (variant == 2 && u >= 15 && u < ground.Width - 15 && v >= 15 && v < ground.Height - 15) {
          auto T = [&](double p, double q) { return Texel(ground, int32_t(std::nearbyint(p)), int32_t(std::nearbyint(q))); };
          int32_t n = int32_t(std::floor(f));
          const uint8_t* centre = T(u, v);
          if (n >= 1) {
            int32_t sum[3];
            for (int c = 0; c < 3; ++c) sum[c] = (n + 1) * centre[c];
            for (int32_t l = 1; l <= n; ++l) {
              float du = float(double(stepU) * l), dv = float(double(stepV) * l);
              const uint8_t *lo = T(u - du, v - dv), *hi = T(u + du, v + dv);
              for (int c = 0; c < 3; ++c) sum[c] += (n + 1 - l) * (lo[c] + hi[c]);
            }
            for (int c = 0; c < 3; ++c) px[c] = uint8_t(sum[c] / ((n + 1) * (n + 1)));
          } else if (f > 0.3f) {  // compared as stored: exactly 0.3 takes the centre alone
            int32_t b = int32_t(std::nearbyint(double(f) / 0.03));
            const uint8_t *lo = T(u - stepU, v - stepV), *hi = T(u + stepU, v + stepV);
            for (int c = 0; c < 3; ++c) px[c] = uint8_t((2 * (50 - b) * centre[c] + b * (lo[c] + hi[c])) / 100);
          } else {
            Put(px, centre);
          }
          continue;
        }
      }
      if (!sky.Bits) {
        Put(px, black);
        continue;
      }
      int32_t s = int32_t(std::nearbyint(double(k) / H * (sky.Height - 1)));
      Put(px, Texel(sky, skyColumn, s));
    }
  }
}

}  // namespace torvane
