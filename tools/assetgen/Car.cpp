#include "Car.h"
#include "ArtUtil.h"

namespace assetgen {

namespace {

// Body lines, in the car's frame: X across (left is -X), Y up, Z forwards; 2.5 wide, 5 long.
constexpr float halfW = 1.25f, front = 2.5f, rear = -2.5f, sill = 0.22f;
constexpr float screenBase = 0.95f, roofFront = 0.15f, roofRear = -0.75f, deckFront = -1.45f;
constexpr float beltY = 0.76f, roofY = 1.35f, deckY = 0.8f;
const char* windowTexture = "data\\textures\\window.bmp";

MMesh Bonnet(int32_t c) {
  MMesh m = GridMesh(3, 3, c);
  const float zs[3] = {front - 0.05f, 1.7f, screenBase}, edge[3] = {0.5f, 0.64f, 0.72f}, mid[3] = {0.55f, 0.69f, 0.76f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) SetPt(m, i, j, {(j - 1) * 1.2f, j == 1 ? mid[i] : edge[i], zs[i]});
  return m;
}

MMesh Side(int32_t c, float sign) {
  MMesh m = GridMesh(5, 2, c);
  const float zs[5] = {front - 0.05f, 1.3f, 0, -1.3f, rear + 0.05f}, top[5] = {0.5f, 0.67f, 0.75f, 0.8f, 0.79f};
  for (int i = 0; i < 5; ++i) {
    SetPt(m, i, 0, {sign * halfW, sill, zs[i]});
    SetPt(m, i, 1, {sign * 1.2f, top[i], zs[i]});
  }
  return m;
}

MMesh Across(float zBottom, float zTop, float yBottom, float yTop, int32_t c) {
  MMesh m = GridMesh(2, 3, c);
  for (int j = 0; j < 3; ++j) {
    SetPt(m, 0, j, {(j - 1) * 1.2f, yBottom, zBottom});
    SetPt(m, 1, j, {(j - 1) * 1.2f, yTop, zTop});
  }
  return m;
}

// A tyre: a short cylinder with closed faces, its axle along X.
MMesh Wheel(float x, float z) {
  MMesh m = Lathe({{0.45f, -0.17f}, {0.45f, 0.17f}, {0.16f, 0.2f}, {0, 0.2f}}, 6, 0, 0,
                  ColorValue(28, 28, 30), 0.2f);
  MovePoints(m, [&](V3 p) { return V3{x + (x < 0 ? -p.Y : p.Y), 0.45f + p.X, z + p.Z}; });
  return m;
}

MMesh Lamp(float x0, float x1, float y0, float y1, float z, int32_t c) {
  return Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, c);
}

// The cabin as the driver sees it (the interior views put the eye 1.1 up, 0.25 under the roof, which
// is high enough to stay above the top of the view looking forward). Meshes are seen from both
// sides, so without a lining the underside of the roof shows in the body colour across the top of
// the rear view; without a dashboard and a floor the road shows through the car. The lining is
// finely divided: depth is interpolated linearly across the screen, and a coarse triangle this close
// to the eye would be placed too far and lose to the roof above it.
void AddCabin(std::vector<MMesh>& m) {
  const float dashX = 1.05f, dashY = 0.66f, dashZ = 0.45f, floorX = 1.15f, floorY = 0.26f;
  const int32_t lining = ColorValue(118, 114, 106), dash = ColorValue(40, 42, 46), trim = ColorValue(30, 31, 34);
  // The lining meets the windscreen and the rear window where they reach its height.
  const float liningY = roofY - 0.05f, t = (liningY - beltY) / (roofY - beltY), r = (liningY - deckY) / (roofY - deckY);
  const float liningFront = Lerp(screenBase, roofFront, t) - 0.01f, liningRear = Lerp(deckFront, roofRear, r) + 0.01f;
  MMesh headliner = GridMesh(6, 6, lining);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      SetPt(headliner, i, j, {Lerp(-0.86f, 0.86f, float(j) / 5), liningY, Lerp(liningFront, liningRear, float(i) / 5)});
  m.push_back(headliner);                                                                          // 24
  m.push_back(Quad({-dashX, beltY - 0.02f, screenBase - 0.02f}, {dashX, beltY - 0.02f, screenBase - 0.02f},
                   {dashX, dashY, dashZ}, {-dashX, dashY, dashZ}, dash));                           // 25 dashboard
  m.push_back(Quad({-dashX, dashY, dashZ}, {dashX, dashY, dashZ}, {dashX, floorY, dashZ}, {-dashX, floorY, dashZ},
                   trim));                                                                         // 26
  m.push_back(Quad({-floorX, floorY, screenBase}, {floorX, floorY, screenBase}, {floorX, floorY, deckFront},
                   {-floorX, floorY, deckFront}, trim));                                           // 27 floor
  m.push_back(Quad({-floorX, floorY, deckFront}, {floorX, floorY, deckFront}, {floorX, deckY - 0.02f, deckFront},
                   {-floorX, deckY - 0.02f, deckFront}, trim));                                    // 28 bulkhead
}

void AddSpheres(Model& car) {
  // 0-5 round the rear and the flanks, 6 and up at the nose and the cabin (windscreen strikes).
  const float s[10][4] = {{-0.65f, 0.5f, -1.9f, 0.6f}, {0.65f, 0.5f, -1.9f, 0.6f}, {-0.75f, 0.5f, -0.65f, 0.6f},
                          {0.75f, 0.5f, -0.65f, 0.6f}, {-0.75f, 0.5f, 0.6f, 0.6f},  {0.75f, 0.5f, 0.6f, 0.6f},
                          {-0.65f, 0.5f, 1.9f, 0.6f},  {0.65f, 0.5f, 1.9f, 0.6f},   {0, 0.95f, 0.4f, 0.65f},
                          {0, 0.95f, -0.6f, 0.65f}};
  for (const auto& v : s) car.Spheres.push_back({v[0], v[1], v[2], v[3], {}});
}

}  // namespace

