// Drawing helpers for the generated pictures: colours, noise, anti-aliased shapes, coverage masks
// and text set in the system's sans-serif bold face.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "AssetGen.h"

namespace assetgen {

// A colour with float channels 0..255, so that blends and gradients do not lose precision.
struct Rgb {
  float R = 0, G = 0, B = 0;
};

struct Vec2 {
  float X = 0, Y = 0;
};

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float x);
float Lerp(float a, float b, float t);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float k);
Rgb Hex(uint32_t rrggbb);

Rgb GetPixel(const Image& img, int x, int y);
void SetPixel(Image& img, int x, int y, Rgb c);                // rounded, clamped; outside: ignored
void BlendPixel(Image& img, int x, int y, Rgb c, float alpha);  // alpha 0..1; outside: ignored
void AddPixel(Image& img, int x, int y, Rgb c, float amount);   // additive light

// Smooth value noise in [0, 1]; with periodX > 0 it repeats every periodX lattice cells along x.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0);
// Sum of octaves of value noise in [0, 1]; each octave doubles the frequency (and the period).
float Fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0);
// A fixed pseudo-random number in [0, 1) for integer coordinates.
float Hash01(int x, int y, uint32_t seed);

// Shapes: coverage computed from the exact distance (circles, strokes) or by 4 x 4 supersampling
// (polygons), so edges are smooth. Coordinates are pixel units, pixel centres at + 0.5.
void FillRect(Image& img, float x0, float y0, float x1, float y1, Rgb c, float alpha = 1);
void FillCircle(Image& img, float cx, float cy, float r, Rgb c, float alpha = 1);
void FillEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float alpha = 1);
void StrokeLine(Image& img, Vec2 a, Vec2 b, float width, Rgb c, float alpha = 1);
void AddLine(Image& img, Vec2 a, Vec2 b, float width, Rgb c, float amount);  // additive, for light
void StrokePolyline(Image& img, const std::vector<Vec2>& pts, float width, Rgb c, float alpha = 1);
void FillPolygon(Image& img, const std::vector<Vec2>& pts, Rgb c, float alpha = 1);
// Darkens the picture toward its borders (strength 0..1 at the corners).
void Vignette(Image& img, float strength);

// A coverage mask: alpha 0..1 per pixel, top-down like Image.
struct Mask {
  int Width = 0, Height = 0;
  std::vector<float> A;
};
Mask MakeMask(int width, int height);
inline float& At(Mask& m, int x, int y) { return m.A[size_t(y) * m.Width + x]; }
float MaskAt(const Mask& m, int x, int y);  // 0 outside
void BlurMask(Mask& m, int radius);          // three box passes, close to a Gaussian
Mask GrowMask(const Mask& m, float radius);  // the mask's ink thickened by radius pixels
Mask PolygonMask(int width, int height, const std::vector<Vec2>& pts);
// Paints the mask placed with its top-left at (ox, oy), each pixel coloured by shade(x, y) in picture
// coordinates.
void PaintMask(Image& img, const Mask& m, int ox, int oy, const std::function<Rgb(int, int)>& shade,
               float alpha = 1);

// Text in the sans-serif bold face that fontconfig names (the face the game's font is made from).
struct GlyphImage {
  int Width = 0, Height = 0;  // of Coverage
  int Left = 0, Top = 0;      // bitmap offset from the pen: columns right, rows above the baseline
  int Advance = 0;            // pen advance in pixels
  std::vector<uint8_t> Coverage;  // 0..255, top-down
};
std::string SansBoldFacePath();
// Renders one character at pixelSize pixels per em, slanted by slant (x shift per unit of height);
// false when the face has no such character.
bool RenderGlyph(uint32_t codepoint, int pixelSize, float slant, GlyphImage& out);
// A line of text as a mask with pad empty pixels all round; tracking adds pixels between letters.
// baseline, when given, receives the mask row of the baseline.
Mask TextMask(const std::string& text, int pixelSize, float slant, int tracking, int pad,
              int* baseline = nullptr);

}  // namespace assetgen

namespace assetgen {

// The pieces of WriteArt, each in its own source file.
void WriteFont();         // data/fonts/Font_01
void WriteMenuArt();      // splash, logo, menu background
void WritePointerArt();   // cursors and window icon
void WriteSkyArt();       // sky panorama
void WriteInteriorArt();  // car interior behind the driver
void WriteEffectArt();    // particle sprites and windscreen textures

}  // namespace assetgen
