// The title pictures: the splash shown while the game loads, the flickering menu logo (over a black
// window) and the menu background (white and grey menu text stands over its middle and left, so the
// busy parts of the scene keep to the right).
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr float kSlant = 0.22f;  // the title's italic lean

// The title style: chrome letters, the "2" in racing orange, a dark rim and a warm glow behind.
struct Title {
  Mask Letters, Rim, Glow;
  int Split = 0;  // columns left of Split belong to the name, the rest to the number
};

Title MakeTitle(const std::string& name, const std::string& number, int pixelSize, int pad) {
  Title t;
  t.Letters = TextMask(name + " " + number, pixelSize, kSlant, -1, pad);
  Mask nameOnly = TextMask(name, pixelSize, kSlant, -1, pad);
  t.Split = nameOnly.Width - pad + pixelSize / 8;
  t.Rim = GrowMask(t.Letters, std::max(1.0f, float(pixelSize) / 22));
  t.Glow = GrowMask(t.Letters, float(pixelSize) / 10);
  BlurMask(t.Glow, std::max(1, pixelSize / 12));
  return t;
}

Rgb Chrome(float v) {  // v = 0 at the top of the letters, 1 at the bottom
  if (v < 0.48f) return Mix(Hex(0xFFFFFF), Hex(0xAEBBCB), v / 0.48f);
  if (v < 0.54f) return Mix(Hex(0x4A5668), Hex(0x6A7688), (v - 0.48f) / 0.06f);  // the horizon line of chrome
  return Mix(Hex(0xD8E0EA), Hex(0xF6F8FC), (v - 0.54f) / 0.46f);
}

Rgb Orange(float v) { return Mix(Hex(0xFFD040), Hex(0xE8400C), v); }

void DrawTitle(Image& img, const Title& t, int ox, int oy, float glow) {
  PaintMask(img, t.Glow, ox, oy, [](int, int) { return Hex(0xFF6A10); }, glow);
  PaintMask(img, t.Rim, ox, oy, [](int, int) { return Hex(0x06070A); });
  int top = oy, height = t.Letters.Height;
  PaintMask(img, t.Letters, ox, oy, [&](int x, int y) {
    float v = Clamp01((float(y - top) - height * 0.18f) / (height * 0.64f));
    return x - ox < t.Split ? Chrome(v) : Orange(v);
  });
}

// The largest title that fits in width x height.
Title FitTitle(int width, int height, int pad) {
  for (int size = height; size > 8; --size) {
    Title t = MakeTitle("TORVANE", "2", size, pad);
    if (t.Letters.Width <= width && t.Letters.Height <= height) return t;
  }
  return MakeTitle("TORVANE", "2", 8, pad);
}

