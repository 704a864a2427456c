// The headless webcam: a requested frame completes one camera period later with the next queued
// picture (the last one again when none is queued), unless the camera is frozen.
#include <algorithm>
#include <deque>
#include "platform/Headless.h"
#include "platform/Webcam.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

namespace {

constexpr double framePeriodMs = 1000.0 / 30.0;

struct FakeCamera {
  int32_t deviceCount = 0;
  bool frozen = false;
  bool capturing = false;
  bool requested = false, done = false;
  uint64_t request = 0;  // the request a scheduled completion belongs to
  SimpleCapParams params;
  std::deque<std::vector<int32_t>> queued;
  std::vector<int32_t> last;
};
FakeCamera camera;

void Deliver() {
  if (!camera.queued.empty()) {
    camera.last = std::move(camera.queued.front());
    camera.queued.pop_front();
  }
  const size_t n = size_t(camera.params.mWidth) * size_t(camera.params.mHeight);
  std::fill_n(camera.params.mTargetBuf, n, 0);
  std::copy_n(camera.last.begin(), std::min(n, camera.last.size()), camera.params.mTargetBuf);
  camera.requested = false;
  camera.done = true;
}

void ScheduleCompletion() {
  if (!camera.capturing || !camera.requested || camera.frozen) return;
  headless::ScheduleVirtual(headless::VirtualNow() + framePeriodMs, [r = camera.request] {
    if (r == camera.request && camera.capturing && camera.requested && !camera.frozen) Deliver();
  });
}

}  // namespace

namespace headless {
void SetWebcamDeviceCount(int32_t n) { camera.deviceCount = n; }
void SetWebcamFrozen(bool frozen) {
  camera.frozen = frozen;
  ++camera.request;
  ScheduleCompletion();
}
void QueueWebcamFrame(const std::vector<int32_t>& pixels) { camera.queued.push_back(pixels); }
}  // namespace headless

int32_t setupESCAPI() { return camera.deviceCount; }

int32_t initCapture(int32_t device, SimpleCapParams* params) {
  if (device < 0 || device >= camera.deviceCount || camera.capturing || !params || !params->mTargetBuf ||
      params->mWidth <= 0 || params->mHeight <= 0)
    return 0;
  camera.params = *params;
  camera.capturing = true;
  camera.requested = camera.done = false;
  return 1;
}

void doCapture(int32_t device) {
  if (device != 0 || !camera.capturing) return;
  camera.requested = true;
  camera.done = false;
  ++camera.request;
  ScheduleCompletion();
}

int32_t isCaptureDone(int32_t device) { return device == 0 && camera.capturing && camera.done ? 1 : 0; }

void deinitCapture(int32_t device) {
  if (device != 0) return;
  camera.capturing = camera.requested = camera.done = false;
  ++camera.request;
}

// Virtual time passes while the game waits, so time-outs end.
void CaptureWait() { headless::AdvanceTime(1); }

}  // namespace torvane
