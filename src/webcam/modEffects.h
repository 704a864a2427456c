// Webcam effects: motion level, background learning and replacement, and the driver window.
#pragma once
#include <cstdint>
#include <vector>
#include "render/ModBitmap.h"

namespace torvane {

// The size asked of the camera: the driver window is cut from it, the preview keeps its shape.
constexpr int32_t captureWidth = 107, captureHeight = 80;

inline std::vector<uint8_t> prevFrame;
inline int32_t prevWidth = 0, prevHeight = 0;
inline int32_t bgWidth = 0, bgHeight = 0;
inline std::vector<uint8_t> bgFrame;
inline std::vector<int16_t> pixelDiff;
inline std::vector<int32_t> blockDiff;
// The background learning of the configuration: 0 idle, 1 asked to start, 2 first wait,
// 3 waiting for a still room, 4 learnt (the room is replaced from then on).
inline uint8_t camConfigState = 0;
inline uint32_t camConfigDeadline = 0;

int32_t MotionLevel(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void StoreBackground(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void ReplaceBackground(PicArray2D& frame, const BITMAP& interiorHeader, const PicArray2D& interior);
void CopyWindow(const PicArray2D& frame, const BITMAPINFOHEADER& info, int32_t x0, int32_t y0, int32_t w, int32_t h,
                const BITMAP& destHeader, PicArray2D& destination);
// One tick of the configuration: polls the camera into webcamFrame and, with a new frame, takes
// the learning's next step; false when no new frame came.
bool ConfigurationFrame();

}  // namespace torvane
