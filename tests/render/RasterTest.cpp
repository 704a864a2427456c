/*
 * Checks the game's triangle drawing against the plain versions in torvane::reference and pins
 * down a few rules with numbers worked out by hand. The fixture starts from an empty 600 x 312
 * frame with the camera at the origin. Comparison tests draw the same triangles through the game
 * and through the reference, each time from a cleared frame, then compare frame bytes and depths
 * for exact equality. The shading, depth and span tests read single pixels or the depth buffer
 * directly.
 */
#include <gtest/gtest.h>

#include "render/CleanRenderer.h"
#include "render/RenderReference.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

class Raster : public CleanRenderer {
 protected:
  void SetUp() override {
    CleanRenderer::SetUp();
    UseEmptyFrame();
  }
  // Address of a pixel's three bytes, stored blue, green, red, so [0] is blue and [2] is red. The
  // 600 must match the frame width set by UseEmptyFrame.
  const uint8_t* Pixel(int32_t x, int32_t y) { return PicData(render.frameBuffer) + size_t(y) * PicStride(600) + size_t(x) * 3; }
  size_t PaintedPixels() {
    return size_t(std::count_if(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; }));
  }
  void Clear() {
    std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(0));
    std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), depthReset);
  }
  // The frame and depths after drawing with `draw`, starting from a cleared frame.
  template <class Draw>
  std::pair<std::vector<uint8_t>, std::vector<float>> After(Draw&& draw) {
    Clear();
    draw();
    // Both buffers are copied, so a result survives the next After, while the frame itself keeps
    // the last drawing.
    return {FrameBytes(), render.depthBuffer};
  }
};

ScreenVertex RandomVertex(Lcg& rng, int32_t texels) {
  // The shift leaves 24 bits, so the cast cannot go negative and the remainder runs from 0 to hi -
  // lo. X and Y reach past the 600 x 312 frame on each side.
  auto range = [&](int32_t lo, int32_t hi) { return lo + int32_t(rng.Next() >> 8) % (hi - lo + 1); };
  ScreenVertex v;
  v.X = range(-80, 680);
  v.Y = range(-60, 370);
  v.Z = 0.5f + float(rng.Next() >> 8) / 16777216.0f * 50;
  v.U = range(-3, texels + 2);  // a few outside the texture: clamped
  v.V = range(-3, texels + 2);
  return v;
}

}  // namespace

TEST_F(Raster, FillersGiveTheReferenceBytes) {
  Texture texture;
  // About one texel in nine is black, so holes are compared as well. The picture is 45 high while
  // RandomVertex takes V up to 63, so clamping in V is frequent.
  MakePicture(61, 45, 5, texture.Header, texture.Image, 9);
  for (int round = 0; round < 4; ++round) {
    Lcg rng{uint32_t(100 + round)};
    std::vector<std::array<ScreenVertex, 3>> tris(600);
    for (auto& t : tris) {
      for (auto& v : t) v = RandomVertex(rng, 61);
      if (round == 1) t[1].Y = t[0].Y;               // flat bottoms and tops
      // The mask yields 0 to 3 even for a negative X, so these two vertices are at most three
      // columns apart.
      if (round == 2) t[2].X = t[0].X + (t[0].X & 3);  // thin slivers
      if (round == 3) {                             // small triangles, as meshes give
        t[1].X = t[0].X + int32_t(rng.Next() % 9) - 4, t[1].Y = t[0].Y + int32_t(rng.Next() % 9) - 4;
        t[2].X = t[0].X + int32_t(rng.Next() % 9) - 4, t[2].Y = t[0].Y + int32_t(rng.Next() % 9) - 4;
      }
    }
    auto flatGame = After([&] {
      for (auto& t : tris) FillFlatTriangle(t[0], t[1], t[2], uint8_t(t[0].X), uint8_t(t[1].Y), uint8_t(t[2].U));
    });
    auto flatRef = After([&] {
      for (auto& t : tris)
        reference::FillFlatTriangle(t[0], t[1], t[2], uint8_t(t[0].X), uint8_t(t[1].Y), uint8_t(t[2].U));
    });
    EXPECT_TRUE(flatGame == flatRef) << "round " << round;
    auto texGame = After([&] {
      for (auto& t : tris) FillTexturedTriangle(t[0], t[1], t[2], texture);
    });
    auto texRef = After([&] {
      for (auto& t : tris) reference::FillTexturedTriangle(t[0], t[1], t[2], texture);
    });
    EXPECT_TRUE(texGame == texRef) << "round " << round;
  }
}