Model CarModel(int32_t body, int32_t accent) {
  const int32_t side = Shaded(body, 0.78f), face = Shaded(body, 0.66f);
  const int32_t dark = ColorValue(30, 30, 32);
  Model car;
  car.Mass = 1;
  auto& m = car.Meshes;
  m.push_back(Bonnet(body));                                                   // 0
  m.push_back(Across(deckFront, rear + 0.05f, deckY, 0.78f, body));             // 1 rear deck
  m.push_back(Side(side, -1));                                                 // 2
  m.push_back(Side(side, 1));                                                  // 3
  m.push_back(Across(front, front - 0.05f, sill, 0.5f, face));                 // 4 nose face
  m.push_back(Across(rear, rear + 0.05f, sill, 0.78f, face));                  // 5 tail
  m.push_back(Quad({-0.85f, roofY, roofFront}, {0.85f, roofY, roofFront}, {0.85f, roofY, roofRear},
                   {-0.85f, roofY, roofRear}, body));                          // 6 roof
  // 7-9 the side and rear windows, clear glass in a rubber seal like the windscreen, so the interior
  // views see out; the cabin behind them is dark.
  m.push_back(TexturedQuad({-1.05f, beltY, screenBase}, {-1.1f, deckY, deckFront}, {-0.85f, roofY, roofRear},
                           {-0.85f, roofY, roofFront}, windowTexture, 64, 16));
  m.push_back(TexturedQuad({1.05f, beltY, screenBase}, {1.1f, deckY, deckFront}, {0.85f, roofY, roofRear},
                           {0.85f, roofY, roofFront}, windowTexture, 64, 16));
  m.push_back(TexturedQuad({-1.1f, deckY, deckFront}, {1.1f, deckY, deckFront}, {0.85f, roofY, roofRear},
                           {-0.85f, roofY, roofRear}, windowTexture, 64, 16));
  m.push_back(Wheel(-1.08f, 1.55f));                                           // 10-13 wheels
  m.push_back(Wheel(1.08f, 1.55f));
  m.push_back(Wheel(-1.08f, -1.6f));
  m.push_back(Wheel(1.08f, -1.6f));
  const int32_t head = ColorValue(255, 248, 200), tail = ColorValue(225, 20, 18);
  m.push_back(Lamp(-1.08f, -0.6f, 0.36f, 0.47f, front + 0.01f, head));         // 14, 15 headlights
  m.push_back(Lamp(0.6f, 1.08f, 0.36f, 0.47f, front + 0.01f, head));
  m.push_back(Lamp(-1.1f, -0.6f, 0.58f, 0.7f, rear - 0.01f, tail));            // 16, 17 tail lights
  m.push_back(Lamp(0.6f, 1.1f, 0.58f, 0.7f, rear - 0.01f, tail));
  m.push_back(Quad({-1.22f, 1.17f, -2.02f}, {1.22f, 1.17f, -2.02f}, {1.22f, 1.12f, -2.45f},
                   {-1.22f, 1.12f, -2.45f}, accent));                          // 18 rear wing
  m.push_back(Quad({0, deckY, -2.1f}, {0, deckY, -2.4f}, {0, 1.13f, -2.4f}, {0, 1.16f, -2.1f}, dark));  // 19 pylon
  m.push_back(TexturedQuad({-1.05f, beltY, screenBase}, {1.05f, beltY, screenBase}, {0.85f, roofY, roofFront},
                           {-0.85f, roofY, roofFront}, "data\\textures\\glass.bmp", 64, 64));  // 20 windscreen
  m.push_back(Quad({-1.2f, 0.2f, front}, {1.2f, 0.2f, front}, {1.15f, 0.18f, front + 0.18f},
                   {-1.15f, 0.18f, front + 0.18f}, dark));                     // 21 splitter
  MMesh stripe = GridMesh(3, 2, accent);                                       // 22 bonnet stripe
  const float zs[3] = {front - 0.05f, 1.7f, screenBase}, ys[3] = {0.565f, 0.705f, 0.775f};
  for (int i = 0; i < 3; ++i) {
    SetPt(stripe, i, 0, {-0.28f, ys[i], zs[i]});
    SetPt(stripe, i, 1, {0.28f, ys[i], zs[i]});
  }
  m.push_back(stripe);
  m.push_back(Quad({-0.28f, roofY + 0.01f, roofFront}, {0.28f, roofY + 0.01f, roofFront},
                   {0.28f, roofY + 0.01f, roofRear}, {-0.28f, roofY + 0.01f, roofRear}, accent));  // 23
  const int cabin = int(m.size());
  AddCabin(m);
  AddSpheres(car);
  // Neither the wheels nor the cabin dent: a dent pulls points toward the car's origin, which would
  // drop the lining below the driver's eye.
  std::vector<int> dentable;
  for (int i = 0; i < cabin; ++i)
    if (i < 10 || i > 13) dentable.push_back(i);
  LinkNearestSpheres(car, dentable, 0.45f);
  return car;
}

}  // namespace assetgen
