// Lines, sprites and the flat overlay: pictures, rectangles and bitmap-font text.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include "render/Mod3D.h"
#include "core/Core.h"
#include "render/Camera.h"

namespace torvane {

namespace {

// Performs no bounds check, so each caller clips first. Rows lie WidthBytes apart, which can
// exceed three bytes per pixel, and the bytes of a pixel run blue, green, red.
uint8_t* FramePixel(int32_t x, int32_t y) {
  return PicData(render.frameBuffer) + size_t(y) * size_t(WidthBytes(render.frameWidth)) + size_t(x) * 3;
}
// Rows are packed at frameWidth with no padding, unlike those of FramePixel. Unchecked as well.
float& Depth(int32_t x, int32_t y) { return render.depthBuffer[size_t(y) * size_t(render.frameWidth) + size_t(x)]; }

// The clamp comes before the cast because converting a double outside the byte range is undefined.
// Fractions are cut off, whereas NearestByte rounds first.
uint8_t ToByte(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }
uint8_t NearestByte(double v) { return ToByte(std::nearbyint(v)); }
int32_t Floor(double v) { return RoundToInt32(std::floor(v)); }

// The storage of a picture must hold what its record describes, or nothing is drawn.
bool Drawable(const BITMAP& header, const PicArray2D& pic) { return PicHolds(pic, header.bmWidth, header.bmHeight); }
const uint8_t* PicturePixel(const BITMAP& header, const PicArray2D& pic, int32_t c, int32_t r) {
  return PicData(pic) + size_t(r) * PicStride(header.bmWidth) + size_t(c) * 3;
}

// The range and size tests stand before the table read and guard its index. The text routines skip
// a code that fails here without moving the pen.
bool GlyphDrawable(int code) {
  return code >= firstGlyph && code <= lastGlyph && size_t(code) < scene.glyphs.size() &&
         scene.glyphs[size_t(code)].Present;
}

// Pen positions stay in the 16-bit range the glyph drawing takes.
int16_t Pen(double v) { return int16_t(std::clamp<double>(std::nearbyint(v), -32768, 32767)); }

// The stop distance is in units of glyph 32's width and ignores the text scale: width 5 and
// tabWidth 8 give 40 pixels.
int32_t TabUnit(int16_t tabWidth) { return int32_t(int16_t(scene.glyphs[32].Width * tabWidth)); }

// Next tab stop after pen, counting from origin; a unit of 0 does not move the pen.
int32_t NextTab(int32_t origin, int32_t pen, int32_t unit) {
  if (unit == 0) return pen;
  // A pen already on a stop goes on to the next one: with origin 10 and unit 40, pen 55 moves to
  // 90, and so does pen 50.
  return origin + unit * ((pen - origin) / unit + 1);
}

// The step beyond which a line starting at (x, y) inside the frame has left it for good: its
// far end may project millions of pixels away, and those steps would draw nothing.
double FrameExit(double x, double dx, int32_t w, double y, double dy, int32_t h) {
  // Each axis runs until its coordinate reaches size or -1, both past the last value that still
  // rounds to a pixel inside, so no visible step is cut. From 630 at 0.5 a step in a 640 frame,
  // that is 20 steps.
  auto exit = [](double from, double step, int32_t size) -> double {
    if (step > 0) return (size - from) / step;
    if (step < 0) return (-1 - from) / step;
    return INFINITY;
  };
  return std::min(exit(x, dx, w), exit(y, dy, h));
}

// The first and last pixel index from a coordinate within 0 .. size - 1; an empty range (first
// above last) when the coordinate lies beyond the frame.
int32_t CeilWithin(double v, int32_t size) { return int32_t(std::clamp(std::ceil(v), 0.0, double(size))); }
// The lower bound of -1 is what makes ranges off the near side empty: -20 to -10 gives 0 to -1.
// Off the far side of a 640 frame, 690 to 710 gives 640 to 639.
int32_t FloorWithin(double v, int32_t size) { return int32_t(std::clamp(std::floor(v), -1.0, double(size) - 1)); }

}  // namespace

// Projects both ends, then walks from p0 in steps of one pixel length, testing and writing depth
// at each. Depth is interpolated linearly along the screen line.
void DrawLine3D(const float p0[3], const float p1[3], Rgb colour) {
  Vec3 a = ToCameraSpace(p0[0], p0[1], p0[2]), b = ToCameraSpace(p1[0], p1[1], p1[2]);
  // There is no clipping in depth: one end behind the camera or past the far limit drops the whole
  // line. This also keeps the divisions by Z below away from zero, and the negated form rejects
  // NaN.
  if (!(a.Z > 0 && a.Z <= render.farLimit && b.Z > 0 && b.Z <= render.farLimit)) return;
  double sx0 = double(a.X) / a.Z * camera.Zoom + render.centerX, sy0 = double(a.Y) / a.Z * camera.Zoom + render.centerY;
  double sx1 = double(b.X) / b.Z * camera.Zoom + render.centerX, sy1 = double(b.Y) / b.Z * camera.Zoom + render.centerY;
  // Only p0 must project into the frame, since FrameExit counts on a start inside it. The order of
  // the ends therefore matters: a line entering from outside is not drawn.
  if (!(sx0 >= 0 && sx0 < render.frameWidth && sy0 >= 0 && sy0 < render.frameHeight)) return;
  double L = std::sqrt((sx1 - sx0) * (sx1 - sx0) + (sy1 - sy0) * (sy1 - sy0));
  // Ends that project to the same point would make the divisions by L below 0/0.
  if (!(L > 0) || !std::isfinite(L)) return;
  // Steps per pixel of length: from (10, 10) to (13, 14) L is 5, so dx is 0.6, dy is 0.8, and t
  // runs 0 to 5.
  double dx = (sx1 - sx0) / L, dy = (sy1 - sy0) / L, dz = (double(b.Z) - a.Z) / L;
  uint8_t r = NearestByte(colour.Red * double(render.lightRed)),
          g = NearestByte(colour.Green * double(render.lightGreen)),
          bl = NearestByte(colour.Blue * double(render.lightBlue));
  const double end = std::min(L, FrameExit(sx0, dx, render.frameWidth, sy0, dy, render.frameHeight));
  for (double t = 0; t <= end; t += 1) {
    double px = std::nearbyint(sx0 + t * dx), py = std::nearbyint(sy0 + t * dy);
    // Still needed after FrameExit, because rounding can step over the edge: 639.7 is inside a 640
    // frame but rounds to pixel 640.
    if (!(px >= 0 && px < render.frameWidth && py >= 0 && py < render.frameHeight)) continue;
    float z = float(a.Z + t * dz);
    float& depth = Depth(int32_t(px), int32_t(py));
    // Strictly nearer, so a line at equal depth leaves the existing pixel, while DrawSprite
    // overwrites it.
    if (!(z < depth)) continue;
    depth = z;
    uint8_t* dst = FramePixel(int32_t(px), int32_t(py));
    dst[0] = bl, dst[1] = g, dst[2] = r;
  }
}

// Draws the picture upright to the screen, centred on the projected point. The whole sprite has
// the single depth c.Z, so it is tested against the scene as a flat card.
void DrawSprite(const BITMAP& header, const PicArray2D& picture, Vec3 at, float texelSize, float opacity) {
  if (!Drawable(header, picture)) return;
  Vec3 c = ToCameraSpace(at.X, at.Y, at.Z);
  if (c.Z <= render.nearLimit || c.Z > render.farLimit) return;
  const int32_t w = header.bmWidth, h = header.bmHeight;
  // k is screen pixels per world unit at this depth, and f further down is screen pixels per
  // texel. With Zoom 600, Z 6, texelSize 0.05 and w 64 the width would be 320 pixels, so s drops
  // to 0.015625 and f becomes 1.5625.
  float k = float(double(camera.Zoom) / c.Z);
  float s = texelSize;
  if (double(k) * s * w > 100) s = float(100 / (double(w) * k));  // never wider than 100 pixels
  float f = float(double(k) * s);
  // Both loops below divide by f.
  if (!(f > 0)) return;
  int32_t sx = RoundToInt32((c.X - double(w) * s / 2) * k + render.centerX);
  int32_t sy = RoundToInt32((c.Y - double(h) * s / 2) * k + render.centerY);
  // In 64 bits: a sprite projected to the far end of the 32-bit range lies wholly off the frame.
  const int64_t i0 = std::max<int64_t>(0, -int64_t(sx)),
                i1 = std::min<int64_t>(Floor((w - 1) * double(f)), int64_t(render.frameWidth) - 1 - sx);
  // i and j count screen pixels from the sprite's corner, so a corner at -10 starts the count at
  // 10.
  const int64_t j0 = std::max<int64_t>(0, -int64_t(sy)),
                j1 = std::min<int64_t>(Floor((h - 1) * double(f)), int64_t(render.frameHeight) - 1 - sy);
  for (int64_t i = i0; i <= i1; ++i) {
    // Columns are floored but rows are rounded to nearest: at f 1.5625, offset 98 (62.72 texels)
    // reads column 62 or row 63.
    int32_t col = std::min(Floor(double(i) / f), w - 1);
    for (int64_t j = j0; j <= j1; ++j) {
      const uint8_t* src = PicturePixel(header, picture, col, std::min(RoundToInt32(double(j) / f), h - 1));
      // Skipped before the depth test, so transparent texels leave no depth behind. Only exact
      // black counts.
      if ((src[0] | src[1] | src[2]) == 0) continue;  // black is transparent
      const int32_t px = int32_t(sx + i), py = int32_t(sy + j);
      float& depth = Depth(px, py);
      if (!(c.Z <= depth)) continue;
      // Blended pixels write depth too, so something farther away drawn later does not show
      // through them.
      depth = c.Z;
      uint8_t* dst = FramePixel(px, py);
      for (int ch = 0; ch < 3; ++ch)
        dst[ch] = opacity == 1 ? src[ch] : NearestByte(dst[ch] * (1 - double(opacity)) + src[ch] * double(opacity));
    }
  }
}

// Copies pixels unscaled and opaque, clipped to the frame, with no depth test and no transparent
// colour.
void DrawPicture(const BITMAP& header, const PicArray2D& picture, int32_t x, int32_t y) {
  if (!Drawable(header, picture)) return;
  // For a 100-pixel-wide picture at x -20, c0 is 20, the first column on the frame. The right
  // limit is computed in 64 bits because subtracting a far negative x could overflow.
  int32_t c0 = std::max(0, -x), c1 = int32_t(std::min<int64_t>(header.bmWidth - 1, int64_t(render.frameWidth) - 1 - x));
  int32_t r0 = std::max(0, -y),
          r1 = int32_t(std::min<int64_t>(header.bmHeight - 1, int64_t(render.frameHeight) - 1 - y));
  // A negative count would turn into a huge size_t in the copy below. An empty row range needs no
  // such test, as the loop does not run.
  if (c0 > c1) return;
  for (int32_t r = r0; r <= r1; ++r)
    std::copy_n(PicturePixel(header, picture, c0, r), size_t(c1 - c0 + 1) * 3, FramePixel(x + c0, y + r));
}

// The far edges are included: X 10 with Width 5 fills columns 10 to 15, six of them, where
// ShadeRect covers 10 to 14.
void FillRect(const Rect& rect, Rgb colour) {
  const int32_t c0 = std::max(rect.X, 0),
                c1 = int32_t(std::min<int64_t>(int64_t(rect.X) + rect.Width, render.frameWidth - 1));
  const int32_t r0 = std::max(rect.Y, 0),
                r1 = int32_t(std::min<int64_t>(int64_t(rect.Y) + rect.Height, render.frameHeight - 1));
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      uint8_t* px = FramePixel(c, r);
      px[0] = colour.Blue, px[1] = colour.Green, px[2] = colour.Red;
    }
  }
}