TEST_F(Raster, TexelsStretchingAcrossWideSpansStayExact) {
  // Few texels over many pixels and many texels over few: the rounding ties of the interpolation.
  Texture texture;
  MakePicture(1024, 8, 6, texture.Header, texture.Image);
  const ScreenVertex cases[][3] = {
      {{0, 0, 1, 0, 0}, {599, 0, 2, 3, 1}, {300, 300, 3, 1, 7}},
      {{-300, 10, 1, 0, 0}, {900, 20, 1, 1023, 7}, {10, 250, 1, 512, 3}},
      {{5, 5, 4, 2, 2}, {595, 6, 4, 6, 2}, {7, 306, 4, 4, 6}},
      {{100, 0, 1, 1000, 0}, {101, 311, 1, 0, 7}, {500, 150, 1, 500, 4}},
      {{-400000000, 0, 1, 0, 0}, {400000000, 10, 1, 1023, 7}, {300, 300, 1, 512, 3}},  // spans beyond 2^28
      {{-5, 3, 1, 0, 0}, {605, 3, 1, 2000000, 7}, {300, 300, 1, 512, 3}},              // texels beyond 2^20
  };
  for (const auto& c : cases) {
    auto game = After([&] { FillTexturedTriangle(c[0], c[1], c[2], texture); });
    auto ref = After([&] { reference::FillTexturedTriangle(c[0], c[1], c[2], texture); });
    EXPECT_TRUE(game == ref) << c[1].X;
  }
}

TEST_F(Raster, NearClippingMakesNoneOneOrTwoTriangles) {
  struct Case { float z0, z1, z2; size_t fills; };
  // The near limit here is 0.01. The far cases show that rejection needs three vertices beyond the
  // far limit: 500, 500, 300 is drawn, while 500, 500, 450 is not.
  const Case cases[] = {{0.005f, 0.005f, 0.005f, 0}, {0.005f, 0.005f, 5, 1}, {0.005f, 5, 5, 2}, {500, 500, 300, 1},
                        {500, 500, 450, 0}, {1, 2, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z0 << "," << c.z1 << "," << c.z2);
    // A triangle that stays in view whatever its depths: x and y proportional to depth.
    float p0[3] = {-0.2f * c.z0, -0.1f * c.z0, c.z0}, p1[3] = {0.3f * c.z1, -0.2f * c.z1, c.z1},
          p2[3] = {0.1f * c.z2, 0.25f * c.z2, c.z2};
    Texture texture;
    MakePicture(4, 4, 1, texture.Header, texture.Image);
    // With the camera at the origin looking along +Z, these world points serve as camera-space
    // points too, so project can use them directly.
    auto drawn = After([&] { DrawTexturedTriangle(p0, p1, p2, {0, 0}, {3, 0}, {3, 3}, texture); });
    // The same fills by hand: clip points at depth 0.01 keep the texel coordinates of their slot.
    auto project = [](float x, float y, float z, int32_t u, int32_t v) {
      return ScreenVertex{int32_t(std::nearbyint(double(x) / z * camera.Zoom + render.centerX)),
                          int32_t(std::nearbyint(double(y) / z * camera.Zoom + render.centerY)), z, u, v};
    };
    auto clip = [&](const float* nearP, const float* farP, int32_t u, int32_t v) {
      // s is the near point's weight: for depths 0.005 and 5 it is 4.99 / 4.995, about 0.999, so
      // the new point lies close to the near one.
      double s = (double(farP[2]) - 0.01f) / (double(farP[2]) - nearP[2]);
      return project(float((1 - s) * farP[0] + s * nearP[0]), float((1 - s) * farP[1] + s * nearP[1]), 0.01f, u, v);
    };
    auto expected = After([&] {
      ScreenVertex v0 = project(p0[0], p0[1], p0[2], 0, 0), v1 = project(p1[0], p1[1], p1[2], 3, 0),
                   v2 = project(p2[0], p2[1], p2[2], 3, 3);
      if (c.fills == 1 && c.z0 < 0.01f) {
        reference::FillTexturedTriangle(clip(p0, p2, 0, 0), clip(p1, p2, 3, 0), v2, texture);
      } else if (c.fills == 1) {
        reference::FillTexturedTriangle(v0, v1, v2, texture);
      } else if (c.fills == 2) {
        // Cutting off one corner leaves the four-sided a, v1, v2, b, split along a-v2. b takes
        // texel (3, 0) of the second slot although it lies on the edge from p0 to p2.
        ScreenVertex a = clip(p0, p1, 0, 0), b = clip(p0, p2, 3, 0);
        reference::FillTexturedTriangle(a, v1, v2, texture);
        reference::FillTexturedTriangle(a, b, v2, texture);
      }
    });
    EXPECT_TRUE(drawn == expected);
    // PaintedPixels sees the expected drawing, the last one made. Without this check two empty
    // frames would pass as equal.
    EXPECT_EQ(PaintedPixels() > 0, c.fills > 0);
  }
}

