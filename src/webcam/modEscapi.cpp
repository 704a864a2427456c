/*
 * Runs capture device 0 through the capture library and copies its pictures into 24-bit frames.
 * StartCapture hands the library a pointer into the caller's buffer, PollCapture copies a finished
 * picture and asks for the next, and StopCapture or Reset releases the device. Until that release
 * the buffer must not be resized or freed, because the library writes into it.
 */
#include "webcam/modEscapi.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "core/Core.h"

namespace torvane {

namespace {

constexpr int32_t errCaptureFailed = 1024;

void EndCapture() {
  deinitCapture(0);
  webcam.captureRunning = false;
}

// While waiting for the last frame the window keeps handling its events.
void WaitABit() {
  DoEvents();
  CaptureWait();
}

// Waits for the frame in progress until the deadline: 0 when it came, 1024 when it did not.
int32_t WaitForFrame(int32_t timeoutMs) {
  const uint32_t deadline = GetTickCount() + uint32_t(timeoutMs);
  for (;;) {
    if (isCaptureDone(0) != 0 || !webcam.captureRunning) return 0;  // done, or ended by an event meanwhile
    WaitABit();
    if (int32_t(GetTickCount() - deadline) >= 0) return errCaptureFailed;
  }
}

}  // namespace

void Reset(WebcamState& state) {
  if (state.captureRunning) deinitCapture(0);
  state = WebcamState{};
}

int32_t StartCapture(SimpleCapParams& params, std::vector<int32_t>& buffer) {
  try {
    // Must precede buffer.assign, which could move the storage a running capture still writes to.
    // The error leaves captureRunning true, as that capture goes on.
    if (webcam.captureRunning) RaiseError(errBadFormat);
    if (params.mWidth <= 0 || params.mHeight <= 0) RaiseError(errBadFormat);
    buffer.assign(size_t(params.mWidth) * size_t(params.mHeight), 0);
    params.mTargetBuf = buffer.data();
    if (initCapture(0, &params) == 0) RaiseError(errBadFormat);
    webcam.captureRunning = true;
    doCapture(0);
    return 0;
  } catch (const GameError& e) {
    return e.Number;
  } catch (const std::exception& e) {
    return ToGameError(e).Number;
  }
}

// A timeout of -1 waits without limit and 0 does not wait at all. The device is released even
// after a timeout, so 1024 tells only that the last frame did not arrive in time.
int32_t StopCapture(int32_t timeoutMs) {
  int32_t code = 0;
  // Without a capture of ours there is no frame to wait for.
  if (webcam.captureRunning && timeoutMs == -1) {
    while (webcam.captureRunning && isCaptureDone(0) == 0) WaitABit();
  } else if (webcam.captureRunning && timeoutMs != 0) {
    code = WaitForFrame(timeoutMs);
  }
  EndCapture();
  return code;
}

bool PollCapture(const std::vector<int32_t>& buffer, const Rect& window, const BITMAPINFOHEADER& frameInfo,
                 PicArray2D& frame) {
  if (isCaptureDone(0) == 0) return false;
  const int32_t bufWidth = webcam.captureParams.mWidth;
  const int32_t bufHeight = bufWidth > 0 ? int32_t(buffer.size() / size_t(bufWidth)) : 0;
  const int32_t ymax = bufHeight - 1;
  const int32_t stride = WidthBytes(frameInfo.biWidth);
  uint8_t* bits = PicData(frame);
  const bool frameOk = bits && frameInfo.biWidth > 0 && frameInfo.biHeight > 0 &&
                       PicBytes(frame) >= size_t(stride) * size_t(frameInfo.biHeight);
  for (int32_t i = 0; frameOk && i < window.Width && i < frameInfo.biWidth; ++i) {
    const int32_t x = window.X + i;
    if (x < 0 || x >= bufWidth) continue;
    for (int32_t k = 0; k < window.Height && k < frameInfo.biHeight; ++k) {
      // Turns the picture upside down: with 80 rows and window.Y 0, k = 0 reads buffer row 79 and
      // k = 1 reads row 78.
      const int32_t y = ymax - window.Y - k;
      if (y < 0 || y >= bufHeight) continue;
      const uint32_t px = uint32_t(buffer[size_t(y) * size_t(bufWidth) + size_t(x)]);
      uint8_t* p = bits + size_t(k) * size_t(stride) + size_t(i) * 3;
      p[0] = uint8_t(px);
      p[1] = uint8_t(px >> 8);
      p[2] = uint8_t(px >> 16);
    }
  }
  // Asked for only after the copy, since the next picture overwrites the same buffer, and also
  // when the frame was unusable, so that the capture keeps going.
  doCapture(0);
  return true;
}

std::string CaptureErrorText(int32_t code) {
  switch (code) {
    case 0: return "Completato";
    case 513: return "Nessuna periferica disponibile";
    case 514: return "Periferica non pronta o già in uso";
    case 1024: return "Impossibile portare a termine l'operazione";
    default: return code > 512 ? "Errore sconosciuto" : ErrorDescription(code);
  }
}

}  // namespace torvane
