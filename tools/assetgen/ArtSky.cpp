// The sky panorama: 820 columns that wrap seamlessly, stretched over the whole frame height by the
// renderer (the bottom row under the lowest frame row). Frames show the horizon at 55..65 % of the
// height from the bottom, so the haze and the distant hills sit there; below them lies far-off
// country, seen only where the ground picture ends.
//
// The sun itself is not in the picture, only the brighter sky on its side. Every frame column shows
// one panorama column while the rows are stretched to the frame's height, so a shape's proportions
// on screen change with the picture size (from 2 : 3 at 200 rows to 3 : 1 at 900): a sun disc would
// be an oval at most sizes. And frames wider than the panorama's 820 columns show part of it twice:
// a sun, or any bright spot, would be seen twice.
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr int kWidth = 820, kHeight = 300;
constexpr float kHorizon = kHeight * (1 - 0.58f);  // picture row of the horizon line
constexpr float kSunX = 610, kSunY = 60;

// Noise that wraps with the panorama: period cells across the whole width.
float WrapFbm(float x, float y, int period, int octaves, uint32_t seed) {
  return Fbm(x * float(period) / kWidth, y, octaves, seed, period);
}

float WrappedDx(float x, float x0) {
  float d = std::fabs(x - x0);
  return std::min(d, kWidth - d);
}

Rgb SkyGradient(int x, int y) {
  float t = Clamp01(float(y) / kHorizon);
  Rgb c = Mix(Hex(0x2A5CB0), Hex(0x8FB8E2), std::pow(t, 1.6f));
  c = Mix(c, Hex(0xDCE3E6), SmoothStep(0.72f, 1.0f, t));  // haze at the horizon
  // The sun's side: a faint warm brightening a third of the panorama wide, with no core, so that
  // seen twice in a wide frame it reads as the light of the sky and not as two suns.
  float dx = WrappedDx(float(x), kSunX) / 200, dy = (float(y) - kSunY) / 90;
  return Mix(c, Hex(0xFFF2D6), 0.22f * std::exp(-(dx * dx + dy * dy)));
}

// Fair-weather clouds: flattened, thinning toward the horizon, lit from above.
void AddClouds(Image& img) {
  for (int y = 0; y < int(kHorizon); ++y) {
    float h = float(y) / kHorizon;
    float band = SmoothStep(0.0f, 0.25f, h) * (1 - SmoothStep(0.6f, 0.98f, h));
    for (int x = 0; x < kWidth; ++x) {
      float n = WrapFbm(float(x), float(y) / 20.0f, 12, 6, 77);
      float density = Clamp01((n - 0.5f) * 3.5f) * band;
      if (density <= 0) continue;
      float above = WrapFbm(float(x), float(y - 4) / 20.0f, 12, 6, 77);
      float lit = Clamp01(0.65f + (n - above) * 6.0f);  // brighter where the cloud thins upwards
      Rgb cloud = Mix(Hex(0x9AA8BC), Hex(0xFFFFFF), lit);
      BlendPixel(img, x, y, Mix(cloud, Hex(0xE4E8EA), h * 0.6f), density * (0.95f - 0.4f * h));
    }
  }
}

// Ridge height in rows above the horizon line for one layer of hills.
float Ridge(int x, float height, int period, uint32_t seed) {
  float n = WrapFbm(float(x), 0.5f, period, 5, seed);
  return height * (0.15f + 0.85f * n * n * 1.4f);
}

void AddHills(Image& img) {
  struct Layer {
    float Height;
    int Period;
    uint32_t Seed;
    Rgb Colour;
    float Haze;
  };
  const Layer layers[] = {{36, 5, 11, Hex(0x7F93AE), 0.5f}, {20, 11, 23, Hex(0x56705A), 0.3f}};
  for (const Layer& l : layers) {
    for (int x = 0; x < kWidth; ++x) {
      float top = kHorizon - Ridge(x, l.Height, l.Period, l.Seed);
      for (int y = int(top); y <= int(kHorizon) + 1; ++y) {
        float cover = Clamp01(float(y) + 1 - top);
        float depth = Clamp01((float(y) - top) / l.Height);
        Rgb c = Mix(l.Colour, Hex(0xC8D2D8), l.Haze * (1 - depth * 0.5f));
        BlendPixel(img, x, y, c, cover);
      }
    }
  }
}

// Far country below the horizon: hazy fields and tree lines, darker toward the bottom.
void AddCountry(Image& img) {
  for (int y = int(kHorizon) + 1; y < kHeight; ++y) {
    float t = (float(y) - kHorizon) / (kHeight - kHorizon);
    float haze = std::exp(-t * 5);
    for (int x = 0; x < kWidth; ++x) {
      float fields = WrapFbm(float(x), float(y) / (3 + 20 * t), 24, 4, 41);
      float trees = Clamp01((WrapFbm(float(x), float(y) / 2.5f, 60, 3, 53) - 0.62f) * 5);
      Rgb c = Mix(Hex(0x4E6B3A), Hex(0x7C8C4C), fields);
      c = Mix(c, Hex(0x2F4A2A), trees * 0.7f);
      c = Mix(c, Hex(0xB4C2C6), haze * 0.85f);
      SetPixel(img, x, y, Scale(c, 1 - 0.3f * t));
    }
  }
}

}  // namespace

void WriteSkyArt() {
  Image img = MakeImage(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) SetPixel(img, x, y, SkyGradient(x, y));
  AddClouds(img);
  AddHills(img);
  AddCountry(img);
  WriteBmp("data/images/sky.bmp", img);
}

}  // namespace assetgen
