// Drawing of the retained widgets with SDL_Renderer: the window's colour or last frame, then
// every shown control in table order, clipped to its ancestors.
#include <algorithm>
#include <cmath>
#include "platform/Backend.h"
#include "platform/System.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

// Times here are in milliseconds; this one limits ordinary redraws to 60 a second for each window.
constexpr double redrawPeriod = 1000.0 / 60;
constexpr double blinkPeriod = 530;
constexpr double toolTipDelay = 700;
constexpr uint32_t grey = 0x808080, black = 0, white = 0xFFFFFF;

// Red sits in the lowest byte: Rgb(0, 120, 215) is 0xD77800. SetDrawColour and the vertex colours
// take the channels apart in the same order.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

SDL_Rect Intersect(SDL_Rect a, SDL_Rect b) {
  SDL_Rect out{0, 0, 0, 0};
  // Without an overlap the result is an empty rectangle at a's corner, so callers can test for a
  // width or height of 0.
  if (!SDL_IntersectRect(&a, &b, &out)) out = SDL_Rect{a.x, a.y, 0, 0};
  return out;
}

// An alpha below 255 blends the colour over what is already drawn.
void Fill(SDL_Renderer* r, SDL_Rect rect, uint32_t colour, uint8_t alpha = 255) {
  SetDrawColour(r, colour, alpha);
  SDL_RenderFillRect(r, &rect);
}

void Frame(SDL_Renderer* r, SDL_Rect rect, uint32_t colour) {
  SetDrawColour(r, colour);
  SDL_RenderDrawRect(r, &rect);
}

void Clip(SDL_Renderer* r, SDL_Rect rect) { SDL_RenderSetClipRect(r, &rect); }

}  // namespace

void ThickLine(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, uint32_t colour) {
  SetDrawColour(r, colour);
  if (width <= 1) {
    SDL_RenderDrawLineF(r, a.x, a.y, b.x, b.y);
    return;
  }
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // The offset from the line's middle to its edge, at right angles to it. From (0, 0) to (10, 0)
  // with width 4 it is 2 pixels in y, so the corners lie at y = 2 and y = -2. A line of no length
  // takes a fixed offset, as dividing by len would fail.
  float nx = len > 0 ? -dy / len * width / 2 : width / 2.0f, ny = len > 0 ? dx / len * width / 2 : 0;
  SDL_Color c{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
  SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}}, {{b.x + nx, b.y + ny}, c, {0, 0}},
                     {{b.x - nx, b.y - ny}, c, {0, 0}}, {{a.x - nx, a.y - ny}, c, {0, 0}}};
  // Two triangles that share the diagonal between corners 0 and 2 make up the quad.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, order, 6);
}

