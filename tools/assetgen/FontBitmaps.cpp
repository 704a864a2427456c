// The game's bitmap font: one BMP per character code, black ink on white, every glyph as high as a
// line with the baseline on the same row, so that text set from them lines up.
#include <algorithm>
#include <vector>
#include "ArtUtil.h"

namespace assetgen {

namespace {

// Cap height about 20 px: large enough to read, small enough that "Km/h" at the HUD's 0.4 scale
// fits in the 34 pixels right of the speed.
constexpr int kPixelSize = 26;
// Ink is where FreeType covers at least half a pixel: keeps stroke weight and shapes honest.
constexpr int kInkThreshold = 128;

bool IsFontCode(int code) { return code >= 32 && code <= 249 && (code < 127 || code > 159); }

struct Cell {
  int Ascent = 0, Descent = 0;  // rows above and below the baseline, over the whole set
};

Cell MeasureCell(const std::vector<GlyphImage>& glyphs) {
  Cell cell;
  for (const GlyphImage& g : glyphs) {
    if (g.Height == 0) continue;
    cell.Ascent = std::max(cell.Ascent, g.Top);
    cell.Descent = std::max(cell.Descent, g.Height - g.Top);
  }
  return cell;
}

// The game adds one pixel between characters, so each glyph is one pixel narrower than its advance.
Image GlyphPicture(const GlyphImage& g, const Cell& cell) {
  int shift = std::max(0, -g.Left);
  int left = g.Left + shift;
  int width = std::max({1, g.Advance - 1, left + g.Width});
  Image img = MakeImage(width, cell.Ascent + cell.Descent, 255, 255, 255);
  for (int y = 0; y < g.Height; ++y) {
    int row = cell.Ascent - g.Top + y;
    for (int x = 0; x < g.Width; ++x) {
      if (g.Coverage[size_t(y) * g.Width + x] < kInkThreshold) continue;
      uint8_t* p = Pixel(img, left + x, row);
      p[0] = p[1] = p[2] = 0;
    }
  }
  return img;
}

}  // namespace

void WriteFont() {
  std::vector<int> codes;
  std::vector<GlyphImage> glyphs;
  for (int code = 32; code <= 249; ++code) {
    GlyphImage g;
    if (!IsFontCode(code) || !RenderGlyph(uint32_t(code), kPixelSize, 0, g)) continue;
    codes.push_back(code);
    glyphs.push_back(std::move(g));
  }
  Cell cell = MeasureCell(glyphs);
  for (size_t i = 0; i < codes.size(); ++i)
    WriteBmp("data/fonts/Font_01/" + std::to_string(codes[i]) + ".bmp", GlyphPicture(glyphs[i], cell));
}

}  // namespace assetgen
