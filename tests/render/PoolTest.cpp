// The cast pool's hand-over between the frame's thread and its helpers: every release is
// answered, on few processors and many, and a helper that never answers costs its frame only.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include "render/CleanRenderer.h"
#include "render/RenderInternal.h"
#include "render/RenderScene.h"

using namespace torvane;
using namespace torvane::testscene;

namespace {

// Frames per processor count; TORVANE_POOL_ROUNDS asks for more (millions, by hand).
long Rounds() {
  const char* asked = std::getenv("TORVANE_POOL_ROUNDS");
  long n = asked ? std::atol(asked) : 0;
  return n > 0 ? n : 20000;
}

// Keeps the calling thread, and every thread it starts afterwards, on the first `cores`
// processors it may use. False when it may use fewer.
bool PinToFirst(int cores) {
  cpu_set_t allowed, pinned;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  CPU_ZERO(&pinned);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &pinned), ++taken;
  return CPU_COUNT(&pinned) == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

// A tiny frame cast again and again: the hand-over is all the work. Every frame must come
// back whole (a long deadline cuts nothing) and the count of frames done keeps moving.
void CastFrames(long rounds, std::atomic<long>& done, std::atomic<long>& broken) {
  for (long n = 0; n < rounds; ++n) {
    std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 7.0f);
    RenderFrame(-1, 0, 0);
    if (!std::all_of(render.depthBuffer.begin(), render.depthBuffer.end(), [](float d) { return d == depthReset; }))
      broken.fetch_add(1);
    done.store(n + 1, std::memory_order_relaxed);
  }
}

struct StressOutcome {
  bool pinned = true;
  long done = 0, broken = 0;
  uint64_t shutOut = 0;  // helpers that missed a frame: with a long deadline, only a lost call
};

// Runs `rounds` frames on a thread of its own, pinned to `cores` processors, and watches it: a
// wait that is never woken ends the program with the frame it stopped at, rather than hanging
// the suite.
StressOutcome CastPinned(int cores, long rounds) {
  std::atomic<long> done{0}, broken{0};
  std::atomic<bool> pinned{true}, finished{false};
  std::thread frames([&] {
    if (PinToFirst(cores)) CastFrames(rounds, done, broken);
    else pinned = false;
    finished = true;
  });
  long last = -1;
  auto lastMove = std::chrono::steady_clock::now();
  while (!finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    long now = done.load(std::memory_order_relaxed);
    if (now != last) last = now, lastMove = std::chrono::steady_clock::now();
    if (std::chrono::steady_clock::now() - lastMove > std::chrono::seconds(30)) {
      std::fprintf(stderr, "the cast pool hung on %d cores at frame %ld of %ld\n", cores, now, rounds);
      std::fflush(stderr);
      std::_Exit(3);
    }
  }
  frames.join();
  StressOutcome outcome{pinned, done, broken, renderWork.pool.shutOut};
  ShutdownRenderWorkers();  // its helpers were pinned with it
  return outcome;
}

class WorkerPoolTest : public CleanRenderer {
 protected:
  void SetUp() override {
    CleanRenderer::SetUp();
    MakeBackground(64);
    PlaceCamera(30, 2, 30, 0.3f, -0.2f);
    render.workerDeadlineMs = 1e4;  // no frame may be cut: every helper must answer in time
    render.casterLimit = 32;
    render.TxtFilter = 0;
    ApplyResolution(96, 6);
  }
};

}  // namespace

// The frame's thread releases its helpers and waits for them again and again, on two and on
// three processors, where the threads keep taking each other's place.
TEST_F(WorkerPoolTest, EveryReleaseIsAnsweredOnTwoAndThreeCores) {
  const long rounds = Rounds();
  for (int cores : {2, 3}) {
    renderWork.pool.shutOut = 0;
    StressOutcome outcome = CastPinned(cores, rounds);
    if (!outcome.pinned) {
      std::printf("fewer than %d processors: not run\n", cores);
      continue;
    }
    EXPECT_EQ(outcome.done, rounds) << cores << " cores";
    EXPECT_EQ(outcome.broken, 0) << cores << " cores";
    EXPECT_EQ(outcome.shutOut, 0u) << cores << " cores";
    RecordProperty("frames_on_" + std::to_string(cores) + "_cores", std::to_string(outcome.done));
  }
}

// A helper that never answers its call (asleep on a wake that never comes, or kept off the
// processor) costs each frame its deadline, no more: the frame's thread casts the whole frame
// itself, shuts the helper out, and the next frame goes on the same way.
TEST_F(WorkerPoolTest, AHelperThatNeverAnswersCostsItsFrameOnly) {
  render.workerDeadlineMs = 20;
  render.casterLimit = 3;
  ApplyResolution(96, 6);
  RenderFrame(-1, 0, 0);  // starts the two helpers
  std::vector<uint8_t> whole = FrameBytes();
  // The first helper's place goes to a thread that never looks at the pool; the second is
  // started as usual by the next frame.
  std::atomic<bool> letGo{false};
  ShutdownRenderWorkers();
  renderWork.pool.threads.emplace_back([&] {
    while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int frame = 1; frame <= 5; ++frame) {
    FillFramePixels(0x5A);
    std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), 7.0f);
    RenderFrame(-1, 0, 0);
    EXPECT_TRUE(whole == FrameBytes()) << frame;
    EXPECT_EQ(renderWork.pool.shutOut, uint64_t(frame));
  }
  letGo = true;
  ShutdownRenderWorkers();
}
