/*
 * Builds meshes as grids of points and turns a finished model into the command lines of a .3dm
 * text. The shape builders all start from GridMesh and fill it through SetPt; callers may then
 * reshape the points with MovePoints. LinkNearestSpheres stores mesh and grid indices in the
 * spheres, so it belongs after the points are in place and the order of the meshes is settled.
 * ModelText comes last, since it writes the counts, the bounding radius and the links from the
 * model as it stands.
 */
#include "Model.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

int32_t ColorValue(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Halving (255, 190, 0) gives (128, 95, 0). The textured marker -1 must not be passed: its bytes
// all read as 255, so the result would be a plain colour.
int32_t Shaded(int32_t color, float k) {
  auto c = [&](int v) { return std::clamp(int(std::lround(v * k)), 0, 255); };
  return ColorValue(c(color & 255), c((color >> 8) & 255), c((color >> 16) & 255));
}

MMesh GridMesh(int countI, int countJ, int32_t color) {
  MMesh m;
  m.Color = color;
  m.CountI = countI;
  m.CountJ = countJ;
  m.Points.resize(size_t(countI) * countJ);
  return m;
}

MPoint& At(MMesh& m, int i, int j) { return m.Points[size_t(i) * m.CountJ + j]; }

void SetPt(MMesh& m, int i, int j, V3 p, int u, int v) { At(m, i, j) = MPoint{p.X, p.Y, p.Z, u, v}; }

MMesh Quad(V3 a, V3 b, V3 c, V3 d, int32_t color) {
  MMesh m = GridMesh(2, 2, color);
  SetPt(m, 0, 0, a);
  SetPt(m, 1, 0, b);
  SetPt(m, 1, 1, c);
  SetPt(m, 0, 1, d);
  return m;
}

MMesh TexturedQuad(V3 a, V3 b, V3 c, V3 d, const char* texture, int width, int height) {
  // The negative colour is what makes WriteMesh emit the texture name. Texel coordinates are
  // inclusive, so a texture 64 wide runs from 0 to 63.
  MMesh m = Quad(a, b, c, d, -1);
  m.Texture = texture;
  At(m, 1, 0).U = width - 1;
  At(m, 1, 1).U = width - 1, At(m, 1, 1).V = height - 1;
  At(m, 0, 1).V = height - 1;
  return m;
}

MMesh BoxSides(V3 lo, V3 hi, int32_t color) {
  // The fifth corner repeats the first, which closes the ring with a fourth side.
  const float xs[5] = {lo.X, hi.X, hi.X, lo.X, lo.X}, zs[5] = {lo.Z, lo.Z, hi.Z, hi.Z, lo.Z};
  MMesh m = GridMesh(2, 5, color);
  for (int j = 0; j < 5; ++j) {
    SetPt(m, 0, j, {xs[j], lo.Y, zs[j]});
    SetPt(m, 1, j, {xs[j], hi.Y, zs[j]});
  }
  return m;
}

MMesh BoxTop(V3 lo, V3 hi, int32_t color) {
  return Quad({lo.X, hi.Y, lo.Z}, {hi.X, hi.Y, lo.Z}, {hi.X, hi.Y, hi.Z}, {lo.X, hi.Y, hi.Z}, color);
}

MMesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments, float cx, float cz, int32_t color,
            float phase) {
  MMesh m = GridMesh(int(profile.size()), segments + 1, color);
  for (int i = 0; i < m.CountI; ++i)
    for (int j = 0; j <= segments; ++j) {
      // The modulo gives the last column exactly the angle of the first, so the two edges of the
      // seam coincide instead of differing by rounding.
      const double a = phase + 2 * M_PI * (j % segments) / segments;
      const float r = profile[size_t(i)].first;
      SetPt(m, i, j, {cx + r * float(std::cos(a)), profile[size_t(i)].second, cz + r * float(std::sin(a))});
    }
  return m;
}

void MovePoints(MMesh& m, const std::function<V3(V3)>& f) {
  for (MPoint& p : m.Points) {
    V3 q = f({p.X, p.Y, p.Z});
    p.X = q.X, p.Y = q.Y, p.Z = q.Z;
  }
}