// A race car seen from behind, w pixels wide, standing on the road at (cx, baseY).
void CarRear(Image& img, float cx, float baseY, float w, Rgb paint) {
  auto P = [&](float x, float y) { return Vec2{cx + x * w / 100, baseY + y * w / 100}; };
  FillEllipse(img, cx, baseY, w * 0.56f, w * 0.06f, Hex(0x000000), 0.7f);  // shadow on the road
  for (int side = -1; side <= 1; side += 2) {
    float s = float(side);
    FillPolygon(img, {P(s * 35, -24), P(s * 51, -24), P(s * 51, 0), P(s * 35, 0)}, Hex(0x101114));
    FillPolygon(img, {P(s * 37, -22), P(s * 49, -22), P(s * 49, -19), P(s * 37, -19)}, Hex(0x2A2C31));
  }
  std::vector<Vec2> body = {P(-47, -6), P(47, -6), P(49, -22), P(40, -33), P(-40, -33), P(-49, -22)};
  Mask bodyMask = PolygonMask(img.Width, img.Height, body);
  float top = baseY - w * 0.33f, bottom = baseY - w * 0.06f;
  PaintMask(img, bodyMask, 0, 0, [&](int, int y) {
    return Scale(paint, Lerp(1.15f, 0.55f, Clamp01((float(y) - top) / (bottom - top))));
  });
  FillPolygon(img, {P(-28, -33), P(28, -33), P(21, -49), P(-21, -49)}, Scale(paint, 0.8f));   // cabin
  FillPolygon(img, {P(-24, -35), P(24, -35), P(18.5f, -47), P(-18.5f, -47)}, Hex(0x15191F)); // rear window
  FillPolygon(img, {P(-7, -33), P(7, -33), P(5, -49), P(-5, -49)}, Hex(0xF2F2F2), 0.85f);    // stripe
  FillPolygon(img, {P(-6, -6), P(6, -6), P(6, -31), P(-6, -31)}, Hex(0xF2F2F2), 0.85f);
  FillPolygon(img, {P(-38, -13), P(38, -13), P(36, -6), P(-36, -6)}, Hex(0x0C0D10));       // diffuser
  for (int side = -1; side <= 1; side += 2) {
    float s = float(side);
    FillPolygon(img, {P(s * 27, -25), P(s * 43, -25), P(s * 44, -29), P(s * 28, -29)}, Hex(0xFF2A1A));
    FillCircle(img, cx + s * w * 0.12f, baseY - w * 0.095f, w * 0.025f, Hex(0x2A2A2E));     // exhausts
    FillPolygon(img, {P(s * 40, -50), P(s * 42, -50), P(s * 42, -33), P(s * 40, -33)}, Hex(0x17181C));
  }
  FillPolygon(img, {P(-49, -55), P(49, -55), P(49, -50), P(-49, -50)}, Hex(0x1E2026));  // rear wing
  FillPolygon(img, {P(-49, -55), P(49, -55), P(49, -54), P(-49, -54)}, Hex(0x8A8E98));
}

// Red glow round the car's rear lights (added light, so it brightens what lies behind).
void TailGlow(Image& img, float cx, float baseY, float w, float strength) {
  Mask m = MakeMask(img.Width, img.Height);
  for (int side = -1; side <= 1; side += 2)
    for (float x = 28; x <= 43; x += 1) {
      int px = int(cx + float(side) * x * w / 100), py = int(baseY - 0.27f * w);
      if (px >= 0 && px < img.Width && py >= 0 && py < img.Height) At(m, px, py) = 1;
    }
  BlurMask(m, std::max(2, int(w / 14)));
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) AddPixel(img, x, y, Hex(0xFF3018), MaskAt(m, x, y) * strength);
}

// A road running to a vanishing point: asphalt, red and white kerbs, a dashed centre line.
struct Road {
  float VanishX, HorizonY, BottomHalfWidth;
};

void DrawRoad(Image& img, const Road& r, Rgb asphaltNear, Rgb asphaltFar, float kerbBright) {
  for (int y = int(r.HorizonY) + 1; y < img.Height; ++y) {
    float t = (float(y) - r.HorizonY) / (float(img.Height) - r.HorizonY);  // 0 far, 1 near
    float half = r.BottomHalfWidth * t, kerb = half * 0.09f;
    float depth = 1 / std::max(t, 0.02f);  // distance along the road, for kerb and dash spacing
    for (int x = 0; x < img.Width; ++x) {
      float dx = float(x) + 0.5f - r.VanishX - (1 - t) * 0;
      float ax = std::fabs(dx);
      if (ax > half + kerb) continue;
      Rgb c = Mix(asphaltFar, asphaltNear, t);
      c = Scale(c, 0.9f + 0.2f * Hash01(x, y, 7));
      if (ax > half) c = (int(depth * 1.2f) % 2) ? Scale(Hex(0xC81E1E), kerbBright) : Scale(Hex(0xE8E8E8), kerbBright);
      else if (ax < half * 0.015f + 0.4f && int(depth * 0.8f) % 2) c = Mix(c, Hex(0xD8D8D0), 0.8f * kerbBright);
      float edge = Clamp01(half + kerb + 0.5f - ax);
      BlendPixel(img, x, y, c, edge);
    }
  }
}

