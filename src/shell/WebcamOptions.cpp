#include <algorithm>
#include "platform/Timer.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/Menu.h"
#include "shell/Options.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

constexpr int32_t stopTimeoutMs = 1000;
constexpr uint32_t linkColour = 176 + 256 * 255 + 65536 * 255;

Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

void CreateInstructions() {
  shell.panelCamInfo = MakeControl(wkPanel, shell.panelWebcam, "panelCamInfo", 2400, 960, 3375, 1335);
  W(shell.panelCamInfo).BackColor = panelColour;
  // The pieces of the first line follow one another at the widths of the sans-serif face.
  MakeRowLabel(shell.panelCamInfo, "lblCamInfo0", "Fai clic", 120, 120, 555);
  shell.cStartCamConf = MakeRowLabel(shell.panelCamInfo, "cStartCamConf", "qui", 675, 120, 270);
  W(shell.cStartCamConf).ForeColor = linkColour;
  W(shell.cStartCamConf).Font.Bold = true;
  W(shell.cStartCamConf).TabStop = true;
  W(shell.cStartCamConf).OnClick = [] { StartCamConfClick(); };
  MakeRowLabel(shell.panelCamInfo, "lblCamInfo1", ", poi esci dal", 945, 120, 2200);
  // The last sentence runs over the following lines of the box.
  int16_t rest = MakeRowLabel(shell.panelCamInfo, "lblCamInfo2",
                              "campo visivo per qualche secondo per portare a termine la configurazione", 120, 375, 3135);
  W(rest).Height = 855;
}

void ShowPreview() {
  const int32_t stride = WidthBytes(webcam.webcamFrameInfo.biWidth), height = webcam.webcamFrameInfo.biHeight;
  if (shell.picWebcam < 0 || stride <= 0 || height <= 0 || PicBytes(webcam.webcamFrame) < size_t(stride) * size_t(height)) return;
  StretchToPicture(shell.picWebcam, PicData(webcam.webcamFrame), webcam.webcamFrameInfo.biWidth, height, stride);
}

}  // namespace

void CreateWebcamPanel() {
  shell.panelWebcam = MakePanel("panelWebcam");
  MakeTitle(shell.panelWebcam, "Label29", "Webcam", 2295);

  shell.picWebcam = MakeControl(wkPictureBox, shell.panelWebcam, "picWebcam", 240, 960, 1605, 1200);
  W(shell.picWebcam).BackColor = 0;
  W(shell.picWebcam).Border = true;
  CreateInstructions();

  shell.cWebcamOK = MakeButton(shell.panelWebcam, "cWebcamOK", "OK", 360, 3600, [] { WebcamOkClick(); });
}

void LayoutWebcamPanel() {
  Widget& panel = W(shell.panelWebcam);
  Widget& info = W(shell.panelCamInfo);
  Widget& pic = W(shell.picWebcam);
  const Widget& ok = W(shell.cWebcamOK);
  info.Left = panel.Width - info.Width - 120;
  double w = info.Left - pic.Left - 120;
  double h = CLng(w / captureWidth * captureHeight);
  if (pic.Top + h > ok.Top - 240) {
    h = ok.Top - 240 - pic.Top;
    w = CLng(h / captureHeight * captureWidth);
  }
  pic.Width = std::max<int32_t>(0, CLng(w));
  pic.Height = std::max<int32_t>(0, CLng(h));
}

void CamConfigClick() {
  Trap("cCamConfig_Click", [] {
    W(shell.panelWebcam).Visible = true;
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
    shell.CaptureT.enabled = false;
    StopCapture(stopTimeoutMs);
    W(shell.panelWebcam).Visible = false;
  });
}

void CaptureTick() {
  if (ConfigurationFrame()) Guarded("ShowPreview", ShowPreview);
}

}  // namespace torvane
