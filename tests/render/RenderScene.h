// Synthetic pictures and scenes for the renderer's tests and benchmarks.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "vehicles/modDinamica.h"

namespace torvane::testscene {

// Deterministic noise, so every run draws the same pictures.
struct Lcg {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
};

// A width x height picture of smooth colour bands plus noise; every `blackEvery`-th texel black.
inline void MakePicture(int32_t width, int32_t height, uint32_t seed, BITMAP& header, PicArray2D& pic,
                        int blackEvery = 0) {
  header = BITMAP{};
  header.bmWidth = width;
  header.bmHeight = height;
  header.bmWidthBytes = WidthBytes(width);
  header.bmPlanes = 1;
  header.bmBitsPixel = 24;
  pic.Bits = std::make_shared<std::vector<uint8_t>>(PicStride(width) * size_t(height), uint8_t(0));
  Lcg rng{seed};
  for (int32_t v = 0; v < height; ++v) {
    uint8_t* row = pic.Bits->data() + size_t(v) * PicStride(width);
    for (int32_t u = 0; u < width; ++u) {
      uint32_t r = rng.Next() >> 24;
      row[3 * u] = uint8_t((u * 7 + r) & 255);
      row[3 * u + 1] = uint8_t((v * 5 + (r >> 1)) & 255);
      row[3 * u + 2] = uint8_t(((u ^ v) + r) & 255);
      if (blackEvery > 0 && (rng.Next() >> 8) % uint32_t(blackEvery) == 0) row[3 * u] = row[3 * u + 1] = row[3 * u + 2] = 0;
    }
  }
}

// A ground picture of the given size with its smoothed copy, a sky, and ground scale 1.
inline void MakeBackground(int32_t groundSize, int32_t skyWidth = 820, int32_t skyHeight = 256) {
  MakePicture(groundSize, groundSize, 11, scene.groundHeader, scene.groundImage);
  BITMAP smoothHeader;
  MakePicture(groundSize, groundSize, 12, smoothHeader, scene.groundImageSmooth);
  MakePicture(skyWidth, skyHeight, 13, render.skyHeader, render.skyPicture);
  scene.groundScale = 1;
}

inline void PlaceCamera(float x, float y, float z, float yaw, float pitch) {
  camera.camX = x, camera.camY = y, camera.camZ = z, camera.camYaw = yaw, camera.camPitch = pitch;
  RefreshCameraTrig();
}

// A textured picture used by the scene's textured meshes.
inline int16_t AddTexture(int32_t size, uint32_t seed) {
  Texture t;
  MakePicture(size, size, seed, t.Header, t.Image, 17);
  scene.textures.push_back(t);
  return int16_t(scene.textures.size() - 1);
}

// An object made of one grid mesh: a sheet, wavy unless wave is 0, of (n + 1) x (n + 1) points, flat or textured.
inline void AddSheet(float x, float y, float z, float yaw, float pitch, float size, int16_t n, int32_t color,
                     int16_t texture, int32_t texels, float wave = 0.15f) {
  Obj o;
  o.Visible = 1;
  o.X = x, o.Y = y, o.Z = z, o.Yaw = yaw, o.Pitch = pitch;
  o.BoundRadius = size;
  Mesh m;
  m.Color = color;
  SplitColor(color < 0 ? 0 : color, m.Red, m.Green, m.Blue);
  m.CountI = m.CountJ = int16_t(n + 1);
  m.TextureIndex = texture;
  for (int16_t i = 0; i <= n; ++i) {
    for (int16_t j = 0; j <= n; ++j) {
      MeshPt p;
      p.X = (float(i) / n - 0.5f) * size;
      p.Z = (float(j) / n - 0.5f) * size;
      p.Y = wave * size * std::sin(float(i) * 0.9f) * std::cos(float(j) * 0.7f);
      p.U = int32_t(i) * (texels - 1) / n;
      p.V = int32_t(j) * (texels - 1) / n;
      m.Points.push_back(p);
    }
  }
  o.Meshes.push_back(m);
  o.MeshCount = 1;
  scene.objects.push_back(o);
}

// About `sheets` x 2 x n x n triangles spread ahead of a camera at (x, 2, z) looking along +Z.
inline void AddScene(int sheets, int16_t n, float x = 0, float z = 0) {
  int16_t texture = AddTexture(128, 21);
  for (int s = 0; s < sheets; ++s) {
    float angle = float(s) * 0.61f, dist = 6.0f + float(s % 9) * 4.0f;
    bool textured = s % 2 == 1;
    AddSheet(x + std::sin(angle) * dist * 0.6f, 1.0f + float(s % 3), z + std::cos(angle) * dist + 8, angle,
             0.3f * float(s % 4), 3.0f, n, textured ? -1 : int32_t(0x203040 + 0x101010 * (s % 7)),
             textured ? texture : 0, 128);
  }
}

// A 600 x 312 frame drawn by one worker, the camera at the origin looking along +Z, every depth reset.
inline void UseEmptyFrame() {
  render.casterLimit = 1;
  ApplyResolution(600, 312);
  PlaceCamera(0, 0, 0, 0, 0);
  std::fill(render.depthBuffer.begin(), render.depthBuffer.end(), depthReset);
}

inline std::vector<uint8_t> FrameBytes() { return *render.frameBuffer.Bits; }

// Every pixel of the frame (not the row padding) set to one byte value.
inline void FillFramePixels(uint8_t value) {
  for (int32_t k = 0; k < render.frameHeight; ++k)
    std::fill_n(PicData(render.frameBuffer) + size_t(k) * PicStride(render.frameWidth), size_t(render.frameWidth) * 3, value);
}

}  // namespace torvane::testscene
