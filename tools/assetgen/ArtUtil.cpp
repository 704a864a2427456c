/*
 * Draws into RGB byte pictures using float arithmetic, and builds the noise and coverage masks
 * that shape those drawings. Rectangles, ellipses and strokes work out a coverage per pixel and
 * blend it straight in, while polygons first become a mask that is then painted through a colour
 * callback. Pixel writes go through one function that clips, clamps and rounds, so float precision
 * lasts only until a pixel is stored, and the order of drawing decides what lies on top. Nothing
 * is kept between calls: equal arguments give equal noise and shapes.
 */
#include "ArtUtil.h"
#include <algorithm>
#include <cmath>

namespace assetgen {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float SmoothStep(float edge0, float edge1, float x) {
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// t is not limited here, so a value outside 0..1 runs past the two colours; BlendPixel clamps its
// alpha before calling.
Rgb Mix(Rgb a, Rgb b, float t) { return {Lerp(a.R, b.R, t), Lerp(a.G, b.G, t), Lerp(a.B, b.B, t)}; }

Rgb Scale(Rgb c, float k) { return {c.R * k, c.G * k, c.B * k}; }

Rgb Hex(uint32_t rrggbb) {
  return {float((rrggbb >> 16) & 255), float((rrggbb >> 8) & 255), float(rrggbb & 255)};
}

static bool Inside(const Image& img, int x, int y) {
  return x >= 0 && y >= 0 && x < img.Width && y < img.Height;
}

// Clamping must come before the cast, which would wrap: 300 has to end as 255, not 44.
static uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// Has no bounds check, unlike SetPixel, so callers test Inside first or loop within the picture.
Rgb GetPixel(const Image& img, int x, int y) {
  const uint8_t* p = &img.Rgb[(size_t(y) * img.Width + x) * 3];
  return {float(p[0]), float(p[1]), float(p[2])};
}

void SetPixel(Image& img, int x, int y, Rgb c) {
  if (!Inside(img, x, y)) return;
  uint8_t* p = Pixel(img, x, y);
  p[0] = ToByte(c.R);
  p[1] = ToByte(c.G);
  p[2] = ToByte(c.B);
}

// The result is rounded back to bytes on each call, so a very faint blend can leave no trace:
// alpha 0.01 over a difference of 40 moves the channel by 0.4, which rounds away.
void BlendPixel(Image& img, int x, int y, Rgb c, float alpha) {
  if (!Inside(img, x, y) || alpha <= 0) return;
  SetPixel(img, x, y, Mix(GetPixel(img, x, y), c, Clamp01(alpha)));
}

void AddPixel(Image& img, int x, int y, Rgb c, float amount) {
  if (!Inside(img, x, y) || amount <= 0) return;
  Rgb p = GetPixel(img, x, y);
  SetPixel(img, x, y, {p.R + c.R * amount, p.G + c.G * amount, p.B + c.B * amount});
}

// Relies on unsigned wrap-around, which is well defined, also for negative coordinates after the
// cast. Changing a constant or shift changes the noise everywhere.
static uint32_t HashInt(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps 24 bits because a float holds that many exactly; the largest result stays below 1 instead
// of rounding up to it.
float Hash01(int x, int y, uint32_t seed) { return float(HashInt(x, y, seed) >> 8) / 16777216.0f; }

// The % operator keeps the sign of v, so -1 with period 12 gives -1 and is lifted to 11. A period
// of 0 turns wrapping off.
static int Wrap(int v, int period) {
  if (period <= 0) return v;
  int r = v % period;
  return r < 0 ? r + period : r;
}

float ValueNoise(float x, float y, uint32_t seed, int periodX) {
  // floor, not a plain cast, keeps cells even across zero: -0.3 lies in cell -1 with fraction 0.7.
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  float ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);  // quintic fade: no creases at cell edges
  float uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
  // Both corners wrap separately, which closes the seam: with period 12, x = 11.5 blends column 11
  // into column 0.
  int xa = Wrap(x0, periodX), xb = Wrap(x0 + 1, periodX);
  float a = Hash01(xa, y0, seed), b = Hash01(xb, y0, seed);
  float c = Hash01(xa, y0 + 1, seed), d = Hash01(xb, y0 + 1, seed);
  return Lerp(Lerp(a, b, ux), Lerp(c, d, ux), uy);
}

// Needs at least one octave, as the sum is divided by the total amplitude (0.875 for three
// octaves) to stay within 0..1.
float Fbm(float x, float y, int octaves, uint32_t seed, int periodX) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x, y, seed + uint32_t(o) * 101u, periodX);
    total += amplitude;
    x *= 2;
    y *= 2;
    // The period must double along with x, or the finer octaves would not meet at the same seam.
    periodX *= 2;
    amplitude *= 0.5f;
  }
  return sum / total;
}

