#include <gtest/gtest.h>

#include <chrono>

#include "render/CleanRenderer.h"
#include "render/RenderReference.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

struct Pose {
  float x, y, z, yaw, pitch;
};

// Views from near the ground, high up, looking down steeply, turned across the +-pi seam, tilted
// up, and far outside the ground picture.
const Pose poses[] = {
    {0, 2, 0, 0, 0},          {100, 3, 80, 0.7f, -0.1f},     {250, 40, 300, -2.5f, -0.9f},
    {60, 1.2f, 200, 3.1f, -0.05f}, {128, 7, 128, 1.570796f, -1.570796f}, {30, 5, 40, -0.4f, 0.2f},
    {-500, 20, -600, 0.9f, -0.3f}, {200.5f, 2.5f, 100.25f, 2.0f, -0.2f},
};

struct Resolution {
  int32_t w, h;
};
const Resolution resolutions[] = {{600, 312}, {257, 131}, {320, 241}};

void RenderBackground(int filter, int16_t workers, Resolution r) {
  render.TxtFilter = int16_t(filter);
  render.casterLimit = workers;
  ApplyResolution(r.w, r.h);
  RenderFrame(-1, 0, 0);
}

// First differing pixel, or -1.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return long(i);
  return -1;
}

class CastRuns : public CleanRenderer {};
class LinearBlend : public CleanRenderer {};
class AnisotropicTaps : public CleanRenderer {};

}  // namespace

// The deadline is not under test here: a slow machine (or a sanitizer) must not cut a band.
class CastExactness : public CleanRenderer, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CleanRenderer::SetUp();
    render.workerDeadlineMs = 1e7;
  }
};

TEST_P(CastExactness, GameCastingGivesTheReferenceBytes) {
  const int filter = GetParam();
  MakeBackground(300, 820, 200);
  for (const Resolution& r : resolutions) {
    for (const Pose& p : poses) {
      for (int16_t workers : {int16_t(1), int16_t(7)}) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " pose " << p.x << "," << p.z << " yaw " << p.yaw
                                        << " workers " << workers);
        PlaceCamera(p.x, p.y, p.z, p.yaw, p.pitch);
        RenderBackground(filter, workers, r);
        std::vector<uint8_t> game = FrameBytes();
        std::vector<float> gameDepth = render.depthBuffer;
        FillFramePixels(0x5A);
        reference::CastFrame(filter);
        ASSERT_EQ(FirstDifference(game, FrameBytes()), -1);
        ASSERT_EQ(gameDepth, render.depthBuffer);
      }
    }
  }
}

TEST_P(CastExactness, FractionalGroundScaleAndNarrowSkyStayExact) {
  const int filter = GetParam();
  MakeBackground(200, 500, 90);  // narrower than the 820 columns the scroll wraps at
  scene.groundScale = 1.37f;
  for (const Pose& p : poses) {
    PlaceCamera(p.x, p.y, p.z, p.yaw, p.pitch);
    RenderBackground(filter, 3, {300, 200});
    std::vector<uint8_t> game = FrameBytes();
    FillFramePixels(0x5A);
    reference::CastFrame(filter);
    ASSERT_EQ(FirstDifference(game, FrameBytes()), -1) << p.x;
  }
}

