// The picture loader: BMP files decoded to colour values, every size checked against the bytes
// present.
#include <array>
#include <cstdint>
#include <bit>
#include <cstring>
#include "platform/Files.h"

namespace torvane {

namespace {

constexpr uint32_t biRgb = 0, biBitfields = 3, biAlphaBitfields = 6;

// Little-endian reads from the file's bytes. U16 and U32 check nothing themselves: the range has
// to pass Has first.
struct BmpReader {
  const std::vector<uint8_t>& bytes;
  // Written as a subtraction because offset + count could wrap; the first test keeps the
  // difference from going below zero.
  bool Has(uint64_t offset, uint64_t count) const { return offset <= bytes.size() && count <= bytes.size() - offset; }
  uint32_t U16(size_t at) const { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // For 0x03E0 the shift is 5 and max is 31. A zero mask stops here, since shifting it by its 32
  // trailing zeros would be undefined; Of then gives 0.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t Of(uint32_t pixel) const {
    if (!max) return 0;
    uint64_t v = (pixel & mask) >> shift;
    // Half of max is added to round to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The product
    // needs 64 bits when the mask is wide.
    return uint32_t((v * 255 + max / 2) / max);
  }
};

struct Layout {
  int64_t width = 0, height = 0;  // height < 0: top row first
  uint32_t bits = 0, compression = 0;
  std::array<Channel, 3> rgb;
  std::vector<uint32_t> palette;  // colour values
  uint64_t dataOffset = 0;
};

// Red goes in the lowest byte: 0x12, 0x34, 0x56 become 0x563412.
uint32_t ColourValue(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

bool DefaultMasks(Layout& l) {
  if (l.bits == 16) l.rgb = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
  else if (l.bits == 24 || l.bits == 32) l.rgb = {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF)};
  return true;
}

bool ReadHeader(const BmpReader& r, Layout& l, uint32_t& headerSize) {
  // 18 bytes reach to the end of the header size field at offset 14, which is read next.
  if (!r.Has(0, 18) || r.bytes[0] != 'B' || r.bytes[1] != 'M') return false;
  headerSize = r.U32(14);
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
    if (!r.Has(14, 12)) return false;
    l.width = r.U16(18);
    l.height = r.U16(20);
    if (r.U16(22) != 1) return false;
    l.bits = r.U16(24);
    return true;
  }
  // The whole header must be present as declared, which also covers the colour count ReadPalette
  // takes from it.
  if (headerSize < 40 || !r.Has(14, headerSize)) return false;
  l.width = int32_t(r.U32(18));
  l.height = int32_t(r.U32(22));
  if (r.U16(26) != 1) return false;
  l.bits = r.U16(28);
  l.compression = r.U32(30);
  return true;
}

bool ReadMasks(const BmpReader& r, Layout& l) {
  DefaultMasks(l);
  if (l.compression == biRgb) return true;
  if (l.compression != biBitfields && l.compression != biAlphaBitfields) return false;
  if (l.bits != 16 && l.bits != 32) return false;
  size_t at = 14 + 40;  // masks follow a plain info header, or sit inside a longer one
  if (!r.Has(at, 12)) return false;
  l.rgb = {Channel(r.U32(at)), Channel(r.U32(at + 4)), Channel(r.U32(at + 8))};
  return true;
}

bool ReadPalette(const BmpReader& r, Layout& l, uint32_t headerSize) {
  if (l.bits > 8) return true;
  bool core = headerSize == 12;
  uint64_t entry = core ? 3 : 4;
  uint64_t at = 14 + uint64_t(headerSize);
  // The core header has no count field, so its count is worked out below.
  uint64_t count = core ? 0 : r.U32(14 + 32);
  // No count given: as many entries as fit before the pixels, at most a full palette.
  if (count == 0 && l.dataOffset > at) count = (l.dataOffset - at) / entry;
  // A 4-bit picture with a 40-byte header and pixels at 118 has (118 - 54) / 4 = 16 entries. Zero
  // or an excessive count becomes the full 2^bits.
  if (count == 0 || count > (1u << l.bits)) count = 1u << l.bits;
  if (!r.Has(at, count * entry)) return false;
  for (uint64_t i = 0; i < count; i++) {
    size_t e = size_t(at + i * entry);
    // Entries are stored blue, green, red; the fourth byte of the longer form is skipped.
    l.palette.push_back(ColourValue(r.bytes[e + 2], r.bytes[e + 1], r.bytes[e]));
  }
  return true;
}

bool ReadLayout(const BmpReader& r, Layout& l) {
  uint32_t headerSize = 0;
  if (!ReadHeader(r, l, headerSize)) return false;
  // INT32_MIN is refused because its positive counterpart does not fit the int32_t height handed
  // back.
  if (l.width <= 0 || l.height == 0 || l.height == INT32_MIN) return false;
  if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) return false;
  if (l.compression != biRgb && l.bits <= 8) return false;  // run-length pictures are not read
  l.dataOffset = r.U32(10);
  if (l.dataOffset < 14 + uint64_t(headerSize)) return false;
  // ReadPalette needs dataOffset to work out a missing count, so it comes after that is set.
  return ReadMasks(r, l) && ReadPalette(r, l, headerSize);
}

