// Webcam effects: motion level, background learning and replacement, and the driver window.
#pragma once
#include <cstdint>
#include <vector>
#include "core/Values.h"
#include "scene/ModBitmap.h"
#include "webcam/WebcamState.h"

namespace torvane {

// The size asked of the camera: the driver window is cut from it, the preview keeps its shape.
constexpr int32_t captureWidth = 107, captureHeight = 80;

int32_t MotionLevel(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void StoreBackground(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void ReplaceBackground(PicArray2D& frame, const BITMAP& interiorHeader, const PicArray2D& interior);
// The window's pixels of the frame into the destination's corner; those outside the frame are
// left as they were.
void CopyWindow(const PicArray2D& frame, const BITMAPINFOHEADER& info, const Rect& window, const BITMAP& destHeader,
                PicArray2D& destination);
// One tick of the configuration: polls the camera into webcamFrame and, with a new frame, takes
// the learning's next step; false when no new frame came.
bool ConfigurationFrame();

}  // namespace torvane