void LinkNearestSpheres(Model& m, const std::vector<int>& meshes, float reach) {
  for (int mi : meshes) {
    MMesh& mesh = m.Meshes[size_t(mi)];
    for (int i = 0; i < mesh.CountI; ++i)
      for (int j = 0; j < mesh.CountJ; ++j) {
        const MPoint& p = At(mesh, i, j);
        int best = -1;
        double bestD = 1e9;
        for (size_t s = 0; s < m.Spheres.size(); ++s) {
          const MSphere& sp = m.Spheres[s];
          const double d = std::hypot(p.X - sp.X, p.Y - sp.Y, p.Z - sp.Z);
          // Each point goes to one sphere at most; on a tie the earlier sphere keeps it, and a
          // point out of everyone's reach stays unlinked.
          if (d < sp.R + reach && d < bestD) best = int(s), bestD = d;
        }
        if (best >= 0) m.Spheres[size_t(best)].Links.push_back({mi, i, j});
      }
  }
}

float BoundingRadius(const Model& m) {
  double r = 0;
  for (const MMesh& mesh : m.Meshes)
    for (const MPoint& p : mesh.Points) r = std::max(r, std::hypot(double(p.X), double(p.Y), double(p.Z)));
  for (const MSphere& s : m.Spheres) r = std::max(r, std::hypot(double(s.X), double(s.Y), double(s.Z)) + s.R);
  // Rounding up and adding a margin keeps the radius enclosing after Num cuts it to four decimals:
  // 1.2345 becomes 1.24, then 1.25.
  return float(std::ceil(r * 100) / 100 + 0.01);
}

// Zeros are stripped only as far as the point, so "10.0000" ends as "10", not "1". A tiny negative
// such as -0.00001 prints as "-0.0000", shrinks to "-0" and is written as "0".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

static void Line(std::string& out, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) out += ",";
    out += f;
    first = false;
  }
  out += "\r\n";
}

static std::string I(long v) { return std::to_string(v); }

static void WriteMesh(std::string& out, const MMesh& mesh, size_t index) {
  if (mesh.Color < 0)
    Line(out, {"EditObjMesh", I(long(index)), I(mesh.CountI), I(mesh.CountJ), I(mesh.Color), "\"" + mesh.Texture + "\""});
  else
    Line(out, {"EditObjMesh", I(long(index)), I(mesh.CountI), I(mesh.CountJ), I(mesh.Color)});
  for (int i = 0; i < mesh.CountI; ++i)
    for (int j = 0; j < mesh.CountJ; ++j) {
      const MPoint& p = mesh.Points[size_t(i) * mesh.CountJ + j];
      Line(out, {"EditObjMeshPt", I(long(index)), I(i), I(j), Num(p.X), Num(p.Y), Num(p.Z), I(p.U), I(p.V)});
    }
}

std::string ModelText(const Model& m) {
  std::string out = "3DM - VER 1.0.0\r\n";
  // Textures are announced ahead of the object, once per textured mesh, so two meshes sharing one
  // name it twice.
  for (const MMesh& mesh : m.Meshes)
    if (mesh.Color < 0) Line(out, {"MakeTexture", "\"" + mesh.Texture + "\""});
  Line(out, {"MakeObj", "0", "0", "0", "0", "0", I(long(m.Meshes.size())), I(long(m.Spheres.size())), I(m.Visible), Num(m.Mass)});
  Line(out, {"SetObjR", Num(BoundingRadius(m))});
  for (size_t s = 0; s < m.Spheres.size(); ++s) {
    const MSphere& sp = m.Spheres[s];
    Line(out, {"EditObjSfere", I(long(s)), Num(sp.X), Num(sp.Y), Num(sp.Z), Num(sp.R)});
    for (const MLink& l : sp.Links) Line(out, {"AddSfereLink", I(long(s)), I(l.Mesh), I(l.I), I(l.J)});
  }
  for (size_t i = 0; i < m.Meshes.size(); ++i) WriteMesh(out, m.Meshes[i], i);
  return out;
}

}  // namespace assetgen