// Draws the inked mask cells scaled to the pixel grid, and a black pixel at the next higher y
// after each inked stretch of a column, which edges the letters.
void DrawGlyph(const Glyph& glyph, ScreenPoint at, float scale, Rgb colour, float opacity) {
  if (!(scale > 0) || glyph.Width < 1 || glyph.Height < 1 ||
      glyph.Mask.size() < size_t(glyph.Width) * size_t(glyph.Height))
    return;
  const int32_t x = at.X, y = at.Y;
  int32_t i0 = std::max(0, -x), i1 = std::min(Floor((glyph.Width - 1) * double(scale)), render.frameWidth - 1 - x);
  int32_t j0 = std::max(0, -y), j1 = std::min(Floor((glyph.Height - 1) * double(scale)), render.frameHeight - 1 - y);
  const uint8_t ink[3] = {colour.Blue, colour.Green, colour.Red};
  const bool opaque = opacity == 1;
  const double keep = 1 - double(opacity);
  uint8_t inkA[3];
  // The ink's share of the blend is the same for each pixel, so it is worked out once. At opacity
  // 0.5, ink 200 over a pixel of 100 gives 100 + 50 = 150, and the black edge gives 50.
  for (int ch = 0; ch < 3; ++ch) inkA[ch] = ToByte(std::floor(ink[ch] * double(opacity)));
  for (int32_t i = i0; i <= i1; ++i) {
    int32_t mc = std::min(Floor(i / double(scale)), glyph.Width - 1);
    // Reset for each column, so no edge carries over from the column before.
    uint8_t prev = 0;
    for (int32_t j = j0; j <= j1; ++j) {
      int32_t mr = std::min(Floor(j / double(scale)), glyph.Height - 1);
      uint8_t m = glyph.Mask[size_t(mr) * size_t(glyph.Width) + size_t(mc)];
      uint8_t* px = FramePixel(x + i, y + j);
      if (m != 0 || prev != 0) {
        for (int ch = 0; ch < 3; ++ch) {
          uint8_t colour = m != 0 ? (opaque ? ink[ch] : inkA[ch]) : 0;
          px[ch] = opaque ? colour : ToByte(std::floor(px[ch] * keep) + colour);
        }
      }
      // Holds the mask of the previous screen row, not mask row, so the edge stays one pixel thick
      // at larger scales.
      prev = m;
    }
  }
}

