// Collisions between objects with spheres: the first overlapping pair of spheres of each pair of
// objects is resolved by damage, speed loss, dents, tipping, a turn and a push apart.
#include <algorithm>
#include <cmath>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "vehicles/modDinamica.h"
#include "webcam/WebcamState.h"

namespace torvane {

namespace {

constexpr double quarterTurn = halfPiApprox;
constexpr double wideAngle = 40.0 / 180.0 * 3.141592;
constexpr int16_t windscreenMesh = 20;
constexpr int16_t firstWindscreenSfere = 6;

struct Contact {
  int16_t SfereK = -1, SfereI = -1;
  double S = 0, Rsum = 0;
};

size_t SfereTotal(const Obj& o) { return std::min(size_t(std::max<int16_t>(o.SfereCount, 0)), o.Sferes.size()); }

bool Collides(const Obj& o) { return o.Free == 0 && SfereTotal(o) > 0; }

// A usable mass: zero, negative or non-finite masses count as 1.
double MassOf(const Obj& o) { return std::isfinite(o.Mass) && o.Mass > 0 ? double(o.Mass) : 1.0; }

// For every object, the last player whose car it is (-1: scenery).
std::vector<int16_t> CarOwners() {
  std::vector<int16_t> owner(scene.objects.size(), -1);
  for (int16_t p = 0; p < race.playerCount && size_t(p) < race.players.size(); ++p)
    if (CarOf(race.players[p])) owner[size_t(race.players[p].CarObj)] = p;
  return owner;
}

// The first pair of overlapping spheres, K's spheres outermost, in table order.
// centresI is scratch room for the world centres of I's spheres.
bool FindContact(const Obj& k, const Rotation& turnK, const Obj& i, const Rotation& turnI, Contact& contact,
                 std::vector<Vec3>& centresI) {
  render.objectRotationA = turnK;
  render.objectRotationB = turnI;
  const size_t countI = SfereTotal(i);
  centresI.resize(countI);
  for (size_t b = 0; b < countI; ++b)
    centresI[b] = ObjectToWorldB(i.X, i.Y, i.Z, i.Sferes[b].X, i.Sferes[b].Y, i.Sferes[b].Z);
  for (size_t a = 0; a < SfereTotal(k); ++a) {
    const Sfere& sk = k.Sferes[a];
    const Vec3 ck = ObjectToWorld(k.X, k.Y, k.Z, sk.X, sk.Y, sk.Z);
    for (size_t b = 0; b < countI; ++b) {
      const double s = SpaceDistance(ck.X, ck.Y, ck.Z, centresI[b].X, centresI[b].Y, centresI[b].Z);
      const double rsum = double(sk.R) + i.Sferes[b].R;
      if (s < rsum) {
        contact = {int16_t(a), int16_t(b), s, rsum};
        return true;
      }
    }
  }
  return false;
}

bool PointExists(const Obj& o, const SfereLink& link) {
  if (link.Mesh < 0 || size_t(link.Mesh) >= o.Meshes.size()) return false;
  const Mesh& m = o.Meshes[link.Mesh];
  return link.I >= 0 && link.I < m.CountI && link.J >= 0 && link.J < m.CountJ &&
         size_t(link.I) * size_t(m.CountJ) + size_t(link.J) < m.Points.size();
}

void CrackWindscreen(int16_t obj) {
  Obj& o = scene.objects[obj];
  if (o.Meshes.size() > size_t(windscreenMesh)) o.Meshes[windscreenMesh].TextureIndex = race.damagedGlassTexture;
}

// Speed loss, working values, dent and windscreen of a car struck on the given sphere.
void StrikeCar(int16_t player, int16_t obj, int16_t sfere, double share, bool cracks) {
  Player& p = race.players[player];
  p.Speed = float(p.Speed * (1.0 - share));
  RecomputeWorkingValues(p);
  DentSphere(obj, sfere);
  if (sfere >= firstWindscreenSfere && cracks) CrackWindscreen(obj);
}

struct Impact {
  double Share = 0, Speed = 0, Energy = 0;
};

Impact Damage(int16_t pK, int16_t pI, double b, double h) {
  Impact m;
  if (pK >= 0 && pI >= 0) {
    m.Share = std::fabs(std::atan(h)) / quarterTurn;
    m.Speed = std::fabs(double(race.players[pK].Speed) + race.players[pI].Speed);
  } else if (pK >= 0) {
    m.Share = std::atan(b) / quarterTurn;
    m.Speed = std::fabs(race.players[pK].Speed);
  } else if (pI >= 0) {
    m.Share = std::atan(1.0 / b) / quarterTurn;
    m.Speed = std::fabs(race.players[pI].Speed);
  }
  m.Energy = m.Speed * m.Share;
  if (pI >= 0) race.players[pI].Damage = float(race.players[pI].Damage + m.Energy);
  if (pK >= 0) race.players[pK].Damage = float(race.players[pK].Damage + m.Energy);
  return m;
}

// Pushes the two apart along the line between their positions and turns their headings together.
void PushApart(Obj& k, Obj& i, const Contact& c, double b, double h, double impactSpeed) {
  const double p = PlaneDistance(k.X, k.Z, i.X, i.Z);
  if (p > 0 && std::isfinite(p)) {
    const double ex = (double(k.X) - i.X) / p * (c.Rsum - c.S) * (impactSpeed + 1.0);
    const double ez = (double(k.Z) - i.Z) / p * (c.Rsum - c.S) * (impactSpeed + 1.0);
    k.X = SaturateToFloat(k.X + ex * b);
    k.Z = SaturateToFloat(k.Z + ez * b);
    i.X = SaturateToFloat(i.X - ex / b);
    i.Z = SaturateToFloat(i.Z - ez / b);
  }
  k.Yaw = float(k.Yaw - (b < 1 ? b * h : h));
  i.Yaw = float(i.Yaw + (b > 1 ? h / b : h));
}

void Resolve(int16_t kIndex, int16_t iIndex, int16_t pK, int16_t pI, const Contact& c) {
  Obj& k = scene.objects[kIndex];
  Obj& i = scene.objects[iIndex];
  const double b = std::clamp(MassOf(i) / MassOf(k), 0.2, 5.0);
  double h = NormaliseAngle(float(double(k.Yaw) - i.Yaw)) / 2.0;
  const Impact m = Damage(pK, pI, b, h);
  if (pK >= 0)
    StrikeCar(pK, kIndex, c.SfereK, m.Share, b * m.Energy > 1);
  else
    k.Pitch = float(k.Pitch + (b < 1 ? Rnd() * b : Rnd()));
  if (pI >= 0)
    StrikeCar(pI, iIndex, c.SfereI, m.Share, m.Energy / b > 1);
  else
    i.Pitch = float(i.Pitch + (b > 1 ? Rnd() / b : Rnd()));
  // Met at a large angle: only a small random twist.
  if (std::fabs(h) > wideAngle) h = 0.2 * Rnd() - 0.1;
  PushApart(k, i, c, b, h, m.Speed);
  if ((pK >= 0 && pK == race.userPlayer) || (pI >= 0 && pI == race.userPlayer))
    vehicles.userImpactShake = float(std::min(40.0 * m.Energy, 4.0));
}

// What the broad test reads of the colliding objects, in table order, packed column by column.
struct BroadTable {
  std::vector<double> X, Y, Z, R;
  std::vector<int16_t> Index;
  std::vector<Rotation> Turn;  // the object's rotation, made when first needed
  std::vector<uint8_t> TurnMade;

