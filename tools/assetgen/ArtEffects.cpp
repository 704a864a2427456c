// Particle sprites (on pure black, which the renderer leaves transparent) and the windscreen
// textures (which must hold no pure black texel, since the rasteriser skips those).
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr int kSprite = 32;
constexpr int kGlass = 64;
constexpr float kPi = 3.14159265f;

// Density below this is left pure black: every sprite fades out into transparency.
constexpr float kCutoff = 0.06f;

Rgb SpriteTexel(Rgb colour, float density) {
  if (density < kCutoff) return {};
  return Scale(colour, SmoothStep(kCutoff, 0.4f, density));
}

// Pixels too dark to tell from black become black (no faint square round the particle), and the
// outermost pixels are black whatever the shape, so a particle never ends in a hard cut.
void FinishSprite(Image& img) {
  for (size_t i = 0; i < img.Rgb.size(); i += 3)
    if (std::max({img.Rgb[i], img.Rgb[i + 1], img.Rgb[i + 2]}) < 8) img.Rgb[i] = img.Rgb[i + 1] = img.Rgb[i + 2] = 0;
  for (int i = 0; i < img.Width; ++i) {
    SetPixel(img, i, 0, {});
    SetPixel(img, i, img.Height - 1, {});
    SetPixel(img, 0, i, {});
    SetPixel(img, img.Width - 1, i, {});
  }
}

// A smoke puff: soft overlapping balls, ragged by noise, lit from the upper left.
float SmokeDensity(float x, float y) {
  struct Ball {
    float X, Y, R;
  };
  const Ball balls[] = {{16, 17, 6.5f}, {10.5f, 15, 4.5f}, {21, 12.5f, 5}, {15, 9.5f, 4.5f}, {22, 20, 4.5f}, {10, 21, 4}};
  float d = 0;
  for (const Ball& b : balls) {
    float dx = x - b.X, dy = y - b.Y;
    d += std::exp(-(dx * dx + dy * dy) / (b.R * b.R));
  }
  return Clamp01(d * 0.55f) * (0.45f + 0.8f * Fbm(x / 5, y / 5, 3, 5));
}

// Without alpha a soft edge would fade through dark greys, a sooty rim round a pale puff: the rim
// is thinned out pixel by pixel instead, each pixel either bright smoke or transparent.
Image SmokePuff() {
  Image img = MakeImage(kSprite, kSprite);
  for (int y = 0; y < kSprite; ++y) {
    for (int x = 0; x < kSprite; ++x) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float density = SmokeDensity(px, py);
      if (density < kCutoff || Hash01(x, y, 7) > SmoothStep(kCutoff, 0.3f, density)) continue;
      float lit = Clamp01(0.55f + (density - SmokeDensity(px + 1.5f, py + 1.5f)) * 2.0f);
      Rgb grey = Mix(Hex(0xA4A7AE), Hex(0xF0F1F4), lit);
      SetPixel(img, x, y, Scale(grey, 0.8f + 0.2f * SmoothStep(0.1f, 0.5f, density)));
    }
  }
  FinishSprite(img);
  return img;
}

// A water splash: jets of spray fanning up and out from the wheel, bending under their own weight
// and breaking into drops, over a low cloud of mist.
Image WaterSplash() {
  Image img = MakeImage(kSprite, kSprite);
  const Vec2 base{16, 28};
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      float dx = (float(x) + 0.5f - base.X) / 10, dy = (float(y) + 0.5f - base.Y) / 3.5f;
      AddPixel(img, x, y, Hex(0x9CC0EC), 0.6f * Clamp01(1 - std::sqrt(dx * dx + dy * dy)));
    }
  constexpr int kJets = 13;
  for (int j = 0; j < kJets; ++j) {
    float a = (-0.95f + 1.9f * (float(j) + 0.5f) / kJets) + (Hash01(j, 0, 31) - 0.5f) * 0.15f;
    float len = 13 + 11 * Hash01(j, 1, 31);
    Vec2 prev = base;
    for (int k = 1; k <= 8; ++k) {
      float t = float(k) / 8;
      Vec2 p{base.X + std::sin(a) * len * t * (1 + 0.3f * t), base.Y - std::cos(a) * len * t + 9 * t * t * std::fabs(std::sin(a))};
      AddLine(img, prev, p, Lerp(2.4f, 0.9f, t), Mix(Hex(0xA8CCF4), Hex(0xF0F8FF), t), 0.55f);  // jets add up
      prev = p;
    }
    FillCircle(img, prev.X, prev.Y, 0.8f + 0.6f * Hash01(j, 2, 31), Hex(0xE6F2FF));
  }
  FinishSprite(img);
  return img;
}

