/*
 * Builds the splash window around its bitmap and starts a timer whose first tick swaps it for the
 * main window, so shell.Form1 and the menu's cSTART must exist before that tick.
 */
#include "shell/frmLogo.h"
#include "platform/Window.h"
#include "shell/Look.h"
#include "shell/MenuScreen.h"
#include "shell/Windows.h"

namespace torvane {

void CreateSplash() {
  shell.frmLogo = MakeWidget(wkWindow, -1, "frmLogo");
  Widget& window = platform.widgets[size_t(shell.frmLogo)];
  window.ShowInTaskbar = false;
  window.Enabled = false;  // ignores input
  window.BackColor = blackColour;
  int16_t picture = MakeControl(wkImage, shell.frmLogo, "imgSplash", {0, 0, 0, 0});
  ShowPicture(picture, "data\\images\\splash.bmp");
  Widget& image = platform.widgets[size_t(picture)];
  // A picture without a size counts as 400 by 250 pixels, so the window never ends up with no
  // area.
  const int32_t width = (image.PicWidth > 0 ? image.PicWidth : 400) * TwipsPerPixelX();
  const int32_t height = (image.PicHeight > 0 ? image.PicHeight : 250) * TwipsPerPixelY();
  image.Width = width;
  image.Height = height;
  image.Stretch = true;
  MoveWindow(shell.frmLogo, 0, 0, width, height);
  CentreWindow(shell.frmLogo);
  shell.Timer1 = PrecisionTimer{};
  shell.Timer1.interval = 1000;
  shell.Timer1.tick = Timer1_Tick;
  shell.Timer1.enabled = true;
  RegisterTimer(shell.Timer1);
}

void Timer1_Tick() {
  // Switched off first so that the swap runs once: a second tick would reach for a splash window
  // already destroyed.
  shell.Timer1.enabled = false;
  HideWindow(shell.frmLogo);
  CentreWindow(shell.Form1);
  ShowWindow(shell.Form1);
  SetFocus(menu.cSTART);  // the window comes forward with its first entry ready for the keyboard
  DestroyWindow(shell.frmLogo);
}

}  // namespace torvane
