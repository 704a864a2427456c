// The direction arrow and the trophy cup.
#include "AssetGen.h"
#include "Model.h"

namespace assetgen {

namespace {

// The arrow points along +Z (heading 0): a broad head with a diamond cross-section on a narrow
// shaft that ends in a dark red tail block with fins, so that its outline reads as an arrow from
// the side and from above. Its ends differ in shade as well as shape: seen from the front the
// head's faces are bright yellow; seen from behind its back is a darker amber round the dark
// tail block, and a dark rim round the head's base outlines it from every side. Its faces are
// coloured by the way they look (the renderer's shading varies too little to tell them apart).
//
// It is placed 10 above the car in the chase views and 4 above it, 12 ahead, in the interior view:
// 3 and 2.9 above the camera. The model hangs 1.7 below its origin, so from the chase camera it
// floats just above the horizon, under the "PAUSA" line at three quarters of the frame's height
// and, on the grid, above the countdown in the middle.
Model Arrow() {
  const float y = -1.7f, tail = -1.7f, base = 0.45f, tip = 2.1f, rim = 0.3f;
  const float headW = 1.4f, headH = 0.55f, shaftW = 0.3f, shaftH = 0.2f;
  const int32_t upper = ColorValue(255, 236, 40), upperSide = ColorValue(255, 214, 0);
  const int32_t lower = ColorValue(250, 196, 0), lowerSide = ColorValue(236, 176, 0), back = ColorValue(214, 120, 0);
  const int32_t shaft = ColorValue(236, 236, 232), shaftShade = ColorValue(196, 196, 192);
  const int32_t dark = ColorValue(40, 22, 22), tailRed = ColorValue(150, 20, 20), tailShade = ColorValue(112, 14, 14);
  // A diamond round the axis at z: left, top, right, bottom.
  auto diamond = [&](float z, float w, float h) {
    return std::vector<V3>{{-w, y, z}, {0, y + h, z}, {w, y, z}, {0, y - h, z}};
  };
  const V3 point{0, y, tip};
  const std::vector<V3> head = diamond(base, headW, headH), rimBack = diamond(base - rim, headW, headH);
  const std::vector<V3> shaftEnd = diamond(tail + 0.6f, shaftW, shaftH), shaftJoin = diamond(base - rim, shaftW, shaftH);
  const int32_t faces[4] = {upper, upperSide, lowerSide, lower};  // left-top, top-right, right-bottom, bottom-left
  const int32_t shafts[4] = {shaft, shaft, shaftShade, shaftShade};
  Model m;
  m.Mass = 1;
  for (size_t k = 0; k < 4; ++k) {
    const size_t n = (k + 1) % 4;
    const V3 a = head[k], b = head[n];
    const V3 half{(a.X + point.X) / 2, (a.Y + point.Y) / 2, (a.Z + point.Z) / 2};
    m.Meshes.push_back(Quad(a, b, point, half, faces[k]));  // a triangle, as a quad with a point on an edge
    m.Meshes.push_back(Quad(rimBack[k], rimBack[n], head[n], head[k], dark));
    m.Meshes.push_back(Quad(shaftEnd[k], shaftEnd[n], shaftJoin[n], shaftJoin[k], shafts[k]));
  }
  m.Meshes.push_back(Quad(rimBack[0], rimBack[3], rimBack[2], rimBack[1], back));
  // The tail block, its dark end toward -Z, and fins above, below and to either side of it: no
  // taller than the old shaft's end, which is nearer the chase camera than the head and looks larger.
  const V3 lo{-0.42f, y - 0.26f, tail}, hi{0.42f, y + 0.26f, tail + 0.6f};
  m.Meshes.push_back(BoxSides(lo, hi, tailRed));
  m.Meshes.push_back(BoxTop(lo, hi, tailShade));
  m.Meshes.push_back(Quad({lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {hi.X, lo.Y, hi.Z}, {lo.X, lo.Y, hi.Z}, tailShade));
  m.Meshes.push_back(Quad({lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {hi.X, hi.Y, lo.Z}, {lo.X, hi.Y, lo.Z}, dark));
  for (float side : {-1.0f, 1.0f}) {
    m.Meshes.push_back(Quad({0, y, tail}, {0, y + side * 0.34f, tail}, {0, y + side * 0.34f, tail + 0.5f},
                            {0, y, tail + 1.2f}, tailShade));
    m.Meshes.push_back(Quad({0, y, tail}, {side * 0.8f, y, tail}, {side * 0.8f, y, tail + 0.5f}, {0, y, tail + 1.2f},
                            tailRed));
  }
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
