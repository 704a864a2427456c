// The generated track loaded as the game loads it at start-up, and the game's own tick run as
// its timer runs it, for the headless race and the tick benchmark.
#pragma once
#include <string>
#include "platform/Files.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/ModBitmap.h"
#include "scene/modPrimitive.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/GameTick.h"
#include "vehicles/modDinamica.h"
#include "shell/ShownFaults.h"

namespace torvane::test {

// Whether any sphere of car a overlaps a sphere of car b.
inline bool Touching(const Obj& a, const Obj& b) {
  Rotation turnA, turnB;
  SetRotation(turnA, a.Yaw, a.Pitch);
  SetRotation(turnB, b.Yaw, b.Pitch);
  for (const Sfere& sa : a.Sferes) {
    const Vec3 ca = ObjectToWorld(turnA, {a.X, a.Y, a.Z}, {sa.X, sa.Y, sa.Z});
    for (const Sfere& sb : b.Sferes) {
      const Vec3 cb = ObjectToWorld(turnB, {b.X, b.Y, b.Z}, {sb.X, sb.Y, sb.Z});
      if (SpaceDistance(ca.X, ca.Y, ca.Z, cb.X, cb.Y, cb.Z) < sa.R + sb.R) return true;
    }
  }
  return false;
}

inline const char* const trackScript = "data\\maps\\map_01\\map.loader";

// Loads pictures, glass, arrow, cup and the map; false when the generated track is missing.
inline bool LoadRealTrack(const std::string& dataFolder) {
  ResetGame();  // before the folder is set: the reset gives the platform back its own
  SetBaseFolder(dataFolder);
  if (!FileExists(trackScript)) return false;
  InitSceneStore();
  InitRaceTables();
  LoadPicArray2D("data\\sprites\\smoke.bmp", race.smokeHeader, race.smokeSprite);
  LoadPicArray2D("data\\sprites\\water.bmp", race.waterHeader, race.waterSprite);
  LoadPicArray2D("data\\sprites\\fireR.bmp", race.fireRedHeader, race.fireRedSprite);
  LoadPicArray2D("data\\sprites\\fireY.bmp", race.fireYellowHeader, race.fireYellowSprite);
  MakeTexture("data\\textures\\glass.bmp", ShowAfter());
  race.damagedGlassTexture = MakeTexture("data\\textures\\glass_b.bmp", ShowAfter());
  race.arrowObject = LoadObject("data\\models\\gps.3dm", ShowAfter());
  race.cupObject = LoadObject("data\\models\\cup.3dm", ShowAfter());
  LoadMap(trackScript);
  if (race.playerCount == 0 || race.checkpointCount == 0) return false;
  race.carTemplate = scene.objects[race.players[0].CarObj];
  return true;
}

// One tick of the game, 25 ms of game time on from where the test has put the clock; false when
// one of its steps failed (the game counts the fault and goes on with the next step).
inline bool RaceTick() {
  const int64_t faults = StepFaultTotal();
  race.GameT.elapsed = race.gameTime + 25;
  GameTick();
  return StepFaultTotal() == faults;
}

}  // namespace torvane::test
