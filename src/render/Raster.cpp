// The triangle rasteriser: transform, depth rejection, shading, near clipping, scan-line filling.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include "render/RenderInternal.h"
#include "render/Camera.h"

namespace torvane {

namespace {

struct ClipVertex {
  float X, Y, Z;
  TexelUV T;
};

uint8_t LitChannel(uint8_t c, double shade, float light) {
  double v = std::nearbyint(double(c) * shade * light);
  return uint8_t(std::clamp(v, 0.0, 255.0));
}

// Nearest first; a pair is swapped only when the first is strictly deeper.
void SortByDepth(ClipVertex v[3]) {
  if (v[0].Z > v[1].Z) std::swap(v[0], v[1]);
  if (v[1].Z > v[2].Z) std::swap(v[1], v[2]);
  if (v[0].Z > v[1].Z) std::swap(v[0], v[1]);
}

// The point of edge near-far at depth t: s = (Zfar - t) / (Zfar - Znear).
ClipVertex AtDepth(const ClipVertex& nearV, const ClipVertex& farV, float t, TexelUV texel) {
  double s = (double(farV.Z) - t) / (double(farV.Z) - nearV.Z);
  return {float((1 - s) * farV.X + s * nearV.X), float((1 - s) * farV.Y + s * nearV.Y), t, texel};
}

bool Project(const ClipVertex& c, ScreenVertex& s) {
  double x = std::nearbyint(double(c.X) / c.Z * camera.Zoom + render.centerX);
  double y = std::nearbyint(double(c.Y) / c.Z * camera.Zoom + render.centerY);
  // Beyond the 32-bit range the triangle is dropped rather than ending the frame.
  if (!(std::fabs(x) <= 2147483647.0 && std::fabs(y) <= 2147483647.0)) return false;
  s = {int32_t(x), int32_t(y), c.Z, c.T.U, c.T.V};
  return true;
}

// Wholly nearer than the near limit or wholly beyond the far limit.
bool DepthRejected(const ClipVertex v[3]) {
  return (v[0].Z <= render.nearLimit && v[1].Z <= render.nearLimit && v[2].Z <= render.nearLimit) ||
         (v[0].Z > render.farLimit && v[1].Z > render.farLimit && v[2].Z > render.farLimit);
}

// All three vertices (in front of the camera) project a pixel or more beyond one edge of the
// frame, so that the filler would reject them: tested without the divisions of projecting.
bool BeyondAnEdge(const ClipVertex v[3]) {
  if (!(v[0].Z > 0 && camera.Zoom > 0)) return false;
  const double zoom = camera.Zoom;
  auto all = [&](auto beyond) { return beyond(v[0]) && beyond(v[1]) && beyond(v[2]); };
  const double right = render.frameWidth + 1 - double(render.centerX), left = -1 - double(render.centerX);
  const double top = render.frameHeight + 1 - double(render.centerY), bottom = -1 - double(render.centerY);
  return all([&](const ClipVertex& c) { return c.X * zoom >= right * c.Z; }) ||
         all([&](const ClipVertex& c) { return c.X * zoom <= left * c.Z; }) ||
         all([&](const ClipVertex& c) { return c.Y * zoom >= top * c.Z; }) ||
         all([&](const ClipVertex& c) { return c.Y * zoom <= bottom * c.Z; });
}

// Clip points keep the texel coordinates of the vertex whose slot they take.
template <class Fill>
void ClipAndFill(ClipVertex v[3], Fill&& fill) {
  const float t = render.nearLimit;
  SortByDepth(v);
  ScreenVertex s[4];
  if (v[0].Z >= t) {
    if (BeyondAnEdge(v)) return;
    if (Project(v[0], s[0]) && Project(v[1], s[1]) && Project(v[2], s[2])) fill(s[0], s[1], s[2]);
  } else if (v[1].Z > t) {
    ClipVertex a = AtDepth(v[0], v[1], t, v[0].T), b = AtDepth(v[0], v[2], t, v[1].T);
    if (!Project(a, s[0]) || !Project(v[1], s[1]) || !Project(v[2], s[2]) || !Project(b, s[3])) return;
    fill(s[0], s[1], s[2]);
    fill(s[0], s[3], s[2]);
  } else {
    ClipVertex a0 = AtDepth(v[0], v[2], t, v[0].T), a1 = AtDepth(v[1], v[2], t, v[1].T);
    if (Project(a0, s[0]) && Project(a1, s[1]) && Project(v[2], s[2])) fill(s[0], s[1], s[2]);
  }
}

ClipVertex FromCamera(const Vec3& c, TexelUV t = {}) { return {c.X, c.Y, c.Z, t}; }
FramePoint AtWorld(const float p[3]) { return {{p[0], p[1], p[2]}, ToCameraSpace(p[0], p[1], p[2])}; }

// 1 for a horizontal triangle, down to about 0.86 for a steep one; NaN when degenerate.
double Shade(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  double ex = Extent3(p0.X, p1.X, p2.X), ey = Extent3(p0.Y, p1.Y, p2.Y), ez = Extent3(p0.Z, p1.Z, p2.Z);
  if ((ex != 0) + (ey != 0) + (ez != 0) < 2) return NAN;
  double L = std::sqrt(ex * ex + ey * ey + ez * ez);
  double a = ex / L, b = ey / L, c = ez / L;
  return float(1 - (a * OctantAngle(b, c) + b * OctantAngle(c, a) + c * OctantAngle(b, a)) / 18.849552);
}

struct Edge {
  float Step, DepthStep;
};

Edge EdgeSteps(const ScreenVertex& a, const ScreenVertex& b) {
  double dy = double(b.Y) - a.Y;
  return {float((double(b.X) - a.X) / dy), float((double(b.Z) - a.Z) / dy)};
}

// One scan line: long-edge end (xa, za), short-edge end (xb, zb); the span runs over both
// ends, cut to the frame, with the depth worked out afresh at each column.
struct SpanRun {
  int32_t From, To;
  float Dz;
  uint8_t* Row;
  float* Depth;
};

bool StartSpan(int32_t i, int32_t xa, float za, int32_t xb, float zb, SpanRun& run) {
  if (xa == xb) return false;
  run.Dz = float((double(zb) - za) / (double(xb) - xa));
  run.From = std::max(std::min(xa, xb), 0);
  run.To = std::min(std::max(xa, xb), render.frameWidth - 1);
  run.Row = PicData(render.frameBuffer) + size_t(i) * PicStride(render.frameWidth);
  run.Depth = render.depthBuffer.data() + size_t(i) * size_t(render.frameWidth);
  return run.From <= run.To;
}

inline float SpanDepth(const SpanRun& run, int32_t p, int32_t xa, float za) {
  return float(double(za) + (double(p) - xa) * run.Dz);
}

// A flat span: depth test and colour. Four columns at a time where the processor allows, each
// depth computed exactly as SpanDepth does (the same double products and sums, one rounding).
void FlatSpan(const SpanRun& run, int32_t xa, float za, const uint8_t colour[3]) {
  int32_t p = run.From;
#if defined(__SSE2__)
  const __m128d base = _mm_set1_pd(double(za)), step = _mm_set1_pd(double(run.Dz));
  for (; p + 3 <= run.To; p += 4) {
    __m128d lo = _mm_set_pd(double(p + 1) - xa, double(p) - xa), hi = _mm_set_pd(double(p + 3) - xa, double(p + 2) - xa);
    __m128 z = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(base, _mm_mul_pd(lo, step))),
                             _mm_cvtpd_ps(_mm_add_pd(base, _mm_mul_pd(hi, step))));
    __m128 depth = _mm_loadu_ps(run.Depth + p);
    __m128 nearer = _mm_cmplt_ps(z, depth);
    int mask = _mm_movemask_ps(nearer);
    if (mask == 0) continue;
    _mm_storeu_ps(run.Depth + p, _mm_or_ps(_mm_and_ps(nearer, z), _mm_andnot_ps(nearer, depth)));
    uint8_t* px = run.Row + size_t(p) * 3;
    for (int lane = 0; lane < 4; ++lane, px += 3)
      if (mask >> lane & 1) px[0] = colour[0], px[1] = colour[1], px[2] = colour[2];
  }
#endif
  for (; p <= run.To; ++p) {
    float z = SpanDepth(run, p, xa, za);
    if (!(z < run.Depth[p])) continue;
    run.Depth[p] = z;
    uint8_t* px = run.Row + size_t(p) * 3;
    px[0] = colour[0], px[1] = colour[1], px[2] = colour[2];
  }
}

