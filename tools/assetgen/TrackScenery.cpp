#include "TrackScenery.h"
#include <cmath>
#include <functional>
#include "ArtUtil.h"
#include "AssetGen.h"
#include "SceneryModels.h"
#include "TrackGround.h"
#include "TrackLayout.h"

namespace assetgen {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Placed {
  double X = 0, Z = 0, Yaw = 0;
};

// Places copies of one model: the first with "LoadObject", the others with "DuplicateLastObj".
struct Script {
  std::string Text;
  std::vector<Circle> Taken;  // ground kept clear of trees

  void Place(const std::string& name, const Model& model, const std::vector<Placed>& at, double clearance) {
    if (at.empty()) return;
    WriteText("data/models/scenery/" + name + ".3dm", ModelText(model));
    for (size_t i = 0; i < at.size(); ++i) {
      const Placed& p = at[i];
      const std::string where = Num(p.X) + ",0," + Num(p.Z) + "," + Num(p.Yaw) + ",0,1\r\n";
      Text += i == 0 ? "LoadObject,\"data\\models\\scenery\\" + name + ".3dm\"," + where : "DuplicateLastObj," + where;
      Taken.push_back({p.X, p.Z, clearance});
    }
  }
};

// Game heading of an object whose local +X points along the world direction (dx, dz).
double YawForX(double dx, double dz) { return std::atan2(dz, dx); }

double WorldSize() { return Layout().GroundSize / Layout().GroundScale; }

bool InsideWorld(double x, double z, double margin) {
  return x > margin && z > margin && x < WorldSize() - margin && z < WorldSize() - margin;
}

bool ClearOfPond(double x, double z, double gap) {
  const Circle& p = Layout().Pond;
  return std::hypot(x - p.X, z - p.Z) > p.R + gap;
}

// Tyre walls behind the run-off of the middle half of the corners that have them, where a car
// that runs wide ends up: stacks 3 long, 6 apart, so that a car never strikes two at once.
std::vector<Placed> TyreWalls() {
  const TrackLayout& t = Layout();
  std::vector<Placed> out;
  Placed last{-1e9, -1e9, 0};  // the last stack's own place
  double pieceStart = 0;
  for (const TrackPiece& p : t.Pieces) {
    const double len = p.Radius == 0 ? p.Length : std::fabs(p.Length) * p.Radius;
    for (double s = pieceStart + len * 0.25; p.TyreWall && s < pieceStart + len * 0.75; s += 0.5) {
      const TrackSample& c = SampleAt(s);
      double x, z;
      PointAt(s, (c.Curvature > 0 ? -1 : 1) * (c.HalfWidth + 27), x, z);
      if (!out.empty() && std::hypot(x - last.X, z - last.Z) < 6) continue;
      if (OutsideAsphalt(x, z) < 20 || !ClearOfPond(x, z, 4) || !InsideWorld(x, z, 10)) continue;
      last = {x, z, 0};
      // Alternate walls face either way along the track, so hits throw tyres both ways.
      const double yaw = YawAt(s) + (out.size() % 2 ? pi : 0);
      out.push_back({x + std::sin(yaw) * tyreWallOffset, z - std::cos(yaw) * tyreWallOffset, yaw});
    }
    pieceStart += len;
  }
  return out;
}

// The pit wall between the start straight and the pit lane, alternating red and white.
std::vector<Placed> PitWall(int parity) {
  std::vector<Placed> out;
  for (int k = 0; 209 + 3.2 * k < 402; ++k)
    if (k % 2 == parity) out.push_back({209 + 3.2 * k, 186.2, -pi / 2});
  return out;
}

std::vector<Placed> Grandstands() {
  std::vector<Placed> out = {{300, 229, YawForX(0, 1)}, {334, 229, YawForX(0, 1)}, {230, 366, YawForX(0, -1)}};
  // One inside turn 1, facing the braking zone: a car that misses the corner runs the other way.
  const TrackSample& c = SampleAt(340 + 78);
  const double ix = -c.TZ, iz = c.TX;  // to the left of the track: the inside of a left turn
  out.push_back({c.X + ix * 42, c.Z + iz * 42, YawForX(ix, iz)});
  return out;
}

std::vector<Placed> PitBuildings() {
  std::vector<Placed> out;
  for (double x : {237.0, 283.0, 329.0, 375.0}) out.push_back({x, 166.5, YawForX(0, -1)});
  return out;
}

// A concrete wall round the edge of the ground, inset a little, so nobody drives off the map.
// The walls along z stop short of the corners, clear of the walls along x.
std::vector<Placed> EdgeWalls() {
  const double inset = 11;
  std::vector<Placed> out;
  auto side = [&](double from, double to, const std::function<Placed(double)>& at) {
    const int n = int(std::ceil((to - from) / (edgeWallLength + 0.2)));
    for (int k = 0; k < n; ++k) out.push_back(at(from + (to - from) * (k + 0.5) / n));
  };
  const double far = WorldSize() - inset;
  side(inset, far, [&](double x) { return Placed{x, inset, -pi / 2}; });
  side(inset, far, [&](double x) { return Placed{x, far, -pi / 2}; });
  side(inset + 2, far - 2, [&](double z) { return Placed{inset, z, 0}; });
  side(inset + 2, far - 2, [&](double z) { return Placed{far, z, 0}; });
  return out;
}

struct Corner {
  double S = 0;         // where the arc begins
  double Length = 0;    // along the centre line
  double Radius = 0;
  int Outside = 0;      // the side a car that runs wide leaves by: +1 left, -1 right
  double Approach = 0;  // the straight that leads into it, 0 after another arc
  bool TyreWall = false;
};

std::vector<Corner> Corners() {
  std::vector<Corner> out;
  double s = 0, straight = 0;
  for (const TrackPiece& p : Layout().Pieces) {
    const double len = p.Radius == 0 ? p.Length : std::fabs(p.Length) * p.Radius;
    if (p.Radius != 0) out.push_back({s, len, p.Radius, p.Length > 0 ? -1 : 1, straight, p.TyreWall});
    straight = p.Radius == 0 ? len : 0;
    s += len;
  }
  return out;
}

// The computer cars brake from top speed for every arc tighter than the sweeper that a straight
// leads into (the chicane's later arcs follow on from its first).
bool NeedsBraking(const Corner& c) { return c.Radius <= 100 && c.Approach >= 20; }

// A brake board on the outside of each braking corner's approach, distance before the corner,
// beyond the kerb and any gravel there, facing the cars. A board that would stand further into the
// corner before than its last few units is left out: it would be read in that corner.
std::vector<Placed> BrakeBoards(int distance) {
  std::vector<Placed> out;
  for (const Corner& c : Corners()) {
    if (!NeedsBraking(c) || distance > c.Approach + 12) continue;
    const double s = c.S - distance;
    double x, z;
    PointAt(s, c.Outside * (RunOffReach(s, c.Outside) + 3.5), x, z);
    out.push_back({x, z, YawAt(s)});
  }
  return out;
}

// Chevrons round the outside of the sharp corners, beyond the deepest gravel and the tyre walls, so
// that a car running wide is slowed before it reaches one: none where the gravel lies on the other
// side (in the chicane it follows the arc that turns next). Each faces the cars coming round to it.
std::vector<Placed> ChevronBoards(bool left) {
  std::vector<Placed> out;
  for (const Corner& c : Corners()) {
    if (c.Radius > 40 || (c.Outside < 0) != left) continue;
    const double lat = c.Outside * (SampleAt(c.S).HalfWidth + (c.TyreWall ? 32 : 27));
    const int n = std::max(1, int(std::lround(c.Length * (c.Radius + std::fabs(lat)) / c.Radius / 24)));
    for (int k = 0; k < n; ++k) {
      const double s = c.S + c.Length * (k + 0.5) / n;
      if (RunOffReach(s, c.Outside) < SampleAt(s).HalfWidth + 15) continue;
      double x, z, ax, az;
      PointAt(s, lat, x, z);
      PointAt(s - 30, 0, ax, az);
      if (OutsideAsphalt(x, z) < 20 || !ClearOfPond(x, z, 4) || !InsideWorld(x, z, 10)) continue;
      out.push_back({x, z, std::atan2(-(x - ax), z - az)});
    }
  }
  return out;
}

bool ClearOf(const std::vector<Circle>& taken, double x, double z) {
  for (const Circle& c : taken)
    if (std::hypot(x - c.X, z - c.Z) < c.R) return false;
  return true;
}

// Trees on a jittered grid, thinned by a noise field into copses and rows, away from the asphalt,
// the pond and everything already built; the kind changes from copse to copse.
std::vector<Placed> Trees(const std::vector<Circle>& taken, int kind) {
  std::vector<Placed> out;
  const double spacing = 15;
  for (double gz = spacing / 2; gz < WorldSize(); gz += spacing)
    for (double gx = spacing / 2; gx < WorldSize(); gx += spacing) {
      const int ix = int(gx / spacing), iz = int(gz / spacing);
      const double x = gx + (Hash01(ix, iz, 81) - 0.5) * spacing * 0.7;
      const double z = gz + (Hash01(ix, iz, 82) - 0.5) * spacing * 0.7;
      const float density = Fbm(float(x / 90), float(z / 90), 2, 83);
      const int k = int(Fbm(float(x / 120), float(z / 120), 2, 84) * 3.999f) % 3;
      if (k != kind || density < 0.66f || !InsideWorld(x, z, 16)) continue;
      if (OutsideAsphalt(x, z) < 30 || !ClearOfPond(x, z, 10) || !ClearOf(taken, x, z)) continue;
      out.push_back({x, z, Hash01(ix, iz, 85) * 6.28});
    }
  return out;
}

}  // namespace

