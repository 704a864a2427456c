// The real backend's windows: borderless SDL windows placed from their twips, states, cursors,
// icons, clipboard, message boxes and the frame blit.
#include <algorithm>
#define SDL_VIDEO_DRIVER_X11  // the X11 part of the window-system information
#include <SDL_syswm.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

struct PixelSize {
  int w, h;
};

// Kept for the process with the video subsystem they belong to, through any reset: the event
// type SDL registered once, and the cursors the game loaded (a game started again loads the same
// pictures over them; each replaced one is freed).
uint32_t wakeEvent = 0;
// By CursorKind; a null slot makes ApplyCursor fall back to the default cursor.
SDL_Cursor* cursors[3] = {};

// SDL allows pushing events from other threads. The event carries no data, as its arrival is
// enough to end a wait for events.
void Wake() {
  SDL_Event e{};
  e.type = wakeEvent;
  SDL_PushEvent(&e);
}

bool IsLiveWindow(int16_t w) {
  return w >= 0 && size_t(w) < platform.widgets.size() && platform.widgets[size_t(w)].Kind == wkWindow &&
         !backend::WindowDestroyed(w);
}

// The bounds of the first display; 1024 x 768 stands in when video cannot be opened.
SDL_Rect ScreenBounds() {
  SDL_Rect r{0, 0, 1024, 768};
  if (EnsureVideo()) SDL_GetDisplayBounds(0, &r);
  return r;
}

// The average of columns x0..x1 - 1 and rows y0..y1 - 1 of an RGBA surface into out.
void AverageBlock(const SDL_Surface* s, int x0, int x1, int y0, int y1, uint8_t* out) {
  uint64_t sum[3] = {}, alpha = 0, count = 0;
  for (int y = y0; y < std::max(y1, y0 + 1); y++)
    for (int x = x0; x < std::max(x1, x0 + 1); x++, count++) {
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + x * 4;
      for (int c = 0; c < 3; c++) sum[c] += uint64_t(p[c]) * p[3];
      alpha += p[3];
    }
  for (int c = 0; c < 3; c++) out[c] = alpha ? uint8_t(sum[c] / alpha) : 0;
  out[3] = uint8_t(alpha / std::max<uint64_t>(count, 1));
}

// The largest window the game keeps: the desktop (every display together), and never less than
// the largest frame the options offer (1200 x 900), so that no resolution is cut. A window beyond
// the desktop cannot be seen whole, and one of 16000 pixels costs the frame's stretch and the X
// server's copy far more than a tick has (32767 ends the connection).
PixelSize LargestWindow() {
  SDL_Rect all{0, 0, 1200, 900};
  if (!EnsureVideo()) return {all.w, all.h};
  for (int d = 0; d < SDL_GetNumVideoDisplays(); d++) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(d, &r) == 0) SDL_UnionRect(&all, &r, &all);
  }
  return {std::max(all.w, 1200), std::max(all.h, 900)};
}

PixelSize ClampedSize(int width, int height) {
  const PixelSize largest = LargestWindow();
  return {std::clamp(width, 1, largest.w), std::clamp(height, 1, largest.h)};
}

// A picture file as an SDL surface; pure magenta pixels are see-through.
SDL_Surface* LoadMaskedPicture(const std::string& path) {
  std::vector<uint32_t> colours;
  int32_t w = 0, h = 0;
  if (!LoadPictureFile(path, colours, w, h)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int32_t y = 0; y < h; y++) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int32_t x = 0; x < w; x++) {
      uint32_t c = colours[size_t(y) * size_t(w) + size_t(x)];
      uint8_t* p = row + x * 4;
      // The colour has red in its lowest byte, and RGBA32 means the bytes in memory in that order
      // on any machine. Magenta, 0xFF00FF, gets alpha 0.
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
      p[3] = c == 0xFF00FF ? 0 : 255;
    }
  }
  return s;
}

