// Webcam capture through the capture library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/Webcam.h"
#include "scene/ModBitmap.h"
#include "webcam/WebcamState.h"

namespace torvane {

int32_t StartCapture(SimpleCapParams& params, std::vector<int32_t>& buffer);
int32_t StopCapture(int32_t timeoutMs);
bool PollCapture(const std::vector<int32_t>& buffer, int32_t x0, int32_t y0, int32_t w, int32_t h,
                 const BITMAPINFOHEADER& frameInfo, PicArray2D& frame);
std::string CaptureErrorText(int32_t code);

}  // namespace torvane