std::string WriteScenery(std::vector<Circle>& shadows) {
  WriteSceneryTextures();
  Script s;
  const TrackLayout& t = Layout();
  double gx, gz;
  PointAt(t.StartS, 0, gx, gz);
  s.Place("gantry", StartGantry(11.5f), {{gx, gz, YawAt(t.StartS)}}, 14);
  s.Place("pits", PitBuilding(), PitBuildings(), 26);
  s.Place("stand", Grandstand(), Grandstands(), 24);
  s.Place("tyres", TyreWall(), TyreWalls(), 4);
  s.Place("edge_wall", EdgeWall(), EdgeWalls(), 0);
  s.Place("barrier_red", Barrier(ColorValue(210, 36, 30)), PitWall(0), 3);
  s.Place("barrier_white", Barrier(ColorValue(236, 236, 232)), PitWall(1), 3);
  for (int d : brakeBoardDistances) s.Place("board" + std::to_string(d), BrakeBoard(d), BrakeBoards(d), 3);
  for (bool left : {true, false})
    s.Place(left ? "chevron_left" : "chevron_right", ChevronBoard(left), ChevronBoards(left), 6);
  const std::vector<Circle> built = s.Taken;
  const double crowns[3] = {2.5, 3.1, 1.4};
  const char* names[3] = {"pine", "oak", "poplar"};
  const Model models[3] = {PineTree(), BroadleafTree(), PoplarTree()};
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<Placed> trees = Trees(built, kind);
    s.Place(names[kind], models[kind], trees, 0);
    for (const Placed& p : trees) shadows.push_back({p.X, p.Z, crowns[kind]});
  }
  return s.Text;
}

}  // namespace assetgen
