// The headless webcam: a requested frame completes one camera period later with the next queued
// picture (the last one again when none is queued), unless the camera is frozen.
#include <algorithm>
#include <deque>
#include "platform/Headless.h"
#include "platform/Webcam.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

using headless::machine;

namespace {

// About 33.3 ms of virtual time: a request made at 100 ms is due near 133.3 ms.
constexpr double framePeriodMs = 1000.0 / 30.0;

// Called only by the scheduled callback, after its checks. The queued picture is moved into
// `last`, so it can be given again once the queue is empty.
void Deliver() {
  if (!machine.camera.queued.empty()) {
    machine.camera.last = std::move(machine.camera.queued.front());
    machine.camera.queued.pop_front();
  }
  const size_t n = size_t(machine.camera.params.mWidth) * size_t(machine.camera.params.mHeight);
  // Zeros go in first because a picture may be shorter than the target: 4 by 2 pixels with 5
  // queued values gives those 5 and three zeros. A longer picture is cut to n.
  std::fill_n(machine.camera.params.mTargetBuf, n, 0);
  std::copy_n(machine.camera.last.begin(), std::min(n, machine.camera.last.size()), machine.camera.params.mTargetBuf);
  machine.camera.requested = false;
  machine.camera.done = true;
}

void ScheduleCompletion() {
  if (!machine.camera.capturing || !machine.camera.requested || machine.camera.frozen) return;
  // The request number is captured by value, so a callback whose request has since been replaced
  // or ended finds another number and does nothing.
  headless::ScheduleVirtual(headless::VirtualNow() + framePeriodMs, [r = machine.camera.request] {
    if (r == machine.camera.request && machine.camera.capturing && machine.camera.requested && !machine.camera.frozen)
      Deliver();
  });
}

}  // namespace

namespace headless {
void SetWebcamDeviceCount(int32_t n) { machine.camera.deviceCount = n; }
void SetWebcamFrozen(bool frozen) {
  machine.camera.frozen = frozen;
  // Drops a completion already under way. After thawing, a pending request waits one full period
  // again.
  ++machine.camera.request;
  ScheduleCompletion();
}
void QueueWebcamFrame(const std::vector<int32_t>& pixels) { machine.camera.queued.push_back(pixels); }
}  // namespace headless

int32_t setupESCAPI() { return machine.camera.deviceCount; }

int32_t initCapture(int32_t device, SimpleCapParams* params) {
  if (device < 0 || device >= machine.camera.deviceCount || machine.camera.capturing || !params ||
      !params->mTargetBuf || params->mWidth <= 0 || params->mHeight <= 0)
    return 0;
  // The struct is copied, but the pixel buffer stays the caller's and must outlive the capture,
  // since Deliver writes to it later.
  machine.camera.params = *params;
  machine.camera.capturing = true;
  machine.camera.requested = machine.camera.done = false;
  return 1;
}

void doCapture(int32_t device) {
  if (device != 0 || !machine.camera.capturing) return;
  machine.camera.requested = true;
  machine.camera.done = false;
  ++machine.camera.request;
  ScheduleCompletion();
}

int32_t isCaptureDone(int32_t device) { return device == 0 && machine.camera.capturing && machine.camera.done ? 1 : 0; }

void deinitCapture(int32_t device) {
  if (device != 0) return;
  // Queued pictures and the last one are kept for the next capture.
  machine.camera.capturing = machine.camera.requested = machine.camera.done = false;
  ++machine.camera.request;
}

// Virtual time passes while the game waits, so time-outs end.
void CaptureWait() { headless::AdvanceTime(1); }

}  // namespace torvane
