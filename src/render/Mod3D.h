// The software renderer: frame pipeline and worker pool, ground and sky casting, the triangle
// rasteriser, lines, sprites, the overlay, and the geometry helpers the simulation shares.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>
#include "render/ModBitmap.h"
#include "scene/modPrimitive.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvane {

constexpr float piApprox = 3.141592f;    // the game's pi wherever the helpers need it
constexpr float halfPiApprox = 1.570796f;
constexpr float twoPiApprox = 6.283184f;

// Frame and tables, (re)made by ApplyResolution.
inline int32_t frameWidth = 0, frameHeight = 0;
inline BITMAPINFOHEADER frameInfo;
inline PicArray2D frameBuffer;
inline std::vector<float> depthBuffer;  // (column x, row k) at k * frameWidth + x
inline float centerX = 0, centerY = 0;
inline float nearLimit = 0.01f, farLimit = 400.0f;
inline float lightRed = 1, lightGreen = 1, lightBlue = 1;
// Per-row tables, indexed from -centerY: entry k lives at [k + rowBase].
inline std::vector<float> rowAngle, rowSlant, rowGround, rowFilter;
inline int32_t rowBase = 0;
inline int32_t skyOffset = 0;
struct Band { int32_t FirstColumn = 0, LastColumn = 0; };
inline std::array<Band, 32> bandTable{};
inline int32_t bandCount = 0;  // bands in bandTable: workerThreadCount capped to the table's 32
inline int16_t workerThreadCount = 1;
// The wait for the ground workers; at the deadline castStop tells them to leave before their
// next chunk.
inline double workerDeadlineMs = 60;
inline std::atomic<bool> castStop{false};
inline int16_t TxtFilter = 2;
int16_t NextTxtFilter(int16_t filter);  // 0, 1, 2 in turn

// Pictures the background reads.
inline BITMAP skyHeader;
inline PicArray2D skyPicture;
inline BITMAP groundHeader;  // describes groundImage and groundImageSmooth
inline PicArray2D groundImage, groundImageSmooth;
inline float groundScale = 1.0f;

void ApplyResolution(int32_t width, int32_t height);
bool FrameReady();  // ApplyResolution has made the frame and its tables for frameWidth x frameHeight
// Renders one frame; when window >= 0 stretches it over that window's client area.
void RenderFrame(int16_t window, int32_t destWidth, int32_t destHeight);
void ShutdownRenderWorkers();  // joins the persistent pool (program end)

void CastBand(int variant, const Band& band);
// The pool's way through the frame: caster i (the frame's own thread is caster 0) owns the i-th
// of equal runs of columns, the same every frame so that its part of the frame stays in its
// cache, and casts it from the left in wide chunks. A caster whose run is done takes narrow
// chunks from the right end of the others' runs, so a caster the system keeps waiting holds up
// no more than its chunk. Each run is its next and end column in one word (next in the low
// half). Whoever finds the deadline passed raises castStop.
inline std::array<std::atomic<uint64_t>, 32> castRuns{};
// The row tables and the row set-up are worked out once per frame, by the frame's thread, while
// the helpers wake; they start on the columns once castRowsReady is raised.
inline std::atomic<bool> castRowsReady{false};
inline int32_t castRunCount = 0;
inline std::chrono::steady_clock::time_point castDeadline;
// One step of a spin-wait: tells the processor this thread is only waiting.
inline void CpuRelax() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}
void StartSharedCast(int32_t casters, std::chrono::steady_clock::time_point deadline);
void SetUpCastRows(int variant);
void CastClaimedColumns(int variant, int32_t caster);

void DrawFlatTriangle(const float p0[3], const float p1[3], const float p2[3], uint8_t red, uint8_t green, uint8_t blue);
void DrawTexturedTriangle(const float p0[3], const float p1[3], const float p2[3], int32_t u0, int32_t v0, int32_t u1,
                          int32_t v1, int32_t u2, int32_t v2, const Texture& texture);
struct ScreenVertex { int32_t X, Y; float Z; int32_t U = 0, V = 0; };
// The same triangles from points already placed in the world and in camera space (a mesh
// transforms each grid point once); texel coordinates travel beside them.
struct FramePoint;
struct TexelUV { int32_t U = 0, V = 0; };
void DrawFlatTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, uint8_t red,
                        uint8_t green, uint8_t blue);
void DrawTexturedTriangleAt(const FramePoint& p0, const FramePoint& p1, const FramePoint& p2, TexelUV t0,
                            TexelUV t1, TexelUV t2, const Texture& texture);
void FillFlatTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, uint8_t red, uint8_t green, uint8_t blue);
void FillTexturedTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c, const Texture& texture);
// A fill kept for later: RenderFrame works out the scene's triangles while the background is
// being cast and fills them, in order, once it is done. While pendingFills is set, the two
// Draw...TriangleAt operations queue their fills there instead of filling.
struct PendingFill {
  ScreenVertex A, B, C;
  const Texture* Image;  // null: flat, in Red, Green, Blue
  uint8_t Red, Green, Blue;
};
inline std::vector<PendingFill>* pendingFills = nullptr;
void FillPending(const std::vector<PendingFill>& fills);

void DrawLine3D(const float p0[3], const float p1[3], uint8_t red, uint8_t green, uint8_t blue);
void DrawSprite(const BITMAP& header, const PicArray2D& picture, float x, float y, float z, float texelSize, float opacity);
void DrawPicture(const BITMAP& header, const PicArray2D& picture, int32_t x, int32_t y);
void FillRect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t red, uint8_t green, uint8_t blue);
void DrawGlyph(const Glyph& glyph, int16_t x, int16_t y, float scale, uint8_t red, uint8_t green, uint8_t blue, float opacity);
void DrawTextLeft(int16_t x, int16_t y, float scale, uint8_t red, uint8_t green, uint8_t blue, float opacity,
                  const std::string& text, int16_t tabWidth);
void DrawTextRight(int16_t x, int16_t y, float scale, uint8_t red, uint8_t green, uint8_t blue, float opacity,
                   const std::string& text, int16_t tabWidth);
void DrawTextCentred(int16_t x, int16_t y, float scale, uint8_t red, uint8_t green, uint8_t blue, float opacity,
                     const std::string& text, int16_t tabWidth);
int16_t MeasureText(float scale, const std::string& text, int16_t tab);

// Geometry helpers.
struct Rotation { float CosYaw = 1, SinYaw = 0, CosPitch = 1, SinPitch = 0; };
inline Rotation objectRotationA, objectRotationB;
struct Vec3 { float X = 0, Y = 0, Z = 0; };
struct FramePoint { Vec3 World, Camera; };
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
Vec3 ToCameraSpace(float x, float y, float z);
Vec3 ObjectToWorld(float ox, float oy, float oz, float px, float py, float pz);
Vec3 ObjectToWorldB(float ox, float oy, float oz, float px, float py, float pz);
void SetRotation(Rotation& rotation, float yaw, float pitch);
float PlaneDistance(float x1, float z1, float x2, float z2);
float SpaceDistance(float x1, float y1, float z1, float x2, float y2, float z2);
float VectorLength(float a, float b, float c);
float Extent3(float a, float b, float c);
float DirectionAngle(float y, float x);
double OctantAngle(double y, double x);
float NormaliseAngle(float a);
void SplitColor(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue);

}  // namespace torvane
