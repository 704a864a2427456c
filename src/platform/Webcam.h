// The webcam library: device count, start into a caller's buffer of width x height 32-bit pixels
// (element (x, y) at y * width + x, row 0 the top, blue in the lowest byte), request a frame,
// ask whether it is complete, stop.
#pragma once
#include <cstdint>

namespace torvane {

struct SimpleCapParams {
  int32_t* mTargetBuf = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};

int32_t setupESCAPI();                                        // number of capture devices
int32_t initCapture(int32_t device, SimpleCapParams* params);  // non-zero when started
void doCapture(int32_t device);
int32_t isCaptureDone(int32_t device);
void deinitCapture(int32_t device);
// Lets a moment pass (about a millisecond) while the game waits for a frame between its checks.
void CaptureWait();

}  // namespace torvane
