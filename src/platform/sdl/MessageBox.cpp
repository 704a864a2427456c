// The message box: a small modal window of our own, centred over the game's window. SDL's own
// box on X11 runs in a forked copy of the whole game (with the audio, music and worker threads
// that fork does not copy) and places itself by the window's offset counted twice; this one
// stays in the process and on the UI thread. When it cannot be shown, or no one would see it,
// its text goes to standard error and the game goes on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

constexpr int titleHeight = 24, margin = 16, iconSide = 32, textWidthMost = 420, boxWidthLeast = 260;
constexpr int buttonWidth = 80, buttonHeight = 24;
constexpr uint32_t titleColour = 0x302D2D, bodyColour = 0xF0F0F0, textColour = 0x000000, white = 0xFFFFFF;
constexpr uint32_t buttonColour = 0xE1E1E1, buttonHover = 0xF7E5CC, buttonEdge = 0x7A7A7A, focusEdge = 0xD77800;

struct Box {
  NativeWindow native;
  std::string title;
  std::vector<std::string> lines;
  MsgIcon icon = iconInformation;
  TTF_Font* font = nullptr;
  TTF_Font* bold = nullptr;
  int width = 0, height = 0;
  SDL_Rect button{};
  bool hover = false, pressed = false;
};

void FillRect(SDL_Renderer* r, SDL_Rect rect, uint32_t colour) {
  SetDrawColour(r, colour);
  SDL_RenderFillRect(r, &rect);
}

// A disc as a fan of triangles.
void Disc(SDL_Renderer* r, float cx, float cy, float radius, uint32_t colour) {
  SDL_Color c{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
  constexpr int steps = 40;
  std::vector<SDL_Vertex> v{{{cx, cy}, c, {0, 0}}};
  for (int k = 0; k <= steps; ++k) {
    const float a = float(k) * 6.2831853f / steps;
    v.push_back({{cx + radius * std::cos(a), cy + radius * std::sin(a)}, c, {0, 0}});
  }
  std::vector<int> order;
  for (int k = 1; k <= steps; ++k) order.insert(order.end(), {0, k, k + 1});
  SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), order.data(), int(order.size()));
}

// Error: a red disc with a white cross; warning: a yellow triangle with "!"; information: a
// blue disc with "i".
void DrawIcon(SDL_Renderer* r, MsgIcon icon, float x, float y) {
  const float c = iconSide / 2.0f, cx = x + c, cy = y + c;
  if (icon == iconError) {
    Disc(r, cx, cy, c, 0x2020D0);
    ThickLine(r, {cx - 7, cy - 7}, {cx + 7, cy + 7}, 4, white);
    ThickLine(r, {cx - 7, cy + 7}, {cx + 7, cy - 7}, 4, white);
  } else if (icon == iconWarning) {
    SDL_Color yellow{255, 200, 0, 255};
    SDL_Vertex v[3] = {{{cx, y + 1}, yellow, {0, 0}}, {{x + iconSide, y + iconSide - 2}, yellow, {0, 0}},
                       {{x, y + iconSide - 2}, yellow, {0, 0}}};
    SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    ThickLine(r, {cx, cy - 6}, {cx, cy + 5}, 4, textColour);
    Disc(r, cx, cy + 10, 2.2f, textColour);
  } else {
    Disc(r, cx, cy, c, 0xC87814);
    ThickLine(r, {cx, cy - 2}, {cx, cy + 9}, 4, white);
    Disc(r, cx, cy - 8, 2.5f, white);
  }
}

void Draw(Box& b) {
  SDL_Renderer* r = b.native.renderer;
  FillRect(r, SDL_Rect{0, 0, b.width, b.height}, bodyColour);
  FillRect(r, SDL_Rect{0, 0, b.width, titleHeight}, titleColour);
  DrawText(b.native, b.bold, b.title, white, 8, (titleHeight - TTF_FontHeight(b.bold)) / 2);
  DrawIcon(r, b.icon, float(margin), float(titleHeight + margin));
  const int lineHeight = TTF_FontLineSkip(b.font);
  const int textTop = titleHeight + margin + std::max(0, (iconSide - lineHeight * int(b.lines.size())) / 2);
  for (size_t k = 0; k < b.lines.size(); ++k)
    DrawText(b.native, b.font, b.lines[k], textColour, margin * 2 + iconSide, textTop + int(k) * lineHeight);
  FillRect(r, b.button, b.hover ? buttonHover : buttonColour);
  SetDrawColour(r, b.hover ? focusEdge : buttonEdge);
  SDL_RenderDrawRect(r, &b.button);
  const int labelWidth = TextWidth(b.font, "OK");
  DrawText(b.native, b.font, "OK", textColour, b.button.x + (b.button.w - labelWidth) / 2 + (b.pressed ? 1 : 0),
           b.button.y + (b.button.h - TTF_FontHeight(b.font)) / 2 + (b.pressed ? 1 : 0));
  SetDrawColour(r, buttonEdge);
  SDL_Rect edge{0, 0, b.width, b.height};
  SDL_RenderDrawRect(r, &edge);
  SDL_RenderPresent(r);
}