TEST_F(Raster, ShadingFollowsTheTriangleOrientation) {
  struct Case { float p0[3], p1[3], p2[3]; int expected; };
  // The red value is 200 times the shade, rounded: 200 x 0.882 = 176.4 gives 176, and 200 x
  // 0.94107 = 188.2 gives 188.
  const Case cases[] = {
      {{-1, -1, 5}, {1, -1, 5}, {0, -1, 7}, 200},                 // horizontal: unchanged
      {{0.5f, -1, 5}, {0.5f, 1, 5}, {0.5f, 1, 7}, 176},           // vertical, equal y and z extents: 0.882
      {{-1, -1, 5}, {1, 1, 5}, {0, -1, 5}, 188},  // x and y extents: 1 - (pi/2) / sqrt(2) / 18.849552
  };
  for (const Case& c : cases) {
    Clear();
    DrawFlatTriangle(c.p0, c.p1, c.p2, 200, 200, 200);
    ASSERT_GT(PaintedPixels(), 0u);
    // One painted pixel is enough, since a flat triangle has a single colour. The depth buffer has
    // no row padding, so the index splits into column and row by 600.
    for (size_t i = 0; i < render.depthBuffer.size(); ++i) {
      if (render.depthBuffer[i] == depthReset) continue;
      EXPECT_EQ(Pixel(int32_t(i % 600), int32_t(i / 600))[2], c.expected);
      break;
    }
  }
  Clear();
  float a[3] = {-1, 0, 5}, b[3] = {1, 0, 5}, c[3] = {2, 0, 5};  // differs only in x: nothing
  DrawFlatTriangle(a, b, c, 200, 200, 200);
  EXPECT_EQ(PaintedPixels(), 0u);
}

TEST_F(Raster, DepthTestIsStrictAndBlackTexelsAreHoles) {
  ScreenVertex a{10, 10, 2}, b{100, 10, 2}, c{10, 100, 2};
  FillFlatTriangle(a, b, c, 10, 20, 30);
  FillFlatTriangle(a, b, c, 40, 50, 60);  // same depth: the first keeps its pixels
  EXPECT_EQ(Pixel(20, 20)[0], 30);
  FillFlatTriangle({10, 10, 1}, {100, 10, 1}, {10, 100, 1}, 40, 50, 60);
  EXPECT_EQ(Pixel(20, 20)[0], 60);
  Texture texture;  // all black: nothing changes, not even the depths
  MakePicture(4, 4, 1, texture.Header, texture.Image, 1);
  std::vector<float> before = render.depthBuffer;
  // Depth 0.5 is nearer than the stored 1, so the depth test would let these pixels through; the
  // black texels alone hold them back.
  FillTexturedTriangle({10, 10, 0.5f, 0, 0}, {100, 10, 0.5f, 3, 0}, {10, 100, 0.5f, 0, 3}, texture);
  EXPECT_EQ(Pixel(20, 20)[0], 60);
  EXPECT_EQ(before, render.depthBuffer);
  Texture empty;  // the record claims pixels the picture does not hold
  empty.Header.bmWidth = empty.Header.bmHeight = 64;
  FillTexturedTriangle({10, 10, 0.5f, 0, 0}, {100, 10, 0.5f, 63, 0}, {10, 100, 0.5f, 0, 63}, empty);
  EXPECT_EQ(before, render.depthBuffer);
}