// nearest(uS + (xb - p)(uL - uS) / (xb - xa)) for p = from, from + 1, ... in integers. The
// rules' floating formula (1 - q) uS + q uL, q = (xb - p) / (xb - xa), lies within 2^-30 of
// that exact value while |xb - xa| <= 2^28 and the texel coordinates within 2^20, and the exact
// value lies at least 2^-29 away from any half it is not equal to: so both round alike, except
// on an exact half (Tie), which the caller settles with the formula itself.
struct TexelStepper {
  int64_t Q, R, TwoD, StepQ, StepR;
  int32_t Base;

  static void FloorDiv(int64_t a, int64_t b, int64_t& q, int64_t& r) {
    q = a / b;
    r = a - q * b;
    if (r < 0) r += b, --q;
  }
  void Start(int32_t uS, int32_t uL, int32_t xa, int32_t xb, int32_t p) {
    int64_t d = int64_t(xb) - xa, sign = d > 0 ? 1 : -1, delta = int64_t(uL) - uS;
    TwoD = 2 * d * sign;
    Base = uS;
    FloorDiv(2 * sign * (int64_t(xb) - p) * delta + d * sign, TwoD, Q, R);
    FloorDiv(2 * sign * delta, TwoD, StepQ, StepR);
  }
  int32_t Value() const { return Base + int32_t(Q); }
  bool Tie() const { return R == 0; }
  void Next() {
    Q -= StepQ;
    R -= StepR;
    if (R < 0) R += TwoD, --Q;
  }
};

