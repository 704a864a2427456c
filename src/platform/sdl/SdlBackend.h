// Inside the real backend: the native side of each window, fonts and text, drawing, the loop.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/Pad.h"
#include "platform/Window.h"

struct _XDisplay;  // Xlib's Display

namespace torvane::sdl {

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  uint64_t signature = 0;
  int w = 0, h = 0;
};

struct NativeWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;  // the last game frame, kept until ClearWindow
  int frameW = 0, frameH = 0, destW = 0, destH = 0;
  bool hasFrame = false;
  bool shownOnce = false;
  CursorKind cursor = cursorArrow;
  int32_t normalLeft = 0, normalTop = 0, normalWidth = 0, normalHeight = 0;  // while maximised
  int reportedW = -1, reportedH = -1;  // client pixels last given to OnResize
  uint64_t drawnSignature = 0;
  double drawnAt = -1e9;
  bool dirty = true;
  std::map<int16_t, CachedTexture> pictures;
  std::map<std::string, CachedTexture> texts;
  std::map<int16_t, int> scroll;  // text boxes: pixels scrolled left to keep the caret in view
};

// The open list of a drop-down, drawn above everything in its window.
struct DropList {
  int16_t combo = -1;
  SDL_Rect rect{};
  int itemHeight = 0;
  int hover = -1;
};

inline std::vector<NativeWindow> natives;
inline DropList dropList;
inline bool quitRequested = false;
inline int16_t mouseCapture = -1;  // widget that had the button press, until all buttons are up
inline int16_t hovered = -1;
inline double hoverSince = 0;
inline int hoverX = 0, hoverY = 0;  // window pixels of the pointer over `hovered`
// Where on the screen the last motion event left the pointer; unknown before the first.
struct PointerSeen {
  bool known = false;
  int x = 0, y = 0;
};
inline PointerSeen lastPointer;

bool EnsureVideo();
// SIGTERM, SIGINT and SIGHUP quit the loop, or the process when the loop is held up a second.
void WatchQuitSignals();
// SDL_WaitEventTimeout, noted so that a close is answered while the game is busy between waits.
bool WaitForEvent(SDL_Event& e, int waitMs);
// The X server's connection of the windows; null before the first window or under another driver.
_XDisplay* X11Display();
NativeWindow* Native(int16_t window);        // null when not a live window
NativeWindow* EnsureNative(int16_t window);  // makes the SDL window (hidden) when needed
int16_t WindowOf(uint32_t sdlWindowId);
void ApplyCursor(CursorKind kind);
void ReportSize(int16_t window);             // OnResize when the client size changed
// A size the window system gave beyond the largest window the game keeps is set back to it
// (no window manager need enforce the maximum); true when it was.
bool ClampWindowSize(int16_t window, int width, int height);

// Geometry in window pixels.
SDL_Rect WidgetRect(int16_t widget);  // where it is drawn (an image not stretched: its picture's size)
SDL_Rect ClipRect(int16_t widget);    // the part inside every ancestor
int16_t HitTest(int16_t window, int x, int y);
int TextBoxOrigin(int16_t textBox);  // x of the text's start inside a text box or drop-down
constexpr int comboArrowWidth = 17;
constexpr double noTimerDueForDrawing = 1e18;

// Text.
TTF_Font* FontFor(const FontSpec& font);
int TextWidth(TTF_Font* font, const std::string& text);
int PrefixWidth(TTF_Font* font, const std::string& text, int chars);  // of its first `chars` characters
void DrawText(NativeWindow& nw, TTF_Font* font, const std::string& text, uint32_t colour, int x, int y);
std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int width);
int CaretFromX(int16_t textBox, int x);  // character index nearest to pixel x inside the box

// Drawing.
void Redraw(int16_t window);
// Every window whose look changed, at most ~60 times a second unless withoutWaiting.
void RedrawDue(bool withoutWaiting);
double NextRedrawDue(double now);
void ReleaseTextures(NativeWindow& nw);
void SetDrawColour(SDL_Renderer* r, uint32_t colour, uint8_t alpha = 255);
// A line as a band of that width, its ends cut square; a single pixel line when 1 or less.
void ThickLine(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, uint32_t colour);

// The modal message box over owner (null: over the screen); false when it could not be shown.
bool ShowMessageBox(const std::string& text, const std::string& title, MsgIcon icon, SDL_Window* owner);

// Pads: the game-controller subsystem opened once, with the mappings of the game folder; an
// SDL event of a pad turned into the game's pad events (false for any other event).
void OpenPads();
bool HandlePadEvent(const SDL_Event& e);

// A virtual pad for tests (SDL's virtual joystick with a controller mapping), and the command
// file of TORVANE_VIRTUAL_PAD, read on every turn of the loop.
struct VirtualPad {
  SDL_Joystick* joystick = nullptr;
};
bool PlugVirtualPad(VirtualPad& pad, const std::string& name);
void UnplugVirtualPad(VirtualPad& pad);
void SetVirtualPadButton(VirtualPad& pad, PadButton button, bool down);
void SetVirtualPadAxis(VirtualPad& pad, PadAxis axis, int16_t value);  // as the game reads it: triggers 0..32767
void StartScriptedPad();
void PlayScriptedPad();

// The loop.
void HandleEvent(const SDL_Event& e);
int KeyCode(const SDL_Keysym& key);  // the Windows virtual-key code, 0 for keys the game cannot see

}  // namespace torvane::sdl
