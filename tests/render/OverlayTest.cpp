#include <gtest/gtest.h>

#include "render/CleanRenderer.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

class Overlay : public CleanRenderer {
 protected:
  void SetUp() override {
    CleanRenderer::SetUp();
    UseEmptyFrame();
    scene.glyphs.assign(lastGlyph + 1, Glyph{});
  }
  uint8_t* Pixel(int32_t x, int32_t y) { return PicData(render.frameBuffer) + size_t(y) * PicStride(600) + size_t(x) * 3; }
  void SetPixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = Pixel(x, y);
    p[0] = b, p[1] = g, p[2] = r;
  }
  // Columns [from, to] of frame row y whose red byte is `red`.
  std::vector<int32_t> ColumnsWithRed(int32_t y, uint8_t red) {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < 600; ++x)
      if (Pixel(x, y)[2] == red) xs.push_back(x);
    return xs;
  }
  // A solid glyph of w x h pixels of ink.
  static void SetGlyph(int code, int32_t w, int32_t h) {
    Glyph& g = scene.glyphs[size_t(code)];
    g.Present = 1, g.Width = w, g.Height = h;
    g.Mask.assign(size_t(w) * size_t(h), 255);
  }
};

BITMAP PictureOf(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r, PicArray2D& pic) {
  BITMAP header;
  header.bmWidth = w, header.bmHeight = h, header.bmWidthBytes = WidthBytes(w);
  pic.Bits = std::make_shared<std::vector<uint8_t>>(PicStride(w) * size_t(h), uint8_t(0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = pic.Bits->data() + size_t(y) * PicStride(w) + size_t(x) * 3;
      p[0] = b, p[1] = g, p[2] = r;
    }
  return header;
}

}  // namespace

TEST_F(Overlay, LinesNeedTheirFirstEndInTheFrameAndPositiveDepths) {
  struct Case { float a[3], b[3]; bool drawn; };
  const Case cases[] = {
      {{-0.97f, 0, 1}, {0.5f, 0, 1}, false},  // first end just left of the frame: nothing
      {{0.5f, 0, 1}, {-0.97f, 0, 1}, true},   // swapped: drawn
      {{0, 0, 0}, {0.5f, 0, 1}, false},       // an end at depth 0
      {{0.1f, 0, 1}, {0.5f, 0, -1}, false},   // an end behind the camera
      {{0.1f, 0, 1}, {0.5f, 0, 401}, false},  // beyond the far limit
      {{0.1f, 0, 1}, {0.1f, 0, 1}, false},    // no length
  };
  for (const Case& c : cases) {
    std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), depthReset);
    DrawLine3D(c.a, c.b, {255, 255, 255});
    bool drawn = std::any_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; });
    EXPECT_EQ(drawn, c.drawn) << c.a[0] << " -> " << c.b[0];
  }
}

TEST_F(Overlay, SpritesAreCappedAtOneHundredPixelsAndBlend) {
  PicArray2D pic;
  BITMAP header = PictureOf(32, 32, 50, 0, 200, pic);
  PlaceCamera(0, 0, -0.5f, 0, 0);  // the sprite at depth 0.5, Zoom 312
  DrawSprite(header, pic, {0, 0, 0}, 0.5f, 1);
  std::vector<int32_t> xs = ColumnsWithRed(156, 200);
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.back() - xs.front() + 1, 97);  // offsets 0 .. floor(31 x 3.125)
  EXPECT_EQ(render.depthBuffer[156 * 600 + size_t(xs.front())], 0.5f);

  // Opacity 0.5 over (100, 100, 100) with a picture pixel of red 200, green 0, blue 50.
  ApplyResolution(600, 312);
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(100));
  PlaceCamera(0, 0, -10, 0, 0);
  DrawSprite(header, pic, {0, 0, 0}, 0.05f, 0.5f);
  EXPECT_EQ(Pixel(300, 156)[2], 150);
  EXPECT_EQ(Pixel(300, 156)[1], 50);
  EXPECT_EQ(Pixel(300, 156)[0], 75);
  // A second sprite at the same depth is not hidden by the first.
  PicArray2D other;
  BITMAP otherHeader = PictureOf(32, 32, 1, 2, 3, other);
  DrawSprite(otherHeader, other, {0, 0, 0}, 0.05f, 1);
  EXPECT_EQ(Pixel(300, 156)[2], 3);
  // Black is transparent; a sprite behind the depth is hidden.
  PicArray2D black;
  BITMAP blackHeader = PictureOf(32, 32, 0, 0, 0, black);
  DrawSprite(blackHeader, black, {0, 0, 0}, 0.05f, 1);
  EXPECT_EQ(Pixel(300, 156)[2], 3);
  DrawSprite(header, pic, {0, 0, 1}, 0.05f, 1);
  EXPECT_EQ(Pixel(300, 156)[2], 3);
  // Nearer than the near limit: nothing.
  PlaceCamera(0, 0, -0.005f, 0, 0);
  DrawSprite(header, pic, {0, 0, 0}, 0.05f, 1);
  EXPECT_EQ(Pixel(300, 156)[2], 3);
}

