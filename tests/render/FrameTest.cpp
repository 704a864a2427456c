#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include "platform/Headless.h"
#include "render/CleanRenderer.h"
#include "render/RenderInternal.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

void UseFrame(int32_t w, int32_t h, int16_t casters, int16_t filter) {
  render.casterLimit = casters;
  render.TxtFilter = filter;
  ApplyResolution(w, h);
}

float RowEntry(const std::vector<float>& table, int32_t k) { return table[size_t(k + renderWork.rowBase)]; }

const uint8_t* Pixel(int32_t x, int32_t y) {
  return PicData(render.frameBuffer) + size_t(y) * PicStride(render.frameWidth) + size_t(x) * 3;
}

class ApplyResolutionTest : public CleanRenderer {};
class RenderFrameTest : public CleanRenderer {};

}  // namespace

TEST_F(ApplyResolutionTest, MakesTheFrameTablesAndZoom) {
  UseFrame(600, 312, 5, 2);
  EXPECT_EQ(render.frameInfo.biWidth, 600);
  EXPECT_EQ(render.frameInfo.biHeight, 312);
  EXPECT_EQ(PicBytes(render.frameBuffer), 1800u * 312u);
  EXPECT_EQ(render.depthBuffer.size(), 600u * 312u);
  EXPECT_EQ(render.centerX, 300);
  EXPECT_EQ(render.centerY, 156);
  EXPECT_EQ(camera.MinZoom, 156);
  EXPECT_EQ(camera.Zoom, 312);
  EXPECT_EQ(renderWork.rowBase, 156);
  EXPECT_EQ(renderWork.rowAngle.size(), 312u + 156u);
  UseFrame(601, 313, 5, 2);  // integer halves
  EXPECT_EQ(render.centerX, 300);
  EXPECT_EQ(render.centerY, 156);
}

// The caster limit is taken at the next resolution, at least one caster and at most the 32
// runs the pool has.
TEST_F(ApplyResolutionTest, TakesTheCasterLimitBetweenOneAndThirtyTwo) {
  const std::pair<int16_t, int32_t> cases[] = {{1, 1}, {5, 5}, {31, 31}, {32, 32}, {33, 32}, {40, 32}, {0, 1}, {-3, 1}};
  for (auto [limit, allowed] : cases) {
    UseFrame(600, 312, limit, 2);
    EXPECT_EQ(renderWork.castersAllowed, allowed) << limit;
    render.casterLimit = 7;
    EXPECT_EQ(renderWork.castersAllowed, allowed) << limit << ": not before the next resolution";
  }
}

TEST_F(RenderFrameTest, SkyScrollsWithTheYaw) {
  UseFrame(60, 40, 1, 3);
  const std::pair<float, int32_t> cases[] = {{0, 0}, {0.01f, 819}, {-1, 131}, {6.2831853f, 817}, {-7, 97}};
  for (auto [yaw, offset] : cases) {
    PlaceCamera(0, 2, 0, yaw, 0);
    RenderFrame(-1, 0, 0);
    EXPECT_EQ(renderWork.skyOffset, offset) << yaw;
  }
}

TEST_F(RenderFrameTest, RowTablesSplitGroundFromSky) {
  MakeBackground(64);
  UseFrame(600, 312, 3, 2);
  PlaceCamera(0, 2, 0, 0, 0);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(RowEntry(renderWork.rowAngle, 156), 0);
  for (int32_t k = 0; k < 312; ++k) EXPECT_EQ(RowEntry(renderWork.rowAngle, k) < -0.01, k <= 152) << k;
  EXPECT_EQ(RowEntry(renderWork.rowFilter, 0), 0);
  for (int32_t k = 0; k <= 152; ++k) {
    EXPECT_LE(RowEntry(renderWork.rowFilter, k), 14);
    float angle = RowEntry(renderWork.rowAngle, k);
    EXPECT_EQ(RowEntry(renderWork.rowSlant, k), float(std::fabs(2 / std::sin(double(angle)))));
    EXPECT_EQ(RowEntry(renderWork.rowGround, k), float(std::cos(double(angle)) * RowEntry(renderWork.rowSlant, k)));
  }
  EXPECT_EQ(RowEntry(renderWork.rowFilter, 152), 14);  // near the horizon the ground rows lie far apart
  render.TxtFilter = 1;
  PlaceCamera(0, 10, 0, 0, 0);
  RenderFrame(-1, 0, 0);
  for (int32_t k = 0; k <= 152; ++k) EXPECT_LE(RowEntry(renderWork.rowFilter, k), 0.875f);
  EXPECT_EQ(RowEntry(renderWork.rowFilter, 152), 0.875f);  // lowered to 0.875, not 1
}

