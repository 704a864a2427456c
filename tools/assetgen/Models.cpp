// The direction arrow and the trophy cup.
#include "AssetGen.h"
#include "Model.h"

namespace assetgen {

namespace {

// The arrow points along +Z (heading 0): a solid arrow with a diamond cross-section, so that its
// outline reads as an arrow seen from the side and as a chevron from above, and seen from behind it
// shows the broad back of its head. Its faces are coloured by the way they look (the renderer's
// shading varies too little to tell them apart).
//
// It is placed 10 above the car in the chase views and 4 above it, 12 ahead, in the interior view:
// 3 and 2.9 above the camera. The model hangs 1.7 below its origin, so from the chase camera it
// floats just above the horizon, under the "PAUSA" line at three quarters of the frame's height
// and, on the grid, above the countdown in the middle.
Model Arrow() {
  const float y = -1.7f, tail = -1.7f, base = 0.45f, tip = 2.1f;
  const float headW = 1.4f, headH = 0.55f, shaftW = 0.45f, shaftH = 0.3f;
  const int32_t upper = ColorValue(255, 214, 0), upperSide = ColorValue(255, 190, 0);
  const int32_t lower = ColorValue(250, 136, 0), lowerSide = ColorValue(230, 110, 0), back = ColorValue(206, 62, 0);
  // A diamond round the axis at z: left, top, right, bottom.
  auto diamond = [&](float z, float w, float h) {
    return std::vector<V3>{{-w, y, z}, {0, y + h, z}, {w, y, z}, {0, y - h, z}};
  };
  const std::vector<V3> head = diamond(base, headW, headH), shaftEnd = diamond(tail, shaftW, shaftH),
                        shaftJoin = diamond(base, shaftW, shaftH);
  const int32_t faces[4] = {upper, upperSide, lowerSide, lower};  // left-top, top-right, right-bottom, bottom-left
  const V3 point{0, y, tip};
  Model m;
  m.Mass = 1;
  for (size_t k = 0; k < 4; ++k) {
    const V3 a = head[k], b = head[(k + 1) % 4];
    const V3 half{(a.X + point.X) / 2, (a.Y + point.Y) / 2, (a.Z + point.Z) / 2};
    m.Meshes.push_back(Quad(a, b, point, half, faces[k]));  // a triangle, as a quad with a point on an edge
    m.Meshes.push_back(Quad(shaftEnd[k], shaftEnd[(k + 1) % 4], shaftJoin[(k + 1) % 4], shaftJoin[k], faces[k]));
  }
  m.Meshes.push_back(Quad(head[0], head[3], head[2], head[1], back));
  m.Meshes.push_back(Quad(shaftEnd[0], shaftEnd[3], shaftEnd[2], shaftEnd[1], back));
  return m;
}

// A goblet on a wooden plinth, 1.5 tall: meshes 6 and 7 (the cup's outside and inside) take the
// medal colour. It stays hidden until the user finishes among the first three.
//
// At the finish the cup's origin is held 5 from the camera, 0.4 radians to the left and about 1.45
// above the view axis (a third of the way from the centre to the top edge), whatever the picture
// size. The model hangs 1.1 below its origin, so the plinth stands above the finishing message in
// the middle of the frame and the rim stays a little below the top edge.
Model Cup() {
  const float drop = 1.1f;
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
  for (MMesh& mesh : m.Meshes) MovePoints(mesh, [&](V3 p) { return V3{p.X, p.Y - drop, p.Z}; });
  return m;
}

}  // namespace

void WriteModels() {
  WriteText("data/models/gps.3dm", ModelText(Arrow()));
  WriteText("data/models/cup.3dm", ModelText(Cup()));
}

}  // namespace assetgen
