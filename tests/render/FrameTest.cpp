#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include "platform/Headless.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

void UseFrame(int32_t w, int32_t h, int16_t workers, int16_t filter) {
  workerThreadCount = workers;
  TxtFilter = filter;
  ApplyResolution(w, h);
}

float RowEntry(const std::vector<float>& table, int32_t k) { return table[size_t(k + rowBase)]; }

const uint8_t* Pixel(int32_t x, int32_t y) {
  return PicData(frameBuffer) + size_t(y) * PicStride(frameWidth) + size_t(x) * 3;
}

}  // namespace

TEST(ApplyResolution, MakesTheFrameTablesAndZoom) {
  UseFrame(600, 312, 5, 2);
  EXPECT_EQ(frameInfo.biWidth, 600);
  EXPECT_EQ(frameInfo.biHeight, 312);
  EXPECT_EQ(PicBytes(frameBuffer), 1800u * 312u);
  EXPECT_EQ(depthBuffer.size(), 600u * 312u);
  EXPECT_EQ(centerX, 300);
  EXPECT_EQ(centerY, 156);
  EXPECT_EQ(camera.MinZoom, 156);
  EXPECT_EQ(camera.Zoom, 312);
  EXPECT_EQ(rowBase, 156);
  EXPECT_EQ(rowAngle.size(), 312u + 156u);
  UseFrame(601, 313, 5, 2);  // integer halves
  EXPECT_EQ(centerX, 300);
  EXPECT_EQ(centerY, 156);
}

TEST(ApplyResolution, BandTableCoversTheColumnsOnce) {
  UseFrame(600, 312, 5, 2);
  const int32_t expected[5][2] = {{0, 119}, {120, 239}, {240, 359}, {360, 479}, {480, 599}};
  ASSERT_EQ(bandCount, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bandTable[size_t(i)].FirstColumn, expected[i][0]);
    EXPECT_EQ(bandTable[size_t(i)].LastColumn, expected[i][1]);
  }
  // Above the table's 32 entries the workers are capped; bands never share a column, even when
  // w x i falls on a half (5 columns in 2 bands).
  const std::pair<int32_t, int16_t> cases[] = {{5, 2}, {600, 31}, {1200, 33}, {7, 9}, {1024, 32}, {333, 1}};
  for (auto [w, n] : cases) {
    UseFrame(w, 10, n, 2);
    EXPECT_EQ(bandCount, std::min<int32_t>(n, 32));
    int32_t next = 0;
    for (int32_t i = 0; i < bandCount; ++i) {
      EXPECT_EQ(bandTable[size_t(i)].FirstColumn, next) << w << "/" << n << " band " << i;
      next = std::max(next, bandTable[size_t(i)].LastColumn + 1);
    }
    EXPECT_EQ(next, w);
  }
}

TEST(RenderFrame, SkyScrollsWithTheYaw) {
  UseFrame(60, 40, 1, 3);
  const std::pair<float, int32_t> cases[] = {{0, 0}, {0.01f, 819}, {-1, 131}, {6.2831853f, 817}, {-7, 97}};
  for (auto [yaw, offset] : cases) {
    PlaceCamera(0, 2, 0, yaw, 0);
    RenderFrame(-1, 0, 0);
    EXPECT_EQ(skyOffset, offset) << yaw;
  }
}

TEST(RenderFrame, RowTablesSplitGroundFromSky) {
  MakeBackground(64);
  UseFrame(600, 312, 3, 2);
  PlaceCamera(0, 2, 0, 0, 0);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(RowEntry(rowAngle, 156), 0);
  for (int32_t k = 0; k < 312; ++k) EXPECT_EQ(RowEntry(rowAngle, k) < -0.01, k <= 152) << k;
  EXPECT_EQ(RowEntry(rowFilter, 0), 0);
  for (int32_t k = 0; k <= 152; ++k) {
    EXPECT_LE(RowEntry(rowFilter, k), 14);
    float angle = RowEntry(rowAngle, k);
    EXPECT_EQ(RowEntry(rowSlant, k), float(std::fabs(2 / std::sin(double(angle)))));
    EXPECT_EQ(RowEntry(rowGround, k), float(std::cos(double(angle)) * RowEntry(rowSlant, k)));
  }
  EXPECT_EQ(RowEntry(rowFilter, 152), 14);  // near the horizon the ground rows lie far apart
  TxtFilter = 1;
  PlaceCamera(0, 10, 0, 0, 0);
  RenderFrame(-1, 0, 0);
  for (int32_t k = 0; k <= 152; ++k) EXPECT_LE(RowEntry(rowFilter, k), 0.875f);
  EXPECT_EQ(RowEntry(rowFilter, 152), 0.875f);  // lowered to 0.875, not 1
}