  void Set(size_t at, int16_t index) {
    const Obj& o = scene.objects[index];
    X[at] = o.X;
    Y[at] = o.Y;
    Z[at] = o.Z;
    R[at] = o.BoundRadius;
    TurnMade[at] = 0;
  }
  const Rotation& TurnOf(size_t at) {
    if (!TurnMade[at]) {
      const Obj& o = scene.objects[Index[at]];
      SetRotation(Turn[at], o.Yaw, o.Pitch);
      TurnMade[at] = 1;
    }
    return Turn[at];
  }
  void Build() {
    Index.clear();
    for (size_t k = 0; k < scene.objects.size(); ++k)
      if (Collides(scene.objects[k])) Index.push_back(int16_t(k));
    X.resize(Index.size());
    Y.resize(Index.size());
    Z.resize(Index.size());
    R.resize(Index.size());
    Turn.resize(Index.size());
    TurnMade.resize(Index.size());
    for (size_t at = 0; at < Index.size(); ++at) Set(at, Index[at]);
  }
  size_t Size() const { return Index.size(); }
  // The bounding spheres overlap: the distance of the positions is below the sum of the radii.
  bool Overlap(size_t a, size_t b) const {
    const double dx = X[b] - X[a], dy = Y[b] - Y[a], dz = Z[b] - Z[a], r = R[a] + R[b];
    return dx * dx + dy * dy + dz * dz < r * r && r > 0;
  }
};

// The objects of small bounding radius binned on a grid of the ground plane, so that each meets
// only those of the nine cells around its own: two of them closer than the sum of their radii lie
// at most one cell apart. Objects of large radius, or at no finite place, meet every object.
// Positions beyond the grid's box fall into its edge cells, which keeps neighbours neighbours.
constexpr double smallRadius = 12, cellSize = 2 * smallRadius;
constexpr int32_t maxCellsPerSide = 512;
constexpr int32_t wide = -1;

struct BroadGrid {
  const BroadTable& Table;
  double MinX = 0, MinZ = 0;
  int32_t Columns = 1, Rows = 1;
  std::vector<std::vector<uint32_t>> Cells;
  std::vector<int32_t> CellOf;  // per table position; `wide` for the objects that meet all
  std::vector<uint32_t> Wide;

