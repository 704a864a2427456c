// The per-frame pipeline: row tables, the ground and sky workers, the scene, the overlay, the blit.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include "platform/System.h"
#include "platform/Window.h"
#include "render/RenderInternal.h"
#include "core/Core.h"
#include "render/Camera.h"

namespace torvane {

namespace {

void StopPool(WorkerPool& pool) {
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.quit = true;
  }
  pool.call.notify_all();
  for (auto& t : pool.threads) t.join();
  pool.threads.clear();
  pool.quit = false;
}

// The frame's thread waits for whichever comes first: the last called helper gone, or, once
// the frame is shut, the last one casting.
bool FrameSettled(const WorkerPool& pool) {
  return pool.unanswered.load(std::memory_order_relaxed) == 0 || (!pool.open && pool.casting == 0);
}

// A new helper starts from the frame of its creation: it must not take a past frame for a new
// one. It comes in only while the frame is open, so one that wakes late never touches a frame
// the frame's thread has gone on from.
void RunHelper(WorkerPool& pool, int32_t index, uint32_t seen) {
  std::unique_lock<std::mutex> hold(pool.lock);
  for (;;) {
    hold.unlock();
    SpinFor(nextFrameSpin, [&] { return pool.frame.load(std::memory_order_relaxed) != seen; });
    hold.lock();
    pool.call.wait(hold, [&] { return pool.quit || pool.frame.load(std::memory_order_relaxed) != seen; });
    if (pool.quit) return;
    seen = pool.frame.load(std::memory_order_relaxed);
    if (!pool.open || index >= pool.called) continue;
    ++pool.casting;
    int variant = pool.variant;
    hold.unlock();
    CastClaimedColumns(variant, index + 1);
    hold.lock();
    --pool.casting;
    pool.unanswered.fetch_sub(1, std::memory_order_release);
    if (pool.waiting && FrameSettled(pool)) pool.done.notify_one();
  }
}

// Grows the pool to n helpers; returns how many there are (thread creation may fail).
int32_t EnsureHelpers(WorkerPool& pool, int32_t n) {
  try {
    while (int32_t(pool.threads.size()) < n) {
      int32_t index = int32_t(pool.threads.size());
      pool.threads.emplace_back([&pool, index, now = pool.frame.load()] { RunHelper(pool, index, now); });
    }
  } catch (const std::system_error&) {
  }
  return int32_t(pool.threads.size());
}

// Starts the cast of a frame; the deadline runs from here. More casters than processors would
// only wait for each other, so the frame's thread and at most one helper per further processor
// share the columns.
void ReleaseCast(WorkerPool& pool, int variant) {
  int32_t casters = std::clamp<int32_t>(UsableProcessors(), 1, renderWork.castersAllowed);
  int32_t pooled = std::min(EnsureHelpers(pool, casters - 1), casters - 1);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double, std::milli>(std::clamp(render.workerDeadlineMs, 0.0, 1e9)));
  StartSharedCast(pooled + 1, deadline);
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.frame.store(pool.frame.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    pool.variant = variant;
    pool.called = pooled;
    pool.unanswered.store(pooled, std::memory_order_relaxed);
    pool.open = true;
  }
  if (pooled > 0) pool.call.notify_all();
}

// Casts what the helpers have left, then returns when no helper writes any more: all done, or,
// at the deadline, the frame shut to those that have not come and the others stopped (each
// leaves within one chunk). A helper that never comes costs this frame its deadline, no more.
void FinishCast(WorkerPool& pool) {
  CastClaimedColumns(pool.variant, 0);
  SpinFor(shortWaitSpin, [&] { return pool.unanswered.load(std::memory_order_acquire) == 0; });
  std::unique_lock<std::mutex> hold(pool.lock);
  pool.waiting = true;
  if (!pool.done.wait_until(hold, renderWork.castDeadline, [&] { return FrameSettled(pool); })) {
    pool.open = false;
    renderWork.castStop.store(true);
    pool.shutOut += uint64_t(pool.unanswered.load(std::memory_order_relaxed) - pool.casting);
    pool.done.wait(hold, [&] { return FrameSettled(pool); });
  }
  pool.open = false;
  pool.waiting = false;
}

void ComputeSkyOffset() {
  double scroll = std::floor(double(camera.camYaw) * 131);
  if (!std::isfinite(scroll)) RaiseError(errOverflow);
  double r = std::fmod(-scroll, 820.0);
  if (r < 0) r += 820;
  renderWork.skyOffset = int32_t(r);
}

bool ObjectInView(const Obj& o) {
  Vec3 c = ToCameraSpace(o.X, o.Y, o.Z);
  float d = float(double(c.Z) + o.BoundRadius);
  if (d < render.nearLimit) return false;
  double sx = std::nearbyint(double(c.X) / d * camera.Zoom + render.centerX);
  double sy = std::nearbyint(double(c.Y) / d * camera.Zoom + render.centerY);
  double sr = double(o.BoundRadius) / d * camera.Zoom;
  return sx + sr > 0 && sx - sr < render.frameWidth && sy + sr > 0 && sy - sr < render.frameHeight;
}