TEST_F(Raster, SpansThatRoundToOneColumnDrawNothing) {
  FillFlatTriangle({50, 10, 1}, {50, 40, 1}, {51, 40, 1}, 255, 255, 255);
  // Until the long edge rounds to column 51 both ends fall on column 50: those rows stay empty.
  int32_t drawnRows = 0;
  for (int32_t y = 10; y <= 40; ++y) {
    // The slope is rounded to float as in the reference filler, which matters at y = 25:
    // float(1/30) is slightly above 1/30, so the edge lies just past 50.5 and rounds to 51. An
    // exact 50.5 would go to the even 50 and leave 15 rows instead of 16.
    bool span = std::nearbyint((y - 10) * double(float(1.0 / 30)) + 50) == 51;
    drawnRows += span;
    EXPECT_EQ(Pixel(50, y)[0], span ? 255 : 0) << y;
    EXPECT_EQ(Pixel(51, y)[0], span ? 255 : 0) << y;
  }
  EXPECT_EQ(drawnRows, 16);
}

// World triangles all around the camera, most of them partly or wholly out of view or behind
// it, drawn by the game and by the plain step-by-step version.
TEST_F(Raster, DrawingFromTheWorldGivesTheReferenceBytes) {
  Texture texture;
  MakePicture(33, 21, 8, texture.Header, texture.Image, 7);
  PlaceCamera(3, 1.5f, -2, 0.7f, -0.15f);
  Lcg rng{9};
  auto coord = [&](float spread) { return (float(rng.Next() >> 8) / 16777216.0f - 0.5f) * spread; };
  struct Tri { float p[3][3]; uint8_t rgb[3]; int32_t uv[6]; };
  std::vector<Tri> tris(3000);
  for (Tri& t : tris) {
    float cx = 3 + coord(60), cy = 1.5f + coord(8), cz = -2 + coord(60), size = 0.05f + std::fabs(coord(6));
    for (auto& p : t.p) p[0] = cx + coord(size), p[1] = cy + coord(size), p[2] = cz + coord(size);
    if (rng.Next() % 5 == 0) t.p[2][1] = t.p[1][1] = t.p[0][1];  // horizontal
    for (auto& c : t.rgb) c = uint8_t(rng.Next() >> 24);
    for (int n = 0; n < 6; ++n) t.uv[n] = int32_t(rng.Next() >> 8) % 40 - 3;
  }
  auto game = After([&] {
    for (const Tri& t : tris) {
      DrawFlatTriangle(t.p[0], t.p[1], t.p[2], t.rgb[0], t.rgb[1], t.rgb[2]);
      DrawTexturedTriangle(t.p[0], t.p[1], t.p[2], {t.uv[0], t.uv[1]}, {t.uv[2], t.uv[3]}, {t.uv[4], t.uv[5]}, texture);
    }
  });
  auto ref = After([&] {
    for (const Tri& t : tris) {
      reference::DrawTriangle(t.p[0], t.p[1], t.p[2], t.rgb, nullptr, nullptr);
      reference::DrawTriangle(t.p[0], t.p[1], t.p[2], nullptr, t.uv, &texture);
    }
  });
  EXPECT_TRUE(game == ref);
  // Equality alone would also hold for two empty frames; this demands that more than a tenth of
  // the 187200 pixels be painted.
  EXPECT_GT(std::count_if(ref.second.begin(), ref.second.end(), [](float d) { return d != depthReset; }), 20000);
}