// at.X is the left edge and at.Y belongs to the first line; the pen moves after each glyph by its
// scaled width plus one pixel.
void DrawTextLeft(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth) {
  const int32_t unit = TabUnit(tabWidth);
  int16_t pen = at.X;
  for (uint8_t code : ToCharCodes(text)) {
    if (code == 13) {
      // Later lines have smaller y. With a height of 16 at scale 1.5 each line lies 25 pixels from
      // the last.
      at.Y = Pen(at.Y - double(scene.glyphs[32].Height) * scale - 1);
      pen = at.X;
    } else if (code == 9) {
      pen = Pen(NextTab(at.X, pen, unit));
    } else if (GlyphDrawable(code)) {
      const Glyph& g = scene.glyphs[code];
      DrawGlyph(g, {pen, at.Y}, scale, ink, opacity);
      pen = Pen(double(g.Width) * scale + pen + 1);
    }
  }
}

// Walks the codes backwards from the right edge at.X, so no width has to be measured first.
void DrawTextRight(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth) {
  const int32_t unit = TabUnit(tabWidth);
  std::vector<uint8_t> codes = ToCharCodes(text);
  int16_t pen = at.X;
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    uint8_t code = *it;
    if (code == 13) {
      // The last line is met first, so at.Y is that line's position and each carriage return goes
      // to the line above it, at a larger y.
      at.Y = Pen(double(scene.glyphs[32].Height) * scale + at.Y + 1);
      pen = at.X;
    } else if (code == 9) {
      // NextTab mirrored, with stops counted leftwards from the right edge: at.X 300, pen 270 and
      // unit 40 give 260.
      pen = Pen(unit == 0 ? pen : at.X - unit * ((at.X - pen) / unit + 1));
    } else if (GlyphDrawable(code)) {
      const Glyph& g = scene.glyphs[code];
      // The pen marks the glyph's right side here, so it moves before the drawing, unlike in
      // DrawTextLeft.
      pen = Pen(pen - double(g.Width) * scale - 1);
      DrawGlyph(g, {pen, at.Y}, scale, ink, opacity);
    }
  }
}