void FillRect(Image& img, float x0, float y0, float x1, float y1, Rgb c, float alpha) {
  for (int y = std::max(0, int(std::floor(y0))); y < std::min(img.Height, int(std::ceil(y1))); ++y) {
    // Coverage is the overlap of pixel and rectangle on each axis: with x0 = 2.25 and a distant
    // x1, column 2 gets 0.75.
    float cy = std::min(y1, float(y + 1)) - std::max(y0, float(y));
    for (int x = std::max(0, int(std::floor(x0))); x < std::min(img.Width, int(std::ceil(x1))); ++x) {
      float cx = std::min(x1, float(x + 1)) - std::max(x0, float(x));
      BlendPixel(img, x, y, c, alpha * Clamp01(cx) * Clamp01(cy));
    }
  }
}

// Both radii must be above zero. The distance is exact for circles and approximate for other
// ellipses; a pixel centre right on the outline gets half coverage.
void FillEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float alpha) {
  for (int y = std::max(0, int(cy - ry - 1)); y <= std::min(img.Height - 1, int(cy + ry + 1)); ++y) {
    for (int x = std::max(0, int(cx - rx - 1)); x <= std::min(img.Width - 1, int(cx + rx + 1)); ++x) {
      float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
      float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);  // about pixels outside
      BlendPixel(img, x, y, c, alpha * Clamp01(0.5f - d));
    }
  }
}

void FillCircle(Image& img, float cx, float cy, float r, Rgb c, float alpha) {
  FillEllipse(img, cx, cy, r, r, c, alpha);
}

// Clamping t to the segment gives strokes round ends, and a segment of zero length is treated as a
// point.
static float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  float vx = b.X - a.X, vy = b.Y - a.Y, wx = p.X - a.X, wy = p.Y - a.Y;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? Clamp01((wx * vx + wy * vy) / len2) : 0;
  float dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// Calls put(x, y, coverage) for every pixel the stroke touches.
template <typename Put>
static void StrokeCoverage(const Image& img, Vec2 a, Vec2 b, float width, Put put) {
  float h = width / 2;
  // The extra pixel leaves room for the soft edge, and clipping to the picture means put receives
  // only valid coordinates.
  int xa = std::max(0, int(std::min(a.X, b.X) - h - 1)), xb = std::min(img.Width - 1, int(std::max(a.X, b.X) + h + 1));
  int ya = std::max(0, int(std::min(a.Y, b.Y) - h - 1)), yb = std::min(img.Height - 1, int(std::max(a.Y, b.Y) + h + 1));
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      float d = SegmentDistance({float(x) + 0.5f, float(y) + 0.5f}, a, b);
      // Thin strokes keep their weight as fainter coverage instead of vanishing.
      float cover = width < 1 ? width * Clamp01(1 - d) : Clamp01(h + 0.5f - d);
      if (cover > 0) put(x, y, cover);
    }
  }
}

void StrokeLine(Image& img, Vec2 a, Vec2 b, float width, Rgb c, float alpha) {
  StrokeCoverage(img, a, b, width, [&](int x, int y, float cover) { BlendPixel(img, x, y, c, alpha * cover); });
}

void AddLine(Image& img, Vec2 a, Vec2 b, float width, Rgb c, float amount) {
  StrokeCoverage(img, a, b, width, [&](int x, int y, float cover) { AddPixel(img, x, y, c, amount * cover); });
}

void StrokePolyline(Image& img, const std::vector<Vec2>& pts, float width, Rgb c, float alpha) {
  for (size_t i = 1; i < pts.size(); ++i) StrokeLine(img, pts[i - 1], pts[i], width, c, alpha);
}

// Even-odd test that counts the edges crossed to the right of the point. Comparing both ends with
// the same strict > counts a shared vertex once and skips horizontal edges, so the division never
// meets a zero height. j starts at the last point, which closes the outline.
static bool InsidePolygon(const std::vector<Vec2>& pts, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].Y > y) != (pts[j].Y > y) &&
        x < (pts[j].X - pts[i].X) * (y - pts[i].Y) / (pts[j].Y - pts[i].Y) + pts[i].X)
      in = !in;
  }
  return in;
}