bool StepperExact(int32_t xa, int32_t xb, std::initializer_list<int32_t> texels) {
  if (std::llabs(int64_t(xb) - xa) > (int64_t(1) << 28)) return false;
  for (int32_t t : texels)
    if (t > (1 << 20) || t < -(1 << 20)) return false;
  return true;
}

// Both parts of a row-sorted triangle; span(i, xa, za, xb, zb, lower) per scan line.
template <class SpanFn>
void ScanTriangle(ScreenVertex v[3], SpanFn&& span) {
  const int32_t H = render.frameHeight;
  Edge e02 = EdgeSteps(v[0], v[2]);
  auto longEdge = [&](int32_t i, int32_t& xa, float& za) {
    double d = double(i) - v[0].Y;
    xa = RoundToInt32(d * e02.Step + v[0].X);
    za = float(d * e02.DepthStep + v[0].Z);
  };
  for (int part = 0; part < 2; ++part) {
    const ScreenVertex &lo = v[part], &hi = v[part + 1];
    if (hi.Y == lo.Y) continue;
    Edge e = EdgeSteps(lo, hi);
    for (int32_t i = std::max(lo.Y, 0); i <= std::min(hi.Y, H - 1); ++i) {
      int32_t xa, xb;
      float za;
      longEdge(i, xa, za);
      double d = double(i) - lo.Y;
      xb = RoundToInt32(d * e.Step + lo.X);
      span(i, xa, za, xb, float(d * e.DepthStep + lo.Z), part == 0);
    }
  }
}

bool SortByRow(ScreenVertex v[3]) {
  const int32_t W = render.frameWidth, H = render.frameHeight;
  if (v[0].X < 0 && v[1].X < 0 && v[2].X < 0) return false;
  if (v[0].X >= W && v[1].X >= W && v[2].X >= W) return false;
  if (v[0].Y < 0 && v[1].Y < 0 && v[2].Y < 0) return false;
  if (v[0].Y >= H && v[1].Y >= H && v[2].Y >= H) return false;
  if (v[0].Y > v[1].Y) std::swap(v[0], v[1]);
  if (v[1].Y > v[2].Y) std::swap(v[1], v[2]);
  if (v[0].Y > v[1].Y) std::swap(v[0], v[1]);
  return v[2].Y != v[0].Y;
}

int32_t Blend(int32_t from, int32_t to, double s) { return RoundToInt32((1 - s) * to + s * from); }

}  // namespace

void DrawFlatTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, uint8_t red,
                        uint8_t green, uint8_t blue) {
  ClipVertex v[3] = {FromCamera(p0.Camera), FromCamera(p1.Camera), FromCamera(p2.Camera)};
  if (DepthRejected(v)) return;
  // The shade (three arctangents) is worked out only for a triangle that reaches the frame.
  bool lit = false;
  uint8_t r = 0, g = 0, b = 0;
  ClipAndFill(v, [&](ScreenVertex a, ScreenVertex bb, ScreenVertex c) {
    ScreenVertex sorted[3] = {a, bb, c};
    if (!SortByRow(sorted)) return;
    if (!lit) {
      double shade = Shade(p0.World, p1.World, p2.World);
      if (std::isnan(shade)) return;  // degenerate: nothing at all is drawn
      r = LitChannel(red, shade, render.lightRed), g = LitChannel(green, shade, render.lightGreen),
      b = LitChannel(blue, shade, render.lightBlue);
      lit = true;
    }
    if (renderWork.queueFills) renderWork.pendingFills.push_back({a, bb, c, nullptr, r, g, b});
    else FillFlatTriangle(a, bb, c, r, g, b);
  });
}

void DrawTexturedTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, TexelUV t0,
                            TexelUV t1, TexelUV t2, const Texture& texture) {
  ClipVertex v[3] = {FromCamera(p0.Camera, t0), FromCamera(p1.Camera, t1), FromCamera(p2.Camera, t2)};
  if (DepthRejected(v)) return;
  ClipAndFill(v, [&](ScreenVertex a, ScreenVertex b, ScreenVertex c) {
    if (renderWork.queueFills) renderWork.pendingFills.push_back({a, b, c, &texture, 0, 0, 0});
    else FillTexturedTriangle(a, b, c, texture);
  });
}

void FillPending(const std::vector<PendingFill>& fills) {
  for (const PendingFill& f : fills) {
    if (f.Image) FillTexturedTriangle(f.A, f.B, f.C, *f.Image);
    else FillFlatTriangle(f.A, f.B, f.C, f.Red, f.Green, f.Blue);
  }
}

void DrawFlatTriangle(const float p0[3], const float p1[3], const float p2[3], uint8_t red, uint8_t green,
                      uint8_t blue) {
  DrawFlatTriangleAt(AtWorld(p0), AtWorld(p1), AtWorld(p2), red, green, blue);
}

void DrawTexturedTriangle(const float p0[3], const float p1[3], const float p2[3], TexelUV t0, TexelUV t1, TexelUV t2,
                          const Texture& texture) {
  DrawTexturedTriangleAt(AtWorld(p0), AtWorld(p1), AtWorld(p2), t0, t1, t2, texture);
}

void FillFlatTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t colour[3] = {blue, green, red};
  ScreenVertex v[3] = {a, b, c};
  if (!SortByRow(v)) return;
  ScanTriangle(v, [&](int32_t i, int32_t xa, float za, int32_t xb, float zb, bool) {
    SpanRun run;
    if (StartSpan(i, xa, za, xb, zb, run)) FlatSpan(run, xa, za, colour);
  });
}

void FillTexturedTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const Texture& texture) {
  const int32_t tw = texture.Header.bmWidth, th = texture.Header.bmHeight;
  if (!PicHolds(texture.Image, tw, th)) return;  // empty, or storage and record disagree
  const size_t tstride = PicStride(tw);
  const uint8_t* bits = PicData(texture.Image);
  ScreenVertex v[3] = {a, b, c};
  if (!SortByRow(v)) return;
  ScanTriangle(v, [&](int32_t i, int32_t xa, float za, int32_t xb, float zb, bool lower) {
    double s = (double(v[2].Y) - i) / (double(v[2].Y) - v[0].Y);
    int32_t uL = Blend(v[0].U, v[2].U, s), vL = Blend(v[0].V, v[2].V, s);
    const ScreenVertex &lo = lower ? v[0] : v[1], &hi = lower ? v[1] : v[2];
    double s2 = (double(hi.Y) - i) / (double(hi.Y) - lo.Y);
    int32_t uS = Blend(lo.U, hi.U, s2), vS = Blend(lo.V, hi.V, s2);
    SpanRun run;
    if (!StartSpan(i, xa, za, xb, zb, run)) return;
    auto formula = [&](int32_t p, int32_t shortEnd, int32_t longEnd) {
      double q = (double(xb) - p) / (double(xb) - xa);
      return RoundToInt32((1 - q) * shortEnd + q * longEnd);
    };
    // The span's texels lie between its ends: when both ends are inside the texture, so is every one.
    const bool inside = std::min(uS, uL) >= 0 && std::max(uS, uL) < tw && std::min(vS, vL) >= 0 && std::max(vS, vL) < th;
    auto pixel = [&](int32_t p, int32_t u, int32_t w) {
      if (!inside) u = std::clamp(u, 0, tw - 1), w = std::clamp(w, 0, th - 1);
      const uint8_t* t = bits + size_t(w) * tstride + size_t(u) * 3;
      if ((t[0] | t[1] | t[2]) == 0) return;  // black is transparent: neither pixel nor depth changes
      float z = SpanDepth(run, p, xa, za);
      if (!(z < run.Depth[p])) return;
      run.Depth[p] = z;
      uint8_t* px = run.Row + size_t(p) * 3;
      px[0] = t[0], px[1] = t[1], px[2] = t[2];
    };
    if (!StepperExact(xa, xb, {uS, uL, vS, vL})) {
      for (int32_t p = run.From; p <= run.To; ++p) pixel(p, formula(p, uS, uL), formula(p, vS, vL));
      return;
    }
    TexelStepper su, sv;
    su.Start(uS, uL, xa, xb, run.From);
    sv.Start(vS, vL, xa, xb, run.From);
    for (int32_t p = run.From; p <= run.To; ++p, su.Next(), sv.Next()) {
      if (su.Tie() || sv.Tie()) pixel(p, formula(p, uS, uL), formula(p, vS, vL));
      else pixel(p, su.Value(), sv.Value());
    }
  });
}

}  // namespace torvane
