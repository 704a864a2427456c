// The bitmap font and the 2D screen elements drawn over the frame.
#include <cctype>
#include <map>
#include "platform/Files.h"
#include "platform/Window.h"
#include "scene/modPrimitive.h"

namespace torvane {

namespace {

constexpr int32_t maxGlyphSide = 4096;  // a glyph picture beyond this is not a glyph

std::string LowerCase(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char may have
  // for bytes above 127.
  for (char& c : text) c = char(std::tolower(uint8_t(c)));
  return text;
}

// The scratch picture box shows the glyph loaded last, as a 24-bit picture.
void ShowInSurface(int16_t surface, const std::vector<uint32_t>& colours, int32_t width, int32_t height) {
  // An index outside the widget table just means nothing is shown; the glyph is still loaded.
  if (surface < 0 || size_t(surface) >= platform.widgets.size()) return;
  Widget& box = platform.widgets[size_t(surface)];
  size_t stride = size_t(WidthBytes(width));
  box.PicBits.assign(stride * size_t(height), 0);
  for (int32_t row = 0; row < height; ++row)
    for (int32_t x = 0; x < width; ++x) {
      // Turns the picture upside down, as PicBits starts with the bottom row: at height 3, row 0
      // is taken from row 2 of colours.
      uint32_t c = colours[size_t(height - 1 - row) * size_t(width) + size_t(x)];
      uint8_t* p = &box.PicBits[size_t(row) * stride + size_t(x) * 3];
      // The highest of the three bytes goes first: 0x030201 is stored as 3, 2, 1.
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  box.PicWidth = width;
  box.PicHeight = height;
}

void LoadGlyph(Glyph& glyph, const std::string& file, int16_t surface) {
  std::vector<uint8_t> bytes;
  ReadGameFile(file, bytes, maxPictureFileBytes);
  std::vector<uint32_t> colours;
  int32_t width = 0, height = 0;
  // The side limits and the exact count of colours are checked together, so the loops below cannot
  // index past the end of colours.
  bool sane = DecodePicture(bytes, colours, width, height) && width > 0 && height > 0 && width <= maxGlyphSide &&
              height <= maxGlyphSide && colours.size() == size_t(width) * size_t(height);
  if (!sane) RaiseError(errBadPicture, "Immagine non valida: " + ShownField(file));
  ShowInSurface(surface, colours, width, height);
  glyph.Present = 1;
  glyph.Width = width;
  glyph.Height = height;
  // Only pixels whose colour is exactly 0 become 255 in the mask; a near-black such as 0x010101
  // stays 0. Rows are flipped here too, so row 0 of the mask is the bottom one.
  glyph.Mask.assign(size_t(width) * size_t(height), 0);
  for (int32_t j = 0; j < height; ++j)
    for (int32_t k = 0; k < width; ++k)
      if (colours[size_t(height - 1 - j) * size_t(width) + size_t(k)] == 0)
        glyph.Mask[size_t(j) * size_t(width) + size_t(k)] = 255;
}

// Indexes scene.glyphs up to lastGlyph, so LoadFont must have sized the table first.
bool AnyGlyph() {
  for (int code = firstGlyph; code <= lastGlyph; ++code)
    if (scene.glyphs[size_t(code)].Present) return true;
  return false;
}

}  // namespace

// A glyph that cannot be loaded is only that character missing; the first such file is
// reported once for the whole font, with how many more there were. A folder that gives no glyph
// at all (missing, empty, or holding something else) is said once too: the HUD would have no text.
Faults LoadFont(const std::string& folder, int16_t surface) {
  std::string prefix = folder;
  // Either separator is accepted at the end, and an empty folder stays empty so that it does not
  // turn into a root path.
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  if (scene.glyphs.size() <= size_t(lastGlyph)) scene.glyphs.resize(size_t(lastGlyph) + 1);
  // One look at the folder instead of one per code: most fonts lack a good part of the codes.
  std::map<std::string, std::string> files;  // name in lower case -> name
  // The lower-case key lets "65.BMP" be found as "65.bmp", while the value keeps the spelling
  // needed to open the file. Of two names differing only in case, the first one listed wins.
  for (const std::string& name : FindFiles(prefix, "*.bmp")) files.emplace(LowerCase(name), name);
  std::vector<GameError> failures;  // one per glyph lost
  for (int code = firstGlyph; code <= lastGlyph; ++code) {
    Glyph& glyph = scene.glyphs[size_t(code)];
    // Cleared before the search, so a character of the font loaded earlier does not survive where
    // the new folder has no file for it.
    glyph.Present = 0;
    // The name must be the plain decimal code: code 65 is looked up as "65.bmp", and "065.bmp"
    // would not match.
    const auto found = files.find(std::to_string(code) + ".bmp");
    if (found == files.end()) continue;
    try {
      LoadGlyph(glyph, prefix + found->second, surface);
    } catch (const std::exception& e) {
      // LoadGlyph sets Present before it allocates the mask, so a failure in between has to be
      // undone here.
      glyph.Present = 0;
      failures.push_back(ToGameError(e));
    }
  }
  // Used only when no file failed. If files were there but none could be read, the first failure
  // below says more than a missing font would.
  if (failures.empty() && !AnyGlyph())
    return {{GameError(errFileNotFound, "Carattere mancante: nessun glifo (da " + std::to_string(firstGlyph) +
                                            ".bmp a " + std::to_string(lastGlyph) + ".bmp) in " + ShownField(folder)),
             "LoadFont"}};
  if (failures.empty()) return {};
  GameError first = failures.front();
  // The first failure is already described, so three failures read as the first one plus "e altri
  // 2 file".
  if (failures.size() > 1) first.Description += ", e altri " + std::to_string(failures.size() - 1) + " file";
  return {{first, "LoadFont"}};
}

int16_t MakeLabel(ScreenPoint at, int32_t align, float scale, int16_t tabWidth, Rgb ink, uint8_t visible,
                  const std::string& text) {
  int16_t slot = TakeSlot(scene.labels, scene.LabelCount);
  Label& l = scene.labels[size_t(slot)];
  // A reused slot may still hold an old label, so it is reset before the new values go in.
  l = Label{};
  l.X = at.X, l.Y = at.Y;
  l.Align = align;
  l.Scale = scale;
  l.TabWidth = tabWidth;
  l.Red = ink.Red, l.Green = ink.Green, l.Blue = ink.Blue;
  l.Visible = visible;
  l.Text = text;
  l.Opacity = 1.0f;
  ++scene.LabelCount;
  return slot;
}

// Checks the bounds only, not whether the label is in use. MoveLabel and SetLabelColor both go
// through here.
static Label& LabelAt(int16_t index) {
  if (index < 0 || size_t(index) >= scene.labels.size()) IndexError("etichetta " + std::to_string(index));
  return scene.labels[size_t(index)];
}

void MoveLabel(int16_t index, int16_t x, int16_t y) {
  Label& l = LabelAt(index);
  l.X = x, l.Y = y;
}

void SetLabelColor(int16_t index, Rgb ink) {
  Label& l = LabelAt(index);
  l.Red = ink.Red, l.Green = ink.Green, l.Blue = ink.Blue;
}

int16_t MakeLabelPic(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t visible) {
  // Both sizes are 16-bit already, so what this really stops is a negative one, before it is cast
  // to size_t for the storage.
  CheckCount(width, std::numeric_limits<int16_t>::max(), "larghezza dell'immagine");
  CheckCount(height, std::numeric_limits<int16_t>::max(), "altezza dell'immagine");
  int16_t slot = TakeSlot(scene.labelPics, scene.LabelPicCount);
  LabelPic& p = scene.labelPics[size_t(slot)];
  p = LabelPic{};
  p.X = x, p.Y = y;
  p.Visible = visible;
  p.Header.bmWidth = width;
  p.Header.bmHeight = height;
  p.Header.bmWidthBytes = WidthBytes(width);
  // A blank picture of its own, all bytes 0, with padded rows: 10 x 4 pixels take 32 bytes a row,
  // 128 in all.
  p.Image.Bits = std::make_shared<std::vector<uint8_t>>(size_t(p.Header.bmWidthBytes) * size_t(height), 0);
  ++scene.LabelPicCount;
  return slot;
}

void MoveLabelPic(int16_t index, int16_t x, int16_t y) {
  if (index < 0 || size_t(index) >= scene.labelPics.size()) IndexError("immagine " + std::to_string(index));
  LabelPic& p = scene.labelPics[size_t(index)];
  p.X = x, p.Y = y;
}

int16_t MakeScreenRect(const Rect& place, int32_t kind, Rgb colour, uint8_t visible) {
  int16_t slot = TakeSlot(scene.screenRects, scene.ScreenRectCount);
  ScreenRect& r = scene.screenRects[size_t(slot)];
  r = ScreenRect{};
  // Position and size are narrowed to 16 bits without a check, so callers must pass values from
  // -32768 to 32767.
  r.X = int16_t(place.X), r.Y = int16_t(place.Y);
  r.Width = int16_t(place.Width), r.Height = int16_t(place.Height);
  r.Kind = kind;
  r.Red = colour.Red, r.Green = colour.Green, r.Blue = colour.Blue;
  r.Visible = visible;
  ++scene.ScreenRectCount;
  return slot;
}

// Changes the colour alone; Kind and visibility stay as MakeScreenRect set them.
void SetScreenRectColor(int16_t index, Rgb colour) {
  if (index < 0 || size_t(index) >= scene.screenRects.size()) IndexError("rettangolo " + std::to_string(index));
  ScreenRect& r = scene.screenRects[size_t(index)];
  r.Red = colour.Red, r.Green = colour.Green, r.Blue = colour.Blue;
}

}  // namespace torvane