void DrawMesh(const Obj& o, const Rotation& turn, const Mesh& mesh, std::vector<FramePoint>& pts) {
  if (mesh.CountI < 2 || mesh.CountJ < 2 || mesh.Points.size() < size_t(mesh.CountI) * size_t(mesh.CountJ)) return;
  const Texture* texture = nullptr;
  if (mesh.Color < 0) {
    if (mesh.TextureIndex < 0 || size_t(mesh.TextureIndex) >= scene.textures.size()) return;
    texture = &scene.textures[size_t(mesh.TextureIndex)];
  }
  // Each grid point is placed once; the triangles share them.
  pts.resize(mesh.Points.size());
  for (size_t n = 0; n < pts.size(); ++n) {
    const MeshPt& p = mesh.Points[n];
    pts[n].World = ObjectToWorld(turn, {o.X, o.Y, o.Z}, {p.X, p.Y, p.Z});
    pts[n].Camera = ToCameraSpace(pts[n].World.X, pts[n].World.Y, pts[n].World.Z);
  }
  size_t cj = size_t(mesh.CountJ);
  for (size_t i = 0; i + 1 < size_t(mesh.CountI); ++i) {
    for (size_t j = 0; j + 1 < cj; ++j) {
      size_t a = i * cj + j, b = (i + 1) * cj + j, c = i * cj + j + 1, d = (i + 1) * cj + j + 1;
      if (!texture) {
        DrawFlatTriangleAt(pts[a], pts[b], pts[c], mesh.Red, mesh.Green, mesh.Blue);
        DrawFlatTriangleAt(pts[d], pts[b], pts[c], mesh.Red, mesh.Green, mesh.Blue);
      } else {
        const MeshPt &pa = mesh.Points[a], &pb = mesh.Points[b], &pc = mesh.Points[c], &pd = mesh.Points[d];
        DrawTexturedTriangleAt(pts[a], pts[b], pts[c], {pa.U, pa.V}, {pb.U, pb.V}, {pc.U, pc.V}, *texture);
        DrawTexturedTriangleAt(pts[d], pts[b], pts[c], {pd.U, pd.V}, {pb.U, pb.V}, {pc.U, pc.V}, *texture);
      }
    }
  }
}

// The farthest any mesh point of the object lies from its origin: rotation keeps lengths.
double MeshReach(const Obj& o) {
  float reach2 = 0;
  for (const Mesh& mesh : o.Meshes)
    if (mesh.Freed == 0)
      for (const MeshPt& p : mesh.Points) reach2 = std::max(reach2, p.X * p.X + p.Y * p.Y + p.Z * p.Z);
  return std::sqrt(double(reach2));
}

// An object whose every point lies beyond the far limit would only have its triangles rejected
// one by one; the margin covers the rounding of the camera transform.
bool WhollyBeyondFar(const Obj& o) {
  double depth = ToCameraSpace(o.X, o.Y, o.Z).Z;
  return depth - MeshReach(o) > double(render.farLimit) + 1;
}

void DrawObjects() {
  for (const Obj& o : scene.objects) {
    if (!o.Visible || o.Free != 0 || !ObjectInView(o) || WhollyBeyondFar(o)) continue;
    Rotation turn;
    SetRotation(turn, o.Yaw, o.Pitch);
    for (const Mesh& mesh : o.Meshes)
      if (mesh.Freed == 0) DrawMesh(o, turn, mesh, renderWork.meshPoints);
  }
}

void DrawPolylines() {
  for (const Poly& poly : scene.polys) {
    if (!poly.Visible || poly.Free != 0) continue;
    size_t count = std::min(size_t(std::max<int16_t>(poly.PointCount, 0)), poly.Points.size());
    for (size_t k = 0; k + 1 < count; ++k) {
      const MeshPt &a = poly.Points[k], &b = poly.Points[k + 1];
      float p0[3] = {a.X, a.Y, a.Z}, p1[3] = {b.X, b.Y, b.Z};
      DrawLine3D(p0, p1, RgbOf(poly));
    }
  }
}

void DrawOverlay() {
  for (const LabelPic& pic : scene.labelPics)
    if (pic.Visible && pic.Free == 0)
      DrawPicture(pic.Header, pic.Image, RoundToInt32(pic.X), RoundToInt32(pic.Y));
  for (const ScreenRect& r : scene.screenRects)
    if (r.Visible && r.Free == 0 && r.Kind == 0) FillRect({r.X, r.Y, r.Width, r.Height}, RgbOf(r));
  if (render.drawUnderText) render.drawUnderText();
  for (const Label& l : scene.labels) {
    if (!l.Visible || l.Free != 0) continue;
    if (l.Align == 0) DrawTextLeft({l.X, l.Y}, l.Scale, RgbOf(l), l.Opacity, l.Text, l.TabWidth);
    if (l.Align == 1) DrawTextRight({l.X, l.Y}, l.Scale, RgbOf(l), l.Opacity, l.Text, l.TabWidth);
    if (l.Align == 2) DrawTextCentred({l.X, l.Y}, l.Scale, RgbOf(l), l.Opacity, l.Text, l.TabWidth);
  }
}

}  // namespace