TEST(RenderFrame, AnAngleOfExactlyMinusOneHundredthIsSky) {
  UseFrame(20, 10, 1, 0);
  PlaceCamera(0, 2, 0, 0, -0.01f);  // row centerY has angle atan(0) + pitch = -0.01 exactly
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(RowEntry(rowAngle, 5), -0.01f);
  EXPECT_FALSE(RowEntry(rowAngle, 5) < -0.01);
}

TEST(RenderFrame, UnknownFilterKeepsTheBackgroundAndTheDepths) {
  MakeBackground(64);
  UseFrame(80, 60, 2, 3);
  std::fill(frameBuffer.Bits->begin(), frameBuffer.Bits->end(), uint8_t(77));
  std::fill(depthBuffer.begin(), depthBuffer.end(), 5.0f);
  PlaceCamera(0, 2, 0, 0.3f, -0.2f);
  RenderFrame(-1, 0, 0);
  EXPECT_TRUE(std::all_of(frameBuffer.Bits->begin(), frameBuffer.Bits->end(), [](uint8_t b) { return b == 77; }));
  EXPECT_TRUE(std::all_of(depthBuffer.begin(), depthBuffer.end(), [](float d) { return d == 5; }));
}

TEST(RenderFrame, BoundingSphereCullsWholeObjects) {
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
    objects.clear();
    AddSheet(c.x, c.y, c.z, 0, 0, 6, 2, 0xFFFFFF, 0, 2, 0);
    objects.back().BoundRadius = c.radius;
    RenderFrame(-1, 0, 0);
    bool drawn = std::any_of(depthBuffer.begin(), depthBuffer.end(), [](float d) { return d != depthReset; });
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.z << " r " << c.radius;
  }
  objects.clear();
}

// A whole object is skipped beyond the far limit only when every one of its points lies there:
// its triangles would all be rejected. Its own reach counts, not the bounding radius it states.
TEST(RenderFrame, ObjectsBeyondTheFarLimitDrawOnlyWhatReachesIt) {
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
    objects.clear();
    AddSheet(0, 0, c.z, 0, 0.8f, c.size, 2, 0xFFFFFF, 0, 2, 0);
    objects.back().BoundRadius = 1;  // smaller than the sheet: the sheet still counts
    RenderFrame(-1, 0, 0);
    bool drawn = std::any_of(depthBuffer.begin(), depthBuffer.end(), [](float d) { return d != depthReset; });
    EXPECT_EQ(drawn, c.drawn) << "depth " << c.z << " size " << c.size;
  }
  objects.clear();
}

