// Plain, rule-by-rule versions of the hot loops (ground casting, triangle filling). Slow on
// purpose: every pixel is worked out from the rules alone, nothing hoisted or cached. The game's
// versions must give the same bytes. Shared by the tests and the benchmarks.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include "render/RenderInternal.h"
#include "vehicles/modDinamica.h"

namespace torvane::reference {

// Follows the current rounding mode, which by default sends ties to the even neighbour: 50.5 gives
// 50 and 51.5 gives 52.
inline double Nearest(double v) { return std::nearbyint(v); }

// A borrowed view of a picture: it owns nothing, and null Bits means there is no usable picture.
// At checks no bounds, so callers test or clamp the coordinates first.
struct Pic {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0;
  size_t Stride = 0;
  const uint8_t* At(int32_t u, int32_t v) const { return Bits + size_t(v) * Stride + size_t(u) * 3; }
};

inline Pic PicOf(const BITMAP& h, const PicArray2D& p) {
  if (!PicHolds(p, h.bmWidth, h.bmHeight)) return {};
  return {PicData(p), h.bmWidth, h.bmHeight, PicStride(h.bmWidth)};
}

inline uint8_t* FramePx(int32_t x, int32_t k) {
  return PicData(render.frameBuffer) + size_t(k) * PicStride(render.frameWidth) + size_t(x) * 3;
}

inline void Copy3(uint8_t* to, const uint8_t* from) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

// The sky pixel of frame row k in column x: a narrow sky repeats, a missing one is black.
inline void SkyPixel(int32_t x, int32_t k) {
  Pic sky = PicOf(render.skyHeader, render.skyPicture);
  uint8_t* px = FramePx(x, k);
  if (!sky.Bits) {
    px[0] = px[1] = px[2] = 0;
    return;
  }
  // The offset wraps at 820 first and then at the picture's width: offset 700 and x 60 give 760,
  // which in a sky 256 wide is column 248.
  int32_t column = (renderWork.skyOffset + x) % 820;
  if (column >= sky.Width) column %= sky.Width;
  int32_t s = int32_t(Nearest(double(k) / render.frameHeight * (sky.Height - 1)));
  Copy3(px, sky.At(column, s));
}

// Returns false without painting when the pixel has no ground, and CastColumns then paints sky
// there. Variant 0 copies the texel, 1 blends in the smoothed picture, and other values average
// texels along a line. The row tables in renderWork must already be filled for the current camera.
inline bool GroundPixel(int variant, int32_t x, int32_t k) {
  Pic g = PicOf(scene.groundHeader, scene.groundImage);
  Pic sm = PicOf(scene.groundHeader, scene.groundImageSmooth);
  if (!sm.Bits) sm = g;
  if (!g.Bits) return false;
  size_t r = size_t(k + renderWork.rowBase);
  float lat = float((double(x) - render.centerX) / camera.Zoom);
  float m = float(double(lat) * renderWork.rowSlant[r]);
  double ground = renderWork.rowGround[r];
  // The point lies ground ahead of the camera and m to its side, turned by the yaw. With sinYaw 0,
  // cosYaw 1 and scale 1, camX 100 and m 2.4 give u = 102.
  double u =
      Nearest((double(camera.camX) - double(camera.sinYaw) * ground + double(camera.cosYaw) * m) * scene.groundScale);
  double v = Nearest((double(camera.cosYaw) * ground + camera.camZ + double(camera.sinYaw) * m) * scene.groundScale);
  uint8_t* px = FramePx(x, k);
  float f = renderWork.rowFilter[r];
  if (variant == 0 || variant == 1) {
    // Written as a negated range test so that a NaN also counts as outside and never reaches the
    // integer casts.
    if (!(u >= 0 && u < g.Width && v >= 0 && v < g.Height)) return false;
    const uint8_t* G = g.At(int32_t(u), int32_t(v));
    const uint8_t* S = sm.At(int32_t(u), int32_t(v));
    for (int c = 0; c < 3; ++c)
      px[c] = variant == 0 ? G[c] : uint8_t(std::floor(double(f) * S[c] + (1 - double(f)) * G[c]));
    return true;
  }
  // The margin leaves room for the samples taken on both sides of the centre: a step moves at most
  // one texel in u and in v, so up to 15 of them stay inside the picture.
  if (!(u >= 15 && u < g.Width - 15 && v >= 15 && v < g.Height - 15)) return false;
  double a = std::atan(double(lat)) + camera.camYaw;
  float stepU = float(double(camera.sinYaw) * std::sin(a)), stepV = float(double(camera.cosYaw) * std::cos(a));
  auto T = [&](double p, double q, int c) { return int32_t(g.At(int32_t(Nearest(p)), int32_t(Nearest(q)))[c]); };
  int32_t n = int32_t(std::floor(f));
  for (int c = 0; c < 3; ++c) {
    if (n >= 1) {
      // Weights fall from n + 1 at the centre by one per step and add up to (n + 1) squared: for n
      // = 2 they are 1, 2, 3, 2, 1, making 9.
      int32_t sum = (n + 1) * T(u, v, c);
      for (int32_t l = 1; l <= n; ++l) {
        float du = float(double(stepU) * l), dv = float(double(stepV) * l);
        sum += (n + 1 - l) * (T(u - du, v - dv, c) + T(u + du, v + dv, c));
      }
      px[c] = uint8_t(sum / ((n + 1) * (n + 1)));
    } else if (f > 0.3f) {  // compared as stored: exactly 0.3 takes the centre alone
      // For f = 0.6, b is 20: the centre weighs 60 and each neighbour 20, out of 100.
      int32_t b = int32_t(Nearest(double(f) / 0.03));
      px[c] = uint8_t((2 * (50 - b) * T(u, v, c) + b * (T(u - stepU, v - stepV, c) + T(u + stepU, v + stepV, c))) / 100);
    } else {
      px[c] = uint8_t(T(u, v, c));
    }
  }
  return true;
}

inline void CastColumns(int variant, const Band& band) {
  for (int32_t x = band.FirstColumn; x <= band.LastColumn; ++x) {
    for (int32_t k = 0; k < render.frameHeight; ++k) {
      render.depthBuffer[size_t(k) * render.frameWidth + x] = 3.402823e38f;
      bool ground = renderWork.rowAngle[size_t(k + renderWork.rowBase)] < -0.01 && GroundPixel(variant, x, k);
      if (!ground) SkyPixel(x, k);
    }
  }
}

inline void CastFrame(int variant) {
  CastColumns(variant, Band{0, render.frameWidth - 1});
}

// Scan-line filling of one triangle, flat (texture null) or textured.
inline void FillTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const uint8_t* colour,
                         const Texture* texture) {
  const int32_t W = render.frameWidth, H = render.frameHeight;
  ScreenVertex v[3] = {a, b, c};
  auto allOf = [&](auto pred) { return pred(v[0]) && pred(v[1]) && pred(v[2]); };
  // Rejects a triangle whose three vertices are past the same edge; others are cut to the frame
  // row by row and column by column below.
  if (allOf([](auto& p) { return p.X < 0; }) || allOf([&](auto& p) { return p.X >= W; }) ||
      allOf([](auto& p) { return p.Y < 0; }) || allOf([&](auto& p) { return p.Y >= H; }))
    return;
  // Sorts by Y, so that v[0] to v[2] is the long edge and v[1] divides the triangle into two
  // parts. Vertices of equal height keep their given order.
  if (v[0].Y > v[1].Y) std::swap(v[0], v[1]);
  if (v[1].Y > v[2].Y) std::swap(v[1], v[2]);
  if (v[0].Y > v[1].Y) std::swap(v[0], v[1]);
  if (v[2].Y == v[0].Y) return;
  Pic tex;
  if (texture) {
    tex = PicOf(texture->Header, texture->Image);
    if (!tex.Bits) return;
  }
  float sx02 = float((double(v[2].X) - v[0].X) / (double(v[2].Y) - v[0].Y));
  float sz02 = float((double(v[2].Z) - v[0].Z) / (double(v[2].Y) - v[0].Y));
  for (int part = 0; part < 2; ++part) {
    const ScreenVertex &p = v[part], &q = v[part + 1];
    if (q.Y == p.Y) continue;
    float sx = float((double(q.X) - p.X) / (double(q.Y) - p.Y));
    float sz = float((double(q.Z) - p.Z) / (double(q.Y) - p.Y));
    // Both ends are included, so row v[1].Y can be visited by both parts; the strict depth test
    // keeps the second visit from repainting pixels at equal depth.
    for (int32_t i = std::max(p.Y, 0); i <= std::min(q.Y, H - 1); ++i) {
      double d = double(i) - v[0].Y, e = double(i) - p.Y;
      int32_t xa = int32_t(Nearest(d * sx02 + v[0].X)), xb = int32_t(Nearest(e * sx + p.X));
      // A span with both ends on one column draws nothing, which also keeps dz and qq from
      // dividing by zero.
      if (xa == xb) continue;
      float za = float(d * sz02 + v[0].Z), zb = float(e * sz + p.Z);
      float dz = float((double(zb) - za) / (double(xb) - xa));
      double s = (double(v[2].Y) - i) / (double(v[2].Y) - v[0].Y);
      double uL = Nearest((1 - s) * v[2].U + s * v[0].U), vL = Nearest((1 - s) * v[2].V + s * v[0].V);
      double s2 = (double(q.Y) - i) / (double(q.Y) - p.Y);
      double uS = Nearest((1 - s2) * q.U + s2 * p.U), vS = Nearest((1 - s2) * q.V + s2 * p.V);
      for (int32_t x = std::max(std::min(xa, xb), 0); x <= std::min(std::max(xa, xb), W - 1); ++x) {
        float z = float(double(za) + (double(x) - xa) * dz);
        const uint8_t* src = colour;
        if (texture) {
          double qq = (double(xb) - x) / (double(xb) - xa);
          // qq goes from 1 at xa to 0 at xb. With texel 0 at column 0 on the long edge and texel 3
          // at column 599, column 299 gives 1.497, so texel 1, and column 300 gives 1.503, so
          // texel 2.
          int32_t u = std::clamp(int32_t(Nearest((1 - qq) * uS + qq * uL)), 0, tex.Width - 1);
          int32_t w = std::clamp(int32_t(Nearest((1 - qq) * vS + qq * vL)), 0, tex.Height - 1);
          src = tex.At(u, w);
          // A black texel is skipped before the depth is written, so whatever is drawn behind it
          // later can still show.
          if (src[0] == 0 && src[1] == 0 && src[2] == 0) continue;
        }
        float& depth = render.depthBuffer[size_t(i) * W + x];
        if (z < depth) {
          depth = z;
          Copy3(FramePx(x, i), src);
        }
      }
    }
  }
}

