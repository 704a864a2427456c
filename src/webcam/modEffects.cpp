/*
 * Learns how a still room looks to the camera, then paints the car's interior over whatever still
 * matches it. ConfigurationFrame drives this: PollCapture fills webcam.webcamFrame, and a new
 * frame advances camConfigState from a settling wait, through a wait for stillness, to replacement
 * on each further frame. MotionLevel keeps the previous frame for comparison, while
 * StoreBackground sizes the buffers that ReplaceBackground relies on, so storing has to come
 * first. CopyWindow stands apart and works only on its arguments.
 */
#include "webcam/modEffects.h"
#include <algorithm>
#include <cstdlib>
#include "platform/System.h"
#include "core/Core.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

constexpr int32_t motionThreshold = 600;
// Compared with the sum over a 3 by 3 block of three channels, 27 differences, so a block counts
// as background below an average of about 26 per channel.
constexpr int32_t backgroundThreshold = 700;
constexpr uint32_t firstWaitMs = 1000, stillWaitMs = 1500, afterMotionMs = 1000;

// The signed difference survives the wrap of the tick counter: with a deadline that wrapped round
// to 744, a now of 2^32 - 16 gives -760, not yet reached, where a plain now >= deadline would
// already be true.
bool Reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// A picture's bytes, when its storage holds the rows its size promises.
uint8_t* Rows(const PicArray2D& pic, int32_t stride, int32_t height) {
  if (stride <= 0 || height <= 0 || PicBytes(pic) < size_t(stride) * size_t(height)) return nullptr;
  return PicData(pic);
}

int32_t Stride(const BITMAP& header) {
  return header.bmWidthBytes > 0 ? header.bmWidthBytes : WidthBytes(header.bmWidth);
}

void ConfigurationStep() {
  const uint32_t now = GetTickCount();
  switch (webcam.camConfigState) {
    case 1:
      webcam.camConfigDeadline = now + firstWaitMs;
      webcam.camConfigState = 2;
      break;
    case 2:
      if (Reached(now, webcam.camConfigDeadline)) {
        webcam.camConfigState = 3;
        webcam.camConfigDeadline = now + stillWaitMs;
      }
      break;
    case 3:
      // MotionLevel also replaces its stored frame, so call it just once per new frame. A frame
      // size it has not seen yields the maximum, which moves the deadline to one second from now
      // in place of the 1500 ms set on entry.
      if (MotionLevel(webcam.webcamFrame, webcam.webcamFrameInfo) >= motionThreshold) {
        webcam.camConfigDeadline = now + afterMotionMs;
      } else if (Reached(now, webcam.camConfigDeadline)) {
        StoreBackground(webcam.webcamFrame, webcam.webcamFrameInfo);
        webcam.camConfigState = 4;
      }
      break;
    case 4:
      ReplaceBackground(webcam.webcamFrame, webcam.insideHeader, webcam.insidePicture);
      break;
    default:
      break;
  }
}

}  // namespace

int32_t MotionLevel(const PicArray2D& frame, const BITMAPINFOHEADER& info) {
  const int32_t w = info.biWidth, h = info.biHeight;
  const int32_t stride = WidthBytes(w);
  const uint8_t* bits = Rows(frame, stride, h);
  if (w != webcam.prevWidth || h != webcam.prevHeight) {
    // The first frame of a size counts as movement and becomes the one the next is measured
    // against, so that a still room measures 0 from the second frame on.
    webcam.prevWidth = w;
    webcam.prevHeight = h;
    webcam.prevFrame.assign(size_t(std::max(0, stride)) * size_t(std::max(0, h)), 0);
    if (bits) std::copy_n(bits, webcam.prevFrame.size(), webcam.prevFrame.begin());
    return 2147483647;
  }
  if (!bits || webcam.prevFrame.size() < size_t(stride) * size_t(h)) return 2147483647;
  int64_t s = 0;
  for (int32_t y = 0; y < h; ++y) {
    // Stops at 3 * w so that padding at the end of a row does not count as movement.
    for (int32_t b = 0; b < 3 * w; ++b) {
      const size_t at = size_t(y) * size_t(stride) + size_t(b);
      s += std::abs(int32_t(webcam.prevFrame[at]) - int32_t(bits[at]));
      webcam.prevFrame[at] = bits[at];
    }
  }
  return int32_t(std::min<int64_t>(s / (3 * int64_t(w) + h), 2147483647));
}

