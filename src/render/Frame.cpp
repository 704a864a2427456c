// The per-frame pipeline: row tables, the ground and sky workers, the scene, the overlay, the blit.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include "platform/System.h"
#include "platform/Window.h"
#include "render/Mod3D.h"
#include "core/Core.h"
#include "render/Camera.h"

namespace torvane {

namespace {

// Helpers are started once and then released for every frame: creating threads per frame costs
// more than a chunk takes. The frame's own thread is one of the casters: it claims chunks as
// soon as the scene's triangles are placed. Nothing is ever killed; past the deadline castStop
// tells every caster to leave before its next chunk.
struct WorkerPool {
  std::mutex lock;
  std::condition_variable done;
  std::vector<std::thread> threads;
  // One word tells the helpers everything about a frame, so that a helper that wakes late can
  // never pair one frame's count with another's variant: the frame's number from bit 8, the
  // variant in bits 6-7, how many helpers cast it in bits 0-5. Helpers wait on it without the
  // lock: one wake reaches them all at once.
  std::atomic<uint32_t> release{0};
  std::atomic<int32_t> casting{0};  // helpers still casting this frame
  std::atomic<bool> quit{false};
  int variant = 0;       // this frame's, for the frame's own thread
  bool waiting = false;  // the frame's thread sleeps on `done` (under the lock)

  static constexpr uint32_t frameStep = 1u << 8;

  ~WorkerPool() { Stop(); }

  void Stop() {
    quit.store(true);
    release.fetch_add(frameStep, std::memory_order_release);
    release.notify_all();
    for (auto& t : threads) t.join();
    threads.clear();
    quit.store(false);
  }

  // A new helper starts from the word of its creation: it must not take a past frame for a new
  // one.
  void Run(uint32_t index, uint32_t seen) {
    for (;;) {
      release.wait(seen, std::memory_order_acquire);
      seen = release.load(std::memory_order_acquire);
      if (quit.load()) return;
      if (index >= (seen & 63)) continue;
      CastClaimedColumns(int(seen >> 6 & 3), int32_t(index) + 1);
      if (casting.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> hold(lock);
        if (waiting) done.notify_one();
      }
    }
  }

  // Grows the pool to n helpers; returns how many there are (thread creation may fail).
  int32_t Ensure(int32_t n) {
    try {
      while (int32_t(threads.size()) < n) {
        uint32_t index = uint32_t(threads.size());
        threads.emplace_back([this, index, now = release.load()] { Run(index, now); });
      }
    } catch (const std::system_error&) {
    }
    return int32_t(threads.size());
  }

  // Starts the cast of a frame of n bands; the deadline runs from here. More casters than
  // processors would only wait for each other, so the frame's thread and at most one helper
  // per further processor share the columns.
  void Release(int v, int32_t n) {
    int32_t casters = std::clamp<int32_t>(UsableProcessors(), 1, std::clamp<int32_t>(n, 1, 32));
    int32_t pooled = std::min(Ensure(casters - 1), casters - 1);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(std::clamp(workerDeadlineMs, 0.0, 1e9)));
    StartSharedCast(pooled + 1, deadline);
    variant = v;
    casting.store(pooled, std::memory_order_relaxed);
    uint32_t next = (release.load(std::memory_order_relaxed) & ~(frameStep - 1)) + frameStep;
    release.store(next | uint32_t(v) << 6 | uint32_t(pooled), std::memory_order_release);
    if (pooled > 0) release.notify_all();
  }

