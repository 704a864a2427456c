// The circuit: ground picture, cars, player files, target lists, scenery and the map script.
#include <cmath>
#include "AssetGen.h"
#include "Car.h"
#include "TrackGround.h"
#include "TrackLayout.h"
#include "TrackPlan.h"
#include "TrackScenery.h"

namespace assetgen {

namespace {

const std::string mapFolder = "data/maps/map_01/";

struct Team {
  int32_t Body, Accent;
  // Player file: WRS, MaxSpeed, MaxSpeedR, Acceleration, Brake, Deceleration, Control.
  float Wrs, MaxSpeed, MaxSpeedR, Acceleration, Brake, Deceleration;
  int Control;
  int Slot;  // grid slot, 0 the pole
};

// Player 0 is the user's car, with mid-field values, starting third. The computer cars start in
// reverse order of pace, the slowest on pole and the quickest at the back, so that the field
// catches itself up and races: the drivers keep their distance and pass. The grid slots stay a
// long way apart, so the field strings out before turn 1 instead of arriving three abreast.
const std::vector<Team>& Teams() {
  static const std::vector<Team> teams = {
      {ColorValue(206, 24, 20), ColorValue(245, 245, 245), 0.041f, 4.8f, 1.2f, 0.0281f, 0.12f, 0.005f, 0, 2},
      {ColorValue(24, 70, 200), ColorValue(250, 210, 20), 0.0365f, 4.55f, 1.2f, 0.0213f, 0.115f, 0.005f, 1, 0},
      {ColorValue(240, 196, 0), ColorValue(30, 30, 30), 0.044f, 5.0f, 1.2f, 0.030f, 0.13f, 0.005f, 1, 5},
      {ColorValue(20, 140, 60), ColorValue(245, 245, 245), 0.038f, 4.65f, 1.2f, 0.0226f, 0.12f, 0.005f, 1, 1},
      {ColorValue(235, 235, 235), ColorValue(200, 20, 20), 0.0425f, 4.9f, 1.2f, 0.029f, 0.125f, 0.005f, 1, 4},
      {ColorValue(250, 110, 10), ColorValue(20, 40, 120), 0.0395f, 4.7f, 1.2f, 0.0245f, 0.12f, 0.005f, 1, 3},
  };
  return teams;
}

std::string TargetFile(const std::vector<Circle>& circles) {
  std::string text;
  for (const Circle& c : circles) text += Num(c.X) + ",0," + Num(c.Z) + "," + Num(c.R) + "\r\n";
  return text;
}

std::string WriteCars() {
  std::string lines;
  for (size_t i = 0; i < Teams().size(); ++i) {
    const Team& t = Teams()[i];
    const std::string n = std::to_string(i);
    WriteText("data/models/cars/car_" + n + ".3dm", ModelText(CarModel(t.Body, t.Accent)));
    WriteText(mapFolder + "player_" + n + ".txt",
              Num(t.Wrs) + "\r\n" + Num(t.MaxSpeed) + "\r\n" + Num(t.MaxSpeedR) + "\r\n" + Num(t.Acceleration) +
                  "\r\n" + Num(t.Brake) + "\r\n" + Num(t.Deceleration) + "\r\n" + std::to_string(t.Control) + "\r\n");
    const GridSlot& g = GridSlots()[size_t(t.Slot)];
    double x, z;
    PointAt(g.S, g.Lat, x, z);
    lines += "LoadPlayer,\"<path>player_" + n + ".txt\",\"data\\models\\cars\\car_" + n + ".3dm\"," + Num(x) + ",0," +
             Num(z) + "," + Num(YawAt(g.S)) + ",0,1\r\n";
  }
  return lines;
}

}  // namespace

void WriteTrack() {
  const TrackLayout& t = Layout();
  std::vector<Circle> shadows;
  const std::string scenery = WriteScenery(shadows);
  WriteGround(mapFolder + "ground.bmp", shadows);
  WriteText(mapFolder + "checkpoints.txt", TargetFile(Checkpoints()));
  WriteText(mapFolder + "acheckpoints.txt", TargetFile(AltCheckpoints()));
  WriteText(mapFolder + "box.txt", TargetFile({t.Box}));
  WriteText(mapFolder + "grass.txt", TargetFile(GrassCircles()));
  WriteText(mapFolder + "water.txt", TargetFile(WaterCircles()));
  std::string script = "LoadMapTexture,\"<path>ground.bmp\"," + Num(t.GroundScale) + "\r\n";
  script += scenery;
  script += WriteCars();
  script += "LoadCheckpoints,\"<path>checkpoints.txt\"\r\nLoadACheckpoints,\"<path>acheckpoints.txt\"\r\n";
  script += "LoadBox,\"<path>box.txt\"\r\nLoadGrass,\"<path>grass.txt\"\r\nLoadWater,\"<path>water.txt\"\r\n";
  WriteText(mapFolder + "map.loader", script);
}

}  // namespace assetgen