TEST_F(Overlay, PicturesAndRectanglesClipToTheFrame) {
  PicArray2D pic;
  BITMAP header = PictureOf(70, 70, 0, 0, 9, pic);  // black pixels are copied too
  DrawPicture(header, pic, 5, 222);
  EXPECT_EQ(Pixel(5, 222)[2], 9);
  EXPECT_EQ(Pixel(74, 291)[2], 9);
  EXPECT_EQ(Pixel(5, 221)[2], 0);
  EXPECT_EQ(Pixel(75, 291)[2], 0);
  DrawPicture(header, pic, 560, 290);  // cut at the right and top edges
  EXPECT_EQ(Pixel(599, 311)[2], 9);
  DrawPicture(header, pic, -69, -69);
  EXPECT_EQ(Pixel(0, 0)[2], 9);
  EXPECT_EQ(Pixel(1, 0)[2], 0);

  struct Case { int16_t x, y, w, h; int32_t firstColumn, lastColumn, count; };
  const Case cases[] = {{10, 10, 0, 0, 10, 10, 1}, {-5, 10, 10, 0, 0, 5, 6}, {590, 10, 20, 2, 590, 599, 30},
                        {10, 10, -3, 0, 0, -1, 0}, {-20, 10, 5, 0, 0, -1, 0}};
  for (const Case& c : cases) {
    std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(0));
    FillRect({c.x, c.y, c.w, c.h}, {1, 2, 3});
    std::vector<int32_t> xs = ColumnsWithRed(c.y, 1);
    int32_t count = int32_t(std::count(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(1)));
    EXPECT_EQ(count, c.count) << c.x << "," << c.w;
    if (c.count > 0) {
      ASSERT_FALSE(xs.empty());
      EXPECT_EQ(xs.front(), c.firstColumn);
      EXPECT_EQ(xs.back(), c.lastColumn);
    }
  }
}

TEST_F(Overlay, GlyphsGetADarkEdgeAboveTheirInk) {
  Glyph& g = scene.glyphs['|'];
  g.Present = 1, g.Width = 3, g.Height = 6;
  g.Mask.assign(18, 0);
  for (int32_t j = 1; j <= 3; ++j) g.Mask[size_t(j) * 3 + 1] = 255;  // a bar in column 1, rows 1..3
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(100));
  DrawGlyph(g, {10, 20}, 1, {250, 150, 200}, 1);
  EXPECT_EQ(Pixel(11, 20)[2], 100);  // below the bar: untouched
  for (int32_t y = 21; y <= 23; ++y) EXPECT_EQ(Pixel(11, y)[2], 250);
  EXPECT_EQ(Pixel(11, 24)[2], 0);    // the dark edge
  EXPECT_EQ(Pixel(11, 25)[2], 100);
  EXPECT_EQ(Pixel(10, 22)[2], 100);
  // Translucent: floor(frame x (1 - a)) + floor(colour x a).
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(100));
  DrawGlyph(g, {10, 20}, 1, {250, 150, 200}, 0.5f);
  EXPECT_EQ(Pixel(11, 22)[2], 50 + 125);
  EXPECT_EQ(Pixel(11, 24)[2], 50);
  // Doubled: the bar covers rows 2..7 of the glyph's 11, and the edge sits at row 8.
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(100));
  DrawGlyph(g, {10, 20}, 2, {250, 150, 200}, 1);
  EXPECT_EQ(Pixel(12, 27)[2], 250);
  EXPECT_EQ(Pixel(12, 28)[2], 0);
  EXPECT_EQ(Pixel(12, 29)[2], 100);
}