Faults ApplyResolution(int32_t width, int32_t height) {
  render.frameWidth = width;
  render.frameHeight = height;
  render.frameInfo.biWidth = width;
  render.frameInfo.biHeight = height;
  Faults faults = MakePicArray2D(render.frameInfo, render.frameBuffer);
  size_t pixels = PicBytes(render.frameBuffer) ? size_t(width) * size_t(height) : 0;
  render.depthBuffer.assign(pixels, depthReset);
  render.centerX = float(width / 2);
  render.centerY = float(height / 2);
  camera.MinZoom = std::min(render.centerX, render.centerY);
  camera.Zoom = 2 * camera.MinZoom;
  renderWork.castersAllowed = std::clamp<int32_t>(render.casterLimit, 1, int32_t(renderWork.castRuns.size()));
  renderWork.rowBase = height / 2;
  size_t rows = pixels ? size_t(height) + size_t(renderWork.rowBase) : 0;
  for (auto* table : {&renderWork.rowAngle, &renderWork.rowSlant, &renderWork.rowGround, &renderWork.rowFilter})
    table->assign(rows, 0.0f);
  return faults;
}

namespace {

// The ground and sky pass of one frame, running from construction until destruction (also when
// the scene pass fails on the way), so that nothing is left writing into the frame.
struct BackgroundCast {
  bool Running;
  explicit BackgroundCast(bool cast) : Running(cast) {
    if (!Running) return;
    ReleaseCast(renderWork.pool, render.TxtFilter);
    SetUpCastRows(render.TxtFilter);
  }
  ~BackgroundCast() {
    renderWork.queueFills = false;
    if (Running) FinishCast(renderWork.pool);
  }
};

}  // namespace

bool FrameReady() {
  const size_t rows = size_t(render.frameHeight) + size_t(renderWork.rowBase);
  return render.frameWidth > 0 && render.frameHeight > 0 &&
         PicHolds(render.frameBuffer, render.frameWidth, render.frameHeight) &&
         render.depthBuffer.size() == size_t(render.frameWidth) * size_t(render.frameHeight) &&
         renderWork.rowBase >= 0 && renderWork.rowAngle.size() == rows && renderWork.rowSlant.size() == rows &&
         renderWork.rowGround.size() == rows && renderWork.rowFilter.size() == rows;
}

void RenderFrame(int16_t window, int32_t destWidth, int32_t destHeight) {
  if (!FrameReady()) return;  // no resolution applied yet
  ComputeSkyOffset();
  {
    // While the workers cast the background, the scene's triangles are placed, clipped and
    // projected; their fills wait for the background and then run in the same order.
    BackgroundCast background(render.TxtFilter >= 0 && render.TxtFilter <= 2);
    renderWork.pendingFills.clear();
    renderWork.queueFills = true;
    DrawObjects();
  }
  FillPending(renderWork.pendingFills);
  DrawPolylines();
  for (const Sprite& s : scene.sprites)
    if (s.Visible && s.Free == 0) DrawSprite(s.Header, s.Image, {s.X, s.Y, s.Z}, s.TexelSize, s.Opacity);
  DrawOverlay();
  if (window >= 0)
    // Without texture filtering the picture is stretched as its textures are drawn, pixel by
    // pixel: the cheapest stretch, for the quality levels that draw a smaller picture.
    StretchFrame(window, {PicData(render.frameBuffer), render.frameWidth, render.frameHeight, WidthBytes(render.frameWidth)},
                 destWidth, destHeight, render.TxtFilter > 0);
}

void ShutdownRenderWorkers() { StopPool(renderWork.pool); }

WorkerPool::~WorkerPool() { StopPool(*this); }

void Reset(RenderWorkState& state) {
  StopPool(state.pool);
  state.pool.frame.store(0);
  state.pool.variant = 0;
  state.pool.called = 0;
  state.pool.casting = 0;
  state.pool.unanswered.store(0);
  state.pool.open = false;
  state.pool.waiting = false;
  state.pool.shutOut = 0;
  state.rowAngle = {}, state.rowSlant = {}, state.rowGround = {}, state.rowFilter = {};
  state.rowBase = 0;
  state.skyOffset = 0;
  state.castersAllowed = 1;
  for (auto& run : state.castRuns) run.store(0);
  state.castRunCount = 0;
  state.castDeadline = {};
  state.castStop.store(false);
  state.castRowsReady.store(false);
  state.rowsSpin = shortWaitSpin;
  state.castRows = {};
  state.pendingFills = {};
  state.queueFills = false;
  state.meshPoints = {};
}

void Reset(RenderState& state) {
  Reset(renderWork);  // first: no helper may still hold the frame
  state = RenderState{};
}

int16_t NextTxtFilter(int16_t filter) { return int16_t(((int32_t(filter) + 1) % 3 + 3) % 3); }

}  // namespace torvane