// The largest icon or cursor side handed to the window system. The icon goes to the X server in
// one request, which a 2048 x 2048 picture overflows (BadLength ends the program); desktops show
// icons of at most 256 pixels anyway.
constexpr int maxIconSide = 256;

// The picture scaled down, each pixel the average of the block it covers (see-through pixels
// weigh nothing), to fit in maxIconSide x maxIconSide; smaller ones are returned as they are.
SDL_Surface* FittedIcon(SDL_Surface* s) {
  if (!s || (s->w <= maxIconSide && s->h <= maxIconSide)) return s;
  const double scale = double(maxIconSide) / std::max(s->w, s->h);
  const int w = std::max(1, int(s->w * scale)), h = std::max(1, int(s->h * scale));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (out) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) AverageBlock(s, x * s->w / w, (x + 1) * s->w / w, y * s->h / h, (y + 1) * s->h / h,
                                               static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch) + x * 4);
  }
  SDL_FreeSurface(s);
  return out;
}

std::string WithoutCarriageReturns(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out.push_back(c);
  return out;
}

// After a modal box: drops the presses made while it was up and the releases of those keys;
// a key held from before keeps its release, so no held key sticks.
void DropInputGivenMeanwhile() {
  // Brings input still waiting at the window system into SDL's queue, so that the steps below
  // reach it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  std::vector<SDL_Event> keys(256);
  // The range takes in key presses, releases and typed text. All of it leaves the queue, and what
  // deserves to stay is pushed back below.
  int n = SDL_PeepEvents(keys.data(), int(keys.size()), SDL_GETEVENT, SDL_KEYDOWN, SDL_TEXTINPUT);
  std::vector<SDL_Scancode> pressed;
  for (int i = 0; i < n; i++)
    if (keys[size_t(i)].type == SDL_KEYDOWN) pressed.push_back(keys[size_t(i)].key.keysym.scancode);
  for (int i = 0; i < n; i++) {
    SDL_Event& e = keys[size_t(i)];
    // Enter pressed and released in the box is dropped whole; an arrow key held since before has
    // just its release here, and that goes back to the game.
    if (e.type == SDL_KEYUP && std::find(pressed.begin(), pressed.end(), e.key.keysym.scancode) == pressed.end())
      SDL_PushEvent(&e);
  }
}

// The pointer asked of the X server itself: SDL's global position is refreshed only by the
// input extension's raw events, which not every server sends (synthetic input, Xvfb), and a
// stale position would stop the window drag.
bool QueryX11Pointer(int& x, int& y) {
  // Without an X11 window this fails, and GetCursorPos falls back on SDL's own position.
  Display* display = X11Display();
  if (!display) return false;
  ::Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask) != 0;
}

// Must run before the renderer is destroyed, since that frees its textures and would leave frame
// dangling.
void DropFrame(NativeWindow& nw) {
  if (nw.frame) SDL_DestroyTexture(nw.frame);
  nw.frame = nullptr;
  nw.hasFrame = false;
  nw.frameW = nw.frameH = 0;
}

void CloseNative(NativeWindow& nw) {
  ReleaseTextures(nw);
  DropFrame(nw);
  SDL_DestroyRenderer(nw.renderer);
  SDL_DestroyWindow(nw.window);
  nw = NativeWindow{};
}

bool AnyLiveWindow() {
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (IsLiveWindow(int16_t(i))) return true;
  return false;
}

// SDL falls back to a driver that draws into memory when no display answers; a game nobody
// can see is no use, unless the user chose that driver (SDL_VIDEODRIVER) for a reason of theirs.
bool ShowsNothing(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool XServerAnswers() {
  const char* name = std::getenv("DISPLAY");
  ::Display* display = name && *name ? XOpenDisplay(name) : nullptr;
  if (display) XCloseDisplay(display);
  return display != nullptr;
}

std::string WhyNoDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "DISPLAY is not set";
  if (!XServerAnswers()) return std::string("no X server answers at DISPLAY=") + name;
  return std::string("the X server at DISPLAY=") + name + " did not take the game's window";
}

