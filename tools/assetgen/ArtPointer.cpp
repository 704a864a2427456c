// The menu mouse pointer, the empty pointer of the race and the window icon. Magenta is their
// transparent colour, so their outer edge is hard (a pixel is in or out): a soft edge would blend
// toward magenta and show a pink fringe. Inside, the shapes are anti-aliased as usual.
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"

namespace assetgen {

namespace {

const Rgb kMagenta{255, 0, 255};

// Keeps magenta where the mask covers less than half a pixel.
void HardEdge(Image& img, const Mask& shape) {
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x)
      if (MaskAt(shape, x, y) < 0.5f) SetPixel(img, x, y, kMagenta);
}

// No pixel inside the shape may be exactly magenta, or it would vanish.
void AvoidMagenta(Image& img, const Mask& shape) {
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) {
      uint8_t* p = Pixel(img, x, y);
      if (MaskAt(shape, x, y) >= 0.5f && p[0] == 255 && p[1] == 0 && p[2] == 255) p[1] = 1;
    }
}

// Arrow with its tip on the hot spot (0, 0): white body, dark rim, an orange racing stripe.
Image Cursor() {
  const std::vector<Vec2> arrow = {{1.2f, 1.2f}, {1.2f, 22.5f}, {6.3f, 17.6f}, {10.2f, 26.4f},
                                   {13.8f, 24.8f}, {9.9f, 16.4f}, {16.8f, 16.4f}};
  Mask body = PolygonMask(32, 32, arrow);
  Mask rim = GrowMask(body, 1.3f);
  At(rim, 0, 0) = 1;  // the hot spot itself is always drawn
  Image img = MakeImage(32, 32, 20, 22, 28);
  PaintMask(img, body, 0, 0, [](int x, int y) {
    return Mix(Hex(0xFFFFFF), Hex(0xC6CCD6), Clamp01(float(x + y) / 34));
  });
  StrokeLine(img, {3.2f, 6.5f}, {3.2f, 18.5f}, 1.6f, Hex(0xFF7A10));
  StrokeLine(img, {3.6f, 5.0f}, {11.5f, 13.0f}, 1.2f, Hex(0xFF7A10), 0.6f);
  HardEdge(img, rim);
  AvoidMagenta(img, rim);
  return img;
}

float RoundedSquareCoverage(float x, float y, float size, float radius) {
  float h = size / 2 - radius;
  float dx = std::max(std::fabs(x - size / 2) - h, 0.0f), dy = std::max(std::fabs(y - size / 2) - h, 0.0f);
  return Clamp01(radius + 0.5f - std::sqrt(dx * dx + dy * dy));
}

// A badge: dark plate with an orange rim, a chequered strip and a slanted "T2".
Image Icon() {
  constexpr int kSize = 64;
  Mask plate = MakeMask(kSize, kSize), inner = MakeMask(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      At(plate, x, y) = RoundedSquareCoverage(float(x) + 0.5f, float(y) + 0.5f, kSize, 13);
      At(inner, x, y) = RoundedSquareCoverage(float(x) + 0.5f - 4, float(y) + 0.5f - 4, kSize - 8, 9);
    }
  Image img = MakeImage(kSize, kSize);
  PaintMask(img, plate, 0, 0, [](int, int y) { return Mix(Hex(0xFFA126), Hex(0xC8300C), float(y) / kSize); });
  PaintMask(img, inner, 0, 0, [](int x, int y) {
    bool chequer = y >= 44 && y < 52 && ((x / 4 + y / 4) % 2 == 0);
    return chequer ? Hex(0xE8ECF0) : Mix(Hex(0x2A3140), Hex(0x0E1118), float(y) / kSize);
  });
  int baseline = 0;
  Mask text = TextMask("T2", 34, 0.22f, -2, 2, &baseline);
  Mask halo = GrowMask(text, 1.5f);
  int ox = (kSize - text.Width) / 2, oy = 39 - baseline;
  PaintMask(img, halo, ox, oy, [](int, int) { return Hex(0x0A0C10); });
  PaintMask(img, text, ox, oy, [](int, int y) { return Mix(Hex(0xFFFFFF), Hex(0xFFD27A), float(y) / 44); });
  HardEdge(img, plate);
  AvoidMagenta(img, plate);
  return img;
}

}  // namespace

void WritePointerArt() {
  WriteBmp("data/images/cursor.bmp", Cursor());
  WriteBmp("data/images/cursor_empty.bmp", MakeImage(32, 32, 255, 0, 255));
  WriteBmp("data/images/icon.bmp", Icon());
}

}  // namespace assetgen