Mask PolygonMask(int width, int height, const std::vector<Vec2>& pts) {
  Mask m = MakeMask(width, height);
  if (pts.size() < 3) return m;
  float minX = pts[0].X, maxX = pts[0].X, minY = pts[0].Y, maxY = pts[0].Y;
  for (const Vec2& p : pts) {
    minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
  }
  for (int y = std::max(0, int(minY)); y <= std::min(height - 1, int(maxY)); ++y) {
    for (int x = std::max(0, int(minX)); x <= std::min(width - 1, int(maxX)); ++x) {
      int hits = 0;
      // Samples sit at 0.125, 0.375, 0.625 and 0.875 on each axis, so 8 hits out of 16 give 0.5.
      for (int s = 0; s < 16; ++s)
        hits += InsidePolygon(pts, float(x) + (float(s % 4) + 0.5f) / 4, float(y) + (float(s / 4) + 0.5f) / 4);
      At(m, x, y) = float(hits) / 16;
    }
  }
  return m;
}

void FillPolygon(Image& img, const std::vector<Vec2>& pts, Rgb c, float alpha) {
  Mask m = PolygonMask(img.Width, img.Height, pts);
  PaintMask(img, m, 0, 0, [c](int, int) { return c; }, alpha);
}

void Vignette(Image& img, float strength) {
  for (int y = 0; y < img.Height; ++y) {
    for (int x = 0; x < img.Width; ++x) {
      float dx = (float(x) + 0.5f) / float(img.Width) * 2 - 1, dy = (float(y) + 0.5f) / float(img.Height) * 2 - 1;
      // The squared distance is 0 at the centre, 1 at the middle of a side and 2 at the corners.
      // With strength 0.5, a side's middle darkens by about 18 % and the corners by nearly 50 %.
      float k = 1 - strength * SmoothStep(0.3f, 2.0f, dx * dx + dy * dy);
      SetPixel(img, x, y, Scale(GetPixel(img, x, y), k));
    }
  }
}

Mask MakeMask(int width, int height) {
  Mask m;
  m.Width = width;
  m.Height = height;
  m.A.assign(size_t(width) * height, 0.0f);
  return m;
}

float MaskAt(const Mask& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.Width || y >= m.Height) return 0;
  return m.A[size_t(y) * m.Width + x];
}

// Keeps a running sum, so the cost per pixel does not grow with the radius. Results go to a
// separate buffer because the sum still needs the unblurred values behind it.
static void BoxPass(Mask& m, int radius, bool horizontal) {
  std::vector<float> out(m.A.size());
  int len = horizontal ? m.Width : m.Height, lines = horizontal ? m.Height : m.Width;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) { return horizontal ? MaskAt(m, i, l) : MaskAt(m, l, i); };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < len; ++i) {
      size_t idx = horizontal ? size_t(l) * m.Width + i : size_t(i) * m.Width + l;
      out[idx] = sum / float(2 * radius + 1);
      // Moves the window on by one: with radius 2, going from i = 3 to 4 adds element 6 and drops
      // element 1.
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
  m.A = std::move(out);
}

// Ink spreads up to three times the radius each way, and whatever passes the mask's border is
// lost, so leave enough padding.
void BlurMask(Mask& m, int radius) {
  if (radius <= 0) return;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(m, radius, true);
    BoxPass(m, radius, false);
  }
}

// Takes the strongest nearby ink, weighted by a soft disc: with radius 1.5, full ink gives 1 at
// distance 1, about 0.59 diagonally and 0 at distance 2. The size stays the same, so growth needs
// padding too.
Mask GrowMask(const Mask& m, float radius) {
  Mask out = MakeMask(m.Width, m.Height);
  int r = int(std::ceil(radius)) + 1;
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r && best < 1; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          float a = MaskAt(m, x + dx, y + dy);
          // The disc weight is at most 1, so ink no stronger than the best so far cannot win.
          if (a <= best) continue;
          float d = std::sqrt(float(dx * dx + dy * dy));
          best = std::max(best, a * Clamp01(radius + 0.5f - d));
        }
      }
      At(out, x, y) = best;
    }
  }
  return out;
}

void PaintMask(Image& img, const Mask& m, int ox, int oy, const std::function<Rgb(int, int)>& shade,
               float alpha) {
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      float a = m.A[size_t(y) * m.Width + x] * alpha;
      // shade runs only for inked pixels inside the picture, so a mask may hang over the border,
      // even with a negative offset.
      if (a > 0 && Inside(img, ox + x, oy + y)) BlendPixel(img, ox + x, oy + y, shade(ox + x, oy + y), a);
    }
  }
}

}  // namespace assetgen
