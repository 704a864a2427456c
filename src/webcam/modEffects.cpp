#include "webcam/modEffects.h"
#include <algorithm>
#include <cstdlib>
#include "platform/System.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/Menu.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

constexpr int32_t motionThreshold = 600;
constexpr int32_t backgroundThreshold = 700;
constexpr uint32_t firstWaitMs = 1000, stillWaitMs = 1500, afterMotionMs = 1000;
constexpr int32_t stopTimeoutMs = 1000;
constexpr int32_t frameWidth = 107, frameHeight = 80;
constexpr uint32_t linkColour = 176 + 256 * 255 + 65536 * 255;

bool Reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// A picture's bytes, when its storage holds the rows its size promises.
uint8_t* Rows(const PicArray2D& pic, int32_t stride, int32_t height) {
  if (stride <= 0 || height <= 0 || PicBytes(pic) < size_t(stride) * size_t(height)) return nullptr;
  return PicData(pic);
}

int32_t Stride(const BITMAP& header) {
  return header.bmWidthBytes > 0 ? header.bmWidthBytes : WidthBytes(header.bmWidth);
}

template <class Step>
void Ignoring(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

void CreateInstructions() {
  panelCamInfo = MakeControl(wkPanel, panelWebcam, "panelCamInfo", 2400, 960, 3375, 1335);
  widgets[size_t(panelCamInfo)].BackColor = panelColour;
  // The pieces of the first line follow one another at the widths of the sans-serif face.
  MakeRowLabel(panelCamInfo, "lblCamInfo0", "Fai clic", 120, 120, 555);
  cStartCamConf = MakeRowLabel(panelCamInfo, "cStartCamConf", "qui", 675, 120, 270);
  widgets[size_t(cStartCamConf)].ForeColor = linkColour;
  widgets[size_t(cStartCamConf)].Font.Bold = true;
  widgets[size_t(cStartCamConf)].TabStop = true;
  widgets[size_t(cStartCamConf)].OnClick = [] { StartCamConfClick(); };
  MakeRowLabel(panelCamInfo, "lblCamInfo1", ", poi esci dal", 945, 120, 2200);
  // The last sentence runs over the following lines of the box.
  int16_t rest = MakeRowLabel(panelCamInfo, "lblCamInfo2",
                          "campo visivo per qualche secondo per portare a termine la configurazione", 120, 375, 3135);
  widgets[size_t(rest)].Height = 855;
}

void ShowPreview() {
  const int32_t stride = WidthBytes(webcamFrameInfo.biWidth);
  const uint8_t* bits = Rows(webcamFrame, stride, webcamFrameInfo.biHeight);
  if (bits && picWebcam >= 0)
    StretchToPicture(picWebcam, bits, webcamFrameInfo.biWidth, webcamFrameInfo.biHeight, stride);
}

void ConfigurationStep() {
  const uint32_t now = GetTickCount();
  switch (camConfigState) {
    case 1:
      camConfigDeadline = now + firstWaitMs;
      camConfigState = 2;
      break;
    case 2:
      if (Reached(now, camConfigDeadline)) {
        camConfigState = 3;
        camConfigDeadline = now + stillWaitMs;
      }
      break;
    case 3:
      if (MotionLevel(webcamFrame, webcamFrameInfo) >= motionThreshold) {
        camConfigDeadline = now + afterMotionMs;
      } else if (Reached(now, camConfigDeadline)) {
        StoreBackground(webcamFrame, webcamFrameInfo);
        camConfigState = 4;
      }
      break;
    case 4:
      ReplaceBackground(webcamFrame, insideHeader, insidePicture);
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
  if (w != prevWidth || h != prevHeight) {
    // The first frame of a size counts as movement and becomes the one the next is measured
    // against, so that a still room measures 0 from the second frame on.
    prevWidth = w;
    prevHeight = h;
    prevFrame.assign(size_t(std::max(0, stride)) * size_t(std::max(0, h)), 0);
    if (bits) std::copy_n(bits, prevFrame.size(), prevFrame.begin());
    return 2147483647;
  }
  if (!bits || prevFrame.size() < size_t(stride) * size_t(h)) return 2147483647;
  int64_t s = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t b = 0; b < 3 * w; ++b) {
      const size_t at = size_t(y) * size_t(stride) + size_t(b);
      s += std::abs(int32_t(prevFrame[at]) - int32_t(bits[at]));
      prevFrame[at] = bits[at];
    }
  }
  return int32_t(std::min<int64_t>(s / (3 * int64_t(w) + h), 2147483647));
}

void StoreBackground(const PicArray2D& frame, const BITMAPINFOHEADER& info) {
  const int32_t stride = WidthBytes(info.biWidth);
  const uint8_t* bits = Rows(frame, stride, info.biHeight);
  if (!bits) return;
  bgWidth = info.biWidth;
  bgHeight = info.biHeight;
  bgFrame.assign(bits, bits + size_t(stride) * size_t(bgHeight));
  pixelDiff.assign(size_t(bgWidth) * size_t(bgHeight), 0);
  blockDiff.assign(size_t(bgWidth) * size_t(bgHeight), 0);
}

