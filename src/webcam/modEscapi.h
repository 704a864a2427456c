// Webcam capture through the capture library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/Values.h"
#include "platform/Webcam.h"
#include "scene/ModBitmap.h"
#include "webcam/WebcamState.h"

namespace torvane {

int32_t StartCapture(SimpleCapParams& params, std::vector<int32_t>& buffer);
int32_t StopCapture(int32_t timeoutMs);
// The window of the camera's picture (its rows counted up from the bottom one) into the frame,
// bottom row to bottom row; false, changing nothing, while no new picture is in.
bool PollCapture(const std::vector<int32_t>& buffer, const Rect& window, const BITMAPINFOHEADER& frameInfo,
                 PicArray2D& frame);
std::string CaptureErrorText(int32_t code);

}  // namespace torvane