// Streaks of speed: faint horizontal lines that thin out toward their ends.
void SpeedLines(Image& img, int count, float y0, float y1, Rgb c, float alpha, uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    float y = Lerp(y0, y1, Hash01(i, 0, seed)), len = 40 + 120 * Hash01(i, 1, seed);
    float x = Hash01(i, 2, seed) * float(img.Width);
    for (int s = 0; s < 8; ++s) {
      float a = alpha * std::sin(float(s + 0.5f) / 8 * 3.14159f);
      StrokeLine(img, {x + len * float(s) / 8, y}, {x + len * float(s + 1) / 8, y}, 1.0f, c, a);
    }
  }
}

Image Splash() {
  constexpr int kW = 480, kH = 270;
  constexpr float kHorizon = 168;
  Image img = MakeImage(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float t = float(y) / kHorizon;
      Rgb c = Mix(Hex(0x141838), Hex(0x5A2E5E), Clamp01(t * 1.2f));
      c = Mix(c, Hex(0xF08A3A), SmoothStep(0.55f, 1.0f, t));
      float dx = float(x) - 240, dy = float(y) - kHorizon;
      c = Mix(c, Hex(0xFFD890), 0.6f * std::exp(-std::sqrt(dx * dx + dy * dy * 4) / 60));
      SetPixel(img, x, y, c);
    }
  FillCircle(img, 240, kHorizon - 4, 22, Hex(0xFFE6A8), 0.95f);  // the setting sun
  for (int x = 0; x < kW; ++x) {
    float ridge = kHorizon - 6 - 16 * Fbm(float(x) / 60, 0.5f, 4, 3);
    FillRect(img, float(x), ridge, float(x + 1), float(kH), Hex(0x1C1424));
  }
  for (int y = int(kHorizon); y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      SetPixel(img, x, y, Mix(Hex(0x2A1E2C), Hex(0x0C0A10), (float(y) - kHorizon) / (kH - kHorizon)));
  DrawRoad(img, {240, kHorizon, 300}, Hex(0x2C2A30), Hex(0x5A4A50), 0.9f);
  SpeedLines(img, 26, kHorizon + 10, kH - 10, Hex(0xFFC890), 0.35f, 17);
  CarRear(img, 240, 246, 150, Hex(0xD42A1C));
  TailGlow(img, 240, 246, 150, 0.9f);
  Title t = FitTitle(440, 74, 6);
  DrawTitle(img, t, (kW - t.Letters.Width) / 2, 18, 0.55f);
  Mask sub = TextMask("Caricamento...", 13, 0, 0, 1);
  PaintMask(img, sub, kW - sub.Width - 8, kH - sub.Height - 6, [](int, int) { return Hex(0xD8D2CC); }, 0.85f);
  return img;
}

Image Logo() {
  constexpr int kW = 289, kH = 47;
  Image img = MakeImage(kW, kH);
  Title t = FitTitle(kW - 4, kH, 3);
  int ox = (kW - t.Letters.Width) / 2, oy = (kH - t.Letters.Height) / 2;
  DrawTitle(img, t, ox, oy, 0.4f);
  return img;
}

// Night at the circuit: a floodlit straight bending away on the right, a grandstand glowing in the
// distance, the wet track reflecting the lights, and a car on the right-hand side.
Image MenuBackground() {
  constexpr int kW = 756, kH = 400;
  constexpr float kHorizon = 214;
  Image img = MakeImage(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float t = float(y) / kHorizon;
      Rgb sky = Mix(Hex(0x05070F), Hex(0x1C2440), Clamp01(t));
      float haze = std::exp(-std::fabs(float(y) - kHorizon) / 26) * (0.35f + 0.65f * float(x) / kW);
      SetPixel(img, x, y, Mix(sky, Hex(0x5A5078), haze * 0.7f));
    }
  for (int i = 0; i < 140; ++i) {  // stars
    float x = Hash01(i, 0, 5) * kW, y = Hash01(i, 1, 5) * (kHorizon - 40);
    FillCircle(img, x, y, 0.5f + 0.5f * Hash01(i, 2, 5), Hex(0xDCE4FF), 0.3f + 0.5f * Hash01(i, 3, 5));
  }
  // Grandstand in the distance with its lights.
  FillRect(img, 420, kHorizon - 26, 700, kHorizon, Hex(0x141826));
  FillPolygon(img, {{414, kHorizon - 30}, {706, kHorizon - 30}, {700, kHorizon - 26}, {420, kHorizon - 26}}, Hex(0x2A3044));
  for (int i = 0; i < 260; ++i) {
    float x = 424 + Hash01(i, 0, 6) * 272, y = kHorizon - 23 + Hash01(i, 1, 6) * 20;
    FillCircle(img, x, y, 0.6f, Mix(Hex(0xFFE0A0), Hex(0xA0C0FF), Hash01(i, 2, 6)), 0.6f);
  }
  FillRect(img, 0, kHorizon, kW, kH, Hex(0x07080C));
  for (int x = 0; x < kW; ++x) {  // tree line and tyre walls along the far side of the circuit
    float top = kHorizon - 3 - 12 * Fbm(float(x) / 14, 0.5f, 3, 8) * (1 - SmoothStep(380, 430, float(x)));
    FillRect(img, float(x), top, float(x + 1), kHorizon + 1, Hex(0x06070B));
  }
  // Floodlight masts: lamp heads, soft beams down to the track and a halo round each head.
  const float masts[] = {470, 560, 640, 715};
  std::vector<Vec2> lamps;
  for (float mx : masts) {
    float h = 70 + (mx - 470) * 0.35f, lampY = kHorizon - h;
    FillPolygon(img, {{mx - 7, lampY}, {mx + 7, lampY}, {mx + 60, kHorizon + 6}, {mx - 60, kHorizon + 6}},
                Hex(0xFFE8C0), 0.07f);
    StrokeLine(img, {mx, kHorizon + 4}, {mx, lampY}, 2.2f, Hex(0x1A1C22));
    FillRect(img, mx - 8, lampY - 5, mx + 8, lampY, Hex(0xFFF4D8));
    lamps.push_back({mx, lampY - 2.5f});
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (Vec2 l : lamps) {
        float d = std::hypot((float(x) - l.X) * 0.7f, float(y) - l.Y);
        AddPixel(img, x, y, Hex(0xFFD8A0), 0.55f * std::exp(-d / 9) + 0.18f * std::exp(-d / 45));
      }
  DrawRoad(img, {560, kHorizon, 620}, Hex(0x1C1E24), Hex(0x2A2C36), 0.55f);
  // Wet asphalt: the floodlights mirrored as soft vertical streaks.
  for (float mx : masts)
    for (int y = int(kHorizon) + 2; y < kH; ++y) {
      float t = (float(y) - kHorizon) / (kH - kHorizon);
      for (int dx = -6; dx <= 6; ++dx)
        AddPixel(img, int(mx) + dx, y, Hex(0xFFD8A0), 0.22f * (1 - t) * std::exp(-float(dx * dx) / 10));
    }
  CarRear(img, 600, 372, 210, Hex(0x1E5AC8));
  TailGlow(img, 600, 372, 210, 1.0f);
  SpeedLines(img, 30, kHorizon + 20, kH - 8, Hex(0x8090B0), 0.18f, 23);
  Vignette(img, 0.6f);
  return img;
}

}  // namespace

void WriteMenuArt() {
  WriteBmp("data/images/splash.bmp", Splash());
  WriteBmp("data/images/logo.bmp", Logo());
  WriteBmp("data/images/menu_bg.bmp", MenuBackground());
}

}  // namespace assetgen
