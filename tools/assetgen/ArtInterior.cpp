// The car interior seen from the dashboard looking back at the driver's seat: the picture that
// replaces the room behind the player in the webcam frame (same 107 x 80 size, pixel for pixel).
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr int kWidth = 107, kHeight = 80;

// Rear window: sky over a blurred track with a grandstand, framed by the dark cabin.
void Cabin(Image& img) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float n = Fbm(float(x) / 6, float(y) / 6, 3, 91);
      SetPixel(img, x, y, Mix(Hex(0x2C2F36), Hex(0x17191E), float(y) / kHeight * 0.6f + n * 0.4f));
    }
  const std::vector<Vec2> window = {{14, 7}, {93, 7}, {101, 44}, {6, 44}};
  Mask glass = PolygonMask(kWidth, kHeight, window);
  PaintMask(img, glass, 0, 0, [](int x, int y) {
    if (y < 24) return Mix(Hex(0x6E9CD4), Hex(0xC8DCEC), float(y) / 24);
    if (x > 22 && x < 72 && y < 34) {  // a grandstand across the track: roof, crowd
      if (y < 26) return Hex(0x50545C);
      Rgb crowd = Mix(Hex(0x9A9EA6), Mix(Hex(0xC84A3A), Hex(0x3A6AC8), Hash01(x, y, 95)), 0.5f);
      return Mix(Hex(0x8A8E96), crowd, Hash01(x, y, 92) > 0.45f ? 1.0f : 0.0f);
    }
    if (y < 36) return Mix(Hex(0x6C8A58), Hex(0x587A48), Hash01(x, y, 96) * 0.5f);  // grass verge
    if (y < 38) return (x / 3) % 2 ? Hex(0xC8C8C8) : Hex(0xB83028);  // kerb
    return Mix(Hex(0x5A5C62), Hex(0x4A4C52), Hash01(x, y, 97));      // the track behind the car
  });
  StrokePolyline(img, {{14, 7}, {93, 7}, {101, 44}, {6, 44}, {14, 7}}, 2.4f, Hex(0x0C0D10));
  for (int x = 8; x < 100; x += 6)
    StrokeLine(img, {float(x), 9}, {float(x) + 9, 42}, 1.2f, Hex(0xFFFFFF), 0.04f);  // glass reflections
}

// The roll cage: a main hoop behind the seat and a diagonal brace, satin silver tubes.
void RollCage(Image& img) {
  auto tube = [&img](Vec2 a, Vec2 b, float w) {
    StrokeLine(img, a, b, w + 1.5f, Hex(0x0C0D10), 0.8f);
    StrokeLine(img, a, b, w, Hex(0x8C939E));
    StrokeLine(img, {a.X - w * 0.18f, a.Y - w * 0.18f}, {b.X - w * 0.18f, b.Y - w * 0.18f}, w * 0.35f, Hex(0xE4E8EE), 0.8f);
  };
  tube({3, 80}, {10, 14}, 5.5f);
  tube({104, 80}, {97, 14}, 5.5f);
  tube({10, 14}, {20, 5}, 5.5f);
  tube({97, 14}, {87, 5}, 5.5f);
  tube({20, 5}, {87, 5}, 5.5f);
  tube({12, 20}, {95, 62}, 4.5f);
}

float RoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float dx = std::max({x0 + r - x, x - (x1 - r), 0.0f}), dy = std::max({y0 + r - y, y - (y1 - r), 0.0f});
  return Clamp01(r + 0.5f - std::sqrt(dx * dx + dy * dy));
}

// The bucket seat: a padded back with red bolsters, a headrest and the harness coming through.
void Seat(Image& img) {
  Mask back = PolygonMask(kWidth, kHeight, {{32, 36}, {75, 36}, {86, 80}, {21, 80}});
  Mask head = MakeMask(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) At(head, x, y) = RoundedRect(float(x) + 0.5f, float(y) + 0.5f, 39, 13, 68, 40, 7);
  auto fabric = [](int x, int y) {
    float weave = Hash01(x, y, 93) * 0.12f + Fbm(float(x) / 3, float(y) / 3, 2, 94) * 0.2f;
    float light = 1.1f - float(std::abs(x - 47)) / 60 - weave;  // lit from the upper left
    return Scale(Hex(0x3A3D45), light);
  };
  PaintMask(img, GrowMask(back, 1.2f), 0, 0, [](int, int) { return Hex(0x0A0B0D); });
  PaintMask(img, back, 0, 0, fabric);
  for (int side = -1; side <= 1; side += 2) {  // side bolsters
    float xt = 53.5f + float(side) * 19, xb = 53.5f + float(side) * 29;
    StrokeLine(img, {xt, 38}, {xb, 80}, 6, Hex(0xA8161C));
    StrokeLine(img, {xt - float(side), 38}, {xb - float(side), 80}, 1.4f, Hex(0xE8454A), 0.7f);
  }
  PaintMask(img, GrowMask(head, 1.2f), 0, 0, [](int, int) { return Hex(0x0A0B0D); });
  PaintMask(img, head, 0, 0, fabric);
  FillRect(img, 44, 17, 63, 20, Hex(0xA8161C));  // headrest band
  for (int side = -1; side <= 1; side += 2) {    // harness slots and straps
    float x = 53.5f + float(side) * 8;
    FillRect(img, x - 3, 43, x + 3, 46, Hex(0x08090B));
    StrokeLine(img, {x, 46}, {x + float(side) * 2, 80}, 4.5f, Hex(0xC8241E));
    StrokeLine(img, {x - 1.2f, 46}, {x - 1.2f + float(side) * 2, 80}, 0.8f, Hex(0xF06A58), 0.6f);
  }
}

}  // namespace

void WriteInteriorArt() {
  Image img = MakeImage(kWidth, kHeight);
  Cabin(img);
  RollCage(img);
  Seat(img);
  Vignette(img, 0.35f);
  WriteBmp("data/images/inside.bmp", img);
}

}  // namespace assetgen
