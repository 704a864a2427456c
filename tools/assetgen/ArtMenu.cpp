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

// A race car seen from behind, Width pixels wide, standing on the road at (X, Y). Its shapes are
// given in hundredths of the car's width, y negative upwards from the road.
struct CarView {
  Image& Img;
  float X, Y, Width;
  Vec2 P(float x, float y) const { return {X + x * Width / 100, Y + y * Width / 100}; }
  void Box(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1) const {
    FillPolygon(Img, {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}, c, alpha);
  }
};

void CarWheels(const CarView& car) {
  FillEllipse(car.Img, car.X, car.Y - car.Width * 0.01f, car.Width * 0.6f, car.Width * 0.07f, Hex(0x000000), 0.85f);
  for (float s : {-1.0f, 1.0f}) {  // tyres, with a sheen on their shoulders and the tread
    car.Box(s * 34, -27, s * 53, 0, Hex(0x0E0F12));
    car.Box(s * 36, -26, s * 51, -23, Hex(0x34363C));
    for (float t = -21; t < -1; t += 4) car.Box(s * 35, t, s * 52, t + 1.2f, Hex(0x1C1D22));
  }
}

void CarBody(const CarView& car, Rgb paint) {
  std::vector<Vec2> body = {car.P(-45, -5), car.P(45, -5), car.P(48, -21), car.P(41, -33), car.P(-41, -33), car.P(-48, -21)};
  float top = car.Y - car.Width * 0.33f, bottom = car.Y - car.Width * 0.05f;
  PaintMask(car.Img, PolygonMask(car.Img.Width, car.Img.Height, body), 0, 0, [&](int, int y) {
    float t = Clamp01((float(y) - top) / (bottom - top));
    Rgb c = Scale(paint, Lerp(1.2f, 0.5f, t));
    return Mix(c, Hex(0xFFFFFF), 0.35f * std::exp(-std::pow((t - 0.13f) / 0.05f, 2.0f)));  // shoulder crease
  });
  FillPolygon(car.Img, {car.P(-29, -33), car.P(29, -33), car.P(22, -49), car.P(-22, -49)}, Scale(paint, 0.85f));
  std::vector<Vec2> window = {car.P(-25, -34.5f), car.P(25, -34.5f), car.P(19.5f, -47), car.P(-19.5f, -47)};
  PaintMask(car.Img, PolygonMask(car.Img.Width, car.Img.Height, window), 0, 0, [&](int x, int y) {
    float t = Clamp01((float(y) - (car.Y - car.Width * 0.47f)) / (car.Width * 0.125f));
    float streak = 0.5f + 0.5f * std::sin((float(x) - car.X) / car.Width * 40 + float(y) / car.Width * 30);
    return Mix(Mix(Hex(0x485468), Hex(0x0E1116), t), Hex(0x6A7890), 0.15f * streak);  // sky reflected
  });
  for (float s : {-1.0f, 1.0f}) car.Box(s * 3, -5.5f, s * 9, -32.5f, Hex(0xF4F4F0), 0.9f);  // racing stripes
}

void CarDetails(const CarView& car) {
  car.Box(-36, -13, 36, -5, Hex(0x0B0C0F));  // diffuser
  for (float f = -30; f <= 30; f += 7.5f) car.Box(f - 0.6f, -13, f + 0.6f, -5, Hex(0x2A2C32));
  for (float s : {-1.0f, 1.0f}) {
    car.Box(s * 26, -24, s * 44, -30, Hex(0x0A0A0C));              // light housing
    car.Box(s * 27.5f, -25.2f, s * 42.5f, -28.8f, Hex(0xFF2418));  // rear light
    car.Box(s * 29, -26.5f, s * 41, -27.5f, Hex(0xFFB0A0), 0.9f);  // its bright core
    Vec2 pipe = car.P(s * 14, -8.5f);
    FillCircle(car.Img, pipe.X, pipe.Y, car.Width * 0.028f, Hex(0x8A8E96));  // exhausts
    FillCircle(car.Img, pipe.X, pipe.Y, car.Width * 0.018f, Hex(0x141416));
    car.Box(s * 39.5f, -33, s * 41.5f, -52, Hex(0x17181C));  // wing pylons
    car.Box(s * 47.5f, -47, s * 50, -60, Hex(0x22242A));     // end plates
  }
  car.Box(-49, -58, 49, -52, Hex(0x1E2026));  // rear wing
  car.Box(-49, -58, 49, -57, Hex(0x9A9EA8));
  car.Box(-8, -21, 8, -14, Hex(0xF0F0EC));    // number plate
  Mask number = TextMask("T2", std::max(6, int(car.Width * 0.075f)), 0.2f, 0, 0);
  Vec2 plate = car.P(0, -17.5f);
  PaintMask(car.Img, number, int(plate.X) - number.Width / 2, int(plate.Y) - number.Height / 2,
            [](int, int) { return Hex(0x141418); });
}

