// What the race screen shows, measured on frames of the game's own renderer: the pixels a scene
// object covers, where a model's points fall in the frame, the boxes of the HUD labels. Frames can
// be written to the build folder for a look.
#pragma once
#include <utility>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>
#include "render/Mod3D.h"
#include "scene/ModBitmap.h"
#include "scene/modPrimitive.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

// A rectangle of frame pixels, rows counted from the bottom as the frame stores them; inclusive.
struct Box {
  int32_t Left = 1 << 30, Bottom = 1 << 30, Right = -(1 << 30), Top = -(1 << 30);
  bool Empty() const { return Left > Right || Bottom > Top; }
  int32_t Width() const { return Empty() ? 0 : Right - Left + 1; }
  int32_t Height() const { return Empty() ? 0 : Top - Bottom + 1; }
  void Add(int32_t x, int32_t y) {
    Left = std::min(Left, x), Right = std::max(Right, x), Bottom = std::min(Bottom, y), Top = std::max(Top, y);
  }
  bool Overlaps(const Box& o) const {
    return !Empty() && !o.Empty() && Left <= o.Right && o.Left <= Right && Bottom <= o.Top && o.Bottom <= Top;
  }
};

struct Rgb8 {
  int R = 0, G = 0, B = 0;
};

inline Rgb8 FramePixel(int32_t x, int32_t y) {
  const uint8_t* p = PicData(render.frameBuffer) + size_t(y) * PicStride(render.frameWidth) + size_t(x) * 3;
  return {p[2], p[1], p[0]};
}

inline std::vector<uint8_t> FrameBytes() {
  const uint8_t* p = PicData(render.frameBuffer);
  return {p, p + PicStride(render.frameWidth) * size_t(render.frameHeight)};
}

// One frame of the world alone: the overlay (HUD labels, pictures, rectangles) is hidden for it.
inline void RenderWorld() {
  std::vector<uint8_t> shown;
  auto hide = [&](auto& table) {
    for (auto& e : table) shown.push_back(e.Visible), e.Visible = 0;
  };
  auto restore = [&](auto& table, size_t& k) {
    for (auto& e : table) e.Visible = shown[k++];
  };
  hide(scene.labels), hide(scene.labelPics), hide(scene.screenRects);
  // The whole frame, however loaded the machine: no background band may be cut at the deadline.
  const double deadline = std::exchange(render.workerDeadlineMs, 1e7);
  RenderFrame(0, 0, 0);
  render.workerDeadlineMs = deadline;
  size_t k = 0;
  restore(scene.labels, k), restore(scene.labelPics, k), restore(scene.screenRects, k);
}

// Where the object is drawn in front of everything else: the pixels that change when it is hidden.
// mask[y * width + x]; the frame is left as rendered with the object.
inline std::vector<bool> ObjectPixels(int16_t obj) {
  Obj& o = scene.objects.at(size_t(obj));
  const uint8_t visible = o.Visible;
  o.Visible = 0;
  RenderWorld();
  const std::vector<uint8_t> without = FrameBytes();
  o.Visible = 1;
  RenderWorld();
  o.Visible = visible;
  const std::vector<uint8_t> with = FrameBytes();
  std::vector<bool> mask(size_t(render.frameWidth) * size_t(render.frameHeight));
  for (int32_t y = 0; y < render.frameHeight; ++y)
    for (int32_t x = 0; x < render.frameWidth; ++x) {
      const size_t at = size_t(y) * PicStride(render.frameWidth) + size_t(x) * 3;
      mask[size_t(y) * size_t(render.frameWidth) + size_t(x)] =
          with[at] != without[at] || with[at + 1] != without[at + 1] || with[at + 2] != without[at + 2];
    }
  return mask;
}

inline Box Bounds(const std::vector<bool>& mask) {
  Box b;
  for (int32_t y = 0; y < render.frameHeight; ++y)
    for (int32_t x = 0; x < render.frameWidth; ++x)
      if (mask[size_t(y) * size_t(render.frameWidth) + size_t(x)]) b.Add(x, y);
  return b;
}

// The box a one-line label's text takes, by its alignment, scale and the font's line height.
inline Box LabelBox(int16_t label) {
  const Label& l = scene.labels.at(size_t(label));
  const int32_t width = MeasureText(l.Scale, l.Text, l.TabWidth);
  const int32_t x = int32_t(l.X), y = int32_t(l.Y);
  const int32_t left = l.Align == 0 ? x : l.Align == 1 ? x - width : x - width / 2;
  Box b;
  b.Add(left, y);
  b.Add(left + width - 1, y + int32_t(scene.glyphs[32].Height * l.Scale) - 1);
  return b;
}

// Whether a model point of an object, placed in the world and seen from the camera, falls inside
// the frame, in front of the near limit.
inline bool PointInFrame(const Obj& o, const MeshPt& p) {
  Rotation turn;
  SetRotation(turn, o.Yaw, o.Pitch);
  const Vec3 w = ObjectToWorld(turn, {o.X, o.Y, o.Z}, {p.X, p.Y, p.Z});
  const Vec3 c = ToCameraSpace(w.X, w.Y, w.Z);
  if (c.Z <= render.nearLimit) return false;
  const double col = c.X / c.Z * camera.Zoom + render.centerX, row = c.Y / c.Z * camera.Zoom + render.centerY;
  return col >= 0 && col < render.frameWidth && row >= 0 && row < render.frameHeight;
}

// The frame as a 24-bit BMP in the build folder, for a look at what a test saw.
inline void SaveFrame(const std::string& name) {
  std::ofstream out(std::string(TORVANE_DATA_DIR) + "/" + name, std::ios::binary);
  const uint32_t stride = uint32_t(PicStride(render.frameWidth)), size = stride * uint32_t(render.frameHeight);
  auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("BM", 2);
  put32(54 + size), put32(0), put32(54), put32(40), put32(uint32_t(render.frameWidth)), put32(uint32_t(render.frameHeight));
  put16(1), put16(24), put32(0), put32(size), put32(2835), put32(2835), put32(0), put32(0);
  out.write(reinterpret_cast<const char*>(PicData(render.frameBuffer)), std::streamsize(size));
}

}  // namespace torvane::test