// On a heavily loaded machine SDL's X11 driver now and then fails against a server that answers,
// and SDL goes on to a driver that shows nothing: X11 is asked for again, a few times.
bool RetryX11() {
  if (!XServerAnswers()) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Delay(200);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

}  // namespace

bool EnsureVideo() {
  // 0 not tried, 1 ready, -1 failed: SDL's video opens once per process, and a reset keeps it.
  static int state = 0;
  if (state) return state > 0;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // closing asks the game first
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");   // the first click on the window counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own watch them
  // The game draws every pixel itself: a window needs only a copy, which SDL's software renderer
  // hands to the X server in shared memory. Through OpenGL without a graphics card (Mesa's
  // llvmpipe) the copy cost more than drawing the frame. The environment may still choose.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || (!TTF_WasInit() && TTF_Init() != 0)) {
    std::fprintf(stderr, "torvane: cannot open the display: %s\n", SDL_GetError());
    state = -1;
    return false;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver()) && !RetryX11()) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
      std::fprintf(stderr, "torvane: cannot open the display: %s (SDL fell back to its \"%s\" video driver, "
                   "which shows no window)\n", WhyNoDisplay().c_str(), SDL_GetCurrentVideoDriver());
    else
      std::fprintf(stderr, "torvane: cannot open the display: %s (SDL's x11 video driver: %s)\n",
                   WhyNoDisplay().c_str(), SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state = -1;
    return false;
  }
  WatchQuitSignals();
  wakeEvent = SDL_RegisterEvents(1);
  backend::wakeUiLoop = Wake;
  backend::writeClipboard = SetClipboardText;
  backend::readClipboard = GetClipboardText;
  SDL_StartTextInput();
  state = 1;
  return true;
}