// Takes each line in two passes, one to measure and one to draw. Both must advance alike, or the
// line is off centre.
void DrawTextCentred(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth) {
  const int32_t unit = TabUnit(tabWidth);
  std::vector<uint8_t> codes = ToCharCodes(text);
  size_t begin = 0;
  // Equality lets an empty last line through. The loop still ends, because begin then moves two
  // past the end.
  while (begin <= codes.size()) {
    size_t end = begin;
    while (end < codes.size() && !(codes[end] == 13 && end + 1 < codes.size() && codes[end + 1] == 10)) ++end;
    int32_t v = 0;
    for (size_t n = begin; n < end; ++n) {
      if (codes[n] == 9) v = NextTab(0, v, unit);
      else if (GlyphDrawable(codes[n]))
        v = Pen(double(scene.glyphs[codes[n]].Width) * scale + v + 1);
    }
    // Tabs were measured from 0 and are drawn from start, so they fall at the same offsets within
    // the line. An odd width loses its half: 101 shifts by 50.
    const int32_t start = at.X - v / 2;
    int32_t pen = start;
    for (size_t n = begin; n < end; ++n) {
      if (codes[n] == 9) {
        pen = Pen(NextTab(start, pen, unit));
      } else if (GlyphDrawable(codes[n])) {
        const Glyph& g = scene.glyphs[codes[n]];
        DrawGlyph(g, {Pen(pen), at.Y}, scale, ink, opacity);
        pen = Pen(double(g.Width) * scale + pen + 1);
      }
    }
    at.Y = Pen(at.Y - double(scene.glyphs[32].Height) * scale - 1);
    // Steps over the 13 and 10 pair. Only that pair breaks a line here, while the other text
    // routines break on 13 alone.
    begin = end + 2;
  }
}