TEST_F(RenderFrameTest, AnAngleOfExactlyMinusOneHundredthIsSky) {
  UseFrame(20, 10, 1, 0);
  PlaceCamera(0, 2, 0, 0, -0.01f);  // row centerY has angle atan(0) + pitch = -0.01 exactly
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(RowEntry(renderWork.rowAngle, 5), -0.01f);
  EXPECT_FALSE(RowEntry(renderWork.rowAngle, 5) < -0.01);
}

TEST_F(RenderFrameTest, UnknownFilterKeepsTheBackgroundAndTheDepths) {
  MakeBackground(64);
  UseFrame(80, 60, 2, 3);
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(77));
  std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 5.0f);
  PlaceCamera(0, 2, 0, 0.3f, -0.2f);
  RenderFrame(-1, 0, 0);
  EXPECT_TRUE(std::all_of(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), [](uint8_t b) { return b == 77; }));
  EXPECT_TRUE(std::all_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d == 5; }));
}

TEST_F(RenderFrameTest, BoundingSphereCullsWholeObjects) {
  MakeBackground(64);
  UseFrame(200, 100, 2, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  struct Case { float x, y, z, radius; bool drawn; };
  // Zoom 100, centre (100, 50). Each object has a big flat sheet (6 wide) reaching into the frame.
  const Case cases[] = {
      {-10.5f, -1, 5, 0.4f, false},  // sphere wholly off the left edge: sx + sr <= 0
      {-10.5f, -1, 5, 6, true},
      {0, -1, 5, 0, true},           // radius 0: its origin alone decides
      {-5.2f, -1, 5, 0, false},
      {0, -0.05f, -1.5f, 2, true},   // just behind the camera, z + radius >= 0.01: reaches the triangles
      {0, -0.05f, -2.5f, 2, false},
  };
  for (const Case& c : cases) {
    scene.objects.clear();
    AddSheet(c.x, c.y, c.z, 0, 0, 6, 2, 0xFFFFFF, 0, 2, 0);
    scene.objects.back().BoundRadius = c.radius;
    RenderFrame(-1, 0, 0);
    bool drawn = std::any_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; });
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.z << " r " << c.radius;
  }
  scene.objects.clear();
}

// A whole object is skipped beyond the far limit only when every one of its points lies there:
// its triangles would all be rejected. Its own reach counts, not the bounding radius it states.
TEST_F(RenderFrameTest, ObjectsBeyondTheFarLimitDrawOnlyWhatReachesIt) {
  MakeBackground(64);
  UseFrame(200, 100, 2, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  struct Case { float z, size; bool drawn; };
  const Case cases[] = {
      {380, 20, true},   // wholly inside
      {430, 20, false},  // wholly beyond: its nearest point is at about 416
      {410, 40, true},   // a sheet 40 wide, tilted toward the camera, reaches back to about 390
      {1000, 40, false},
  };
  for (const Case& c : cases) {
    scene.objects.clear();
    AddSheet(0, 0, c.z, 0, 0.8f, c.size, 2, 0xFFFFFF, 0, 2, 0);
    scene.objects.back().BoundRadius = 1;  // smaller than the sheet: the sheet still counts
    RenderFrame(-1, 0, 0);
    bool drawn = std::any_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; });
    EXPECT_EQ(drawn, c.drawn) << "depth " << c.z << " size " << c.size;
  }
  scene.objects.clear();
}