// Any existing window will do, since they share SDL's one connection. SDL refuses the query unless
// the version is filled in first, and the x11 member is meaningful just under that subsystem.
Display* X11Display() {
  SDL_Window* any = nullptr;
  for (NativeWindow& nw : natives) any = any ? any : nw.window;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!any || !SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

NativeWindow* Native(int16_t window) {
  if (!IsLiveWindow(window) || size_t(window) >= natives.size() || !natives[size_t(window)].window) return nullptr;
  return &natives[size_t(window)];
}

NativeWindow* EnsureNative(int16_t window) {
  if (NativeWindow* nw = Native(window)) return nw;
  if (!IsLiveWindow(window) || !EnsureVideo()) return nullptr;
  if (natives.size() <= size_t(window)) natives.resize(size_t(window) + 1);
  const Widget& w = platform.widgets[size_t(window)];
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  if (!w.ShowInTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  NativeWindow& nw = natives[size_t(window)];
  const PixelSize size = ClampedSize(backend::Pixels(w.Width), backend::Pixels(w.Height));
  nw.window = SDL_CreateWindow(w.Caption.c_str(), backend::Pixels(w.Left), backend::Pixels(w.Top), size.w, size.h, flags);
  if (!nw.window) return nullptr;
  const PixelSize largest = LargestWindow();
  SDL_SetWindowMaximumSize(nw.window, largest.w, largest.h);  // for a window manager that reads it
  nw.renderer = SDL_CreateRenderer(nw.window, -1, 0);
  if (!nw.renderer) nw.renderer = SDL_CreateRenderer(nw.window, -1, SDL_RENDERER_SOFTWARE);
  if (!nw.renderer) {
    SDL_DestroyWindow(nw.window);
    nw = NativeWindow{};
    return nullptr;
  }
  SDL_SetWindowData(nw.window, "widget", reinterpret_cast<void*>(intptr_t(window) + 1));
  return &nw;
}

bool ClampWindowSize(int16_t window, int width, int height) {
  NativeWindow* nw = Native(window);
  const PixelSize size = ClampedSize(width, height);
  if (!nw || (size.w == width && size.h == height)) return false;
  SDL_SetWindowSize(nw->window, size.w, size.h);
  Widget& w = platform.widgets[size_t(window)];
  w.Width = size.w * TwipsPerPixelX();
  w.Height = size.h * TwipsPerPixelY();
  ReportSize(window);
  return true;
}

// Gives -1 for an SDL window that carries no widget number and for a widget that is no longer a
// live window.
int16_t WindowOf(uint32_t sdlWindowId) {
  SDL_Window* sw = SDL_GetWindowFromID(sdlWindowId);
  if (!sw) return -1;
  intptr_t tag = reinterpret_cast<intptr_t>(SDL_GetWindowData(sw, "widget"));
  return tag > 0 && IsLiveWindow(int16_t(tag - 1)) ? int16_t(tag - 1) : int16_t(-1);
}

void ApplyCursor(CursorKind kind) {
  SDL_ShowCursor(kind == cursorEmpty ? SDL_DISABLE : SDL_ENABLE);
  if (kind == cursorEmpty) return;
  SDL_SetCursor(cursors[kind] ? cursors[kind] : SDL_GetDefaultCursor());
}

void ReportSize(int16_t window) {
  NativeWindow* nw = Native(window);
  if (!nw || !nw->shownOnce) return;
  int w = backend::Pixels(platform.widgets[size_t(window)].Width),
      h = backend::Pixels(platform.widgets[size_t(window)].Height);
  if (w == nw->reportedW && h == nw->reportedH) return;
  nw->reportedW = w;
  nw->reportedH = h;
  nw->dirty = true;
  auto resize = platform.widgets[size_t(window)].OnResize;
  if (resize) resize();
}

}  // namespace torvane::sdl

namespace torvane {

using namespace sdl;

void ShowWindow(int16_t window) {
  NativeWindow* nw = EnsureNative(window);
  if (!nw) return;
  platform.widgets[size_t(window)].Visible = true;
  SDL_SetWindowTitle(nw->window, platform.widgets[size_t(window)].Caption.c_str());
  SDL_ShowWindow(nw->window);
  SDL_RaiseWindow(nw->window);
  // A main window takes the keyboard also where no window manager hands it over; the splash,
  // which takes no input, does not.
  if (platform.widgets[size_t(window)].ShowInTaskbar) SDL_SetWindowInputFocus(nw->window);
  backend::shared.activeWindow = window;
  nw->dirty = true;
  if (!nw->shownOnce) {
    nw->shownOnce = true;
    ReportSize(window);
  }
  Redraw(window);
}

void HideWindow(int16_t window) {
  if (!IsLiveWindow(window)) return;
  platform.widgets[size_t(window)].Visible = false;
  if (NativeWindow* nw = Native(window)) SDL_HideWindow(nw->window);
  if (backend::shared.activeWindow == window) backend::shared.activeWindow = -1;
  if (dropList.combo >= 0 && backend::TopWindow(dropList.combo) == window) dropList.combo = -1;
}

void DestroyWindow(int16_t window) {
  if (!IsLiveWindow(window)) return;
  HideWindow(window);
  if (backend::shared.focused >= 0 && backend::TopWindow(backend::shared.focused) == window) backend::MoveFocus(-1);
  if (mouseCapture >= 0 && backend::TopWindow(mouseCapture) == window) mouseCapture = -1;
  if (hovered >= 0 && backend::TopWindow(hovered) == window) hovered = -1;
  if (NativeWindow* nw = Native(window)) CloseNative(*nw);
  backend::ForgetWindow(window);
  if (!AnyLiveWindow()) quitRequested = true;
}

void RequestClose(int16_t window) {
  if (!IsLiveWindow(window)) return;
  auto ask = platform.widgets[size_t(window)].OnCloseRequest;
  if (!ask || ask()) DestroyWindow(window);
}

void MoveWindow(int16_t window, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!IsLiveWindow(window)) return;
  Widget& w = platform.widgets[size_t(window)];
  NativeWindow* nw = Native(window);
  if (w.State != wsNormal) {
    if (nw) {
      nw->normalLeft = left, nw->normalTop = top, nw->normalWidth = width, nw->normalHeight = height;
    }
    return;
  }
  w.Left = left, w.Top = top, w.Width = width, w.Height = height;
  if (!nw) return;
  SDL_SetWindowPosition(nw->window, backend::Pixels(left), backend::Pixels(top));
  const PixelSize size = ClampedSize(backend::Pixels(width), backend::Pixels(height));
  SDL_SetWindowSize(nw->window, size.w, size.h);
  w.Width = size.w * TwipsPerPixelX(), w.Height = size.h * TwipsPerPixelY();
  ReportSize(window);
}

void SetWindowState(int16_t window, WindowState state) {
  NativeWindow* nw = EnsureNative(window);
  if (!nw || platform.widgets[size_t(window)].State == state) return;
  Widget& w = platform.widgets[size_t(window)];
  WindowState was = w.State;
  if (was == wsNormal) {
    nw->normalLeft = w.Left, nw->normalTop = w.Top, nw->normalWidth = w.Width, nw->normalHeight = w.Height;
  }
  if (was == wsMinimised) SDL_RestoreWindow(nw->window);
  w.State = state;
  if (state == wsMinimised) {
    SDL_MinimizeWindow(nw->window);
    return;
  }
  if (state == wsMaximised) {
    // The borderless window made to cover the screen; the game stretches its frame to it.
    SDL_Rect s = ScreenBounds();
    w.Left = s.x * TwipsPerPixelX(), w.Top = s.y * TwipsPerPixelY();
    w.Width = s.w * TwipsPerPixelX(), w.Height = s.h * TwipsPerPixelY();
  } else {
    w.Left = nw->normalLeft, w.Top = nw->normalTop, w.Width = nw->normalWidth, w.Height = nw->normalHeight;
  }
  SDL_SetWindowPosition(nw->window, backend::Pixels(w.Left), backend::Pixels(w.Top));
  SDL_SetWindowSize(nw->window, std::max(1, backend::Pixels(w.Width)), std::max(1, backend::Pixels(w.Height)));
  ReportSize(window);
}

void CentreWindow(int16_t window) {
  if (!IsLiveWindow(window)) return;
  const Widget& w = platform.widgets[size_t(window)];
  SDL_Rect s = ScreenBounds();
  MoveWindow(window, s.x * TwipsPerPixelX() + (s.w * TwipsPerPixelX() - w.Width) / 2,
             s.y * TwipsPerPixelY() + (s.h * TwipsPerPixelY() - w.Height) / 2, w.Width, w.Height);
}

int32_t ClientWidthTwips(int16_t window) { return IsLiveWindow(window) ? platform.widgets[size_t(window)].Width : 0; }
int32_t ClientHeightTwips(int16_t window) { return IsLiveWindow(window) ? platform.widgets[size_t(window)].Height : 0; }
int TwipsPerPixelX() { return backend::twipsPerPixel; }
int TwipsPerPixelY() { return backend::twipsPerPixel; }
int32_t ScreenWidthPixels() { return ScreenBounds().w; }
int32_t ScreenHeightPixels() { return ScreenBounds().h; }

void SetWindowIcon(int16_t window, const std::string& bmpPath) {
  NativeWindow* nw = EnsureNative(window);
  if (!nw) return;
  if (SDL_Surface* icon = FittedIcon(LoadMaskedPicture(bmpPath))) {
    SDL_SetWindowIcon(nw->window, icon);
    SDL_FreeSurface(icon);
  }
}

void LoadCursorPicture(CursorKind kind, const std::string& bmpPath, int hotX, int hotY) {
  if (kind > cursorEmpty || !EnsureVideo()) return;
  SDL_Surface* loaded = LoadMaskedPicture(bmpPath);
  if (!loaded) return;
  const int loadedW = loaded->w, loadedH = loaded->h;
  SDL_Surface* picture = FittedIcon(loaded);
  if (!picture) return;
  hotX = std::clamp(hotX * picture->w / loadedW, 0, picture->w - 1);
  hotY = std::clamp(hotY * picture->h / loadedH, 0, picture->h - 1);
  if (SDL_Cursor* c = SDL_CreateColorCursor(picture, hotX, hotY)) {
    if (cursors[kind]) SDL_FreeCursor(cursors[kind]);
    cursors[kind] = c;
  }
  SDL_FreeSurface(picture);
}

void SetWindowCursor(int16_t window, CursorKind kind) {
  NativeWindow* nw = EnsureNative(window);
  if (!nw) return;
  nw->cursor = kind;
  // The cursor is shared by all windows, so it changes now just when the pointer is over this one;
  // otherwise the kind is kept in the window.
  if (SDL_GetMouseFocus() == nw->window) ApplyCursor(kind);
}

// Gives 0, 0 when video cannot be opened.
void GetCursorPos(int32_t& x, int32_t& y) {
  int gx = 0, gy = 0;
  if (EnsureVideo() && !QueryX11Pointer(gx, gy)) SDL_GetGlobalMouseState(&gx, &gy);
  x = gx;
  y = gy;
}

void MessageBox(const std::string& text, const std::string& title, MsgIcon icon) {
  NativeWindow* parent = Native(backend::shared.activeWindow);
  SDL_Window* owner = parent && IsShown(backend::shared.activeWindow) ? parent->window : nullptr;
  std::string shown = WithoutCarriageReturns(text);
  RedrawDue(true);  // behind the box, the windows show what led to it
  if (!ShowMessageBox(shown, title, icon, owner)) std::fprintf(stderr, "%s: %s\n", title.c_str(), shown.c_str());
  // Keys and clicks given while the box was up were meant for it, not for the game.
  DropInputGivenMeanwhile();
  mouseCapture = -1;
  SDL_CaptureMouse(SDL_FALSE);
}

void StretchFrame(int16_t window, const FrameImage& frame, int32_t destWidth, int32_t destHeight, bool smooth) {
  const auto [bits, width, height, stride] = frame;
  NativeWindow* nw = Native(window);
  if (!nw || !bits || width <= 0 || height <= 0 || stride < width * 3) return;
  if (!nw->frame || nw->frameW != width || nw->frameH != height) {
    DropFrame(*nw);
    nw->frame = SDL_CreateTexture(nw->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!nw->frame) return;
    nw->frameW = width;
    nw->frameH = height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(nw->frame, nullptr, &pixels, &pitch) != 0) return;
  backend::WidenFrame(bits, width, height, stride, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(nw->frame);
  bool stretched = destWidth != width || destHeight != height;
  SDL_SetTextureScaleMode(nw->frame, stretched && smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  nw->hasFrame = true;
  nw->destW = destWidth;
  nw->destH = destHeight;
  Redraw(window);
}

// Marks the window dirty for a later redraw, where StretchFrame draws immediately.
void ClearWindow(int16_t window) {
  if (NativeWindow* nw = Native(window)) {
    DropFrame(*nw);
    nw->dirty = true;
  }
}

}  // namespace torvane

namespace torvane::backend {

// The SDL windows go with the table; the video, audio, pad and camera subsystems, the font cache
// and the single-instance lock are the process's devices and stay open.
void ResetBackend() {
  for (sdl::NativeWindow& nw : sdl::natives)
    if (nw.window) sdl::CloseNative(nw);
  sdl::natives.clear();
  sdl::dropList = sdl::DropList{};
  sdl::quitRequested = false;
  sdl::mouseCapture = sdl::hovered = -1;
  sdl::hoverSince = 0;
  sdl::hoverX = sdl::hoverY = 0;
  sdl::lastPointer = sdl::PointerSeen{};
}

}  // namespace torvane::backend
