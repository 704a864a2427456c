// The real backend's windows (being completed).
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane {

void ShowWindow(int16_t window) { if (window >= 0) widgets[size_t(window)].Visible = true; }
void HideWindow(int16_t window) { if (window >= 0) widgets[size_t(window)].Visible = false; }
void DestroyWindow(int16_t window) { backend::ForgetWindow(window); }
void RequestClose(int16_t window) { DestroyWindow(window); }
void MoveWindow(int16_t window, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (window < 0) return;
  widgets[size_t(window)].Left = left;
  widgets[size_t(window)].Top = top;
  widgets[size_t(window)].Width = width;
  widgets[size_t(window)].Height = height;
}
void SetWindowState(int16_t window, WindowState state) { if (window >= 0) widgets[size_t(window)].State = state; }
void CentreWindow(int16_t) {}
int32_t ClientWidthTwips(int16_t window) { return window >= 0 ? widgets[size_t(window)].Width : 0; }
int32_t ClientHeightTwips(int16_t window) { return window >= 0 ? widgets[size_t(window)].Height : 0; }
int TwipsPerPixelX() { return 15; }
int TwipsPerPixelY() { return 15; }
int32_t ScreenWidthPixels() { return 1280; }
int32_t ScreenHeightPixels() { return 1024; }
void SetWindowIcon(int16_t, const std::string&) {}
void LoadCursorPicture(CursorKind, const std::string&, int, int) {}
void SetWindowCursor(int16_t, CursorKind) {}
void GetCursorPos(int32_t& x, int32_t& y) { x = y = 0; }
void SetClipboardText(const std::string&) {}
std::string GetClipboardText() { return {}; }
void MessageBox(const std::string&, const std::string&, MsgIcon) {}
void RunEventLoop() {}
void QuitEventLoop() {}
void DoEvents() { backend::RunPosted(); }
void StretchFrame(int16_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void ClearWindow(int16_t) {}

}  // namespace torvane