TEST_F(Overlay, TextLayoutFollowsPenAndTabRules) {
  SetGlyph(32, 8, 16);
  SetGlyph('A', 5, 7);
  SetGlyph('B', 5, 7);
  SetGlyph('1', 4, 7);
  SetGlyph('2', 6, 7);
  struct Case { const char* text; int align; int16_t x, y; int16_t tab; std::vector<std::pair<int32_t, int32_t>> inked; };
  // Each case lists (column, row) pixels that must be inked: the bottom-left pixel of each glyph.
  const Case cases[] = {
      {"\tA", 0, 100, 50, 4, {{132, 50}}},                        // a tab to x + 32
      {"AAAAAA\tB", 0, 100, 50, 4, {{164, 50}}},                   // the pen had passed x + 32
      {"A\r\nB", 0, 100, 100, 4, {{100, 100}, {100, 83}}},         // the next line 16 + 1 lower
      {"12", 1, 599, 50, 4, {{592, 50}, {587, 50}}},               // the 2 first, left of x
      {"A\r\nB", 1, 300, 100, 4, {{294, 117}, {294, 100}}},        // right-aligned lines grow upwards
      {"AB", 2, 300, 50, 4, {{294, 50}, {300, 50}}},               // centred: width 12
      {"AB\r\nA", 2, 300, 50, 4, {{294, 50}, {297, 33}}},
      {"\tA", 0, 100, 50, 0, {{100, 50}}},                         // tab unit 0: the tab does not move
  };
  for (const Case& c : cases) {
    std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(0));
    std::string text = c.text;
    if (c.align == 0) DrawTextLeft({c.x, c.y}, 1, {255, 255, 255}, 1, text, c.tab);
    if (c.align == 1) DrawTextRight({c.x, c.y}, 1, {255, 255, 255}, 1, text, c.tab);
    if (c.align == 2) DrawTextCentred({c.x, c.y}, 1, {255, 255, 255}, 1, text, c.tab);
    for (auto [px, py] : c.inked) {
      EXPECT_EQ(Pixel(px, py)[2], 255) << c.text << " at " << px << "," << py;
      EXPECT_EQ(Pixel(px - 1, py)[2], 0) << c.text << " left of " << px << "," << py;
    }
  }
}

TEST_F(Overlay, MeasureTextGivesTheWidestLine) {
  SetGlyph(32, 8, 16);
  SetGlyph('A', 5, 7);
  const std::tuple<const char*, float, int16_t, int16_t> cases[] = {
      {"AAA", 1, 4, 18},      {"A\r\nAAAA", 1, 4, 24}, {"\tA", 1, 4, 10}, {"A\tA", 1, 4, 14},
      {"AA", 1.5f, 4, 16},    {"", 1, 4, 0},           {"\tA", 1, 0, 6},  {"\xC3\xA8", 1, 4, 0},
  };
  for (auto [text, scale, tab, width] : cases) EXPECT_EQ(MeasureText(scale, text, tab), width) << text;
  SetGlyph(0xE8, 7, 7);  // è, drawn with its single-byte code
  EXPECT_EQ(MeasureText(1, "\xC3\xA8", 4), 8);
}