// A caster the system keeps away must not leave its columns uncast: one caster alone takes over
// every other run, from their right ends, and the frame is the same.
TEST_P(CastExactness, OneCasterTakesOverTheRunsOfThoseThatNeverCome) {
  const int filter = GetParam();
  MakeBackground(300, 820, 200);
  PlaceCamera(100, 3, 80, 0.7f, -0.1f);
  RenderBackground(filter, 1, {257, 131});  // row tables for this pose
  for (int32_t casters : {2, 5, 32}) {
    for (int32_t alone : {0, casters - 1}) {
      FillFramePixels(0x5A);
      StartSharedCast(casters, std::chrono::steady_clock::now() + std::chrono::hours(1));
      SetUpCastRows(filter);
      CastClaimedColumns(filter, alone);
      std::vector<uint8_t> game = FrameBytes();
      FillFramePixels(0x33);
      reference::CastFrame(filter);
      ASSERT_EQ(FirstDifference(game, FrameBytes()), -1) << casters << " casters, only " << alone;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, CastExactness, ::testing::Values(0, 1, 2));

// A caster waiting for rows that never come leaves at the deadline, writes nothing and stops
// the others.
TEST_F(CastRuns, ACasterWaitingForTheRowsLeavesAtTheDeadline) {
  MakeBackground(64);
  render.casterLimit = 2;
  ApplyResolution(64, 32);
  FillFramePixels(0x5A);
  std::vector<uint8_t> before = FrameBytes();
  StartSharedCast(2, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
  CastClaimedColumns(0, 1);
  EXPECT_TRUE(renderWork.castStop.load());
  EXPECT_TRUE(before == FrameBytes());
  renderWork.castStop.store(false);
}

// The runs cover the frame once, in order, and start on multiples of 16 columns so that every
// chunk streams whole lines of depths.
TEST_F(CastRuns, CoverTheFrameInAlignedRuns) {
  MakeBackground(64);
  for (int32_t width : {1, 15, 16, 257, 600, 1200}) {
    for (int32_t casters : {1, 2, 5, 15, 32}) {
      ApplyResolution(width, 4);
      StartSharedCast(casters, std::chrono::steady_clock::now());
      int32_t expect = 0;
      for (int32_t r = 0; r < renderWork.castRunCount; ++r) {
        uint64_t word = renderWork.castRuns[size_t(r)].load();
        int32_t next = int32_t(uint32_t(word)), end = int32_t(word >> 32);
        EXPECT_EQ(next, expect) << width << "/" << casters << " run " << r;
        EXPECT_EQ(next % 16, 0);
        EXPECT_GE(end, next);
        expect = end;
      }
      EXPECT_EQ(expect, width) << width << "/" << casters;
    }
  }
}

// Hand-set row tables: one ground row, the camera placed so that the centre column lands on a
// chosen texel.
class CastFigures : public CleanRenderer {
 protected:
  static constexpr int32_t W = 9, H = 4, groundRow = 1;
  void SetUp() override {
    CleanRenderer::SetUp();
    render.casterLimit = 1;
    ApplyResolution(W, H);
    MakeBackground(64, 820, 30);
    for (int32_t k = 0; k < H; ++k) renderWork.rowAngle[size_t(k + renderWork.rowBase)] = 0.5f;  // sky
    renderWork.rowAngle[size_t(groundRow + renderWork.rowBase)] = -0.5f;
    renderWork.rowSlant[size_t(groundRow + renderWork.rowBase)] = 1;
    renderWork.rowGround[size_t(groundRow + renderWork.rowBase)] = 0;
    renderWork.skyOffset = 0;
  }
  const uint8_t* Pixel(int32_t x, int32_t k) { return PicData(render.frameBuffer) + size_t(k) * PicStride(W) + size_t(x) * 3; }
  uint8_t* GroundTexel(int32_t u, int32_t v) {
    return PicData(scene.groundImage) + size_t(v) * PicStride(scene.groundHeader.bmWidth) + size_t(u) * 3;
  }
  bool ShowsGround(int32_t u, int32_t v) { return std::equal(GroundTexel(u, v), GroundTexel(u, v) + 3, Pixel(4, groundRow)); }
  bool ShowsSky() {
    const uint8_t* sky = PicData(render.skyPicture) + size_t(std::nearbyint(double(groundRow) / H * 29)) * PicStride(820) + 3 * 4;
    return std::equal(sky, sky + 3, Pixel(4, groundRow));
  }
  void Cast(int variant, float filter) {
    renderWork.rowFilter[size_t(groundRow + renderWork.rowBase)] = filter;
    CastBand(variant, {0, W - 1});
  }
};

TEST_F(CastFigures, CentreColumnShowsTheTexelUnderTheCamera) {
  PlaceCamera(0, 2, 0, 0, 0);
  renderWork.rowGround[size_t(groundRow + renderWork.rowBase)] = 17.4f;
  Cast(0, 0);
  EXPECT_TRUE(ShowsGround(0, 17));
}

TEST_F(CastFigures, OutsideThePictureAndInsideTheAnisotropicBorderIsSky) {
  struct Case { float camX; int variant; bool ground; };
  const Case cases[] = {{-1, 0, false}, {-1, 1, false}, {-1, 2, false}, {14, 0, true},  {14, 1, true},
                        {14, 2, false}, {15, 2, true},  {48, 2, true},  {49, 2, false}, {63, 0, true}, {64, 0, false}};
  for (const Case& c : cases) {
    PlaceCamera(c.camX, 2, 20, 0, 0);
    Cast(c.variant, 0);
    if (c.ground) EXPECT_TRUE(ShowsGround(int32_t(c.camX), 20)) << c.camX << " variant " << c.variant;
    else EXPECT_TRUE(ShowsSky()) << c.camX << " variant " << c.variant;
  }
}

TEST_F(CastFigures, LinearBlendsTowardTheSmoothedPicture) {
  PlaceCamera(10, 2, 10, 0, 0);
  std::fill_n(GroundTexel(10, 10), 3, uint8_t(100));
  uint8_t* s = PicData(scene.groundImageSmooth) + 10 * PicStride(64) + 30;
  std::fill_n(s, 3, uint8_t(200));
  Cast(1, 0.875f);
  EXPECT_EQ(Pixel(4, groundRow)[0], 187);
  EXPECT_EQ(Pixel(4, groundRow)[1], 187);
  EXPECT_EQ(Pixel(4, groundRow)[2], 187);
}

TEST_F(CastFigures, AnisotropicTapsAndWeights) {
  // Yaw pi/2: the centre column steps exactly one texel along u per tap.
  PlaceCamera(30, 2, 20, halfPiApprox, 0);
  auto T = [&](int32_t u) { return int32_t(GroundTexel(u, 20)[0]); };
  for (int32_t u = 20; u <= 40; ++u) GroundTexel(u, 20)[0] = uint8_t(u * u % 97);
  struct Case { float filter; int32_t expected; };
  const Case cases[] = {
      {2.5f, (3 * T(30) + 2 * (T(29) + T(31)) + (T(28) + T(32))) / 9},
      {0.6f, (60 * T(30) + 20 * (T(29) + T(31))) / 100},
      {0.3f, T(30)},
      {14.0f, [&] {
         int32_t sum = 15 * T(30);
         for (int32_t l = 1; l <= 14; ++l) sum += (15 - l) * (T(30 - l) + T(30 + l));
         return sum / 225;
       }()},
  };
  for (const Case& c : cases) {
    Cast(2, c.filter);
    EXPECT_EQ(Pixel(4, groundRow)[0], c.expected) << c.filter;
  }
}

TEST_F(CastFigures, SkyStretchesOverTheFrameHeightAndEveryDepthIsReset) {
  PlaceCamera(0, 2, 0, 0, 0);
  std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 1.0f);
  Cast(0, 0);
  for (int32_t k : {0, H - 1}) {
    int32_t s = int32_t(std::nearbyint(double(k) / H * 29));
    const uint8_t* sky = PicData(render.skyPicture) + size_t(s) * PicStride(820) + 3 * 7;
    EXPECT_TRUE(std::equal(sky, sky + 3, Pixel(7, k))) << k;
  }
  for (float d : render.depthBuffer) EXPECT_EQ(d, 3.402823e38f);
}

TEST_F(CastFigures, MissingPicturesShowSkyOrBlackWithoutReading) {
  PlaceCamera(10, 2, 10, 0, 0);
  PicArrayKill(scene.groundImage);  // the record still claims 64 x 64
  Cast(2, 3);
  EXPECT_TRUE(ShowsSky());
  PicArrayKill(render.skyPicture);
  Cast(0, 0);
  EXPECT_EQ(Pixel(4, groundRow)[0] | Pixel(4, groundRow)[1] | Pixel(4, groundRow)[2], 0);
}

// Every sharp byte against every smoothed byte, for weights from 0 through tiny ones to 0.875:
// row k shows texel row k, column x texel column x.
TEST_F(LinearBlend, IsExactForEveryPairOfBytes) {
  render.casterLimit = 1;
  ApplyResolution(256, 256);
  BITMAP smoothHeader;
  MakePicture(256, 256, 1, scene.groundHeader, scene.groundImage);
  MakePicture(256, 256, 2, smoothHeader, scene.groundImageSmooth);
  for (int32_t v = 0; v < 256; ++v)
    for (int32_t u = 0; u < 256; ++u) {
      std::fill_n(PicData(scene.groundImage) + size_t(v) * 768 + size_t(u) * 3, 3, uint8_t(u));
      std::fill_n(PicData(scene.groundImageSmooth) + size_t(v) * 768 + size_t(u) * 3, 3, uint8_t(v));
    }
  scene.groundScale = 1;
  PlaceCamera(128, 2, 0, 0, 0);
  Lcg rng{77};
  const float weights[] = {0, 0x1p-30f, 1e-9f, 0x1p-23f, 0x1p-22f, 3e-7f, 0.1f, 0.3333f, 0.5f, 0.875f, 0.7f, 0.0625f};
  for (int32_t k = 0; k < 256; ++k) {
    size_t r = size_t(k + renderWork.rowBase);
    renderWork.rowAngle[r] = -0.5f, renderWork.rowSlant[r] = 256, renderWork.rowGround[r] = float(k);
    renderWork.rowFilter[r] = k < 12 ? weights[k] : float(rng.Next() >> 8) / 16777216.0f * 0.875f;
  }
  CastBand(1, {0, 255});
  for (int32_t k = 0; k < 256; ++k) {
    double t = renderWork.rowFilter[size_t(k + renderWork.rowBase)];
    for (int32_t x = 0; x < 256; ++x) {
      uint8_t expected = uint8_t(std::floor(t * k + (1 - t) * x));
      ASSERT_EQ(PicData(render.frameBuffer)[size_t(k) * 768 + size_t(x) * 3], expected) << "t " << t << " S " << k << " G " << x;
    }
  }
}

// Camera caches chosen so that the anisotropic steps are exactly 0.5 texel: every odd tap then
// falls on a half, where rounding depends on the parity of the centre texel.
TEST_F(AnisotropicTaps, HalfTexelStepsRoundLikeTheRules) {
  render.workerDeadlineMs = 1e7;
  MakeBackground(300, 820, 100);
  struct Case { float yaw, sin, cos; };
  const Case cases[] = {{1.570796f, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 1, 0.5f}, {1.570796f, 0.5f, 1}};
  for (const Case& c : cases) {
    PlaceCamera(150.5f, 4, 140.25f, c.yaw, -0.2f);
    camera.sinYaw = c.sin, camera.cosYaw = c.cos;
    render.TxtFilter = 2;
    render.casterLimit = 3;
    ApplyResolution(320, 241);
    RenderFrame(-1, 0, 0);
    std::vector<uint8_t> game = FrameBytes();
    FillFramePixels(0x5A);
    reference::CastFrame(2);
    EXPECT_TRUE(game == FrameBytes()) << c.sin << "," << c.cos;
  }
}