TEST(RenderFrame, OverlayCoversTheSceneAndOnlyKnownKindsAreDrawn) {
  MakeBackground(64);
  UseFrame(200, 100, 2, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  AddSheet(0, -1, 5, 0, 0, 20, 2, 0x00FF00, 0, 2, 0);
  screenRects.push_back({1, 0, 10, 10, 5, 5, 0, 200, 0, 0});
  screenRects.push_back({1, 0, 30, 10, 5, 5, 1, 0, 0, 200});  // kind 1 is not drawn
  Label l;
  l.Visible = 1, l.Align = 3, l.Text = "x";  // align 3 is not drawn
  labels.push_back(l);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(Pixel(12, 12)[2], 200);  // the rectangle over the green sheet
  EXPECT_EQ(Pixel(32, 12)[1], 255);
  objects.clear();
  screenRects.clear();
  labels.clear();
}

TEST(RenderFrame, BlitsOnlyWithAWindow) {
  UseFrame(64, 48, 2, 0);
  int16_t window = MakeWidget(wkWindow, -1, "Form1");
  int64_t before = headless::lastFrame.Count;
  RenderFrame(-1, 640, 480);
  EXPECT_EQ(headless::lastFrame.Count, before);
  RenderFrame(window, 640, 480);
  EXPECT_EQ(headless::lastFrame.Count, before + 1);
  EXPECT_EQ(headless::lastFrame.Width, 64);
  EXPECT_EQ(headless::lastFrame.Height, 48);
  EXPECT_EQ(headless::lastFrame.Stride, 192);
  EXPECT_EQ(headless::lastFrame.DestWidth, 640);
  EXPECT_EQ(headless::lastFrame.Bits, FrameBytes());
}

TEST(RenderFrame, PolylinesAndSpritesDrawAfterTheObjects) {
  MakeBackground(64);
  UseFrame(200, 100, 1, 0);
  PlaceCamera(0, 0, 0, 0, 0);
  Poly p;
  p.Visible = 1, p.Red = 250, p.PointCount = 2;
  p.Points.resize(2);
  p.Points[0].Z = p.Points[1].Z = 2;
  p.Points[0].X = -0.5f, p.Points[1].X = 0.5f;
  polys.push_back(p);
  RenderFrame(-1, 0, 0);
  EXPECT_EQ(Pixel(100, 50)[2], 250);
  EXPECT_EQ(depthBuffer[50 * 200 + 100], 2.0f);
  polys.clear();
}

// A band far too big for the deadline: RenderFrame must come back with the columns it did not
// reach as the previous frame left them, and nobody may write to the frame afterwards.
TEST(RenderFrame, LateWorkersStopAtTheDeadlineAndWriteNothingAfterwards) {
  MakeBackground(256);
  UseFrame(4000, 3000, 1, 2);
  PlaceCamera(100, 3, 100, 0.5f, -0.3f);
  std::fill(frameBuffer.Bits->begin(), frameBuffer.Bits->end(), uint8_t(0xAB));
  std::fill(depthBuffer.begin(), depthBuffer.end(), 7.0f);
  workerDeadlineMs = 30;
  auto start = std::chrono::steady_clock::now();
  RenderFrame(-1, 0, 0);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  workerDeadlineMs = 60;
  std::vector<uint8_t> after = FrameBytes();
  std::vector<float> depths = depthBuffer;
  EXPECT_LT(ms, 3000);
  // The worker went left to right: the columns it cast come first, every row of them, and the
  // rest keep the old pixels and depths.
  auto cast = [&](int32_t x) { return depthBuffer[size_t(1500) * 4000 + size_t(x)] == depthReset; };
  int32_t castColumns = 0;
  while (castColumns < 4000 && cast(castColumns)) ++castColumns;
  EXPECT_LT(castColumns, 4000);
  RecordProperty("cast_columns", castColumns);
  for (int32_t x = 0; x < 4000; x += 37) {
    for (int32_t k : {0, 1500, 2999}) {
      float d = depthBuffer[size_t(k) * 4000 + size_t(x)];
      EXPECT_EQ(d, x < castColumns ? depthReset : 7.0f) << x << "," << k;
      if (x >= castColumns) {
        EXPECT_EQ(Pixel(x, k)[0], 0xAB) << x << "," << k;
      }
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(after == FrameBytes());
  EXPECT_TRUE(depths == depthBuffer);
  // The pool is fine afterwards: a small frame is cast whole.
  workerDeadlineMs = 1e7;
  UseFrame(100, 50, 1, 0);
  std::fill(depthBuffer.begin(), depthBuffer.end(), 7.0f);
  RenderFrame(-1, 0, 0);
  EXPECT_TRUE(std::all_of(depthBuffer.begin(), depthBuffer.end(), [](float d) { return d == depthReset; }));
}

TEST(RenderFrame, WorkerCountChangesAreTakenAtTheNextResolution) {
  workerDeadlineMs = 1e7;  // compares whole frames: no band may be cut short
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
TEST(RenderFrame, MeshCellsAreTheTwoTrianglesOfTheRules) {
  workerDeadlineMs = 1e7;
  objects.clear();
  textures.clear();
  MakeBackground(256);
  AddScene(24, 5, 120, 100);
  objects[3].Visible = 0;
  objects[5].Meshes[0].Freed = 1;
  PlaceCamera(120, 2.5f, 100, 0.2f, -0.1f);
  UseFrame(400, 300, 4, 2);
  RenderFrame(-1, 0, 0);
  std::vector<uint8_t> game = FrameBytes();
  std::vector<float> gameDepth = depthBuffer;

  CastBand(2, {0, 399});
  for (const Obj& o : objects) {
    if (!o.Visible) continue;
    SetRotation(objectRotationA, o.Yaw, o.Pitch);
    for (const Mesh& m : o.Meshes) {
      if (m.Freed) continue;
      auto world = [&](int i, int j) {
        const MeshPt& p = MeshPoint(m, i, j);
        Vec3 w = ObjectToWorld(o.X, o.Y, o.Z, p.X, p.Y, p.Z);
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
            const Texture& t = textures[size_t(m.TextureIndex)];
            DrawTexturedTriangle(a.data(), b.data(), c.data(), pa.U, pa.V, pb.U, pb.V, pc.U, pc.V, t);
            DrawTexturedTriangle(d.data(), b.data(), c.data(), pd.U, pd.V, pb.U, pb.V, pc.U, pc.V, t);
          }
        }
    }
  }
  EXPECT_TRUE(game == FrameBytes());
  EXPECT_TRUE(gameDepth == depthBuffer);
  EXPECT_GT(std::count_if(depthBuffer.begin(), depthBuffer.end(), [](float d) { return d != depthReset; }), 10000);
  objects.clear();
  textures.clear();
}
