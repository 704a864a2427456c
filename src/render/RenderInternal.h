// The renderer's own working state: the row tables of the ground cast, the cast pool and the
// protocol its casters share, and the scene's fills queued behind the background. Only render/
// and its tests include this header.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>
#include "render/Mod3D.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvane {

struct Band { int32_t FirstColumn = 0, LastColumn = 0; };  // columns, both ends included

struct ScreenVertex { int32_t X, Y; float Z; int32_t U = 0, V = 0; };
// A point placed once in the world and in camera space (a mesh transforms each grid point
// once); texel coordinates travel beside them.
struct FramePoint { Vec3 World, Camera; };
struct TexelUV { int32_t U = 0, V = 0; };
// A fill kept for later: RenderFrame works out the scene's triangles while the background is
// being cast and fills them, in order, once it is done.
struct PendingFill {
  ScreenVertex A, B, C;
  const Texture* Image;  // null: flat, in Red, Green, Blue
  uint8_t Red, Green, Blue;
};

// What one frame row needs of the ground cast, worked out once per frame.
struct RowSetup {
  bool Ground;
  double A, B;  // camX - sinYaw x rowGround and cosYaw x rowGround + camZ
  float Slant;
  const uint8_t* Sky;
  double T, Keep;                  // linear: weight of the smoothed texel and of the sharp one
  bool ExactBlend;                 // linear: T = Mantissa / 2^Shift, and the double sum is exact
  int64_t Mantissa;
  int Shift;
  int32_t Taps, Mode;              // anisotropic: n, and 0 centre alone, 1 three taps, 2 tent
  uint64_t CentreWeight, SideWeight, Magic;  // three taps: 2 (50 - b) and b over 100
};

// Helpers are started once and then called for every frame: creating threads per frame costs
// more than a chunk takes. The frame's own thread is one of the casters: it claims chunks as
// soon as the scene's triangles are placed. Nothing is ever killed; past the deadline castStop
// tells every caster to leave before its next chunk, and a called helper that has not come in
// by then is shut out of the frame, so that the frame waits only for helpers that are casting.
// What the helpers and the frame's thread tell each other is changed under `lock` and slept on
// under it: a wake cannot fall between a check and the sleep.
struct WorkerPool {
  std::mutex lock;
  std::condition_variable call;  // helpers: a new frame, or quit
  std::condition_variable done;  // the frame's thread: its helpers have left
  std::condition_variable rows;  // casters: the frame's rows are ready
  std::vector<std::thread> threads;
  // The number of the frame called last. Changed under the lock; a helper spins on it briefly
  // without, then sleeps on `call` under the lock.
  std::atomic<uint32_t> frame{0};
  int variant = 0;       // this frame's texture filter
  int32_t called = 0;    // helpers 0 .. called - 1 cast this frame
  int32_t casting = 0;   // helpers inside the frame now
  // Called helpers that have not yet come and gone. Changed under the lock; the frame's thread
  // spins on it without.
  std::atomic<int32_t> unanswered{0};
  bool open = false;     // called helpers may still come in
  bool quit = false;
  bool waiting = false;  // the frame's thread sleeps on `done`
  uint64_t shutOut = 0;  // called helpers that had not come in by a frame's deadline

  ~WorkerPool();  // joins the helpers: a thread still running at exit would end the program
};

constexpr size_t cacheLine = 64;
// How long a thread spins before it sleeps: on a wait that is usually short (the rows, the last
// helpers of a frame), and on the helpers' wait for the next frame, which is short only when
// frames follow each other at once.
constexpr std::chrono::nanoseconds shortWaitSpin = std::chrono::microseconds(100);
constexpr std::chrono::nanoseconds nextFrameSpin = std::chrono::microseconds(20);

