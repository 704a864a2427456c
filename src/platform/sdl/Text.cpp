// Text of the widgets: the sans-serif face found through fontconfig, drawn with SDL2_ttf.
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <cmath>
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

// Finds a font file for each weight, opens it at the asked size, and measures, wraps and draws
// text with it. FontFor is the entry to the rest: its font goes to TextWidth, on which
// PrefixWidth, WrapText and CaretFromX build, so wrapping and caret positions come from the same
// measure. A null font is a valid result, giving zero widths and no drawing. DrawText keeps
// rendered strings as textures in the NativeWindow it draws on, because a texture belongs to one
// renderer.
constexpr size_t maxCachedTexts = 512;

// The layouts were drawn for "MS Sans Serif": a face with Arial's widths keeps the captions
// inside their labels. Fontconfig offers one under that name when one is installed; otherwise a
// narrow sans-serif face comes closest.
const char* const arialWidths[] = {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "Helvetica"};

struct FaceMatch {
  std::string file, family;
};

// Fontconfig answers with its nearest font even when the family is not installed, so the family it
// found is returned too, for the caller to compare with the one it asked for.
FaceMatch Match(const char* family, bool bold, int width) {
  FaceMatch found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, width);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* text = nullptr;
  // The string belongs to the match pattern, so it is copied before the pattern is destroyed
  // below.
  if (match && FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch && text)
    found.file = reinterpret_cast<const char*>(text);
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch && text)
    found.family = reinterpret_cast<const char*>(text);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

std::string FacePath(bool bold) {
  if (!FcInit()) return {};
  FaceMatch arial = Match("Arial", bold, FC_WIDTH_NORMAL);
  // A substitute from outside the list would have other widths, so it is refused here and a
  // semicondensed sans-serif is asked for instead.
  for (const char* family : arialWidths)
    if (arial.family == family && !arial.file.empty()) return arial.file;
  return Match("sans-serif", bold, FC_WIDTH_SEMICONDENSED).file;
}

// Found once: the installed faces do not change while the game runs.
const std::string& Face(bool bold) {
  // Both weights are looked up at the first call and kept, so a font installed later is not seen
  // until the next start.
  static const std::string regular = FacePath(false), heavy = FacePath(true);
  return bold ? heavy : regular;
}

}  // namespace

TTF_Font* FontFor(const FontSpec& font) {
  // Every size opened is kept for the process: a font depends on nothing of a game, and SDL_ttf
  // is never closed, so a game started again finds the same fonts.
  static std::map<std::pair<bool, int>, TTF_Font*> fonts;
  // A size of 8 gives 8 * 96 / 72 = 10.67, rounded to 11 pixels.
  int pixels = std::max(1, int(std::lround(font.Size * 96.0 / 72.0)));  // points at 96 dots per inch
  auto key = std::make_pair(font.Bold, pixels);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  TTF_Font* f = Face(font.Bold).empty() ? nullptr : TTF_OpenFont(Face(font.Bold).c_str(), pixels);
  if (f && font.Bold && !(TTF_GetFontStyle(f) & TTF_STYLE_BOLD) && Face(true) == Face(false))
    TTF_SetFontStyle(f, TTF_STYLE_BOLD);  // no bold face installed: embolden the regular one
  // A failed open is stored as null too, so it is not tried again at every drawing.
  fonts[key] = f;
  return f;
}

int TextWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int PrefixWidth(TTF_Font* font, const std::string& text, int chars) {
  return TextWidth(font, text.substr(0, ByteOffset(text, chars)));
}

void DrawText(NativeWindow& nw, TTF_Font* font, const std::string& text, uint32_t colour, int x, int y) {
  if (!font || text.empty()) return;
  // The font's address stands for face, weight and size, which works because FontFor keeps its
  // fonts open. The colour is part of the key since it is rendered into the texture.
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(font)) + ":" + std::to_string(colour) + ":" + text;
  auto found = nw.texts.find(key);
  if (found == nw.texts.end()) {
    // A full cache is emptied as a whole; strings still on show are rendered again when next
    // drawn.
    if (nw.texts.size() >= maxCachedTexts) {
      for (auto& [k, cached] : nw.texts) SDL_DestroyTexture(cached.texture);
      nw.texts.clear();
    }
    // Red is in the lowest byte: 0x0000FF is pure red.
    SDL_Color c{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!s) return;
    CachedTexture t{SDL_CreateTextureFromSurface(nw.renderer, s), 0, s->w, s->h};
    SDL_FreeSurface(s);
    if (!t.texture) return;
    found = nw.texts.emplace(key, t).first;
  }
  SDL_Rect dst{x, y, found->second.w, found->second.h};
  SDL_RenderCopy(nw.renderer, found->second.texture, nullptr, &dst);
}

// Lines as a label breaks them: at line breaks, and between words where a line would pass the
// width; a word wider than the width stands alone on its line.
std::vector<std::string> WrapText(TTF_Font* font, const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= gives an empty text one empty line, and "a\n" the two lines "a" and "".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t wordEnd = paragraph.find(' ', i);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      std::string word = paragraph.substr(i, wordEnd - i);
      // Two spaces in a row yield an empty word, so "a  b" keeps both spaces, while a space at the
      // start of a line is lost.
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && TextWidth(font, candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = wordEnd + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

int CaretFromX(int16_t textBox, int x) {
  const Widget& w = platform.widgets[size_t(textBox)];
  TTF_Font* font = FontFor(w.Font);
  int count = CharCount(w.Caption);
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i <= count; i++) {
    int distance = std::abs(PrefixWidth(font, w.Caption, i) - x);
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

}  // namespace torvane::sdl