// Returns the widest line, including the one-pixel gap after its last glyph: widths 5 and 7 at
// scale 1 give 14. Here tab is the stop distance in pixels itself, not a multiple as in TabUnit.
int16_t MeasureText(float scale, const std::string& text, int16_t tab) {
  int32_t c = 0, widest = 0;
  for (uint8_t code : ToCharCodes(text)) {
    if (code == 13) c = 0;
    else if (code == 9) c = NextTab(0, c, tab);
    else if (GlyphDrawable(code))
      c = Pen(double(scene.glyphs[code].Width) * scale + c + 1);
    widest = std::max(widest, c);
  }
  return int16_t(widest);
}

void ShadeRect(const Rect& rect, Rgb colour, float opacity) {
  const int32_t c0 = std::max(rect.X, 0),
                c1 = int32_t(std::min<int64_t>(int64_t(rect.X) + rect.Width, render.frameWidth)) - 1;
  const int32_t r0 = std::max(rect.Y, 0),
                r1 = int32_t(std::min<int64_t>(int64_t(rect.Y) + rect.Height, render.frameHeight)) - 1;
  // In 256ths: the blend runs over every pixel of the rectangle each frame.
  const uint32_t a = uint32_t(std::clamp(std::lround(double(opacity) * 256), 0L, 256L)), keep = 256 - a;
  // a and keep add up to 256, so the blend cannot exceed 255. At opacity 0.5, ink 100 over 200
  // gives (200 * 128 + 100 * 128) >> 8 = 150.
  const uint32_t ink[3] = {colour.Blue * a, colour.Green * a, colour.Red * a};
  for (int32_t r = r0; r <= r1; ++r) {
    // The address is formed only when the column range is not empty.
    uint8_t* px = c0 <= c1 ? FramePixel(c0, r) : nullptr;
    for (int32_t c = c0; c <= c1; ++c, px += 3)
      for (int ch = 0; ch < 3; ++ch) px[ch] = uint8_t((px[ch] * keep + ink[ch]) >> 8);
  }
}