// The groups that threads share during a frame start on their own cache lines: what the casters
// read on every row must not share a line with what the claims or the frame's thread write
// meanwhile.
struct RenderWorkState {
  // Per-row tables, indexed from -centerY: entry k lives at [k + rowBase].
  std::vector<float> rowAngle, rowSlant, rowGround, rowFilter;
  int32_t rowBase = 0;
  int32_t skyOffset = 0;       // the sky column at the frame's left edge, from the yaw
  int32_t castersAllowed = 1;  // casterLimit as ApplyResolution took it, 1 to 32
  // The pool's way through the frame: caster i (the frame's own thread is caster 0) owns the
  // i-th of equal runs of columns, the same every frame so that its part of the frame stays in
  // its cache, and casts it from the left in wide chunks. A caster whose run is done takes
  // narrow chunks from the right end of the others' runs, so a caster the system keeps waiting
  // holds up no more than its chunk. Each run is its next and end column in one word (next in
  // the low half). Whoever finds the deadline passed raises castStop.
  alignas(cacheLine) std::array<std::atomic<uint64_t>, 32> castRuns{};
  alignas(cacheLine) int32_t castRunCount = 0;
  std::chrono::steady_clock::time_point castDeadline;
  std::atomic<bool> castStop{false};
  // The row tables and the row set-up are worked out once per frame, by the frame's thread,
  // while the helpers wake; they start on the columns once castRowsReady is raised.
  // A caster that finds them not ready spins for rowsSpin (the rows take less on a quiet
  // machine), then sleeps on the pool's `rows` until they are or the deadline passes.
  std::atomic<bool> castRowsReady{false};
  std::chrono::nanoseconds rowsSpin = shortWaitSpin;
  std::vector<RowSetup> castRows;
  // While queueFills is set, the two Draw...TriangleAt operations queue their fills in
  // pendingFills instead of filling.
  alignas(cacheLine) std::vector<PendingFill> pendingFills;
  bool queueFills = false;
  std::vector<FramePoint> meshPoints;  // the grid points of the mesh being drawn
  // Last, so that it is joined before the tables its helpers use go.
  alignas(cacheLine) WorkerPool pool;
};
inline RenderWorkState renderWork;
void Reset(RenderWorkState& state);  // joins the pool, empties the tables

// ApplyResolution has made the frame and its tables for frameWidth x frameHeight.
bool FrameReady();

// One step of a spin-wait: tells the processor this thread is only waiting.
inline void CpuRelax() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}
// Spins while `done` is false, for at most `budget`; true once `done` holds. Waits that are
// usually short spin before they sleep: a sleep and its wake cost more than a short wait.
template <class Done>
bool SpinFor(std::chrono::nanoseconds budget, Done done) {
  const auto end = std::chrono::steady_clock::now() + budget;
  for (int32_t spin = 1; !done(); ++spin) {
    if (spin % 64 == 0 && std::chrono::steady_clock::now() >= end) return done();
    CpuRelax();
  }
  return true;
}
void StartSharedCast(int32_t casters, std::chrono::steady_clock::time_point deadline);
void SetUpCastRows(int variant);
void CastClaimedColumns(int variant, int32_t caster);
// One band on the calling thread, from the row tables as they stand (the tests set them by
// hand; the benchmark times one thread against the pool). The frame itself goes through the pool.
void CastBand(int variant, const Band& band);

// A triangle from three world points, as the rules state the two operations. The frame places
// each grid point of a mesh once and draws through the ...At forms; the tests state their
// triangles this way.
void DrawFlatTriangle(const float p0[3], const float p1[3], const float p2[3], uint8_t red, uint8_t green, uint8_t blue);
void DrawTexturedTriangle(const float p0[3], const float p1[3], const float p2[3], TexelUV t0, TexelUV t1, TexelUV t2,
                          const Texture& texture);
void DrawFlatTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, uint8_t red,
                        uint8_t green, uint8_t blue);
void DrawTexturedTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, TexelUV t0,
                            TexelUV t1, TexelUV t2, const Texture& texture);
void FillFlatTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, uint8_t red, uint8_t green, uint8_t blue);
void FillTexturedTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const Texture& texture);
void FillPending(const std::vector<PendingFill>& fills);

}  // namespace torvane
