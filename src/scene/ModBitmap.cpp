/*
 * Reads uncompressed bottom-up 24-bit BMP files into shared byte arrays and makes blank arrays of
 * the same layout. A load goes from LoadPicArray2D to LoadBody, which reads the file, and on to
 * ReadPicture, which checks the headers before it sizes the storage and copies the pixels. The
 * steps raise errors as exceptions; Attempt gathers them into the Faults that LoadPicArray2D and
 * MakePicArray2D return.
 */
#include "scene/ModBitmap.h"

#include <cstring>
#include <limits>
#include "platform/Files.h"
#include "core/Core.h"

namespace torvane {

namespace {

constexpr size_t fileHeaderSize = 14;
constexpr size_t infoHeaderSize = 40;
constexpr size_t pixelOffset = fileHeaderSize + infoHeaderSize;  // pixels are always read from here

// Built byte by byte, lowest first, because the header fields start at offset 14 and so need not
// be aligned for an int32_t.
int32_t ReadLong(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
int16_t ReadInteger(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// Bytes of a width x height picture; sizes below one pixel or beyond memory raise the game's errors.
size_t PictureBytes(int32_t width, int32_t height) {
  if (width < 1 || height < 1) RaiseError(errSubscript);
  // WidthBytes keeps the stride within 32 bits, so the product with a 32-bit height cannot
  // overflow 64 bits.
  int64_t bytes = int64_t(WidthBytes(width)) * height;
  if (uint64_t(bytes) > std::numeric_limits<size_t>::max() / 2) RaiseError(errOverflow);
  return size_t(bytes);
}

[[noreturn]] void Damaged(const std::string& what) { RaiseError(errBadPicture, "Immagine danneggiata: " + what); }
[[noreturn]] void Unsupported(const std::string& what) {
  RaiseError(errBadPicture, "Formato non supportato: " + what);
}

// What the loader reads is an uncompressed bottom-up 24-bit BMP; anything else is named for what
// it is, before a size from the file is trusted.
void CheckHeaders(const std::vector<uint8_t>& file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') Damaged("non è un file BMP (manca la firma \"BM\")");
  if (file.size() < pixelOffset)
    Damaged("il file ha solo " + std::to_string(file.size()) + " byte, meno delle sue intestazioni");
  const uint8_t* info = file.data() + fileHeaderSize;
  const int32_t headerSize = ReadLong(info), width = ReadLong(info + 4), height = ReadLong(info + 8);
  if (headerSize < int32_t(infoHeaderSize)) Unsupported("intestazione di " + std::to_string(headerSize) + " byte");
  // Only a zero height counts as damage here. A negative one is a valid top-down BMP and gets its
  // own message below.
  if (width < 1 || height == 0)
    Damaged("dimensioni " + std::to_string(width) + " x " + std::to_string(height));
  if (height < 0) Unsupported("righe dall'alto in basso (altezza " + std::to_string(height) + ")");
  if (ReadInteger(info + 14) != 24) Unsupported(std::to_string(ReadInteger(info + 14)) + " bit per pixel");
  if (ReadLong(info + 16) != 0) Unsupported("immagine compressa");
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16. The sum is
  // done in 64 bits because the width comes straight from the file.
  const uint64_t wanted = ((uint64_t(width) * 3 + 3) & ~uint64_t(3)) * uint64_t(height);
  // Cannot wrap below zero: a file shorter than pixelOffset was refused above.
  const uint64_t present = file.size() - pixelOffset;
  if (present < wanted)
    Damaged(std::to_string(width) + " x " + std::to_string(height) + " pixel chiedono " + std::to_string(wanted) +
            " byte, il file ne ha " + std::to_string(present));
}

// Gives pic a zeroed storage of its own. Other pictures that shared the former one keep it, since
// only this reference is dropped.
void NewStorage(PicArray2D& pic, size_t bytes) {
  pic.Bits.reset();  // the former content is discarded, not copied
  pic.Bits = std::make_shared<std::vector<uint8_t>>(bytes, uint8_t(0));
}

// A failed load leaves an empty picture, and the size recorded beside it says so.
void ForgetSize(BITMAP& header) {
  header.bmWidth = 0;
  header.bmHeight = 0;
  header.bmWidthBytes = 0;
}

void ReadPicture(const std::vector<uint8_t>& file, BITMAP& header, PicArray2D& pic) {
  CheckHeaders(file);
  const uint8_t* info = file.data() + fileHeaderSize;
  header.bmWidth = ReadLong(info + 4);
  header.bmHeight = ReadLong(info + 8);
  header.bmPlanes = ReadInteger(info + 12);
  header.bmBitsPixel = ReadInteger(info + 14);
  header.bmWidthBytes = WidthBytes(header.bmWidth);
  // The same figure CheckHeaders compared with the file's length, so the copy below ends inside
  // the file.
  const size_t bytes = PictureBytes(header.bmWidth, header.bmHeight);
  NewStorage(pic, bytes);
  std::memcpy(pic.Bits->data(), file.data() + pixelOffset, bytes);
}

// The file's own failures name the file.
void LoadBody(const std::string& path, BITMAP& header, PicArray2D& pic) {
  std::vector<uint8_t> file;
  ReadGameFile(path, file, maxPictureFileBytes);
  // ReadGameFile stays outside the try, so only errors found while decoding get the path added
  // here.
  try {
    ReadPicture(file, header, pic);
  } catch (const std::exception& e) {
    throw WithPlace(ToGameError(e), ShownField(path));
  }
}

}  // namespace

int32_t WidthBytes(int32_t width) {
  // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 2 gives 6, then 9,
  // then 8.
  int64_t bytes = (int64_t(width) * 3 + 3) & ~int64_t(3);
  if (bytes > std::numeric_limits<int32_t>::max() || bytes < std::numeric_limits<int32_t>::min())
    RaiseError(errOverflow);
  return int32_t(bytes);
}

Faults MakePicArray2D(BITMAPINFOHEADER& info, PicArray2D& pic) {
  info.biSize = 40;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = 0;
  // Dropped before the attempt, so a size that is refused leaves pic empty and not with its old
  // pixels.
  pic.Bits.reset();
  Faults faults;
  Attempt(faults, "MakePicArray2D", [&] { NewStorage(pic, PictureBytes(info.biWidth, info.biHeight)); });
  return faults;
}

Faults LoadPicArray2D(const std::string& path, BITMAP& header, PicArray2D& pic) {
  pic.Bits.reset();
  Faults faults;
  if (!Attempt(faults, "LoadPicArray2D", [&] { LoadBody(path, header, pic); })) {
    // ReadPicture fills the header before it allocates, so a late failure would otherwise leave a
    // size with no pixels behind it.
    pic.Bits.reset();
    ForgetSize(header);
  }
  return faults;
}

void PicArrayKill(PicArray2D& pic) { pic.Bits.reset(); }

// The value 197121 (1 + 2 * 256 + 3 * 65536) splits into 1, 2 and 3. The scene code calls this
// only for values of 0 or more, since a negative one marks a texture there.
void SplitColor(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue) {
  red = uint8_t(color % 256);
  green = uint8_t((color / 256) % 256);
  blue = uint8_t((color / 65536) % 256);
}

}  // namespace torvane
