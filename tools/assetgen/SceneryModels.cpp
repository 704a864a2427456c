#include "SceneryModels.h"
#include "ArtUtil.h"

namespace assetgen {

namespace {

constexpr float heavy = 500, tree = 60;
const char* crowdTexture = "data\\models\\scenery\\crowd.bmp";
const char* bannerTexture = "data\\models\\scenery\\banner.bmp";
constexpr int signWidth = 128, signHeight = 96;

Model TreeWith(float trunkHeight, std::vector<MMesh> crowns) {
  Model m;
  m.Mass = tree;
  m.Meshes.push_back(BoxSides({-0.22f, 0, -0.22f}, {0.22f, trunkHeight, 0.22f}, ColorValue(96, 66, 40)));
  for (MMesh& c : crowns) m.Meshes.push_back(c);
  m.Spheres.push_back({0, 0.8f, 0, 0.5f, {}});
  return m;
}

}  // namespace

Model PineTree() {
  const int32_t c = ColorValue(30, 84, 42);
  return TreeWith(1.6f, {Lathe({{2.5f, 1.3f}, {0, 4.8f}}, 6, 0, 0, c), Lathe({{1.8f, 3.6f}, {0, 7.4f}}, 6, 0, 0, Shaded(c, 1.12f), 0.5f)});
}

Model BroadleafTree() {
  return TreeWith(2.4f, {Lathe({{0.3f, 2.0f}, {2.7f, 3.0f}, {3.1f, 4.6f}, {2.2f, 6.0f}, {0, 6.7f}}, 5, 0, 0,
                               ColorValue(62, 118, 40))});
}

Model PoplarTree() {
  return TreeWith(1.2f, {Lathe({{0.4f, 1.0f}, {1.4f, 3.0f}, {1.2f, 7.0f}, {0, 10.0f}}, 5, 0, 0,
                               ColorValue(78, 124, 48))});
}

// Light enough that a car meets the tyres at the floor of the mass ratio. The stack stands
// tyreWallOffset along the wall from the model's origin: a hit pushes it away from the origin,
// that is along the wall and out of the car's path, instead of ahead of the car to be hit again.
Model TyreWall() {
  Model m;
  m.Mass = 0.1f;
  const int32_t colors[3] = {ColorValue(26, 26, 28), ColorValue(236, 236, 236), ColorValue(26, 26, 28)};
  for (int k = 0; k < 3; ++k) {
    const float z = float(k - 1) + tyreWallOffset;
    m.Meshes.push_back(Lathe({{0.5f, 0}, {0.5f, 1.0f}}, 5, 0, z, colors[k]));
    m.Spheres.push_back({0, 0.5f, z, 0.5f, {}});
  }
  return m;
}

Model Barrier(int32_t color) {
  Model m;
  m.Mass = 0.4f;
  const V3 lo{-0.3f, 0, -1.45f}, hi{0.3f, 0.9f, 1.45f};
  m.Meshes.push_back(BoxSides(lo, hi, color));
  m.Meshes.push_back(BoxTop(lo, hi, Shaded(color, 1.05f)));
  m.Spheres.push_back({0, 0.45f, -0.75f, 0.45f, {}});
  m.Spheres.push_back({0, 0.45f, 0.75f, 0.45f, {}});
  return m;
}

Model Grandstand() {
  Model m;
  m.Mass = heavy;
  const int steps = 6;
  const float half = 15;
  MMesh seats = GridMesh(2 * steps, 2, -1);  // rows of seats, the crowd painted on them
  seats.Texture = crowdTexture;
  for (int k = 0; k < steps; ++k) {
    const float y = 1.0f + 0.9f * k, x0 = 1.3f * k, x1 = 1.3f * (k + 1);
    for (int e = 0; e < 2; ++e) {
      const int i = 2 * k + e, v = std::min(63, (i * 63) / (2 * steps - 1));
      SetPt(seats, i, 0, {e ? x1 : x0, y, -half}, 0, v);
      SetPt(seats, i, 1, {e ? x1 : x0, y, half}, 255, v);
    }
  }
  m.Meshes.push_back(seats);
  const float depth = 1.3f * steps, top = 1.0f + 0.9f * (steps - 1);
  const int32_t concrete = ColorValue(176, 176, 170), roof = ColorValue(200, 40, 36);
  m.Meshes.push_back(Quad({0, 0, -half}, {0, 0, half}, {0, 1.0f, half}, {0, 1.0f, -half}, concrete));  // front wall
  m.Meshes.push_back(Quad({depth, 0, -half}, {depth, 0, half}, {depth, top + 3.2f, half}, {depth, top + 3.2f, -half},
                          Shaded(concrete, 0.8f)));                                                // back wall
  for (float z : {-half, half})
    m.Meshes.push_back(Quad({0, 0, z}, {depth, 0, z}, {depth, top + 3.2f, z}, {0, 1.0f, z}, Shaded(concrete, 0.9f)));
  m.Meshes.push_back(Quad({-1.0f, top + 2.4f, -half - 0.5f}, {-1.0f, top + 2.4f, half + 0.5f},
                          {depth, top + 3.4f, half + 0.5f}, {depth, top + 3.4f, -half - 0.5f}, roof));
  for (float z : {-half + 0.3f, 0.0f, half - 0.3f})
    m.Meshes.push_back(BoxSides({-0.9f, 0, z - 0.15f}, {-0.6f, top + 2.45f, z + 0.15f}, ColorValue(90, 90, 96)));
  for (float z : {-10.0f, 0.0f, 10.0f}) m.Spheres.push_back({3.0f, 1.5f, z, 3.0f, {}});
  return m;
}

Model StartGantry(float halfSpan) {
  // The beam high enough for the chase camera, 7 above a car, to pass under it, and for the line
  // from that camera to the arrow over the car to pass under it too.
  Model m;
  m.Mass = heavy;
  const int32_t steel = ColorValue(60, 64, 74), beam = ColorValue(230, 230, 230), lamp = ColorValue(210, 16, 16);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * halfSpan;
    m.Meshes.push_back(BoxSides({x - 0.35f, 0, -0.35f}, {x + 0.35f, 12.0f, 0.35f}, steel));
    m.Spheres.push_back({x, 1.0f, 0, 0.7f, {}});
  }
  const V3 lo{-halfSpan, 10.8f, -0.5f}, hi{halfSpan, 12.0f, 0.5f};
  m.Meshes.push_back(BoxSides(lo, hi, beam));
  m.Meshes.push_back(BoxTop(lo, hi, Shaded(beam, 0.9f)));
  m.Meshes.push_back(Quad({lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {hi.X, lo.Y, hi.Z}, {lo.X, lo.Y, hi.Z}, steel));
  // The circuit's name on both faces of the beam, the start lights on a black panel below it.
  m.Meshes.push_back(TexturedQuad({-4.8f, 10.85f, -0.53f}, {4.8f, 10.85f, -0.53f}, {4.8f, 11.95f, -0.53f},
                                  {-4.8f, 11.95f, -0.53f}, bannerTexture, 256, 32));
  m.Meshes.push_back(TexturedQuad({4.8f, 10.85f, 0.53f}, {-4.8f, 10.85f, 0.53f}, {-4.8f, 11.95f, 0.53f},
                                  {4.8f, 11.95f, 0.53f}, bannerTexture, 256, 32));
  m.Meshes.push_back(Quad({-3.2f, 9.9f, -0.52f}, {3.2f, 9.9f, -0.52f}, {3.2f, 10.7f, -0.52f}, {-3.2f, 10.7f, -0.52f},
                          ColorValue(20, 20, 22)));
  for (int k = 0; k < 5; ++k) {
    const float x = -2.5f + 1.25f * k;
    m.Meshes.push_back(Quad({x - 0.35f, 10.05f, -0.54f}, {x + 0.35f, 10.05f, -0.54f}, {x + 0.35f, 10.55f, -0.54f},
                            {x - 0.35f, 10.55f, -0.54f}, lamp));
  }
  return m;
}

Model PitBuilding() {
  Model m;
  m.Mass = heavy;
  const float half = 20, depth = 10, height = 5;
  const int32_t wall = ColorValue(226, 226, 220), door = ColorValue(52, 58, 66), band = ColorValue(196, 30, 30);
  m.Meshes.push_back(BoxSides({0, 0, -half}, {depth, height, half}, wall));
  m.Meshes.push_back(BoxTop({0, 0, -half}, {depth, height, half}, ColorValue(150, 150, 150)));
  for (int k = 0; k < 4; ++k) {
    const float z0 = -half + 1.5f + 10.0f * k, z1 = z0 + 7;
    m.Meshes.push_back(Quad({-0.03f, 0, z0}, {-0.03f, 0, z1}, {-0.03f, 3.4f, z1}, {-0.03f, 3.4f, z0}, door));
  }
  m.Meshes.push_back(Quad({-0.04f, 4.0f, -half}, {-0.04f, 4.0f, half}, {-0.04f, 4.7f, half}, {-0.04f, 4.7f, -half}, band));
  m.Meshes.push_back(Quad({-2.5f, height, -half}, {-2.5f, height, half}, {0, height + 0.2f, half},
                          {0, height + 0.2f, -half}, ColorValue(120, 124, 130)));  // the canopy over the doors
  for (float z : {-15.0f, -5.0f, 5.0f, 15.0f}) m.Spheres.push_back({4.5f, 2.0f, z, 4.5f, {}});
  return m;
}

Model EdgeWall() {
  Model m;
  m.Mass = heavy;
  const float half = edgeWallLength / 2;
  const V3 lo{-0.4f, 0, -half}, hi{0.4f, 1.4f, half};
  m.Meshes.push_back(BoxSides(lo, hi, ColorValue(168, 168, 160)));
  m.Meshes.push_back(BoxTop(lo, hi, ColorValue(186, 186, 178)));
  // The end spheres stay clear of the next segment's, so the segments never push each other.
  for (float z = -half + 0.7f; z <= half - 0.7f + 0.01f; z += 1.0f) m.Spheres.push_back({0, 0.6f, z, 0.6f, {}});
  return m;
}

namespace {

// A sign on a post facing -Z, the approaching car: the picture on the front, plain grey on the
// back (both faces are drawn, and the picture would show mirrored). As light as a tyre stack's
// neighbour, so that a car that hits one knocks it over.
Model Sign(const std::string& texture, float halfWidth, float bottom, float top, const std::vector<float>& posts) {
  Model m;
  m.Mass = 0.5f;
  const int32_t steel = ColorValue(120, 120, 120);
  for (float x : posts) {
    m.Meshes.push_back(BoxSides({x - 0.08f, 0, -0.08f}, {x + 0.08f, bottom, 0.08f}, steel));
    m.Spheres.push_back({x, 0.6f, 0, 0.4f, {}});
  }
  m.Meshes.push_back(Quad({-halfWidth, bottom, 0}, {halfWidth, bottom, 0}, {halfWidth, top, 0}, {-halfWidth, top, 0},
                          ColorValue(150, 150, 150)));
  m.Meshes.push_back(TexturedQuad({-halfWidth, bottom, -0.1f}, {halfWidth, bottom, -0.1f}, {halfWidth, top, -0.1f},
                                  {-halfWidth, top, -0.1f}, texture.c_str(), signWidth, signHeight));
  return m;
}

std::string SignTexture(const std::string& name) { return "data\\models\\scenery\\" + name + ".bmp"; }

// A white board with a dark border and the picture's bottom row at texel row 0.
Image SignBoard() {
  Image img = MakeImage(signWidth, signHeight, 244, 244, 240);
  const Rgb dark{34, 34, 38};
  FillRect(img, 0, 0, signWidth, 4, dark);
  FillRect(img, 0, signHeight - 4, signWidth, signHeight, dark);
  FillRect(img, 0, 0, 4, signHeight, dark);
  FillRect(img, signWidth - 4, 0, signWidth, signHeight, dark);
  return img;
}

// The distance to the corner in dark grey figures (black texels are see-through).
void WriteBrakeBoardTexture(int distance) {
  Image img = SignBoard();
  const Mask digits = TextMask(std::to_string(distance), 62, 0, -2, 0);
  PaintMask(img, digits, (signWidth - digits.Width) / 2, (signHeight - digits.Height) / 2,
            [](int, int) { return Rgb{34, 34, 38}; });
  WriteBmp("data/models/scenery/board" + std::to_string(distance) + ".bmp", img);
}

// Two red chevrons pointing left or right, the way the corner turns.
void WriteChevronTexture(bool left) {
  Image img = SignBoard();
  const Rgb red{214, 30, 28};
  for (float x0 : {22.0f, 64.0f}) {
    const float tip = left ? x0 : x0 + 42, back = left ? x0 + 42 : x0, in = left ? back - 18 : back + 18;
    FillPolygon(img, {{back, 12}, {in, 12}, {tip, signHeight / 2.0f}, {in, signHeight - 12.0f},
                      {back, signHeight - 12.0f}, {back + (tip - back) * 0.57f, signHeight / 2.0f}},
                red);
  }
  WriteBmp(std::string("data/models/scenery/chevron_") + (left ? "left" : "right") + ".bmp", img);
}

}  // namespace

Model BrakeBoard(int distance) {
  return Sign(SignTexture("board" + std::to_string(distance)), 1.0f, 1.0f, 2.5f, {0});
}

Model ChevronBoard(bool left) {
  return Sign(SignTexture(left ? "chevron_left" : "chevron_right"), 1.8f, 0.8f, 2.4f, {-1.1f, 1.1f});
}

// Spectators in rows: heads and shirts in many colours over the grey seats, never pure black
// (black texels are see-through).
void WriteSceneryTextures() {
  Image img = MakeImage(256, 64, 120, 122, 128);
  const Rgb shirts[6] = {{200, 40, 40}, {40, 80, 190}, {230, 200, 40}, {240, 240, 240}, {40, 150, 60}, {230, 120, 30}};
  for (int y = 0; y < 64; y += 5)
    for (int x = 1; x < 256; x += 3) {
      if (Hash01(x, y, 71) < 0.18f) continue;
      const Rgb shirt = shirts[int(Hash01(x, y, 72) * 6) % 6];
      FillRect(img, float(x), float(y + 2), float(x + 2), float(y + 4), shirt);
      FillRect(img, float(x) + 0.5f, float(y), float(x) + 1.5f, float(y + 2), Rgb{224, 180, 150});
    }
  WriteBmp("data/models/scenery/crowd.bmp", img);
  // The banner: the name in white on red, the picture's bottom row at texel row 0.
  Image banner = MakeImage(256, 32, 196, 24, 28);
  const Mask name = TextMask("TORVANE", 24, 0.12f, 3, 0);
  PaintMask(banner, name, (256 - name.Width) / 2, (32 - name.Height) / 2, [](int, int) { return Rgb{250, 250, 250}; });
  WriteBmp("data/models/scenery/banner.bmp", banner);
  for (int distance : brakeBoardDistances) WriteBrakeBoardTexture(distance);
  for (bool left : {true, false}) WriteChevronTexture(left);
}

}  // namespace assetgen
