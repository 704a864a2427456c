// Pictures: bottom-up 24-bit pixel arrays in the memory layout of a DIB, and BMP loading.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "core/Core.h"

namespace torvane {

constexpr int32_t errBadPicture = 481;  // a picture file that is damaged or of a format not read

struct BITMAPINFOHEADER {
  int32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  int16_t biPlanes = 0;
  int16_t biBitCount = 0;
  int32_t biCompression = 0;
  int32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  int32_t biClrUsed = 0;
  int32_t biClrImportant = 0;
};

struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  int16_t bmPlanes = 0;
  int16_t bmBitsPixel = 0;
  int32_t bmBits = 0;
};

// A picture refers to its storage; several pictures may share one storage. Byte b of row r is
// at r * stride + b; pixel x is bytes 3x (blue), 3x + 1 (green), 3x + 2 (red); row 0 the bottom.
// Empty (no storage) or exactly stride * height bytes.
struct PicArray2D {
  std::shared_ptr<std::vector<uint8_t>> Bits;
};

inline uint8_t* PicData(const PicArray2D& pic) { return pic.Bits ? pic.Bits->data() : nullptr; }
inline size_t PicBytes(const PicArray2D& pic) { return pic.Bits ? pic.Bits->size() : 0; }
// Row stride of a picture of the given width (WidthBytes without its range check).
inline size_t PicStride(int32_t width) { return width > 0 ? (size_t(width) * 3 + 3) & ~size_t(3) : 0; }
// True when the picture holds at least the pixels its record describes: safe to read by the record.
inline bool PicHolds(const PicArray2D& pic, int32_t width, int32_t height) {
  return width > 0 && height > 0 && PicBytes(pic) / PicStride(width) >= size_t(height);
}

int32_t WidthBytes(int32_t width);
// Both report a failure (" in MakePicArray2D", " in LoadPicArray2D") instead of showing it; after a
// failed load the picture is empty and its recorded size 0 x 0. A file that is no uncompressed
// bottom-up 24-bit BMP, or holds fewer pixels than its header says, is refused with error 481:
// "Immagine danneggiata: ..." or "Formato non supportato: ..." saying what it is.
Faults MakePicArray2D(BITMAPINFOHEADER& info, PicArray2D& pic);
Faults LoadPicArray2D(const std::string& path, BITMAP& header, PicArray2D& pic);
void PicArrayKill(PicArray2D& pic);
// A colour value (red + 256 green + 65536 blue) as its three parts.
void SplitColor(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue);

}  // namespace torvane
