// Webcam effects: motion level, background learning and replacement, the driver window, and the
// configuration panel.
#pragma once
#include <cstdint>
#include <vector>
#include "render/ModBitmap.h"
#include "webcam/WebcamState.h"

namespace torvane {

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