// Clears ok when an index lies beyond the palette and never sets it, so one bad pixel fails the
// whole picture.
uint32_t PixelAt(const BmpReader& r, const Layout& l, size_t row, int64_t x, bool& ok) {
  switch (l.bits) {
    case 24: return ColourValue(r.bytes[row + x * 3 + 2], r.bytes[row + x * 3 + 1], r.bytes[row + x * 3]);
    case 16:
    case 32: {
      uint32_t p = l.bits == 16 ? r.U16(row + x * 2) : r.U32(row + x * 4);
      return ColourValue(l.rgb[0].Of(p), l.rgb[1].Of(p), l.rgb[2].Of(p));
    }
    default: {
      int64_t bitPos = x * l.bits;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bitPos 12: byte 1,
      // shift 8 - 4 - 4 = 0, the low half.
      uint32_t index = (r.bytes[row + bitPos / 8] >> (8 - l.bits - bitPos % 8)) & ((1u << l.bits) - 1);
      if (index >= l.palette.size()) {
        ok = false;
        return 0;
      }
      return l.palette[index];
    }
  }
}

}  // namespace

bool DecodePicture(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& colours, int32_t& width, int32_t& height) {
  BmpReader r{bytes};
  Layout l;
  if (!ReadLayout(r, l)) return false;
  int64_t rows = l.height < 0 ? -l.height : l.height;
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  uint64_t stride = ((uint64_t(l.width) * l.bits + 31) / 32) * 4;
  // Checked before the pixels are allocated, so a header claiming a huge size fails here. It also
  // covers every read PixelAt makes from the rows; the largest possible product stays below 2^64.
  if (!r.Has(l.dataOffset, stride * uint64_t(rows))) return false;
  std::vector<uint32_t> out;
  out.resize(size_t(l.width) * size_t(rows));
  bool ok = true;
  for (int64_t y = 0; y < rows && ok; y++) {
    int64_t stored = l.height < 0 ? y : rows - 1 - y;  // y counts from the top
    size_t row = size_t(l.dataOffset + uint64_t(stored) * stride);
    for (int64_t x = 0; x < l.width; x++) out[size_t(y * l.width + x)] = PixelAt(r, l, row, x, ok);
  }
  if (!ok) return false;
  // The caller's outputs are touched only once every pixel has decoded; a failure leaves them as
  // they were.
  colours = std::move(out);
  width = int32_t(l.width);
  height = int32_t(rows);
  return true;
}

bool LoadPictureFile(const std::string& gamePath, std::vector<uint32_t>& colours, int32_t& width, int32_t& height) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile(gamePath, bytes, maxPictureFileBytes) == FileStatus::Read && DecodePicture(bytes, colours, width, height);
}

}  // namespace torvane