TEST_F(RenderFrameTest, OverlayCoversTheSceneAndOnlyKnownKindsAreDrawn) {
  MakeBackground(64);
  UseFrame(200, 100, 2, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  AddSheet(0, -1, 5, 0, 0, 20, 2, 0x00FF00, 0, 2, 0);
  scene.screenRects.push_back({1, 0, 10, 10, 5, 5, 0, 200, 0, 0});
  scene.screenRects.push_back({1, 0, 30, 10, 5, 5, 1, 0, 0, 200});  // kind 1 is not drawn
  Label l;
  l.Visible = 1, l.Align = 3, l.Text = "x";  // align 3 is not drawn
  scene.labels.push_back(l);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(Pixel(12, 12)[2], 200);  // the rectangle over the green sheet
  EXPECT_EQ(Pixel(32, 12)[1], 255);
  scene.objects.clear();
  scene.screenRects.clear();
  scene.labels.clear();
}

TEST_F(RenderFrameTest, BlitsOnlyWithAWindow) {
  UseFrame(64, 48, 2, 0);
  int16_t window = MakeWidget(wkWindow, -1, "Form1");
  int64_t before = headless::recorded.lastFrame.Count;
  RenderFrame(-1, 640, 480);
  EXPECT_EQ(headless::recorded.lastFrame.Count, before);
  RenderFrame(window, 640, 480);
  EXPECT_EQ(headless::recorded.lastFrame.Count, before + 1);
  EXPECT_EQ(headless::recorded.lastFrame.Width, 64);
  EXPECT_EQ(headless::recorded.lastFrame.Height, 48);
  EXPECT_EQ(headless::recorded.lastFrame.Stride, 192);
  EXPECT_EQ(headless::recorded.lastFrame.DestWidth, 640);
  EXPECT_EQ(headless::recorded.lastFrame.Bits, FrameBytes());
}

TEST_F(RenderFrameTest, PolylinesAndSpritesDrawAfterTheObjects) {
  MakeBackground(64);
  UseFrame(200, 100, 1, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  Poly p;
  p.Visible = 1, p.Red = 250, p.PointCount = 2;
  p.Points.resize(2);
  p.Points[0].Z = p.Points[1].Z = 2;
  p.Points[0].X = -0.5f, p.Points[1].X = 0.5f;
  scene.polys.push_back(p);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(Pixel(100, 50)[2], 250);
  EXPECT_EQ(render.depthBuffer[50 * 200 + 100], 2.0f);
  scene.polys.clear();
}

// A band far too big for the deadline: RenderFrame must come back with the columns it did not
// reach as the previous frame left them, and nobody may write to the frame afterwards. The
// deadline is a quarter of what the whole frame takes on this machine, timed first.
TEST_F(RenderFrameTest, LateWorkersStopAtTheDeadlineAndWriteNothingAfterwards) {
  MakeBackground(256);
  UseFrame(4000, 3000, 1, 2);
  PlaceCamera(100, 3, 100, 0.5f, -0.3f);
  auto timed = [] {
    auto start = std::chrono::steady_clock::now();
    RenderFrame(-1, 0, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  render.workerDeadlineMs = 1e7;
  const double whole = timed();
  std::fill(render.frameBuffer.Bits->begin(), render.frameBuffer.Bits->end(), uint8_t(0xAB));
  std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 7.0f);
  render.workerDeadlineMs = std::max(1.0, whole / 4);
  double ms = timed();
  render.workerDeadlineMs = 60;
  std::vector<uint8_t> after = FrameBytes();
  std::vector<float> depths = render.depthBuffer;
  EXPECT_LT(ms, 3000);
  // The worker went left to right: the columns it cast come first, every row of them, and the
  // rest keep the old pixels and depths.
  auto cast = [&](int32_t x) { return render.depthBuffer[size_t(1500) * 4000 + size_t(x)] == depthReset; };
  int32_t castColumns = 0;
  while (castColumns < 4000 && cast(castColumns)) ++castColumns;
  EXPECT_LT(castColumns, 4000);
  RecordProperty("cast_columns", castColumns);
  for (int32_t x = 0; x < 4000; x += 37) {
    for (int32_t k : {0, 1500, 2999}) {
      float d = render.depthBuffer[size_t(k) * 4000 + size_t(x)];
      EXPECT_EQ(d, x < castColumns ? depthReset : 7.0f) << x << "," << k;
      if (x >= castColumns) {
        EXPECT_EQ(Pixel(x, k)[0], 0xAB) << x << "," << k;
      }
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(after == FrameBytes());
  EXPECT_TRUE(depths == render.depthBuffer);
  // The pool is fine afterwards: a small frame is cast whole.
  render.workerDeadlineMs = 1e7;
  UseFrame(100, 50, 1, 0);
  std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 7.0f);
  RenderFrame(-1, 0, 0);
  EXPECT_TRUE(std::all_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d == depthReset; }));
}

TEST_F(RenderFrameTest, WorkerCountChangesAreTakenAtTheNextResolution) {
  render.workerDeadlineMs = 1e7;  // compares whole frames: no band may be cut short
  MakeBackground(128);
  PlaceCamera(60, 2, 60, 0.4f, -0.2f);
  UseFrame(300, 200, 1, 2);
  RenderFrame(-1, 0, 0);
  std::vector<uint8_t> one = FrameBytes();
  for (int16_t n : {int16_t(32), int16_t(40), int16_t(3)}) {
    UseFrame(300, 200, n, 2);
    RenderFrame(-1, 0, 0);
    EXPECT_TRUE(one == FrameBytes()) << n;
  }
  // The pool starts again when needed, and its new workers wait for the next frame: none may
  // cast a band after RenderFrame has returned.
  for (int round = 0; round < 50; ++round) {
    ShutdownRenderWorkers();
    FillFramePixels(0);
    RenderFrame(-1, 0, 0);
    std::vector<uint8_t> shown = FrameBytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(one == shown) << round;
    ASSERT_TRUE(shown == FrameBytes()) << round;
  }
}

// The scene pass against the rules spelled out: every visible object, every mesh cell as the
// two triangles (P(i,j), P(i+1,j), P(i,j+1)) and (P(i+1,j+1), P(i+1,j), P(i,j+1)), in order.
TEST_F(RenderFrameTest, MeshCellsAreTheTwoTrianglesOfTheRules) {
  render.workerDeadlineMs = 1e7;
  scene.objects.clear();
  scene.textures.clear();
  MakeBackground(256);
  AddScene(24, 5, 120, 100);
  scene.objects[3].Visible = 0;
  scene.objects[5].Meshes[0].Freed = 1;
  PlaceCamera(120, 2.5f, 100, 0.2f, -0.1f);
  UseFrame(400, 300, 4, 2);
  RenderFrame(-1, 0, 0);
  std::vector<uint8_t> game = FrameBytes();
  std::vector<float> gameDepth = render.depthBuffer;

  CastBand(2, {0, 399});
  for (const Obj& o : scene.objects) {
    if (!o.Visible) continue;
    Rotation turn;
    SetRotation(turn, o.Yaw, o.Pitch);
    for (const Mesh& m : o.Meshes) {
      if (m.Freed) continue;
      auto world = [&](int i, int j) {
        const MeshPt& p = MeshPoint(m, i, j);
        Vec3 w = ObjectToWorld(turn, {o.X, o.Y, o.Z}, {p.X, p.Y, p.Z});
        return std::array<float, 3>{w.X, w.Y, w.Z};
      };
      for (int i = 0; i + 1 < m.CountI; ++i)
        for (int j = 0; j + 1 < m.CountJ; ++j) {
          auto a = world(i, j), b = world(i + 1, j), c = world(i, j + 1), d = world(i + 1, j + 1);
          const MeshPt &pa = MeshPoint(m, i, j), &pb = MeshPoint(m, i + 1, j), &pc = MeshPoint(m, i, j + 1),
                       &pd = MeshPoint(m, i + 1, j + 1);
          if (m.Color >= 0) {
            DrawFlatTriangle(a.data(), b.data(), c.data(), m.Red, m.Green, m.Blue);
            DrawFlatTriangle(d.data(), b.data(), c.data(), m.Red, m.Green, m.Blue);
          } else {
            const Texture& t = scene.textures[size_t(m.TextureIndex)];
            DrawTexturedTriangle(a.data(), b.data(), c.data(), {pa.U, pa.V}, {pb.U, pb.V}, {pc.U, pc.V}, t);
            DrawTexturedTriangle(d.data(), b.data(), c.data(), {pd.U, pd.V}, {pb.U, pb.V}, {pc.U, pc.V}, t);
          }
        }
    }
  }
  EXPECT_TRUE(game == FrameBytes());
  EXPECT_TRUE(gameDepth == render.depthBuffer);
  EXPECT_GT(std::count_if(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d != depthReset; }), 10000);
  scene.objects.clear();
  scene.textures.clear();
}