  explicit BroadGrid(const BroadTable& table) : Table(table) {
    double maxX = 0, maxZ = 0;
    bool first = true;
    for (size_t at = 0; at < Table.Size(); ++at) {
      if (!Binnable(at)) continue;
      MinX = first ? Table.X[at] : std::min(MinX, Table.X[at]);
      MinZ = first ? Table.Z[at] : std::min(MinZ, Table.Z[at]);
      maxX = first ? Table.X[at] : std::max(maxX, Table.X[at]);
      maxZ = first ? Table.Z[at] : std::max(maxZ, Table.Z[at]);
      first = false;
    }
    Columns = int32_t(std::clamp((maxX - MinX) / cellSize + 1, 1.0, double(maxCellsPerSide)));
    Rows = int32_t(std::clamp((maxZ - MinZ) / cellSize + 1, 1.0, double(maxCellsPerSide)));
    Cells.resize(size_t(Columns) * size_t(Rows));
    CellOf.assign(Table.Size(), wide);
    for (size_t at = 0; at < Table.Size(); ++at) Insert(at);
  }
  bool Binnable(size_t at) const {
    return Table.R[at] <= smallRadius && std::fabs(Table.X[at]) < 1e9 && std::fabs(Table.Z[at]) < 1e9;
  }
  int32_t Axis(double v, double min, int32_t count) const {
    return int32_t(std::clamp(std::floor((v - min) / cellSize), 0.0, double(count - 1)));
  }
  void Insert(size_t at) {
    if (!Binnable(at)) {
      CellOf[at] = wide;
      Wide.insert(std::lower_bound(Wide.begin(), Wide.end(), uint32_t(at)), uint32_t(at));
      return;
    }
    CellOf[at] = Axis(Table.Z[at], MinZ, Rows) * Columns + Axis(Table.X[at], MinX, Columns);
    Cells[size_t(CellOf[at])].push_back(uint32_t(at));
  }
  // After the object at `at` has moved.
  void Rebin(size_t at) {
    std::vector<uint32_t>& list = CellOf[at] == wide ? Wide : Cells[size_t(CellOf[at])];
    list.erase(std::find(list.begin(), list.end(), uint32_t(at)));
    Insert(at);
  }
  // The positions above `after` whose bounding spheres overlap that of a, in table order.
  void Overlapping(size_t a, size_t after, std::vector<uint32_t>& out) const {
    out.clear();
    if (CellOf[a] == wide) {
      for (size_t b = after + 1; b < Table.Size(); ++b)
        if (Table.Overlap(a, b)) out.push_back(uint32_t(b));
      return;
    }
    auto take = [&](const std::vector<uint32_t>& list) {
      for (uint32_t b : list)
        if (b > after && Table.Overlap(a, b)) out.push_back(b);
    };
    take(Wide);
    const int32_t column = CellOf[a] % Columns, row = CellOf[a] / Columns;
    for (int32_t r = std::max(row - 1, 0); r <= std::min(row + 1, Rows - 1); ++r)
      for (int32_t c = std::max(column - 1, 0); c <= std::min(column + 1, Columns - 1); ++c)
        take(Cells[size_t(r) * size_t(Columns) + size_t(c)]);
    std::sort(out.begin(), out.end());
  }
};

// Scratch room of one collision step.
struct StepScratch {
  std::vector<uint32_t> Candidates;
  std::vector<Vec3> Centres;
};

// Resolves the first contact of a with each later object, in table order.
void CollideWithLater(BroadTable& table, BroadGrid& grid, const std::vector<int16_t>& owner, size_t a,
                      StepScratch& scratch) {
  std::vector<uint32_t>& candidates = scratch.Candidates;
  grid.Overlapping(a, a, candidates);
  for (size_t next = 0; next < candidates.size(); ++next) {
    const size_t b = candidates[next];
    const int16_t k = table.Index[a], i = table.Index[b];
    Contact c;
    if (!FindContact(scene.objects[k], table.TurnOf(a), scene.objects[i], table.TurnOf(b), c, scratch.Centres))
      continue;
    Resolve(k, i, owner[k], owner[i], c);
    table.Set(a, k);
    table.Set(b, i);
    grid.Rebin(a);
    grid.Rebin(b);
    // a has moved: its neighbours from here on are those around its new place.
    grid.Overlapping(a, b, candidates);
    next = size_t(-1);
  }
}

}  // namespace

void CollisionStep() {
  vehicles.userImpactShake = -1;
  const std::vector<int16_t> owner = CarOwners();
  BroadTable table;
  table.Build();
  BroadGrid grid(table);
  StepScratch scratch;
  for (size_t a = 0; a < table.Size(); ++a) CollideWithLater(table, grid, owner, a, scratch);
}

void DentSphere(int16_t obj, int16_t sfere) {
  if (obj < 0 || size_t(obj) >= scene.objects.size()) return;
  Obj& o = scene.objects[obj];
  if (sfere < 0 || size_t(sfere) >= SfereTotal(o)) return;
  const Sfere& s = o.Sferes[sfere];
  const size_t links = std::min(size_t(std::max<int16_t>(s.LinkCount, 0)), s.Links.size());
  for (size_t l = 0; l < links; ++l) {
    const SfereLink& link = s.Links[l];
    if (!PointExists(o, link) || !PointExists(race.carTemplate, link)) continue;
    const MeshPt& intact = MeshPoint(race.carTemplate.Meshes[link.Mesh], link.I, link.J);
    MeshPt& pt = MeshPoint(o.Meshes[link.Mesh], link.I, link.J);
    pt.X = float(intact.X * (0.95 - 0.15 * Rnd()));
    pt.Y = float(intact.Y * (0.95 - 0.15 * Rnd()));
    pt.Z = float(intact.Z * (0.95 - 0.15 * Rnd()));
  }
}

}  // namespace torvane