TEST_F(Overlay, LinesThatLeaveTheFrameDrawTheSamePixelsAndStopThere) {
  // The far end almost at depth 0: it projects some 10^8 pixels away.
  float a[3] = {0.1f, 0.05f, 1}, b[3] = {0.2f, 0.3f, 1e-6f};
  DrawLine3D(a, b, {255, 0, 0});
  // The same pixels, stepped one by one as the rules say, for the part inside the frame.
  Vec3 ca = ToCameraSpace(a[0], a[1], a[2]), cb = ToCameraSpace(b[0], b[1], b[2]);
  double sx0 = double(ca.X) / ca.Z * camera.Zoom + render.centerX, sy0 = double(ca.Y) / ca.Z * camera.Zoom + render.centerY;
  double sx1 = double(cb.X) / cb.Z * camera.Zoom + render.centerX, sy1 = double(cb.Y) / cb.Z * camera.Zoom + render.centerY;
  double L = std::sqrt((sx1 - sx0) * (sx1 - sx0) + (sy1 - sy0) * (sy1 - sy0));
  ASSERT_GT(L, 1e6);
  size_t expected = 0;
  std::vector<bool> hit(600 * 312, false);
  for (double t = 0; t <= 2000; t += 1) {
    double px = std::nearbyint(sx0 + t * (sx1 - sx0) / L), py = std::nearbyint(sy0 + t * (sy1 - sy0) / L);
    if (px >= 0 && px < 600 && py >= 0 && py < 312 && !hit[size_t(py) * 600 + size_t(px)]) {
      hit[size_t(py) * 600 + size_t(px)] = true;
      ++expected;
      EXPECT_EQ(Pixel(int32_t(px), int32_t(py))[2], 255);
    }
  }
  EXPECT_GT(expected, 100u);
  EXPECT_EQ(size_t(std::count_if(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; })),
            expected);
}

namespace {

// The flat drawing of the shell's own overlay: discs, strokes, shaded rectangles and a layer of
// runs painted once and laid over frames, all clipped to the frame.
TEST_F(Overlay, DiscsStrokesShadesAndLayers) {
  FillDisc(100, 100, 2, {200, 0, 0});
  EXPECT_EQ(ColumnsWithRed(100, 200), (std::vector<int32_t>{98, 99, 100, 101, 102}));
  EXPECT_EQ(ColumnsWithRed(102, 200), (std::vector<int32_t>{100})) << "only pixels whose centre is within the radius";
  EXPECT_TRUE(ColumnsWithRed(103, 200).empty());
  FillDisc(-1e30f, 1e30f, 5, {201, 0, 0});  // far off the frame: nothing, and no overflow
  FillDisc(599.5f, 0, 3, {202, 0, 0});
  EXPECT_EQ(ColumnsWithRed(0, 202), (std::vector<int32_t>{597, 598, 599})) << "cut at the frame's edge";
  DrawStroke(10, 50, 40, 50, 1, {203, 0, 0});
  EXPECT_EQ(ColumnsWithRed(50, 203).size(), 33u) << "from one end to the other, the ends rounded";
  DrawStroke(10, 60, 30, 80, 1, {204, 0, 0});
  for (int32_t k = 0; k <= 20; ++k) EXPECT_EQ(Pixel(10 + k, 60 + k)[2], 204) << "no gap along a diagonal, " << k;
  SetPixel(300, 200, 100, 100, 100);
  ShadeRect({300, 200, 2, 1}, {0, 0, 0}, 0.5f);
  EXPECT_EQ(Pixel(300, 200)[0], 50);
  EXPECT_EQ(Pixel(302, 200)[0], 0) << "width pixels, not one more";
  const OverlayLayer layer = MakeOverlayLayer(20, 10, [] { FillDisc(5, 5, 1, {205, 0, 0}); });
  ASSERT_EQ(layer.Runs.size(), 3u);
  EXPECT_EQ(render.frameWidth, 600) << "the frame is back after the painting";
  SetPixel(505, 304, 9, 9, 9);
  DrawOverlayLayer(layer, 500, 300);
  EXPECT_EQ(ColumnsWithRed(305, 205), (std::vector<int32_t>{504, 505, 506}));
  EXPECT_EQ(Pixel(505, 304)[2], 205);
  EXPECT_EQ(Pixel(507, 305)[2], 0) << "what the painting left alone stays as it was";
  DrawOverlayLayer(layer, 594, -5);  // half off the frame
  EXPECT_EQ(ColumnsWithRed(0, 205), (std::vector<int32_t>{598, 599}));
}

}  // namespace
