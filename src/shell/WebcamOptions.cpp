/*
 * Builds and runs the webcam configuration panel. Opening it starts the capture and, if that
 * works, the CaptureT clock, whose ticks poll the camera and stretch new frames into the preview.
 * OK stops both and hides the panel. The widgets must be created before the layout or any handler
 * uses them.
 */
#include <algorithm>
#include "platform/Timer.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Look.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Windows.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

constexpr int32_t stopTimeoutMs = 1000;
// Red is in the low byte, then green and blue: 176, 255, 255.
constexpr uint32_t linkColour = 176 + 256 * 255 + 65536 * 255;

void CreateInstructions() {
  options.panelCamInfo = MakeControl(wkPanel, options.panelWebcam, "panelCamInfo", {2400, 960, 3375, 1335});
  W(options.panelCamInfo).BackColor = panelColour;
  // The pieces of the first line follow one another at the widths of the sans-serif face.
  MakeRowLabel(options.panelCamInfo, "lblCamInfo0", "Fai clic", 120, 120, 555);
  // Begins at 675, where the first piece ends (120 + 555), and ends at 945, where the next begins;
  // changing one width means moving the pieces after it.
  options.cStartCamConf = MakeRowLabel(options.panelCamInfo, "cStartCamConf", "qui", 675, 120, 270);
  W(options.cStartCamConf).ForeColor = linkColour;
  W(options.cStartCamConf).Font.Bold = true;
  W(options.cStartCamConf).TabStop = true;
  W(options.cStartCamConf).OnClick = [] { StartCamConfClick(); };
  MakeRowLabel(options.panelCamInfo, "lblCamInfo1", ", poi esci dal", 945, 120, 2200);
  // The last sentence runs over the following lines of the box.
  int16_t rest = MakeRowLabel(options.panelCamInfo, "lblCamInfo2",
                              "campo visivo per qualche secondo per portare a termine la configurazione", 120, 375, 3135);
  W(rest).Height = 855;
}

void ShowPreview() {
  const int32_t stride = WidthBytes(webcam.webcamFrameInfo.biWidth), height = webcam.webcamFrameInfo.biHeight;
  // The stretch reads stride times height bytes, so a buffer still empty or too short is not
  // drawn.
  if (options.picWebcam < 0 || stride <= 0 || height <= 0 || PicBytes(webcam.webcamFrame) < size_t(stride) * size_t(height)) return;
  StretchToPicture(options.picWebcam, PicData(webcam.webcamFrame), webcam.webcamFrameInfo.biWidth, height, stride);
}

}  // namespace

void CreateWebcamPanel() {
  options.panelWebcam = MakePanel("panelWebcam");
  MakeTitle(options.panelWebcam, "Label29", "Webcam", 2295);

  options.picWebcam = MakeControl(wkPictureBox, options.panelWebcam, "picWebcam", {240, 960, 1605, 1200});
  W(options.picWebcam).BackColor = 0;
  W(options.picWebcam).Border = true;
  CreateInstructions();

  options.cWebcamOK = MakeButton(options.panelWebcam, "cWebcamOK", "OK", 360, 3600, [] { WebcamOkClick(); });
}

void LayoutWebcamPanel() {
  Widget& panel = W(options.panelWebcam);
  Widget& info = W(options.panelCamInfo);
  Widget& pic = W(options.picWebcam);
  const Widget& ok = W(options.cWebcamOK);
  info.Left = panel.Width - info.Width - 120;
  double w = info.Left - pic.Left - 120;
  double h = CLng(w / captureWidth * captureHeight);
  // The width decides the size first; if the picture would then come closer than 240 to the
  // button, the height decides instead. With the button at 3600 and the picture at 960, the height
  // is at most 2400.
  if (pic.Top + h > ok.Top - 240) {
    h = ok.Top - 240 - pic.Top;
    w = CLng(h / captureHeight * captureWidth);
  }
  // In a very narrow or low panel the size would turn negative, so it stops at 0.
  pic.Width = std::max<int32_t>(0, CLng(w));
  pic.Height = std::max<int32_t>(0, CLng(h));
}

// When the capture fails the clock stays off and the panel stays open, without a preview, until
// OK.
void CamConfigClick() {
  Trap("cCamConfig_Click", [] {
    W(options.panelWebcam).Visible = true;
    int32_t code = StartCapture(webcam.captureParams, webcam.captureBuffer);
    if (code != 0)
      MessageBox(CaptureErrorText(code), "Torvane", iconError);
    else
      shell.CaptureT.enabled = true;
  });
}

void StartCamConfClick() { webcam.camConfigState = 1; }

void WebcamOkClick() {
  Trap("cWebcamOK_Click", [] {
    // The clock stops first, so no tick polls a capture that is being closed.
    shell.CaptureT.enabled = false;
    StopCapture(stopTimeoutMs);
    W(options.panelWebcam).Visible = false;
  });
}

// The preview is redrawn only when ConfigurationFrame reports true; otherwise the last picture
// stays.
void CaptureTick() {
  if (ConfigurationFrame()) Guarded("ShowPreview", ShowPreview);
}

}  // namespace torvane
