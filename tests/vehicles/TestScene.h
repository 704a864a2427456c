// Small scenes for the driving, collision and race tests, built straight in the scene store.
#pragma once
#include <memory>
#include <vector>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

// Clears the global scene and race state that the other helpers write to, so it has to run before
// them. Each target table is left with one default circle, so index 0 exists even in a test that
// sets no targets. The fixed seed is the same for each test.
inline void EmptyWorld() {
  ResetGame();
  InitSceneStore();
  InitRaceTables();
  race.checkpoints.assign(1, Sfere{});
  race.altCheckpoints.assign(1, Sfere{});
  race.boxAreas.assign(1, Sfere{});
  race.grassAreas.assign(1, Sfere{});
  race.waterAreas.assign(1, Sfere{});
  SetRandomSeed(12345);
}

// The defaults describe a drivable car at rest at the origin, so a test sets just the values it is
// about.
struct CarSetup {
  float X = 0, Z = 0, Yaw = 0;
  float Speed = 0;
  float Mass = 1;
  float MaxSpeed = 5, MaxSpeedR = 1, Acceleration = 0.05f, Brake = 0.2f, Deceleration = 0.01f, WRS = 0.05f;
  uint8_t Control = 0;
};

// A player with a car object carrying one sphere of radius 1 at its origin.
inline int16_t AddCar(const CarSetup& setup, int16_t meshCount = 1, int16_t sfereCount = 1) {
  const int16_t obj = MakeObj(setup.X, 0, setup.Z, setup.Yaw, 0, meshCount, sfereCount, 1, setup.Mass);
  for (int16_t s = 0; s < sfereCount; ++s) EditObjSfere(obj, s, 0, 0, 0, 1);
  scene.objects[obj].BoundRadius = 1.5f;
  const int16_t i = race.playerCount;
  // The next index comes from playerCount, not from the table's size, so slots left over from
  // earlier use are filled again. Growing the table may move its entries, so take references to
  // players after the last AddCar.
  if (race.players.size() <= size_t(i)) race.players.resize(size_t(i) + 1);
  Player& p = race.players[i];
  p = Player{};
  p.CarObj = obj;
  // Each limit is stored as both the base and the current value, so the car starts with its full
  // performance.
  p.MaxSpeed = p.CurMaxSpeed = setup.MaxSpeed;
  p.MaxSpeedR = p.CurMaxSpeedR = setup.MaxSpeedR;
  p.Acceleration = p.CurAcceleration = setup.Acceleration;
  p.Brake = p.CurBrake = setup.Brake;
  p.Deceleration = p.CurDeceleration = setup.Deceleration;
  p.WRS = p.CurWRS = setup.WRS;
  p.Speed = setup.Speed;
  p.CornerFactor = 1;
  p.Control = setup.Control;
  race.playerCount = int16_t(i + 1);
  return i;
}

// Goes through CarObj because player and object numbers drift apart once scenery is added between
// cars.
inline Obj& CarOf(int16_t player) { return scene.objects[race.players[player].CarObj]; }

// A piece of scenery with one sphere of the given radius at its origin.
inline int16_t AddScenery(float x, float z, float mass, float r = 1) {
  const int16_t obj = MakeObj(x, 0, z, 0, 0, 0, 1, 1, mass);
  EditObjSfere(obj, 0, 0, 0, 0, r);
  scene.objects[obj].BoundRadius = r + 0.5f;
  return obj;
}

inline Sfere Circle(float x, float z, float r) {
  Sfere s;
  s.X = x;
  s.Z = z;
  s.R = r;
  return s;
}

inline void SetTargets(std::vector<Sfere>& table, int16_t& count, const std::vector<Sfere>& circles) {
  // An empty list still leaves one default circle in the table while the count becomes 0, so the
  // count, not the table's size, tells how many targets there are.
  table = circles.empty() ? std::vector<Sfere>(1) : circles;
  count = int16_t(circles.size());
}

// A uniformly grey ground picture of w x h texels, one texel per world unit.
inline void GreyGround(int32_t w, int32_t h, uint8_t grey = 200) {
  scene.groundHeader = BITMAP{};
  scene.groundHeader.bmWidth = w;
  scene.groundHeader.bmHeight = h;
  // Rows are padded to a multiple of 4 bytes: 5 texels need 15 bytes and take 16.
  scene.groundHeader.bmWidthBytes = (w * 3 + 3) / 4 * 4;
  scene.groundHeader.bmBitsPixel = 24;
  scene.groundImage.Bits = std::make_shared<std::vector<uint8_t>>(size_t(scene.groundHeader.bmWidthBytes) * h, grey);
  scene.groundScale = 1;
}

inline uint8_t GroundByte(int32_t column, int32_t row, int b = 0) {
  // Steps by the padded row width, so with 16-byte rows column 2 of row 1 starts at byte 22.
  // Nothing checks the range.
  return (*scene.groundImage.Bits)[size_t(row) * scene.groundHeader.bmWidthBytes + size_t(column) * 3 + b];
}

// Compares the first byte of each texel, so pass the same grey that GreyGround was given.
inline int DarkenedTexels(uint8_t grey = 200) {
  int n = 0;
  for (int32_t r = 0; r < scene.groundHeader.bmHeight; ++r)
    for (int32_t c = 0; c < scene.groundHeader.bmWidth; ++c) n += GroundByte(c, r) != grey;
  return n;
}

// A tiny shared picture for the particle sprites.
inline void SmallPictures() {
  for (auto [header, pic] : {std::pair<BITMAP*, PicArray2D*>{&race.smokeHeader, &race.smokeSprite},
                             {&race.waterHeader, &race.waterSprite},
                             {&race.fireRedHeader, &race.fireRedSprite},
                             {&race.fireYellowHeader, &race.fireYellowSprite}}) {
    *header = BITMAP{};
    header->bmWidth = header->bmHeight = 2;
    header->bmWidthBytes = 8;
    header->bmBitsPixel = 24;
    // Each sprite gets its own buffer: two rows of 8 bytes, 6 for the texels and 2 of padding.
    pic->Bits = std::make_shared<std::vector<uint8_t>>(16, 255);
  }
}

// HUD elements the race step shows and hides.
inline void SmallHud() {
  scene.labels.assign(5, Label{});
  hud.hudResult = 0;
  hud.hudLapsCaption = 1;
  hud.hudLaps = 2;
  hud.hudLapTime = 3;
  hud.hudBestLap = 4;
  scene.labels[1].Visible = scene.labels[2].Visible = scene.labels[3].Visible = scene.labels[4].Visible = 1;
  scene.screenRects.assign(1, ScreenRect{});
  // This indexes screenRects, not labels, so it does not clash with hudResult, which is also 0.
  hud.hudDamageBar = 0;
}

}  // namespace torvane::test
