#include "shell/frmLogo.h"
#include "platform/Window.h"
#include "shell/Form1.h"
#include "shell/Menu.h"

namespace torvane {

void CreateSplash() {
  frmLogo = MakeWidget(wkWindow, -1, "frmLogo");
  Widget& window = platform.widgets[size_t(frmLogo)];
  window.ShowInTaskbar = false;
  window.Enabled = false;  // ignores input
  window.BackColor = blackColour;
  int16_t picture = MakeControl(wkImage, frmLogo, "imgSplash", 0, 0, 0, 0);
  ShowPicture(picture, "data\\images\\splash.bmp");
  Widget& image = platform.widgets[size_t(picture)];
  const int32_t width = (image.PicWidth > 0 ? image.PicWidth : 400) * TwipsPerPixelX();
  const int32_t height = (image.PicHeight > 0 ? image.PicHeight : 250) * TwipsPerPixelY();
  image.Width = width;
  image.Height = height;
  image.Stretch = true;
  MoveWindow(frmLogo, 0, 0, width, height);
  CentreWindow(frmLogo);
  Timer1 = PrecisionTimer{};
  Timer1.interval = 1000;
  Timer1.tick = Timer1_Tick;
  Timer1.enabled = true;
  RegisterTimer(Timer1);
}

void Timer1_Tick() {
  Timer1.enabled = false;
  HideWindow(frmLogo);
  CentreWindow(Form1);
  ShowWindow(Form1);
  SetFocus(cSTART);  // the window comes forward with its first entry ready for the keyboard
  DestroyWindow(frmLogo);
}

}  // namespace torvane
