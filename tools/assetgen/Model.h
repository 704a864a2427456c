// Models being made for the game's .3dm files: point grids, collision spheres with the points they
// dent, a few shape builders, and the writer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct MPoint {
  float X = 0, Y = 0, Z = 0;
  int32_t U = 0, V = 0;
};

// A grid of CountI x CountJ points, point (i, j) at i * CountJ + j; Color < 0 means textured.
struct MMesh {
  int32_t Color = 0;
  std::string Texture;
  int CountI = 0, CountJ = 0;
  std::vector<MPoint> Points;
};

struct MLink {
  int Mesh = 0, I = 0, J = 0;
};

struct MSphere {
  float X = 0, Y = 0, Z = 0, R = 0;
  std::vector<MLink> Links;
};

struct Model {
  float Mass = 1;
  int Visible = 1;  // the object as the model file makes it
  std::vector<MMesh> Meshes;
  std::vector<MSphere> Spheres;
};

struct V3 {
  float X = 0, Y = 0, Z = 0;
};

int32_t ColorValue(int r, int g, int b);
int32_t Shaded(int32_t color, float k);  // each component times k, clamped
MMesh GridMesh(int countI, int countJ, int32_t color);
MPoint& At(MMesh& m, int i, int j);
void SetPt(MMesh& m, int i, int j, V3 p, int u = 0, int v = 0);

// A quad a-b-c-d in order round its edge, as a 2 x 2 grid.
MMesh Quad(V3 a, V3 b, V3 c, V3 d, int32_t color);
// The same showing the whole of a width x height texture, a at texel (0, 0) and c at the far corner.
MMesh TexturedQuad(V3 a, V3 b, V3 c, V3 d, const char* texture, int width, int height);
// The four sides of an axis-aligned box (no caps) and its top.
MMesh BoxSides(V3 lo, V3 hi, int32_t color);
MMesh BoxTop(V3 lo, V3 hi, int32_t color);
// A solid of revolution about the vertical axis through (cx, cz): profile points (radius, height),
// one grid row per profile point, segments around.
MMesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments, float cx, float cz, int32_t color,
            float phase = 0);
void MovePoints(MMesh& m, const std::function<V3(V3)>& f);

// Links every point of the listed meshes to the nearest sphere whose centre lies within its radius
// plus reach.
void LinkNearestSpheres(Model& m, const std::vector<int>& meshes, float reach);
// The radius around the origin enclosing every point and sphere.
float BoundingRadius(const Model& m);
// The .3dm text of the model, the object made at the origin.
std::string ModelText(const Model& m);
std::string Num(double v);  // "." as decimal point, no needless digits

}  // namespace assetgen
