// The sans-serif bold face, found through fontconfig and rasterised with FreeType.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "ArtUtil.h"

namespace assetgen {

namespace {

struct Face {
  FT_Library Library = nullptr;
  FT_Face Handle = nullptr;
};

// The two substitute calls have to come before the match: they apply the user's font rules and
// fill in what the pattern leaves open, and FcFontMatch expects a pattern prepared that way.
std::string FindFaceFile() {
  if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  // The string returned in file belongs to match, so it is copied into path before match is
  // destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcFini();  // only the file name is kept: fontconfig's caches can go
  if (path.empty()) throw std::runtime_error("no sans-serif bold face found through fontconfig");
  return path;
}

// One face for the whole run; the generator is single-threaded.
Face& TheFace() {
  static Face face;
  if (!face.Handle) {
    if (FT_Init_FreeType(&face.Library)) throw std::runtime_error("FreeType cannot start");
    std::string path = SansBoldFacePath();
    if (FT_New_Face(face.Library, path.c_str(), 0, &face.Handle))
      throw std::runtime_error("cannot open the face " + path);
  }
  return face;
}

// The matrix is in 16.16 fixed point: a slant of 0.25 becomes 16384, which moves each point right
// by a quarter of its height above the baseline. Size and transform stay on the shared face, so
// RenderGlyph sets both for each glyph; otherwise one caller's slant would leak into the next
// caller's text.
void SetSize(int pixelSize, float slant) {
  FT_Face f = TheFace().Handle;
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize))) throw std::runtime_error("face cannot take the size");
  FT_Matrix m{0x10000, FT_Fixed(std::lround(slant * 65536.0f)), 0, 0x10000};
  FT_Set_Transform(f, &m, nullptr);
}

}  // namespace

std::string SansBoldFacePath() {
  static std::string path = FindFaceFile();
  return path;
}

// A character the face lacks gives false and leaves out untouched, so callers can skip it; a
// failure while loading or rendering throws instead.
bool RenderGlyph(uint32_t codepoint, int pixelSize, float slant, GlyphImage& out) {
  FT_Face f = TheFace().Handle;
  FT_UInt index = FT_Get_Char_Index(f, codepoint);
  if (index == 0) return false;
  SetSize(pixelSize, slant);
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) ||
      FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL))
    throw std::runtime_error("FreeType cannot render character " + std::to_string(codepoint));
  const FT_Bitmap& bm = f->glyph->bitmap;
  out.Width = int(bm.width);
  out.Height = int(bm.rows);
  out.Left = f->glyph->bitmap_left;
  out.Top = f->glyph->bitmap_top;
  // FreeType's advance is in 64ths of a pixel: 832 becomes 13.
  out.Advance = int(std::lround(double(f->glyph->advance.x) / 64.0));
  out.Coverage.assign(size_t(out.Width) * out.Height, 0);
  // Rows in FreeType's bitmap are pitch bytes apart, which may be more than the width, so they are
  // copied one by one into the tightly packed Coverage.
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x)
      out.Coverage[size_t(y) * out.Width + x] = bm.buffer[y * bm.pitch + x];
  return true;
}

// Each byte of text is taken as one code point, so accented letters must come as Latin-1, not
// UTF-8. The first loop renders the glyphs and finds their common bounds, the second paints them
// into a mask of that size plus pad on every side.
Mask TextMask(const std::string& text, int pixelSize, float slant, int tracking, int pad, int* baseline) {
  std::vector<GlyphImage> glyphs;
  std::vector<int> pens;
  int pen = 0, top = 0, bottom = 0, left = 0, right = 0;
  for (unsigned char c : text) {
    GlyphImage g;
    if (!RenderGlyph(c, pixelSize, slant, g)) continue;
    left = std::min(left, pen + g.Left);
    right = std::max(right, pen + g.Left + g.Width);
    top = std::max(top, g.Top);
    bottom = std::max(bottom, g.Height - g.Top);
    pens.push_back(pen);
    pen += g.Advance + tracking;
    glyphs.push_back(std::move(g));
  }
  Mask m = MakeMask(right - left + 2 * pad, top + bottom + 2 * pad);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    // Subtracting left keeps ink that starts before the pen inside the mask: with pad 2 and a
    // first glyph whose Left is -1, ox is 2 + 1 + 0 - 1 = 2.
    int ox = pad - left + pens[i] + g.Left, oy = pad + top - g.Top;
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x) {
        float& a = At(m, ox + x, oy + y);
        // Neighbours can overlap when tracking is negative or the text slants; taking the larger
        // value keeps coverage within 1 and stops an empty corner from erasing ink.
        a = std::max(a, float(g.Coverage[size_t(y) * g.Width + x]) / 255.0f);
      }
  }
  if (baseline) *baseline = pad + top;
  return m;
}

}  // namespace assetgen