void FillDisc(float cx, float cy, float radius, Rgb colour) {
  // The negated test also refuses a NaN radius.
  if (!(radius >= 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
  const double r2 = double(radius) * radius;
  const int32_t y0 = CeilWithin(double(cy) - radius, render.frameHeight),
                y1 = FloorWithin(double(cy) + radius, render.frameHeight);
  for (int32_t y = y0; y <= y1; ++y) {
    // Half the chord of this row: radius 5 at dy 3 gives 4, so a centre at x 10 fills 6 to 14. The
    // max keeps a rounding error at the rim from reaching the square root as a negative.
    const double dy = y - double(cy), half = std::sqrt(std::max(0.0, r2 - dy * dy));
    const int32_t x0 = CeilWithin(double(cx) - half, render.frameWidth),
                  x1 = FloorWithin(double(cx) + half, render.frameWidth);
    for (int32_t x = x0; x <= x1; ++x) {
      uint8_t* px = FramePixel(x, y);
      px[0] = colour.Blue, px[1] = colour.Green, px[2] = colour.Red;
    }
  }
}

// The discs overlap heavily, which is harmless because FillDisc overwrites with one opaque colour.
void DrawStroke(float x0, float y0, float x1, float y1, float radius, Rgb colour) {
  const double dx = double(x1) - x0, dy = double(y1) - y0, length = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(length)) return;
  // A disc every half pixel leaves no gap between them at any slope.
  const int32_t steps = int32_t(std::min(std::ceil(length * 2), 1e5));
  for (int32_t k = 0; k <= steps; ++k) {
    // Coinciding ends give 0 steps: a single disc, without dividing by zero.
    const double t = steps > 0 ? double(k) / steps : 0;
    FillDisc(float(x0 + dx * t), float(y0 + dy * t), radius, colour);
  }
}

namespace {

// A colour no flat drawing of the game uses: the scratch frame's untouched pixels.
constexpr uint8_t layerKey[3] = {3, 1, 2};

// The frame the drawing operations write, swapped for a scratch picture while a layer is painted.
struct FrameSwap {
  // The real frame waits here while the scratch picture stands in render.frameBuffer. The depth
  // buffer is not swapped, so depth-tested drawing must not run meanwhile.
  PicArray2D frame;
  int32_t width, height;
  FrameSwap(PicArray2D scratch, int32_t w, int32_t h)
      : frame(std::exchange(render.frameBuffer, std::move(scratch))),
        width(std::exchange(render.frameWidth, w)),
        height(std::exchange(render.frameHeight, h)) {}
  // Being a destructor, it restores the frame even when paint throws.
  ~FrameSwap() {
    render.frameBuffer = std::move(frame);
    render.frameWidth = width;
    render.frameHeight = height;
  }
};

}  // namespace

OverlayLayer MakeOverlayLayer(int32_t width, int32_t height, const std::function<void()>& paint) {
  OverlayLayer layer;
  if (width <= 0 || height <= 0) return layer;
  const size_t stride = size_t(WidthBytes(width));
  PicArray2D scratch;
  scratch.Bits = std::make_shared<std::vector<uint8_t>>(stride * size_t(height));
  // The pattern restarts at every row, since a padded stride need not be a multiple of three.
  for (size_t k = 0; k < scratch.Bits->size(); ++k) (*scratch.Bits)[k] = layerKey[k % stride % 3];
  {
    // The copy handed over shares its Bits with scratch, which is how the painting can be read
    // from scratch once the frame is back.
    FrameSwap swap(scratch, width, height);
    paint();
  }
  const uint8_t* bits = PicData(scratch);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width;) {
      // A pixel painted in exactly the key colour counts as untouched.
      auto drawn = [&](int32_t c) { return !std::equal(layerKey, layerKey + 3, bits + size_t(y) * stride + size_t(c) * 3); };
      if (!drawn(x)) {
        ++x;
        continue;
      }
      // Source is taken before the run's bytes are appended. A row with pixels 1, 2 and 4 painted
      // gives, in an empty layer, a run of 2 at byte 0 and a run of 1 at byte 6.
      OverlayRun run{x, y, 0, layer.Bgr.size()};
      for (; x < width && drawn(x); ++x, ++run.Length) {
        const uint8_t* px = bits + size_t(y) * stride + size_t(x) * 3;
        layer.Bgr.insert(layer.Bgr.end(), px, px + 3);
      }
      layer.Runs.push_back(run);
    }
  }
  return layer;
}

void DrawOverlayLayer(const OverlayLayer& layer, int32_t x, int32_t y) {
  for (const OverlayRun& run : layer.Runs) {
    const int64_t row = int64_t(y) + run.Y, c0 = std::max<int64_t>(int64_t(x) + run.X, 0),
                  c1 = std::min<int64_t>(int64_t(x) + run.X + run.Length, render.frameWidth);
    if (row < 0 || row >= render.frameHeight || c0 >= c1) continue;
    // Skips the bytes clipped on the left: x -10, run.X 4 and Length 20 give c0 0 and c1 14, so 18
    // bytes are skipped and 42 copied.
    std::copy_n(layer.Bgr.data() + run.Source + size_t(c0 - (int64_t(x) + run.X)) * 3, size_t(c1 - c0) * 3,
                FramePixel(int32_t(c0), int32_t(row)));
  }
}

}  // namespace torvane