void StoreBackground(const PicArray2D& frame, const BITMAPINFOHEADER& info) {
  const int32_t stride = WidthBytes(info.biWidth);
  const uint8_t* bits = Rows(frame, stride, info.biHeight);
  if (!bits) return;
  webcam.bgWidth = info.biWidth;
  webcam.bgHeight = info.biHeight;
  webcam.bgFrame.assign(bits, bits + size_t(stride) * size_t(webcam.bgHeight));
  webcam.pixelDiff.assign(size_t(webcam.bgWidth) * size_t(webcam.bgHeight), 0);
  // The zeros matter: ReplaceBackground does not compute the outermost pixels, so their 0 stays
  // below the threshold and the border takes the interior wherever that has a pixel.
  webcam.blockDiff.assign(size_t(webcam.bgWidth) * size_t(webcam.bgHeight), 0);
}

void ReplaceBackground(PicArray2D& frame, const BITMAP& interiorHeader, const PicArray2D& interior) {
  const int32_t w = webcam.bgWidth, h = webcam.bgHeight, stride = WidthBytes(w);
  uint8_t* bits = Rows(frame, stride, h);
  if (w <= 0 || h <= 0 || !bits || webcam.bgFrame.size() < size_t(stride) * size_t(h)) return;
  // The differences are all taken before the first pixel is overwritten, because the frame is both
  // input and output; in a single pass, neighbouring blocks would compare interior pixels with the
  // room.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t at = size_t(y) * size_t(stride) + size_t(x) * 3;
      webcam.pixelDiff[size_t(y) * size_t(w) + size_t(x)] =
          int16_t(std::abs(webcam.bgFrame[at] - bits[at]) + std::abs(webcam.bgFrame[at + 1] - bits[at + 1]) +
                  std::abs(webcam.bgFrame[at + 2] - bits[at + 2]));
    }
  for (int32_t y = 1; y <= h - 2; ++y)
    for (int32_t x = 1; x <= w - 2; ++x) {
      int32_t sum = 0;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) sum += webcam.pixelDiff[size_t(y + dy) * size_t(w) + size_t(x + dx)];
      webcam.blockDiff[size_t(y) * size_t(w) + size_t(x)] = sum;
    }
  // The interior is read only where it exists; elsewhere the camera pixel stays.
  const int32_t inStride = Stride(interiorHeader);
  const int32_t inWidth = std::min(w, interiorHeader.bmWidth), inHeight = std::min(h, interiorHeader.bmHeight);
  const uint8_t* inBits = Rows(interior, inStride, interiorHeader.bmHeight);
  if (!inBits || inStride < 3 * inWidth) return;
  for (int32_t y = 0; y < inHeight; ++y)
    for (int32_t x = 0; x < inWidth; ++x) {
      if (webcam.blockDiff[size_t(y) * size_t(w) + size_t(x)] >= backgroundThreshold) continue;
      uint8_t* p = bits + size_t(y) * size_t(stride) + size_t(x) * 3;
      const uint8_t* q = inBits + size_t(y) * size_t(inStride) + size_t(x) * 3;
      p[0] = q[0];
      p[1] = q[1];
      p[2] = q[2];
    }
}

void CopyWindow(const PicArray2D& frame, const BITMAPINFOHEADER& info, const Rect& window, const BITMAP& destHeader,
                PicArray2D& destination) {
  const int32_t w = window.Width, h = window.Height;
  const int32_t stride = WidthBytes(info.biWidth), destStride = Stride(destHeader);
  const uint8_t* src = Rows(frame, stride, info.biHeight);
  uint8_t* dst = Rows(destination, destStride, destHeader.bmHeight);
  // The source position is checked pixel by pixel below; the destination needs only this row
  // check, because i and k stay under its width and height.
  if (!src || !dst || destStride < 3 * std::min(w, destHeader.bmWidth)) return;
  for (int32_t i = 0; i < w && i < destHeader.bmWidth; ++i) {
    const int32_t x = window.X + i;
    if (x < 0 || x >= info.biWidth) continue;
    for (int32_t k = 0; k < h && k < destHeader.bmHeight; ++k) {
      const int32_t y = window.Y + k;
      if (y < 0 || y >= info.biHeight) continue;
      const uint8_t* s = src + size_t(y) * size_t(stride) + size_t(x) * 3;
      uint8_t* d = dst + size_t(k) * size_t(destStride) + size_t(i) * 3;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

bool ConfigurationFrame() {
  bool fresh = false;
  Guarded("PollCapture",
          [&] {
    fresh =
        PollCapture(webcam.captureBuffer, {0, 0, captureWidth, captureHeight}, webcam.webcamFrameInfo, webcam.webcamFrame);
  });
  if (fresh) Guarded("ConfigurationStep", ConfigurationStep);
  return fresh;
}

}  // namespace torvane