// Flames: a few tongues rising from one base, each leaning and flickering; colour by heat.
Image Flame(Rgb edge, Rgb body, Rgb core, uint32_t seed) {
  Image img = MakeImage(kSprite, kSprite);
  for (int y = 0; y < kSprite; ++y) {
    for (int x = 0; x < kSprite; ++x) {
      float heat = 0;
      for (int t = 0; t < 4; ++t) {
        float baseX = 16 + (Hash01(t, 0, seed) - 0.5f) * 10, height = 14 + 14 * Hash01(t, 1, seed);
        float lean = (Hash01(t, 2, seed) - 0.5f) * 0.6f;
        float h = (29 - float(y)) / height;  // 0 at the base, 1 at this tongue's tip
        if (h < 0 || h > 1) continue;
        float wobble = (Fbm(float(y) / 5, float(t), 2, seed) - 0.5f) * 4 * h + lean * h * height;
        float width = (4 + 4 * Hash01(t, 3, seed)) * std::pow(1 - h, 0.8f) * Clamp01(h * 6 + 0.5f);
        float dx = std::fabs(float(x) + 0.5f - baseX - wobble);
        heat = std::max(heat, Clamp01(1 - dx / std::max(width, 0.01f)) * (1 - 0.55f * h));
      }
      heat *= 0.8f + 0.4f * Fbm(float(x) / 3, float(y) / 4, 2, seed + 1);
      Rgb c = heat < 0.5f ? Mix(edge, body, heat * 2) : Mix(body, core, Clamp01((heat - 0.5f) * 2));
      SetPixel(img, x, y, SpriteTexel(c, heat * 1.6f));
    }
  }
  FinishSprite(img);
  return img;
}

// Windscreen glass. The rasteriser draws pure black texels as holes and copies every other texel
// as it is, with no blending, so the intact glass is black (the road and the sky show through)
// except for its rubber seal. From the driver's seat the windscreen fills the view at about ten
// pixels a texel: anything painted on the glass itself, such as reflection streaks, would be blown
// up into opaque stair-stepped bands across the sky. The seal runs along the texture's edges, which
// follow the windscreen's edges, so it stays a straight frame however large it is drawn.
// The side and rear windows, long and low, use a 64 x 16 picture sealed along its long edges only:
// seen from the driver's seat a side window runs from beside the eye to far ahead, and the linear
// mapping across its two triangles would spread a seal on its short edges into a broad dark wedge.
// The windscreen's and the rear window's edges frame them there.
Image Glass(int width, int height, int sealX, int sealY) {
  Image img = MakeImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x < sealX || y < sealY || x >= width - sealX || y >= height - sealY) SetPixel(img, x, y, Hex(0x22262C));
  return img;
}

// A spider-web crack: jagged cracks running out of an impact point, joined by rings.
void Crack(Image& img) {
  const Vec2 hit{40, 26};
  constexpr int kRays = 11;
  std::vector<std::vector<Vec2>> rays(kRays);
  for (int r = 0; r < kRays; ++r) {
    float a = 2 * kPi * (float(r) + 0.6f * Hash01(r, 0, 61)) / kRays;
    Vec2 p = hit;
    rays[size_t(r)].push_back(p);
    for (int step = 1; step <= 9; ++step) {
      float len = 3.0f + 4.5f * Hash01(r, step, 62);
      a += (Hash01(r, step, 63) - 0.5f) * 0.5f;
      p = {p.X + std::cos(a) * len, p.Y + std::sin(a) * len};
      rays[size_t(r)].push_back(p);
    }
  }
  const Rgb line = Hex(0xE6EEF4), shadow = Hex(0x101820);
  for (const auto& ray : rays) {
    StrokePolyline(img, ray, 1.6f, shadow, 0.5f);
    StrokePolyline(img, ray, 0.9f, line, 0.95f);
  }
  for (int ring = 1; ring <= 4; ++ring) {
    size_t k = size_t(ring) * 2 - 1 + (ring > 2);
    for (int r = 0; r < kRays; ++r) {
      if (Hash01(r, ring, 64) < 0.25f) continue;  // some rings stay open, as in real glass
      Vec2 a = rays[size_t(r)][std::min(k, rays[size_t(r)].size() - 1)];
      Vec2 b = rays[size_t((r + 1) % kRays)][std::min(k, rays[size_t(r)].size() - 1)];
      Vec2 mid{(a.X + b.X) / 2 + (hit.X - (a.X + b.X) / 2) * 0.12f, (a.Y + b.Y) / 2 + (hit.Y - (a.Y + b.Y) / 2) * 0.12f};
      StrokePolyline(img, {a, mid, b}, 0.8f, line, 0.8f);
    }
  }
  FillCircle(img, hit.X, hit.Y, 2.6f, Hex(0xDDE6EE), 0.9f);  // crushed glass at the impact
  for (int i = 0; i < 10; ++i)
    FillCircle(img, hit.X + 7 * (Hash01(i, 0, 65) - 0.5f), hit.Y + 7 * (Hash01(i, 1, 65) - 0.5f), 0.7f,
               Hex(0xF0F6FA), 0.8f);
}

}  // namespace

void WriteEffectArt() {
  WriteBmp("data/sprites/smoke.bmp", SmokePuff());
  WriteBmp("data/sprites/water.bmp", WaterSplash());
  WriteBmp("data/sprites/fireR.bmp", Flame(Hex(0x6E0A02), Hex(0xD8280A), Hex(0xFF7A20), 71));
  WriteBmp("data/sprites/fireY.bmp", Flame(Hex(0xA04006), Hex(0xFFB418), Hex(0xFFF4B0), 83));
  WriteBmp("data/textures/window.bmp", Glass(64, 16, 0, 1));
  Image glass = Glass(kGlass, kGlass, 2, 2);
  WriteBmp("data/textures/glass.bmp", glass);
  Crack(glass);
  WriteBmp("data/textures/glass_b.bmp", glass);
}

}  // namespace assetgen