inline void FillFlatTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t colour[3] = {blue, green, red};
  FillTriangle(a, b, c, colour, nullptr);
}

inline void FillTexturedTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const Texture& texture) {
  FillTriangle(a, b, c, nullptr, &texture);
}

// DrawFlatTriangle and DrawTexturedTriangle step by step: transform, depth rejection, shade,
// depth order, near clipping, projection, filling. Flat when texture is null.
inline void DrawTriangle(const float* p0, const float* p1, const float* p2, const uint8_t rgb[3], const int32_t* uv,
                         const Texture* texture) {
  struct V { double x, y; float z; int32_t u, v; };
  const float* p[3] = {p0, p1, p2};
  V v[3];
  for (int n = 0; n < 3; ++n) {
    Vec3 c = ToCameraSpace(p[n][0], p[n][1], p[n][2]);
    v[n] = {c.X, c.Y, c.Z, uv ? uv[2 * n] : 0, uv ? uv[2 * n + 1] : 0};
  }
  const float t = render.nearLimit;
  const float far = render.farLimit;
  // Once this passes, at least one vertex is deeper than t, so after the sort v[2].z > t and the
  // clip divisions below have a positive divisor.
  if ((v[0].z <= t && v[1].z <= t && v[2].z <= t) || (v[0].z > far && v[1].z > far && v[2].z > far)) return;
  uint8_t colour[3] = {0, 0, 0};  // blue, green, red
  if (!texture) {
    // The extents come from the world points, so the shade does not depend on the camera. With
    // fewer than two nonzero extents the flat triangle is dropped, which also keeps L above zero.
    float ex = Extent3(p0[0], p1[0], p2[0]), ey = Extent3(p0[1], p1[1], p2[1]), ez = Extent3(p0[2], p1[2], p2[2]);
    if ((ex != 0) + (ey != 0) + (ez != 0) < 2) return;
    double L = std::sqrt(double(ex) * ex + double(ey) * ey + double(ez) * ez);
    double a = ex / L, b = ey / L, c = ez / L;
    float shade = float(1 - (a * OctantAngle(b, c) + b * OctantAngle(c, a) + c * OctantAngle(b, a)) / 18.849552);
    const float light[3] = {render.lightBlue, render.lightGreen, render.lightRed};
    for (int ch = 0; ch < 3; ++ch) colour[ch] = uint8_t(Nearest(double(rgb[2 - ch]) * shade * light[ch]));
  }
  if (v[0].z > v[1].z) std::swap(v[0], v[1]);
  if (v[1].z > v[2].z) std::swap(v[1], v[2]);
  if (v[0].z > v[1].z) std::swap(v[0], v[1]);
  auto at = [&](const V& nearV, const V& farV, int32_t u, int32_t w) {
    double s = (double(farV.z) - t) / (double(farV.z) - nearV.z);
    return V{double(float((1 - s) * farV.x + s * nearV.x)), double(float((1 - s) * farV.y + s * nearV.y)), t, u, w};
  };
  auto screen = [](const V& c) {
    return ScreenVertex{int32_t(Nearest(c.x / c.z * camera.Zoom + render.centerX)),
                        int32_t(Nearest(c.y / c.z * camera.Zoom + render.centerY)), c.z, c.u, c.v};
  };
  auto fill = [&](const V& a, const V& b, const V& c) {
    if (texture) reference::FillTexturedTriangle(screen(a), screen(b), screen(c), *texture);
    else reference::FillFlatTriangle(screen(a), screen(b), screen(c), colour[2], colour[1], colour[0]);
  };
  if (v[0].z >= t) {
    fill(v[0], v[1], v[2]);
  } else if (v[1].z > t) {
    V a = at(v[0], v[1], v[0].u, v[0].v), b = at(v[0], v[2], v[1].u, v[1].v);
    fill(a, v[1], v[2]);
    fill(a, b, v[2]);
  } else {
    // A middle vertex exactly at depth t also comes here: its s is 1, so clipping gives back the
    // vertex's own position.
    fill(at(v[0], v[2], v[0].u, v[0].v), at(v[1], v[2], v[1].u, v[1].v), v[2]);
  }
}

}  // namespace torvane::reference