  // Casts what the helpers have left, then returns when no helper writes any more: all done, or
  // stopped at the deadline (each leaves within one chunk).
  void Finish() {
    CastClaimedColumns(variant, 0);
    for (int spin = 0; spin < 4096 && casting.load(std::memory_order_acquire) > 0; ++spin) CpuRelax();
    std::unique_lock<std::mutex> hold(lock);
    waiting = true;
    auto allDone = [&] { return casting.load(std::memory_order_acquire) == 0; };
    if (!done.wait_until(hold, castDeadline, allDone)) {
      castStop.store(true);
      done.wait(hold, allDone);
    }
    waiting = false;
  }
};

WorkerPool& Pool() {
  static WorkerPool pool;
  return pool;
}

void ComputeSkyOffset() {
  double scroll = std::floor(double(camera.camYaw) * 131);
  if (!std::isfinite(scroll)) RaiseError(errOverflow);
  double r = std::fmod(-scroll, 820.0);
  if (r < 0) r += 820;
  skyOffset = int32_t(r);
}

bool ObjectInView(const Obj& o) {
  Vec3 c = ToCameraSpace(o.X, o.Y, o.Z);
  float d = float(double(c.Z) + o.BoundRadius);
  if (d < nearLimit) return false;
  double sx = std::nearbyint(double(c.X) / d * camera.Zoom + centerX);
  double sy = std::nearbyint(double(c.Y) / d * camera.Zoom + centerY);
  double sr = double(o.BoundRadius) / d * camera.Zoom;
  return sx + sr > 0 && sx - sr < frameWidth && sy + sr > 0 && sy - sr < frameHeight;
}

void DrawMesh(const Obj& o, const Mesh& mesh, std::vector<FramePoint>& pts) {
  if (mesh.CountI < 2 || mesh.CountJ < 2 || mesh.Points.size() < size_t(mesh.CountI) * size_t(mesh.CountJ)) return;
  const Texture* texture = nullptr;
  if (mesh.Color < 0) {
    if (mesh.TextureIndex < 0 || size_t(mesh.TextureIndex) >= textures.size()) return;
    texture = &textures[size_t(mesh.TextureIndex)];
  }
  // Each grid point is placed once; the triangles share them.
  pts.resize(mesh.Points.size());
  for (size_t n = 0; n < pts.size(); ++n) {
    const MeshPt& p = mesh.Points[n];
    pts[n].World = ObjectToWorld(o.X, o.Y, o.Z, p.X, p.Y, p.Z);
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
  return depth - MeshReach(o) > double(farLimit) + 1;
}

void DrawObjects() {
  thread_local std::vector<FramePoint> pts;
  for (const Obj& o : objects) {
    if (!o.Visible || o.Free != 0 || !ObjectInView(o) || WhollyBeyondFar(o)) continue;
    SetRotation(objectRotationA, o.Yaw, o.Pitch);
    for (const Mesh& mesh : o.Meshes)
      if (mesh.Freed == 0) DrawMesh(o, mesh, pts);
  }
}

void DrawPolylines() {
  for (const Poly& poly : polys) {
    if (!poly.Visible || poly.Free != 0) continue;
    size_t count = std::min(size_t(std::max<int16_t>(poly.PointCount, 0)), poly.Points.size());
    for (size_t k = 0; k + 1 < count; ++k) {
      const MeshPt &a = poly.Points[k], &b = poly.Points[k + 1];
      float p0[3] = {a.X, a.Y, a.Z}, p1[3] = {b.X, b.Y, b.Z};
      DrawLine3D(p0, p1, poly.Red, poly.Green, poly.Blue);
    }
  }
}

void DrawOverlay() {
  for (const LabelPic& pic : labelPics)
    if (pic.Visible && pic.Free == 0)
      DrawPicture(pic.Header, pic.Image, RoundToInt32(pic.X), RoundToInt32(pic.Y));
  for (const ScreenRect& r : screenRects)
    if (r.Visible && r.Free == 0 && r.Kind == 0) FillRect(r.X, r.Y, r.Width, r.Height, r.Red, r.Green, r.Blue);
  for (const Label& l : labels) {
    if (!l.Visible || l.Free != 0) continue;
    if (l.Align == 0) DrawTextLeft(l.X, l.Y, l.Scale, l.Red, l.Green, l.Blue, l.Opacity, l.Text, l.TabWidth);
    if (l.Align == 1) DrawTextRight(l.X, l.Y, l.Scale, l.Red, l.Green, l.Blue, l.Opacity, l.Text, l.TabWidth);
    if (l.Align == 2) DrawTextCentred(l.X, l.Y, l.Scale, l.Red, l.Green, l.Blue, l.Opacity, l.Text, l.TabWidth);
  }
}

}  // namespace

void ApplyResolution(int32_t width, int32_t height) {
  frameWidth = width;
  frameHeight = height;
  frameInfo.biWidth = width;
  frameInfo.biHeight = height;
  MakePicArray2D(frameInfo, frameBuffer);
  size_t pixels = PicBytes(frameBuffer) ? size_t(width) * size_t(height) : 0;
  depthBuffer.assign(pixels, depthReset);
  centerX = float(width / 2);
  centerY = float(height / 2);
  camera.MinZoom = std::min(centerX, centerY);
  camera.Zoom = 2 * camera.MinZoom;
  bandCount = std::clamp<int32_t>(workerThreadCount, 1, int32_t(bandTable.size()));
  // Each band ends where the next begins: rounding w x i and w x (i + 1) - 1 separately would
  // let two bands share a column when w x (i + 1) falls on a half.
  float w = float(width) / float(bandCount);
  for (int32_t i = 0; i < bandCount; ++i) {
    bandTable[size_t(i)].FirstColumn = RoundToInt32(double(w) * i);
    if (i > 0) bandTable[size_t(i - 1)].LastColumn = bandTable[size_t(i)].FirstColumn - 1;
  }
  bandTable[size_t(bandCount - 1)].LastColumn = width - 1;
  rowBase = height / 2;
  size_t rows = pixels ? size_t(height) + size_t(rowBase) : 0;
  for (auto* table : {&rowAngle, &rowSlant, &rowGround, &rowFilter}) table->assign(rows, 0.0f);
}

std::vector<PendingFill>& SceneFills() {
  static std::vector<PendingFill> fills;
  return fills;
}

// The ground and sky pass of one frame, running from construction until destruction (also when
// the scene pass fails on the way), so that nothing is left writing into the frame.
struct BackgroundCast {
  bool Running;
  explicit BackgroundCast(bool cast) : Running(cast) {
    if (!Running) return;
    Pool().Release(TxtFilter, bandCount);
    SetUpCastRows(TxtFilter);
  }
  ~BackgroundCast() {
    pendingFills = nullptr;
    if (Running) Pool().Finish();
  }
};

bool FrameReady() {
  return frameWidth > 0 && frameHeight > 0 && PicHolds(frameBuffer, frameWidth, frameHeight) &&
         depthBuffer.size() == size_t(frameWidth) * size_t(frameHeight) && rowBase >= 0 &&
         rowAngle.size() == size_t(frameHeight) + size_t(rowBase) && rowSlant.size() == rowAngle.size() &&
         rowGround.size() == rowAngle.size() && rowFilter.size() == rowAngle.size();
}

void RenderFrame(int16_t window, int32_t destWidth, int32_t destHeight) {
  if (!FrameReady()) return;  // no resolution applied yet
  ComputeSkyOffset();
  {
    // While the workers cast the background, the scene's triangles are placed, clipped and
    // projected; their fills wait for the background and then run in the same order.
    BackgroundCast background(TxtFilter >= 0 && TxtFilter <= 2);
    pendingFills = &SceneFills();
    pendingFills->clear();
    DrawObjects();
  }
  FillPending(SceneFills());
  DrawPolylines();
  for (const Sprite& s : sprites)
    if (s.Visible && s.Free == 0) DrawSprite(s.Header, s.Image, s.X, s.Y, s.Z, s.TexelSize, s.Opacity);
  DrawOverlay();
  if (window >= 0)
    StretchFrame(window, PicData(frameBuffer), frameWidth, frameHeight, WidthBytes(frameWidth), destWidth,
                 destHeight);
}

void ShutdownRenderWorkers() { Pool().Stop(); }

int16_t NextTxtFilter(int16_t filter) { return int16_t(((int32_t(filter) + 1) % 3 + 3) % 3); }

}  // namespace torvane