void CarRear(Image& img, float cx, float baseY, float w, Rgb paint) {
  CarView car{img, cx, baseY, w};
  CarWheels(car);
  CarBody(car, paint);
  CarDetails(car);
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
      float ax = std::fabs(float(x) + 0.5f - r.VanishX);
      if (ax > half + kerb) continue;
      Rgb c = Scale(Mix(asphaltFar, asphaltNear, t), 0.9f + 0.2f * Hash01(x, y, 7));  // grainy asphalt
      bool centreLine = ax < half * 0.015f + 0.4f && int(depth * 0.8f) % 2;
      if (ax > half) c = Scale(int(depth * 1.2f) % 2 ? Hex(0xC81E1E) : Hex(0xE8E8E8), kerbBright);
      else if (centreLine) c = Mix(c, Hex(0xD8D8D0), 0.8f * kerbBright);
      BlendPixel(img, x, y, c, Clamp01(half + kerb + 0.5f - ax));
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

// Night at the circuit. The menu stretches this picture from the window's left edge and centres its
// entries on the window, which puts them over the middle to right half of the picture: that part
// stays dark and calm, and the car, the grandstand and the floodlights keep to the left and the edges.
struct Mast {
  float X, Height;
};

void Floodlights(Image& img, const std::vector<Mast>& masts, float horizon) {
  std::vector<Vec2> lamps;
  for (const Mast& m : masts) {
    float lampY = horizon - m.Height;
    FillPolygon(img, {{m.X - 7, lampY}, {m.X + 7, lampY}, {m.X + 60, horizon + 6}, {m.X - 60, horizon + 6}},
                Hex(0xFFE8C0), 0.06f);
    StrokeLine(img, {m.X, horizon + 4}, {m.X, lampY}, 2.2f, Hex(0x1A1C22));
    FillRect(img, m.X - 8, lampY - 5, m.X + 8, lampY, Hex(0xFFF4D8));
    lamps.push_back({m.X, lampY - 2.5f});
  }
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x)
      for (Vec2 l : lamps) {
        float d = std::hypot((float(x) - l.X) * 0.7f, float(y) - l.Y);
        AddPixel(img, x, y, Hex(0xFFD8A0), 0.55f * std::exp(-d / 9) + 0.18f * std::exp(-d / 45));
      }
  for (const Mast& m : masts)  // the wet track mirrors each lamp as a soft streak
    for (int y = int(horizon) + 2; y < img.Height; ++y) {
      float t = (float(y) - horizon) / (float(img.Height) - horizon);
      for (int dx = -6; dx <= 6; ++dx)
        AddPixel(img, int(m.X) + dx, y, Hex(0xFFD8A0), 0.2f * (1 - t) * std::exp(-float(dx * dx) / 10));
    }
}

void Grandstand(Image& img, float x0, float x1, float horizon) {
  FillRect(img, x0, horizon - 26, x1, horizon, Hex(0x141826));
  FillPolygon(img, {{x0 - 6, horizon - 30}, {x1 + 6, horizon - 30}, {x1, horizon - 26}, {x0, horizon - 26}}, Hex(0x2A3044));
  for (int i = 0; i < int(x1 - x0); ++i) {  // the crowd's lights
    float x = x0 + 4 + Hash01(i, 0, 6) * (x1 - x0 - 8), y = horizon - 23 + Hash01(i, 1, 6) * 20;
    FillCircle(img, x, y, 0.6f, Mix(Hex(0xFFE0A0), Hex(0xA0C0FF), Hash01(i, 2, 6)), 0.55f);
  }
}

// In a window wider than the picture, black follows its right edge: fade into it.
void FadeRightEdge(Image& img, float fraction) {
  float start = float(img.Width) * (1 - fraction);
  for (int y = 0; y < img.Height; ++y)
    for (int x = int(start); x < img.Width; ++x)
      SetPixel(img, x, y, Scale(GetPixel(img, x, y), 1 - SmoothStep(start, float(img.Width), float(x) + 0.5f)));
}

Image MenuBackground() {
  constexpr int kW = 756, kH = 400;
  constexpr float kHorizon = 214;
  Image img = MakeImage(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float t = float(y) / kHorizon;
      Rgb sky = Mix(Hex(0x05070F), Hex(0x1C2440), Clamp01(t));
      float haze = std::exp(-std::fabs(float(y) - kHorizon) / 26) * (1 - 0.6f * float(x) / kW);
      SetPixel(img, x, y, Mix(sky, Hex(0x5A5078), haze * 0.7f));
    }
  for (int i = 0; i < 140; ++i) {  // stars
    float x = Hash01(i, 0, 5) * kW, y = Hash01(i, 1, 5) * (kHorizon - 40);
    FillCircle(img, x, y, 0.5f + 0.5f * Hash01(i, 2, 5), Hex(0xDCE4FF), 0.25f + 0.45f * Hash01(i, 3, 5));
  }
  Grandstand(img, 60, 300, kHorizon);
  FillRect(img, 0, kHorizon, kW, kH, Hex(0x07080C));
  for (int x = 0; x < kW; ++x) {  // tree line along the far side of the circuit
    float top = kHorizon - 3 - 12 * Fbm(float(x) / 14, 0.5f, 3, 8) * SmoothStep(300, 340, float(x));
    FillRect(img, float(x), top, float(x + 1), kHorizon + 1, Hex(0x06070B));
  }
  Floodlights(img, {{40, 150}, {128, 118}, {205, 96}, {280, 80}, {668, 150}}, kHorizon);
  DrawRoad(img, {250, kHorizon, 640}, Hex(0x1C1E24), Hex(0x2A2C36), 0.55f);
  CarRear(img, 170, 374, 200, Hex(0x1E5AC8));
  TailGlow(img, 170, 374, 200, 1.0f);
  SpeedLines(img, 30, kHorizon + 20, kH - 8, Hex(0x8090B0), 0.16f, 23);
  Vignette(img, 0.5f);
  FadeRightEdge(img, 0.1f);
  return img;
}

}  // namespace

void WriteMenuArt() {
  WriteBmp("data/images/splash.bmp", Splash());
  WriteBmp("data/images/logo.bmp", Logo());
  WriteBmp("data/images/menu_bg.bmp", MenuBackground());
}

}  // namespace assetgen
