// The software renderer as the rest of the game sees it: the frame and its settings, the frame
// pipeline, lines, sprites, the overlay, and the camera transform. The maths it shares with the
// simulation is core/Maths.h; the ground picture it casts is the scene's.
#pragma once
#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "core/Maths.h"
#include "core/Values.h"
#include "render/Camera.h"  // the frame is drawn from it
#include "scene/ModBitmap.h"
#include "scene/modPrimitive.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvane {

int16_t NextTxtFilter(int16_t filter);  // 0, 1, 2 in turn

// What the rest of the game sets and reads of the renderer. Its working tables (row tables,
// the cast pool, the queued fills) are its own business: render/RenderInternal.h.
struct RenderState {
  // The frame, (re)made by ApplyResolution.
  int32_t frameWidth = 0, frameHeight = 0;
  BITMAPINFOHEADER frameInfo;
  PicArray2D frameBuffer;
  std::vector<float> depthBuffer;  // (column x, row k) at k * frameWidth + x
  float centerX = 0, centerY = 0;
  float nearLimit = 0.01f, farLimit = 400.0f;
  float lightRed = 1, lightGreen = 1, lightBlue = 1;
  // The most threads that cast a frame's background, the frame's own thread included; fewer
  // when fewer processors are usable, never more than 32. Taken at the next ApplyResolution.
  int16_t casterLimit = 1;
  // How long a frame waits for the background; past it the casters leave the rest as it was.
  double workerDeadlineMs = 60;
  int16_t TxtFilter = 2;
  // The sky the background reads; its ground is the scene's.
  BITMAP skyHeader;
  PicArray2D skyPicture;
  // What the shell draws into the overlay of its own (the track map): after the rectangles,
  // before the text, so that a label over it stays readable. Empty: nothing.
  std::function<void()> drawUnderText;
};
inline RenderState render;
// Back to the start-up values; the renderer's working tables go with it and its pool is joined.
void Reset(RenderState& state);

// A frame that cannot be had is reported, and leaves the frame and its tables empty.
Faults ApplyResolution(int32_t width, int32_t height);
// Renders one frame; when window >= 0 stretches it over that window's client area.
void RenderFrame(int16_t window, int32_t destWidth, int32_t destHeight);
void ShutdownRenderWorkers();  // joins the persistent pool (program end)

void DrawLine3D(const float p0[3], const float p1[3], Rgb colour);
void DrawSprite(const BITMAP& header, const PicArray2D& picture, Vec3 at, float texelSize, float opacity);
void DrawPicture(const BITMAP& header, const PicArray2D& picture, int32_t x, int32_t y);
void FillRect(const Rect& rect, Rgb colour);
void DrawGlyph(const Glyph& glyph, ScreenPoint at, float scale, Rgb ink, float opacity);
void DrawTextLeft(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth);
void DrawTextRight(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth);
void DrawTextCentred(ScreenPoint at, float scale, Rgb ink, float opacity, const std::string& text, int16_t tabWidth);
int16_t MeasureText(float scale, const std::string& text, int16_t tab);
// Flat drawing for the shell's own overlay, clipped to the frame, no depth test: the width x
// height pixels from the rectangle's corner blended toward a colour; every pixel whose centre
// lies within radius of (cx, cy); a stroke of that radius from one point to the other.
void ShadeRect(const Rect& rect, Rgb colour, float opacity);
void FillDisc(float cx, float cy, float radius, Rgb colour);
void DrawStroke(float x0, float y0, float x1, float y1, float radius, Rgb colour);
// Pixels drawn once and laid over many frames: the runs of each row that `paint` drew, with their
// colours. MakeOverlayLayer runs `paint` (flat drawing operations, at layer coordinates) on a
// width x height scratch frame of its own; what it leaves untouched stays transparent.
struct OverlayRun {
  int32_t X = 0, Y = 0, Length = 0;
  size_t Source = 0;  // the run's first byte in Bgr
};
struct OverlayLayer {
  std::vector<uint8_t> Bgr;
  std::vector<OverlayRun> Runs;
};
OverlayLayer MakeOverlayLayer(int32_t width, int32_t height, const std::function<void()>& paint);
void DrawOverlayLayer(const OverlayLayer& layer, int32_t x, int32_t y);  // its corner at (x, y)

// Geometry helpers.
constexpr float depthReset = 3.402823e38f;  // depth of the background: everything lies in front
// Nearest integer, halves to even, saturated to the 32-bit range (projections of far points).
inline int32_t RoundToInt32(double v) {
  if (std::fabs(v) < 2147483647.0) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));  // rounds half to even in the default mode, like nearbyint
#else
    return int32_t(std::nearbyint(v));
#endif
  }
  return v > 0 ? INT32_MAX : INT32_MIN;
}
Vec3 ToCameraSpace(float x, float y, float z);  // a world point as the camera sees it

}  // namespace torvane
