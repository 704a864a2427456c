// The generated circuit loaded through the game's own loaders, and what its ground picture shows.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "race/RealTrack.h"
#include "shell/Form1.h"
#include "shell/Settings.h"
#include "vehicles/modDinamica.h"
#include "shell/ShownFaults.h"

namespace torvane::test {

inline const char* mapPath = "data\\maps\\map_01\\map.loader";

inline void LoadTrack() {
  ResetGame();
  SetBaseFolder(TORVANE_DATA_DIR);
  InitSceneStore();
  InitRaceTables();
  settings.effectsQuality = race.effectsQuality = 0;  // no splash particles: their pictures are not loaded here
  SetRandomSeed(2026);
  headless::recorded.messages.clear();
  ShowFaults(LoadMap(mapPath));
}

// One game tick with the countdown over: the cars drive from the first tick on.
inline void Tick() {
  race.gameTime = std::max(race.gameTime, raceStartTime);
  if (!RaceTick()) ADD_FAILURE() << "a step of the tick failed at " << race.gameTime << " ms";
}

enum class Ground { Asphalt, Line, Kerb, Grass, Gravel, Water, Paint, Other };

struct Texel {
  int R = 0, G = 0, B = 0;
};

inline Texel GroundTexel(double x, double z) {
  const int u = int(std::floor(x * scene.groundScale)), v = int(std::floor(z * scene.groundScale));
  if (u < 0 || v < 0 || u >= scene.groundHeader.bmWidth || v >= scene.groundHeader.bmHeight) return {-1, -1, -1};
  const uint8_t* p = PicData(scene.groundImage) + size_t(v) * size_t(scene.groundHeader.bmWidthBytes) + size_t(u) * 3;
  return {p[2], p[1], p[0]};
}

// Sorts a texel by its colour the way a player reads the picture.
inline Ground Classify(Texel t) {
  if (t.R < 0) return Ground::Other;
  const int hi = std::max({t.R, t.G, t.B}), lo = std::min({t.R, t.G, t.B});
  if (hi - lo < 16 && hi < 150) return Ground::Asphalt;  // the dark chequers too
  if (lo > 200 && hi - lo < 20) return Ground::Line;
  if (t.R > 150 && t.G < 80 && t.B < 80) return Ground::Kerb;
  if (t.R > 180 && t.G > 150 && t.B < 80) return Ground::Paint;
  if (t.B > t.R + 30 && t.B > t.G) return Ground::Water;
  if (t.G > t.R + 20 && t.G > t.B + 20) return Ground::Grass;
  if (t.R > 140 && t.R > t.B + 30 && t.G > t.B + 20) return Ground::Gravel;
  return Ground::Other;
}

inline Ground GroundAt(double x, double z) { return Classify(GroundTexel(x, z)); }

// Where a car may drive at full grip: asphalt with its painted lines and the kerbs.
inline bool Drivable(Ground g) { return g == Ground::Asphalt || g == Ground::Line || g == Ground::Kerb || g == Ground::Paint; }

inline double GroundDistance(const Sfere& a, const Sfere& b) { return std::hypot(a.X - b.X, a.Z - b.Z); }

// The game heading of a car driving along the ground direction (dx, dz).
inline double HeadingAlong(double dx, double dz) { return -std::atan2(dx, dz); }

// Moves every car but one's far off the map, where it meets nothing.
inline void ParkAllBut(int player) {
  for (int i = 0; i < race.playerCount; ++i)
    if (i != player) scene.objects[size_t(race.players[size_t(i)].CarObj)].X += 1e5f;
}

}  // namespace torvane::test
