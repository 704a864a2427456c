// The webcam module's state: the capture, the motion and background learning of the effects, and
// the driver window the race shows.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/Webcam.h"
#include "scene/ModBitmap.h"

namespace torvane {

struct WebcamState {
  // Capture.
  SimpleCapParams captureParams;
  std::vector<int32_t> captureBuffer;
  bool captureRunning = false;  // a capture of ours still writes into captureBuffer: keep the buffer
  // Effects.
  std::vector<uint8_t> prevFrame;
  int32_t prevWidth = 0, prevHeight = 0;
  int32_t bgWidth = 0, bgHeight = 0;
  std::vector<uint8_t> bgFrame;
  std::vector<int16_t> pixelDiff;
  std::vector<int32_t> blockDiff;
  uint8_t camConfigState = 0;
  uint32_t camConfigDeadline = 0;
  // The driver window: the camera frame, the car's interior that replaces the room behind the
  // driver, the part of the frame shown (shaken by crashes) and the HUD picture it goes into.
  BITMAPINFOHEADER webcamFrameInfo;
  PicArray2D webcamFrame;
  BITMAP insideHeader;
  PicArray2D insidePicture;
  int32_t webcamOffsetX = 0, webcamOffsetY = 0;
  float shakeAmplitude = 0;
  int16_t driverPicture = 0;  // label picture of the scene
};
inline WebcamState webcam;
// Stops a capture of ours (the device lets go of the buffer first), then back to the start-up values.
void Reset(WebcamState& state);

}  // namespace torvane