void Layout(Box& b, const std::string& text) {
  b.lines = WrapText(b.font, text, textWidthMost);
  int widest = 0;
  for (const std::string& line : b.lines) widest = std::max(widest, TextWidth(b.font, line));
  const int textHeight = TTF_FontLineSkip(b.font) * int(b.lines.size());
  b.width = std::max({boxWidthLeast, margin * 3 + iconSide + widest, TextWidth(b.bold, b.title) + 2 * margin});
  b.height = titleHeight + margin + std::max(iconSide, textHeight) + margin + buttonHeight + margin;
  b.button = SDL_Rect{(b.width - buttonWidth) / 2, b.height - margin - buttonHeight, buttonWidth, buttonHeight};
}

// Over the window the player looks at, wholly on its screen; over the screen when none is shown.
SDL_Point Placement(const Box& b, SDL_Window* owner) {
  int display = owner ? std::max(0, SDL_GetWindowDisplayIndex(owner)) : 0;
  SDL_Rect screen{0, 0, 1024, 768};
  SDL_GetDisplayBounds(display, &screen);
  SDL_Rect over = screen;
  if (owner) {
    SDL_GetWindowPosition(owner, &over.x, &over.y);
    SDL_GetWindowSize(owner, &over.w, &over.h);
  }
  SDL_Point at{over.x + (over.w - b.width) / 2, over.y + (over.h - b.height) / 2};
  at.x = std::clamp(at.x, screen.x, std::max(screen.x, screen.x + screen.w - b.width));
  at.y = std::clamp(at.y, screen.y, std::max(screen.y, screen.y + screen.h - b.height));
  return at;
}

bool Open(Box& b, SDL_Window* owner) {
  const SDL_Point at = Placement(b, owner);
  b.native.window = SDL_CreateWindow(b.title.c_str(), at.x, at.y, b.width, b.height,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  if (!b.native.window) return false;
  b.native.renderer = SDL_CreateRenderer(b.native.window, -1, 0);
  if (!b.native.renderer) b.native.renderer = SDL_CreateRenderer(b.native.window, -1, SDL_RENDERER_SOFTWARE);
  if (!b.native.renderer) return false;
  if (owner) SDL_SetWindowModalFor(b.native.window, owner);
  SDL_RaiseWindow(b.native.window);
  SDL_SetWindowInputFocus(b.native.window);
  return true;
}

void Close(Box& b) {
  ReleaseTextures(b.native);
  if (b.native.renderer) SDL_DestroyRenderer(b.native.renderer);
  if (b.native.window) SDL_DestroyWindow(b.native.window);
}

bool OnButton(const Box& b, int x, int y) {
  SDL_Point p{x, y};
  return SDL_PointInRect(&p, &b.button);
}

// One event while the box is up: true when it closes the box. The game's windows only repaint.
bool Handle(Box& b, const SDL_Event& e, uint32_t id, bool& quit) {
  switch (e.type) {
    case SDL_QUIT: quit = true; return true;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) {
        if (int16_t w = WindowOf(e.window.windowID); w >= 0) Redraw(w);
        return false;
      }
      return e.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      return k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE || k == SDLK_SPACE;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == id) b.hover = OnButton(b, e.motion.x, e.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
      b.pressed = e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT && OnButton(b, e.button.x, e.button.y);
      return false;
    case SDL_MOUSEBUTTONUP: {
      const bool click = b.pressed && e.button.windowID == id && OnButton(b, e.button.x, e.button.y);
      b.pressed = false;
      return click;
    }
    default: return false;
  }
}

// Waits for OK, Enter, Escape or Space; the rest of the game waits too, as under a Windows box.
void RunModal(Box& b) {
  const uint32_t id = SDL_GetWindowID(b.native.window);
  bool quit = false;
  Draw(b);
  for (bool done = false; !done;) {
    SDL_Event e;
    if (!WaitForEvent(e, 250)) continue;
    done = Handle(b, e, id, quit);
    Draw(b);
  }
  if (quit) {
    SDL_Event again{};
    again.type = SDL_QUIT;
    SDL_PushEvent(&again);  // a request to end the game reaches it once the box is gone
  }
}

// The drivers that show windows to no one.
bool SeenByNoOne() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  return driver.empty() || driver == "offscreen" || driver == "dummy";
}

}  // namespace

bool ShowMessageBox(const std::string& text, const std::string& title, MsgIcon icon, SDL_Window* owner) {
  if (!EnsureVideo() || SeenByNoOne()) return false;
  Box b;
  b.title = title;
  b.icon = icon;
  b.font = FontFor(FontSpec{"MS Sans Serif", 9, false});
  b.bold = FontFor(FontSpec{"MS Sans Serif", 9, true});
  if (!b.font || !b.bold) return false;
  Layout(b, text);
  const bool ownerHadKeys = owner && SDL_GetKeyboardFocus() == owner;
  const bool shown = Open(b, owner);
  if (shown) RunModal(b);
  Close(b);
  if (ownerHadKeys) SDL_SetWindowInputFocus(owner);  // the keys go back where they went before
  return shown;
}

}  // namespace torvane::sdl
