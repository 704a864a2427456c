// Webcam effects: motion level, background learning and replacement, the driver window, and the
// configuration panel.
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
inline uint8_t camConfigState = 0;
inline uint32_t camConfigDeadline = 0;

int32_t MotionLevel(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void StoreBackground(const PicArray2D& frame, const BITMAPINFOHEADER& info);
void ReplaceBackground(PicArray2D& frame, const BITMAP& interiorHeader, const PicArray2D& interior);
void CopyWindow(const PicArray2D& frame, const BITMAPINFOHEADER& info, int32_t x0, int32_t y0, int32_t w, int32_t h,
                const BITMAP& destHeader, PicArray2D& destination);
// Configuration panel (created under Form1) and its clock tick. Widget indices, -1 until created.
inline int16_t panelWebcam = -1, picWebcam = -1, panelCamInfo = -1, cStartCamConf = -1, cWebcamOK = -1;
void CreateWebcamPanel();
void CamConfigClick();     // "configura..."
void StartCamConfClick();  // "qui"
void WebcamOkClick();
void CaptureTick();
// Keeps the preview at the frame's shape beside the instructions (after the panel was sized).
void LayoutWebcamPanel();

}  // namespace torvane
