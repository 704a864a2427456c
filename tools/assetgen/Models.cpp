// The direction arrow and the trophy cup.
#include "AssetGen.h"
#include "Model.h"

namespace assetgen {

namespace {

// The arrow points along +Z (heading 0): a thick shaft and a chevron head, bright on top so it
// reads from the chase camera, with walls so it keeps its shape seen edge-on.
Model Arrow() {
  const float top = 0.2f, bottom = -0.2f;
  const int32_t shaftTop = ColorValue(255, 214, 0), headTop = ColorValue(255, 70, 0);
  const int32_t under = ColorValue(200, 120, 0), wall = ColorValue(255, 246, 200);
  auto flat = [](float y) {
    return std::vector<V3>{{-0.35f, y, -1.6f}, {0.35f, y, -1.6f}, {0.35f, y, 0.2f}, {1.3f, y, 0.2f},
                           {0, y, 2.0f},       {-1.3f, y, 0.2f},  {-0.35f, y, 0.2f}};
  };
  Model m;
  m.Mass = 1;
  for (float y : {top, bottom}) {
    const std::vector<V3> o = flat(y);
    const bool up = y > 0;
    m.Meshes.push_back(Quad(o[0], o[1], o[2], o[6], up ? shaftTop : under));
    m.Meshes.push_back(Quad(o[5], {0, y, 0.2f}, o[3], o[4], up ? headTop : under));
  }
  MMesh walls = GridMesh(2, 8, wall);
  const std::vector<V3> lo = flat(bottom), hi = flat(top);
  for (int j = 0; j < 8; ++j) {
    SetPt(walls, 0, j, lo[size_t(j % 7)]);
    SetPt(walls, 1, j, hi[size_t(j % 7)]);
  }
  m.Meshes.push_back(walls);
  return m;
}

// A goblet on a wooden plinth, 1.5 tall: meshes 6 and 7 (the cup's outside and inside) take the
// medal colour. It stays hidden until the user finishes among the first three.
Model Cup() {
  const int32_t wood = ColorValue(92, 52, 26), woodTop = ColorValue(112, 66, 34), brass = ColorValue(214, 180, 90);
  const int32_t ebony = ColorValue(36, 30, 28), gold = ColorValue(255, 255, 0);
  Model m;
  m.Mass = 1;
  m.Visible = 0;
  m.Meshes.push_back(BoxSides({-0.36f, 0, -0.36f}, {0.36f, 0.3f, 0.36f}, wood));          // 0
  m.Meshes.push_back(BoxTop({-0.36f, 0, -0.36f}, {0.36f, 0.3f, 0.36f}, woodTop));         // 1
  m.Meshes.push_back(Quad({-0.22f, 0.07f, 0.365f}, {0.22f, 0.07f, 0.365f}, {0.22f, 0.23f, 0.365f},
                          {-0.22f, 0.23f, 0.365f}, brass));                                // 2 plaque
  m.Meshes.push_back(Quad({-0.22f, 0.07f, -0.365f}, {0.22f, 0.07f, -0.365f}, {0.22f, 0.23f, -0.365f},
                          {-0.22f, 0.23f, -0.365f}, brass));                               // 3
  m.Meshes.push_back(Lathe({{0.27f, 0.3f}, {0.27f, 0.36f}, {0.1f, 0.44f}}, 10, 0, 0, ebony));  // 4 foot
  m.Meshes.push_back(Lathe({{0.415f, 1.47f}, {0.43f, 1.5f}, {0.405f, 1.5f}}, 12, 0, 0, ebony));  // 5 rim
  m.Meshes.push_back(Lathe({{0.07f, 0.44f}, {0.055f, 0.6f}, {0.1f, 0.66f}, {0.055f, 0.72f}, {0.16f, 0.8f},
                            {0.3f, 0.94f}, {0.38f, 1.12f}, {0.41f, 1.32f}, {0.415f, 1.47f}},
                           12, 0, 0, gold));                                               // 6 outside
  m.Meshes.push_back(Lathe({{0.405f, 1.5f}, {0.39f, 1.3f}, {0.33f, 1.12f}, {0.2f, 1.0f}, {0.02f, 0.97f}},
                           12, 0, 0, gold));                                               // 7 inside
  for (float side : {-1.0f, 1.0f}) {                                                       // 8, 9 handles
    MMesh h = GridMesh(2, 6, ebony);
    const float xs[6] = {0.39f, 0.56f, 0.64f, 0.6f, 0.46f, 0.3f}, ys[6] = {1.36f, 1.38f, 1.24f, 1.08f, 0.98f, 0.94f};
    for (int j = 0; j < 6; ++j) {
      SetPt(h, 0, j, {side * xs[j], ys[j], -0.045f});
      SetPt(h, 1, j, {side * xs[j], ys[j], 0.045f});
    }
    m.Meshes.push_back(h);
  }
  return m;
}

}  // namespace

void WriteModels() {
  WriteText("data/models/gps.3dm", ModelText(Arrow()));
  WriteText("data/models/cup.3dm", ModelText(Cup()));
}

}  // namespace assetgen