namespace {

// Folds one value into a running signature. The multiplication makes the order of the values
// count, and it may wrap, which is defined for unsigned numbers.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }
uint64_t MixText(uint64_t h, const std::string& s) {
  for (char c : s) h = Mix(h, uint8_t(c));
  // The length marks where the text ends, so that it does not run into the values mixed in after
  // it.
  return Mix(h, s.size());
}

uint64_t PictureSignature(const Widget& w) {
  uint64_t h = Mix(Mix(Mix(0xCBF29CE484222325ull, w.PicBits.size()), uint64_t(w.PicWidth)), uint64_t(w.PicHeight));
  // The address helps to notice a picture replaced by another of the same size whose sampled bytes
  // happen to agree.
  h = Mix(h, reinterpret_cast<uintptr_t>(w.PicBits.data()));
  // Below 8192 bytes the step is 1 and every byte counts. A picture of 1,000,000 bytes gives a
  // step of 244, so about 4100 bytes are read at each check.
  size_t step = std::max<size_t>(1, w.PicBits.size() / 4096);  // a sample of the bytes of large pictures
  for (size_t i = 0; i < w.PicBits.size(); i += step) h = Mix(h, w.PicBits[i]);
  return h;
}

// Tells which window has a blinking caret. It has to be redrawn at every blink, while other
// windows can rest.
bool TextBoxFocusedIn(int16_t window) {
  return backend::shared.focused >= 0 && backend::IsTextual(backend::shared.focused) &&
         backend::Usable(backend::shared.focused) && backend::TopWindow(backend::shared.focused) == window;
}

// The phase follows the clock, not the moment of focus: at 1000 ms the quotient is 1 and the caret
// is hidden, at 1100 ms it is 2 and the caret shows.
bool CaretVisible(double now) { return int64_t(now / blinkPeriod) % 2 == 0; }

bool ToolTipShown(double now) {
  // The index is checked against the table before it is used. A captured mouse or an open drop
  // list holds the tip back however long the pointer has rested.
  return hovered >= 0 && size_t(hovered) < platform.widgets.size() &&
         !platform.widgets[size_t(hovered)].ToolTip.empty() && now - hoverSince >= toolTipDelay && mouseCapture < 0 &&
         dropList.combo < 0 && IsShown(hovered);
}

// Whatever a control's drawing depends on belongs in here: a field that is drawn but not mixed in
// would cause no redraw when it alone changes. The font size counts in hundredths, so 8.25 goes in
// as 825.
uint64_t WidgetSignature(uint64_t h, int16_t i) {
  const Widget& w = platform.widgets[size_t(i)];
  for (int64_t v : {int64_t(i), int64_t(w.Kind), int64_t(w.Left), int64_t(w.Top), int64_t(w.Width),
                    int64_t(w.Height), int64_t(w.ForeColor), int64_t(w.BackColor), int64_t(w.Transparent),
                    int64_t(w.Alignment), int64_t(w.Border), int64_t(w.Checked), int64_t(w.BoxRight),
                    int64_t(w.Enabled), int64_t(w.Font.Bold), int64_t(std::lround(w.Font.Size * 100)),
                    int64_t(w.Stretch), int64_t(w.LineColor), int64_t(w.LineWidth), int64_t(w.Lines.size())})
    h = Mix(h, uint64_t(v));
  h = MixText(h, w.Caption);
  for (const DrawnLine& l : w.Lines) h = Mix(Mix(Mix(Mix(h, uint64_t(l.X1)), uint64_t(l.Y1)), uint64_t(l.X2)), uint64_t(l.Y2));
  if (w.Kind == wkImage || w.Kind == wkPictureBox) h = Mix(h, PictureSignature(w));
  return h;
}

// A fingerprint of what the window shows, compared with the one stored at its last drawing. It
// follows the same choice of controls as Redraw: those of this window that are shown, in table
// order.
uint64_t Signature(int16_t window, double now) {
  const NativeWindow& nw = natives[size_t(window)];
  // Only whether there is a frame is mixed in, not its pixels, so a new picture in the same frame
  // does not alter the signature.
  uint64_t h = Mix(Mix(0xCBF29CE484222325ull, platform.widgets[size_t(window)].BackColor), uint64_t(nw.hasFrame));
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (int16_t(i) != window && backend::TopWindow(int16_t(i)) == window && IsShown(int16_t(i)))
      h = WidgetSignature(h, int16_t(i));
  // The indices are raised by one here and below, so that -1, for none, becomes 0.
  h = Mix(Mix(Mix(h, uint64_t(backend::shared.focused + 1)), uint64_t(backend::shared.caret)),
          uint64_t(backend::shared.anchor));
  h = Mix(Mix(h, uint64_t(hovered + 1)), uint64_t(mouseCapture + 1));
  h = Mix(Mix(h, SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK), uint64_t(backend::shared.focusCues));
  // The blink phase counts only for the window with the focused text box; otherwise all windows
  // would be redrawn at every blink.
  if (TextBoxFocusedIn(window)) h = Mix(h, CaretVisible(now));
  h = Mix(Mix(h, uint64_t(dropList.combo + 1)), uint64_t(dropList.hover + 1));
  if (ToolTipShown(now)) h = Mix(Mix(h, uint64_t(hovered)), 77);
  return h;
}

// Gives the widget's picture as a texture, uploading it only when its signature has changed. The
// cache in nw owns the texture, so callers must not destroy it. Null means there is nothing to
// draw.
SDL_Texture* PictureTexture(NativeWindow& nw, int16_t i) {
  const Widget& w = platform.widgets[size_t(i)];
  // Rows of three-byte pixels are padded to a multiple of four: 5 pixels take 15 bytes and a
  // stride of 16.
  size_t stride = (size_t(std::max(w.PicWidth, 0)) * 3 + 3) & ~size_t(3);
  // The bytes must cover every row, or the conversion below would read past their end.
  if (w.PicWidth <= 0 || w.PicHeight <= 0 || w.PicBits.size() < stride * size_t(w.PicHeight)) return nullptr;
  CachedTexture& cached = nw.pictures[i];
  uint64_t sig = PictureSignature(w);
  if (cached.texture && cached.signature == sig) return cached.texture;
  // A texture cannot change its size, so a picture with other dimensions needs a new one. With the
  // same dimensions the old texture is refilled.
  if (cached.texture && (cached.w != w.PicWidth || cached.h != w.PicHeight)) {
    SDL_DestroyTexture(cached.texture);
    cached.texture = nullptr;
  }
  if (!cached.texture)
    cached.texture = SDL_CreateTexture(nw.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w.PicWidth, w.PicHeight);
  if (!cached.texture) return nullptr;
  // The texture holds four bytes a pixel and the picture three, so the rows are widened into this
  // buffer first.
  std::vector<uint8_t> pixels(size_t(w.PicWidth) * size_t(w.PicHeight) * 4);
  backend::WidenFrame(w.PicBits.data(), w.PicWidth, w.PicHeight, int32_t(stride), pixels.data(), w.PicWidth * 4);
  SDL_UpdateTexture(cached.texture, nullptr, pixels.data(), w.PicWidth * 4);
  // Stored only once the new pixels have been handed over, so an early return above never marks an
  // old texture as current.
  cached.signature = sig;
  cached.w = w.PicWidth;
  cached.h = w.PicHeight;
  return cached.texture;
}

// A control looks disabled by its own Enabled only: a disabled window or panel leaves the look
// of what it holds alone.
bool LooksEnabled(int16_t i) { return platform.widgets[size_t(i)].Enabled; }

uint32_t TextColour(const Widget& w, int16_t i) { return LooksEnabled(i) ? w.ForeColor : grey; }

// Without a font a height of 12 keeps the layout working and lets the line loop in DrawLabel move
// on.
int LineHeight(TTF_Font* font) { return font ? TTF_FontLineSkip(font) : 12; }

// Colour channels scaled (above 1 brighter, below darker), each at most 255.
uint32_t Scaled(uint32_t colour, double factor) {
  // By 1.25, a channel of 200 becomes 250, and one of 220 would be 275 and stops at 255, so it
  // cannot spill into the next channel.
  auto channel = [&](int shift) { return uint32_t(std::min(255.0, double((colour >> shift) & 0xFF) * factor)); };
  return channel(0) | channel(8) << 8 | channel(16) << 16;
}

// Halfway to white.
uint32_t Lighter(uint32_t colour) {
  // A channel of 100 gains half of the remaining 155, rounded down, and becomes 177; 255 stays as
  // it is.
  auto channel = [&](int shift) { return ((colour >> shift) & 0xFF) + (255 - ((colour >> shift) & 0xFF)) / 2; };
  return channel(0) | channel(8) << 8 | channel(16) << 16;
}

bool FocusIsOnALabel() {
  return backend::shared.focused >= 0 && platform.widgets[size_t(backend::shared.focused)].Kind == wkLabel &&
         backend::TakesFocus(backend::shared.focused);
}

enum LabelLook : uint8_t { lookPlain, lookLit, lookPressed };

bool FocusMarked(int16_t i) { return backend::shared.focusCues && backend::shared.focused == i; }

// A button-like label lights up under the pointer, or while the keyboard is in use when it has
// the focus (then no other label is lit), and looks pressed while the button is held on it.
LabelLook LookOf(int16_t i) {
  if (!platform.widgets[size_t(i)].TabStop || !backend::TakesFocus(i)) return lookPlain;
  // The label holds the mouse from the press on, but the pointer must also still be over it:
  // dragging off with the button down ends the pressed look.
  if (mouseCapture == i && hovered == i && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return lookPressed;
  if (backend::shared.focusCues && FocusIsOnALabel()) return FocusMarked(i) ? lookLit : lookPlain;
  // While the mouse is captured nothing is lit by hovering, so a drag that began elsewhere does
  // not light the labels it crosses.
  return hovered == i && mouseCapture < 0 ? lookLit : lookPlain;
}

// A dotted rectangle, the focus mark of buttons and check boxes.
void DottedFrame(SDL_Renderer* r, SDL_Rect rect, uint32_t colour) {
  SetDrawColour(r, colour);
  // Every second pixel is set. The last column and row are at w - 1 and h - 1, since a rectangle's
  // far edge is not part of it.
  for (int x = rect.x; x < rect.x + rect.w; x += 2) {
    SDL_RenderDrawPoint(r, x, rect.y);
    SDL_RenderDrawPoint(r, x, rect.y + rect.h - 1);
  }
  for (int y = rect.y; y < rect.y + rect.h; y += 2) {
    SDL_RenderDrawPoint(r, rect.x, y);
    SDL_RenderDrawPoint(r, rect.x + rect.w - 1, y);
  }
}

void DrawLabel(NativeWindow& nw, int16_t i, SDL_Rect rect) {
  const Widget& w = platform.widgets[size_t(i)];
  const LabelLook look = LookOf(i);
  // The shade changes only the background, so it shows on opaque labels alone. A transparent label
  // shows the same states by lighter, underlined text.
  const double shade = look == lookLit ? 1.25 : look == lookPressed ? 0.75 : 1.0;
  if (!w.Transparent) Fill(nw.renderer, rect, Scaled(w.BackColor, shade));
  int inset = w.Border ? 1 : 0;
  TTF_Font* font = FontFor(w.Font);
  // Pressed, the text sinks by a pixel or two (onto its shadow, in the menu).
  const int sink = look == lookPressed ? std::max(1, LineHeight(font) / 12) : 0;
  const bool underline = w.Transparent && look != lookPlain;
  const uint32_t colour = underline ? Lighter(TextColour(w, i)) : TextColour(w, i);
  int y = rect.y + inset;
  for (const std::string& line : WrapText(font, w.Caption, rect.w - 2 * inset)) {
    int width = TextWidth(font, line);
    // Alignment 1 is right and 2 is centred; anything else is left. Each wrapped line is placed by
    // its own width.
    int x = w.Alignment == 1   ? rect.x + rect.w - inset - width
            : w.Alignment == 2 ? rect.x + (rect.w - width) / 2
                               : rect.x + inset;
    DrawText(nw, font, line, colour, x + sink, y + sink);
    if (underline && font) {
      // The underline grows with the font: a line height of 28 gives 2 pixels. It lies just below
      // the baseline, which is the font's ascent down from the top of the line.
      int thickness = std::max(1, LineHeight(font) / 14);
      Fill(nw.renderer, SDL_Rect{x + sink, y + sink + TTF_FontAscent(font) + thickness, width, thickness}, colour);
    }
    y += LineHeight(font);
    // Lines that would start below the label are skipped; one that only partly fits has been drawn
    // and is cut by the clip.
    if (y >= rect.y + rect.h) break;
  }
  if (w.Border) Frame(nw.renderer, rect, black);
  // A transparent label gets no dotted frame, as its lit look already shows the focus.
  if (!w.Transparent && FocusMarked(i))
    DottedFrame(nw.renderer, SDL_Rect{rect.x + 3, rect.y + 3, rect.w - 6, rect.h - 6}, w.ForeColor);
}

void DrawPicture(NativeWindow& nw, int16_t i, SDL_Rect rect) {
  const Widget& w = platform.widgets[size_t(i)];
  // The layers go from back to front: background, picture, drawn lines, the veil of a disabled
  // box, the border and the focus mark.
  if (w.Kind == wkPictureBox) Fill(nw.renderer, rect, w.BackColor);
  if (SDL_Texture* t = PictureTexture(nw, i)) {
    SDL_Rect dst = w.Stretch ? rect : SDL_Rect{rect.x, rect.y, w.PicWidth, w.PicHeight};
    bool scaled = dst.w != w.PicWidth || dst.h != w.PicHeight;
    // At its own size a picture is copied pixel for pixel; only a stretched one is smoothed.
    SDL_SetTextureScaleMode(t, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(nw.renderer, t, nullptr, &dst);
  }
  for (const DrawnLine& l : w.Lines)
    ThickLine(nw.renderer, {float(rect.x + l.X1), float(rect.y + l.Y1)}, {float(rect.x + l.X2), float(rect.y + l.Y2)},
              float(w.LineWidth), w.LineColor);
  // A disabled picture box is veiled with its own background colour at 150 of 255, about 59 per
  // cent, so the picture still shows through. Images get no veil.
  if (w.Kind == wkPictureBox && !LooksEnabled(i)) Fill(nw.renderer, rect, w.BackColor, 150);
  if (w.Border) Frame(nw.renderer, rect, grey);
  if (FocusMarked(i)) DottedFrame(nw.renderer, rect, Rgb(192, 192, 192));
}

// A triangle 8 pixels wide and 4.5 high about the centre of the box. Without an index list, SDL
// takes the three vertices in order.
void DrawDownArrow(SDL_Renderer* r, SDL_Rect box, uint32_t colour) {
  float cx = float(box.x) + float(box.w) / 2, cy = float(box.y) + float(box.h) / 2;
  SDL_Color c{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
  SDL_Vertex v[3] = {{{cx - 4, cy - 2}, c, {0, 0}}, {{cx + 4, cy - 2}, c, {0, 0}}, {{cx, cy + 2.5f}, c, {0, 0}}};
  SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
}

// Inside a focused field: the selection in white on the highlight colour, else the blinking caret.
// line: where the text starts and its height; clip: the inside of the field.
void DrawSelectionAndCaret(NativeWindow& nw, int16_t i, TTF_Font* font, SDL_Rect line, SDL_Rect clip) {
  const Widget& w = platform.widgets[size_t(i)];
  // The caret may stand before the anchor, after selecting backwards, so the ends are put in order
  // first. Equal ends mean that nothing is selected.
  const int from = std::min(backend::shared.caret, backend::shared.anchor),
            to = std::max(backend::shared.caret, backend::shared.anchor);
  if (from == to) {
    if (CaretVisible(NowMs()))
      Fill(nw.renderer,
           SDL_Rect{line.x + PrefixWidth(font, w.Caption, backend::shared.caret), line.y + 1, 1, line.h - 2},
           w.ForeColor);
    return;
  }
  const int x1 = line.x + PrefixWidth(font, w.Caption, from), x2 = line.x + PrefixWidth(font, w.Caption, to);
  SDL_Rect selected = Intersect(clip, SDL_Rect{x1, line.y, x2 - x1, line.h});
  Fill(nw.renderer, selected, Rgb(0, 120, 215));
  // The whole caption is drawn again in white, clipped to the highlight. Its letters thus fall
  // exactly on those already drawn, which drawing only the selected part might not achieve.
  Clip(nw.renderer, selected);
  DrawText(nw, font, w.Caption, white, line.x, line.y);
  // Puts the field's clip back, as the caller had set it.
  Clip(nw.renderer, clip);
}

void DrawTextBox(NativeWindow& nw, int16_t i, SDL_Rect rect) {
  const Widget& w = platform.widgets[size_t(i)];
  Fill(nw.renderer, rect, LooksEnabled(i) ? w.BackColor : Rgb(240, 240, 240));
  SDL_Rect inner = rect;
  if (w.Kind == wkComboBox) {
    SDL_Rect arrow{rect.x + rect.w - comboArrowWidth, rect.y, comboArrowWidth, rect.h};
    Fill(nw.renderer, arrow, Rgb(225, 225, 225));
    DrawDownArrow(nw.renderer, arrow, LooksEnabled(i) ? black : grey);
    // The text area ends where the arrow begins; TextBoxOrigin takes off the same width, and the
    // two must agree.
    inner.w -= comboArrowWidth;
  }
  // One pixel is kept free at the left and right, so that scrolled text does not run over the
  // border. The width is held at 0 or more for very narrow boxes.
  SDL_Rect clip = Intersect(ClipRect(i), SDL_Rect{inner.x + 1, inner.y, std::max(0, inner.w - 2), inner.h});
  Clip(nw.renderer, clip);
  TTF_Font* font = FontFor(w.Font);
  int origin = TextBoxOrigin(i);
  int y = rect.y + (rect.h - LineHeight(font)) / 2;
  DrawText(nw, font, w.Caption, TextColour(w, i), inner.x + origin, y);
  // Comes after the plain text, because the highlight has to cover it.
  if (i == backend::shared.focused)
    DrawSelectionAndCaret(nw, i, font, SDL_Rect{inner.x + origin, y, 0, LineHeight(font)}, clip);
  // Back to the control's full clip, or the sides of the frame would be cut off by the narrower
  // text clip.
  Clip(nw.renderer, ClipRect(i));
  if (w.Border || w.Kind == wkComboBox) Frame(nw.renderer, rect, Rgb(122, 122, 122));
}

void DrawCheckBox(NativeWindow& nw, int16_t i, SDL_Rect rect) {
  const Widget& w = platform.widgets[size_t(i)];
  if (!w.Transparent) Fill(nw.renderer, rect, w.BackColor);
  constexpr int side = 13;
  // The box is centred in height: a control 21 pixels high leaves 4 above it. BoxRight puts it one
  // pixel in from the right edge instead of the left.
  SDL_Rect box{w.BoxRight ? rect.x + rect.w - side - 1 : rect.x + 1, rect.y + (rect.h - side) / 2, side, side};
  Fill(nw.renderer, box, LooksEnabled(i) ? white : Rgb(230, 230, 230));
  Frame(nw.renderer, box, Rgb(51, 51, 51));
  if (w.Checked) {
    uint32_t tick = LooksEnabled(i) ? black : grey;
    // The two strokes of the tick meet at (5.5, 9) inside the box, measured from its corner.
    ThickLine(nw.renderer, {float(box.x + 3), float(box.y + 6)}, {float(box.x + 5.5), float(box.y + 9)}, 2, tick);
    ThickLine(nw.renderer, {float(box.x + 5.5), float(box.y + 9)}, {float(box.x + 10), float(box.y + 3)}, 2, tick);
  }
  TTF_Font* font = FontFor(w.Font);
  int textX = w.BoxRight ? rect.x : box.x + side + 4;
  int textY = rect.y + (rect.h - LineHeight(font)) / 2;
  DrawText(nw, font, w.Caption, TextColour(w, i), textX, textY);
  if (FocusMarked(i))
    DottedFrame(nw.renderer, SDL_Rect{textX - 2, textY, TextWidth(font, w.Caption) + 4, LineHeight(font)}, w.ForeColor);
}

void DrawWidget(NativeWindow& nw, int16_t i) {
  SDL_Rect clip = ClipRect(i);
  // A control wholly outside its ancestors is skipped before any text is measured or texture made.
  if (clip.w <= 0 || clip.h <= 0) return;
  Clip(nw.renderer, clip);
  SDL_Rect rect = WidgetRect(i);
  const Widget& w = platform.widgets[size_t(i)];
  switch (w.Kind) {
    case wkLabel: DrawLabel(nw, i, rect); break;
    case wkPanel:
      Fill(nw.renderer, rect, w.BackColor);
      if (w.Border) Frame(nw.renderer, rect, black);
      break;
    case wkImage:
    case wkPictureBox: DrawPicture(nw, i, rect); break;
    case wkTextBox:
    case wkComboBox: DrawTextBox(nw, i, rect); break;
    case wkCheckBox: DrawCheckBox(nw, i, rect); break;
    // A window's own surface is painted by Redraw, before its controls.
    case wkWindow: break;
  }
}

void DrawDropList(NativeWindow& nw, int16_t window) {
  if (dropList.combo < 0 || backend::TopWindow(dropList.combo) != window) return;
  const Widget& w = platform.widgets[size_t(dropList.combo)];
  // The list may hang over neighbouring controls, so the clip left by the last control is removed.
  // Being drawn after all of them, it lies on top.
  SDL_RenderSetClipRect(nw.renderer, nullptr);
  Fill(nw.renderer, dropList.rect, white);
  TTF_Font* font = FontFor(w.Font);
  for (size_t k = 0; k < w.Items.size(); k++) {
    // Items follow each other inside the one-pixel frame: with an item height of 16, the third
    // starts 33 pixels below the top of the list.
    SDL_Rect item{dropList.rect.x + 1, dropList.rect.y + 1 + int(k) * dropList.itemHeight, dropList.rect.w - 2,
                  dropList.itemHeight};
    bool lit = int(k) == dropList.hover;
    if (lit) Fill(nw.renderer, item, Rgb(0, 120, 215));
    DrawText(nw, font, w.Items[k], lit ? white : black, item.x + 2, item.y + 1);
  }
  Frame(nw.renderer, dropList.rect, Rgb(100, 100, 100));
}

void DrawToolTip(NativeWindow& nw, int16_t window) {
  if (!ToolTipShown(NowMs()) || backend::TopWindow(hovered) != window) return;
  FontSpec small;
  TTF_Font* font = FontFor(small);
  const std::string& text = platform.widgets[size_t(hovered)].ToolTip;
  int w = TextWidth(font, text) + 8, h = LineHeight(font) + 4;
  int winW = 0, winH = 0;
  SDL_GetWindowSize(nw.window, &winW, &winH);
  // Kept inside the window from left to right. The upper bound is held at 0 or more because
  // std::clamp needs its bounds in order, even for a tip wider than the window.
  SDL_Rect tip{std::clamp(hoverX, 0, std::max(0, winW - w)), hoverY + 20, w, h};
  // If the tip would pass the bottom it goes above the pointer: in a window 400 high, with the
  // pointer at 390 and a tip of 18, it moves from 410 to 368.
  if (tip.y + h > winH) tip.y = std::max(0, hoverY - h - 4);
  SDL_RenderSetClipRect(nw.renderer, nullptr);
  Fill(nw.renderer, tip, Rgb(255, 255, 225));
  Frame(nw.renderer, tip, Rgb(118, 118, 118));
  DrawText(nw, font, text, black, tip.x + 4, tip.y + 2);
}

bool NeedsRedraw(int16_t window, double now) {
  const NativeWindow* nw = Native(window);
  // The dirty flag is tested first, which saves working out the signature when a redraw is
  // certain.
  return nw && IsShown(window) && (nw->dirty || Signature(window, now) != nw->drawnSignature);
}

}  // namespace

void SetDrawColour(SDL_Renderer* r, uint32_t colour, uint8_t alpha) {
  // An opaque colour replaces what is there; blending is switched on only where the alpha asks for
  // it.
  SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), alpha);
}

// In pixels from the window's top left corner. Left and Top are relative to the parent, so those
// of the control and its ancestors are added up until the window is reached; the window's own
// position on the screen stays out.
SDL_Rect WidgetRect(int16_t widget) {
  const Widget& w = platform.widgets[size_t(widget)];
  SDL_Rect r{0, 0, backend::Pixels(w.Width), backend::Pixels(w.Height)};
  if (w.Kind == wkImage && !w.Stretch) r.w = w.PicWidth, r.h = w.PicHeight;  // sized by its picture
  for (int16_t i = widget; i >= 0 && platform.widgets[size_t(i)].Kind != wkWindow;
       i = platform.widgets[size_t(i)].Parent) {
    r.x += backend::Pixels(platform.widgets[size_t(i)].Left);
    r.y += backend::Pixels(platform.widgets[size_t(i)].Top);
  }
  return r;
}

SDL_Rect ClipRect(int16_t widget) {
  SDL_Rect clip = WidgetRect(widget);
  // Each panel on the way up narrows the clip, and the window ends the walk with a rectangle at 0,
  // 0. DrawWidget and HitTest both use this result, so what is cut from view cannot be clicked
  // either.
  for (int16_t i = platform.widgets[size_t(widget)].Parent; i >= 0; i = platform.widgets[size_t(i)].Parent) {
    if (platform.widgets[size_t(i)].Kind == wkWindow) {
      const Widget& win = platform.widgets[size_t(i)];
      return Intersect(clip, SDL_Rect{0, 0, backend::Pixels(win.Width), backend::Pixels(win.Height)});
    }
    clip = Intersect(clip, WidgetRect(i));
  }
  return clip;
}

// Where the caption starts, counted from the left of the box, with a margin of 2 on each side. It
// also updates the stored scroll position of a text that is too long, so it is more than a query.
int TextBoxOrigin(int16_t textBox) {
  const Widget& w = platform.widgets[size_t(textBox)];
  int inner = backend::Pixels(w.Width) - (w.Kind == wkComboBox ? comboArrowWidth : 0) - 4;
  TTF_Font* font = FontFor(w.Font);
  int width = TextWidth(font, w.Caption);
  // In a plain box 100 pixels wide, inner is 96. A text of 40 then starts at 2 on the left, at 58
  // when right-aligned and at 30 when centred.
  if (width <= inner) return w.Alignment == 1 ? inner + 2 - width : w.Alignment == 2 ? 2 + (inner - width) / 2 : 2;
  // Longer than the box: scrolled so that the caret stays in view.
  int& scrolled = natives[size_t(backend::TopWindow(textBox))].scroll[textBox];
  if (textBox == backend::shared.focused) {
    int caretX = PrefixWidth(font, w.Caption, backend::shared.caret);
    // Scrolls just far enough: with inner at 96, a caret at 150 and no scroll yet, the scroll
    // becomes 54 and the caret stands at the right end. The next line does the same at the left
    // end.
    if (caretX - scrolled > inner) scrolled = caretX - inner;
    if (caretX - scrolled < 0) scrolled = caretX;
  }
  // After text is deleted the old scroll may be too large; this limit leaves no gap at the right.
  // Width is greater than inner here, so the bounds are in order.
  scrolled = std::clamp(scrolled, 0, width - inner);
  return 2 - scrolled;
}

int16_t HitTest(int16_t window, int x, int y) {
  SDL_Point p{x, y};
  // Runs backwards through the table, because later controls are drawn over earlier ones and the
  // topmost must be found first. A point on no control belongs to the window itself.
  for (size_t k = platform.widgets.size(); k-- > 0;) {
    int16_t i = int16_t(k);
    if (i == window || backend::TopWindow(i) != window || !IsShown(i)) continue;
    SDL_Rect clip = ClipRect(i);
    if (SDL_PointInRect(&p, &clip)) return i;
  }
  return window;
}

void Redraw(int16_t window) {
  NativeWindow* nw = Native(window);
  if (!nw || !IsShown(window)) return;
  SDL_Renderer* r = nw->renderer;
  const Widget& win = platform.widgets[size_t(window)];
  // The title is compared first, so the window system is called only when it has changed.
  if (win.Caption != SDL_GetWindowTitle(nw->window)) SDL_SetWindowTitle(nw->window, win.Caption.c_str());
  SDL_RenderSetClipRect(r, nullptr);
  int winW = 0, winH = 0;
  SDL_GetRendererOutputSize(r, &winW, &winH);
  // Clearing is skipped only if the frame fills the whole output; a smaller one would leave old
  // pixels around it.
  bool frameCovers = nw->hasFrame && nw->frame && nw->destW >= winW && nw->destH >= winH;
  if (!frameCovers) {
    SetDrawColour(r, win.BackColor);
    SDL_RenderClear(r);
  }
  if (nw->hasFrame && nw->frame) {
    SDL_Rect dst{0, 0, nw->destW, nw->destH};
    SDL_RenderCopy(r, nw->frame, nullptr, &dst);
  }
  for (size_t i = 0; i < platform.widgets.size(); i++)
    if (int16_t(i) != window && backend::TopWindow(int16_t(i)) == window && IsShown(int16_t(i)))
      DrawWidget(*nw, int16_t(i));
  DrawDropList(*nw, window);
  DrawToolTip(*nw, window);
  SDL_RenderPresent(r);
  double now = NowMs();
  // Recorded once the picture is presented: until the signature changes or the window is marked
  // dirty again, NeedsRedraw has no reason to ask for another drawing.
  nw->drawnSignature = Signature(window, now);
  nw->drawnAt = now;
  nw->dirty = false;
}

void RedrawDue(bool withoutWaiting) {
  double now = NowMs();
  for (size_t i = 0; i < natives.size(); i++) {
    NativeWindow* nw = Native(int16_t(i));
    // withoutWaiting lifts only the 60-a-second limit; a window with nothing new is still left
    // alone. The cheap time test comes before the signature.
    if (nw && (withoutWaiting || now - nw->drawnAt >= redrawPeriod) && NeedsRedraw(int16_t(i), now)) Redraw(int16_t(i));
  }
}

// The earliest moment at which some window will want drawing, for a caller that waits until then.
// The result may already be past, which means at once.
double NextRedrawDue(double now) {
  double next = noTimerDueForDrawing;
  for (size_t i = 0; i < natives.size(); i++) {
    int16_t w = int16_t(i);
    NativeWindow* nw = Native(w);
    if (!nw || !IsShown(w)) continue;
    if (NeedsRedraw(w, now)) next = std::min(next, nw->drawnAt + redrawPeriod);
    // The next change of the caret: at 1000 ms one full period has gone by, so it comes at 2 times
    // 530, or 1060 ms.
    if (TextBoxFocusedIn(w)) next = std::min(next, (std::floor(now / blinkPeriod) + 1) * blinkPeriod);
  }
  // A waiting tool tip alters no signature until it appears, so its moment is added by hand.
  if (hovered >= 0 && !ToolTipShown(now) && now - hoverSince < toolTipDelay) next = std::min(next, hoverSince + toolTipDelay);
  return next;
}

// SDL destroys a renderer's textures along with it, so this must run while the renderer still
// exists. Emptying the maps keeps the old pointers from being used again. The window's frame
// texture is not touched here.
void ReleaseTextures(NativeWindow& nw) {
  for (auto& [k, t] : nw.pictures) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : nw.texts) SDL_DestroyTexture(t.texture);
  nw.pictures.clear();
  nw.texts.clear();
}

}  // namespace torvane::sdl