void ReplaceBackground(PicArray2D& frame, const BITMAP& interiorHeader, const PicArray2D& interior) {
  const int32_t w = bgWidth, h = bgHeight, stride = WidthBytes(w);
  uint8_t* bits = Rows(frame, stride, h);
  if (w <= 0 || h <= 0 || !bits || bgFrame.size() < size_t(stride) * size_t(h)) return;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t at = size_t(y) * size_t(stride) + size_t(x) * 3;
      pixelDiff[size_t(y) * size_t(w) + size_t(x)] = int16_t(std::abs(bgFrame[at] - bits[at]) +
                                                             std::abs(bgFrame[at + 1] - bits[at + 1]) +
                                                             std::abs(bgFrame[at + 2] - bits[at + 2]));
    }
  for (int32_t y = 1; y <= h - 2; ++y)
    for (int32_t x = 1; x <= w - 2; ++x) {
      int32_t sum = 0;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) sum += pixelDiff[size_t(y + dy) * size_t(w) + size_t(x + dx)];
      blockDiff[size_t(y) * size_t(w) + size_t(x)] = sum;
    }
  // The interior is read only where it exists; elsewhere the camera pixel stays.
  const int32_t inStride = Stride(interiorHeader);
  const int32_t inWidth = std::min(w, interiorHeader.bmWidth), inHeight = std::min(h, interiorHeader.bmHeight);
  const uint8_t* inBits = Rows(interior, inStride, interiorHeader.bmHeight);
  if (!inBits || inStride < 3 * inWidth) return;
  for (int32_t y = 0; y < inHeight; ++y)
    for (int32_t x = 0; x < inWidth; ++x) {
      if (blockDiff[size_t(y) * size_t(w) + size_t(x)] >= backgroundThreshold) continue;
      uint8_t* p = bits + size_t(y) * size_t(stride) + size_t(x) * 3;
      const uint8_t* q = inBits + size_t(y) * size_t(inStride) + size_t(x) * 3;
      p[0] = q[0];
      p[1] = q[1];
      p[2] = q[2];
    }
}

void CopyWindow(const PicArray2D& frame, const BITMAPINFOHEADER& info, int32_t x0, int32_t y0, int32_t w, int32_t h,
                const BITMAP& destHeader, PicArray2D& destination) {
  const int32_t stride = WidthBytes(info.biWidth), destStride = Stride(destHeader);
  const uint8_t* src = Rows(frame, stride, info.biHeight);
  uint8_t* dst = Rows(destination, destStride, destHeader.bmHeight);
  if (!src || !dst || destStride < 3 * std::min(w, destHeader.bmWidth)) return;
  for (int32_t i = 0; i < w && i < destHeader.bmWidth; ++i) {
    const int32_t x = x0 + i;
    if (x < 0 || x >= info.biWidth) continue;
    for (int32_t k = 0; k < h && k < destHeader.bmHeight; ++k) {
      const int32_t y = y0 + k;
      if (y < 0 || y >= info.biHeight) continue;
      const uint8_t* s = src + size_t(y) * size_t(stride) + size_t(x) * 3;
      uint8_t* d = dst + size_t(k) * size_t(destStride) + size_t(i) * 3;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

void CreateWebcamPanel() {
  panelWebcam = MakePanel("panelWebcam");
  MakeTitle(panelWebcam, "Label29", "Webcam", 2295);

  picWebcam = MakeControl(wkPictureBox, panelWebcam, "picWebcam", 240, 960, 1605, 1200);
  widgets[size_t(picWebcam)].BackColor = 0;
  widgets[size_t(picWebcam)].Border = true;
  CreateInstructions();

  cWebcamOK = MakeButton(panelWebcam, "cWebcamOK", "OK", 360, 3600, [] { WebcamOkClick(); });
}

void LayoutWebcamPanel() {
  Widget& panel = widgets.at(size_t(panelWebcam));
  Widget& info = widgets.at(size_t(panelCamInfo));
  Widget& pic = widgets.at(size_t(picWebcam));
  const Widget& ok = widgets.at(size_t(cWebcamOK));
  info.Left = panel.Width - info.Width - 120;
  double w = info.Left - pic.Left - 120;
  double h = CLng(w / frameWidth * frameHeight);
  if (pic.Top + h > ok.Top - 240) {
    h = ok.Top - 240 - pic.Top;
    w = CLng(h / frameHeight * frameWidth);
  }
  pic.Width = std::max<int32_t>(0, CLng(w));
  pic.Height = std::max<int32_t>(0, CLng(h));
}

void CamConfigClick() {
  Trap("cCamConfig_Click", [] {
    widgets.at(size_t(panelWebcam)).Visible = true;
    int32_t code = StartCapture(captureParams, captureBuffer);
    if (code != 0)
      MessageBox(CaptureErrorText(code), "Torvane", iconError);
    else
      shell.CaptureT.enabled = true;
  });
}

void StartCamConfClick() { camConfigState = 1; }

void WebcamOkClick() {
  Trap("cWebcamOK_Click", [] {
    shell.CaptureT.enabled = false;
    StopCapture(stopTimeoutMs);
    widgets.at(size_t(panelWebcam)).Visible = false;
  });
}

void CaptureTick() {
  bool fresh = false;
  Ignoring([&] { fresh = PollCapture(captureBuffer, 0, 0, frameWidth, frameHeight, webcamFrameInfo, webcamFrame); });
  if (!fresh) return;
  Ignoring(ConfigurationStep);
  Ignoring(ShowPreview);
}

}  // namespace torvane
