// Collisions between objects with spheres: the first overlapping pair of spheres of each pair of
// objects is resolved by damage, speed loss, dents, tipping, a turn and a push apart.
#include <algorithm>
#include <cmath>
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "core/Maths.h"
#include "vehicles/BroadPhase.h"
#include "vehicles/modDinamica.h"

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
void CarOwners(std::vector<int16_t>& owner) {
  owner.assign(scene.objects.size(), -1);
  for (int16_t p = 0; p < race.playerCount && size_t(p) < race.players.size(); ++p)
    if (CarOf(race.players[p])) owner[size_t(race.players[p].CarObj)] = p;
}

// The first pair of overlapping spheres, K's spheres outermost, in table order.
// centresI is scratch room for the world centres of I's spheres.
bool FindContact(const Obj& k, const Rotation& turnK, const Obj& i, const Rotation& turnI, Contact& contact,
                 std::vector<Vec3>& centresI) {
  const size_t countI = SfereTotal(i);
  centresI.resize(countI);
  for (size_t b = 0; b < countI; ++b)
    centresI[b] = ObjectToWorld(turnI, {i.X, i.Y, i.Z}, {i.Sferes[b].X, i.Sferes[b].Y, i.Sferes[b].Z});
  for (size_t a = 0; a < SfereTotal(k); ++a) {
    const Sfere& sk = k.Sferes[a];
    const Vec3 ck = ObjectToWorld(turnK, {k.X, k.Y, k.Z}, {sk.X, sk.Y, sk.Z});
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

// The colliding objects in table order: what the broad test reads of them, their object index
// and their rotation, made when first needed.
struct Colliders {
  BroadTable Table;
  std::vector<int16_t> Index;
  std::vector<Rotation> Turn;
  std::vector<uint8_t> TurnMade;
};

void SetPlace(Colliders& c, size_t at) {
  const Obj& o = scene.objects[c.Index[at]];
  c.Table.X[at] = o.X;
  c.Table.Y[at] = o.Y;
  c.Table.Z[at] = o.Z;
  c.Table.R[at] = o.BoundRadius;
  c.TurnMade[at] = 0;
}

const Rotation& TurnOf(Colliders& c, size_t at) {
  if (!c.TurnMade[at]) {
    const Obj& o = scene.objects[c.Index[at]];
    SetRotation(c.Turn[at], o.Yaw, o.Pitch);
    c.TurnMade[at] = 1;
  }
  return c.Turn[at];
}

void Gather(Colliders& c) {
  c.Index.clear();
  for (size_t k = 0; k < scene.objects.size(); ++k)
    if (Collides(scene.objects[k])) c.Index.push_back(int16_t(k));
  const size_t n = c.Index.size();
  for (std::vector<double>* column : {&c.Table.X, &c.Table.Y, &c.Table.Z, &c.Table.R}) column->resize(n);
  c.Turn.resize(n);
  c.TurnMade.resize(n);
  for (size_t at = 0; at < n; ++at) SetPlace(c, at);
}

// One collision step's working room, kept from step to step so that its tables are not made
// again every tick.
struct StepRoom {
  Colliders Objects;
  BroadGrid Grid;
  std::vector<int16_t> Owner;
  std::vector<uint32_t> Candidates;
  std::vector<Vec3> Centres;
};
StepRoom room;

// Resolves the first contact of a with each later object, in table order, exactly as testing
// every later object would: the grid only leaves out those that cannot overlap.
void CollideWithLater(StepRoom& s, size_t a) {
  Colliders& c = s.Objects;
  LaterCandidates(s.Grid, c.Index.size(), a, a, s.Candidates);
  for (size_t next = 0; next < s.Candidates.size(); ++next) {
    const size_t b = s.Candidates[next];
    if (!Overlap(c.Table, a, b)) continue;
    const int16_t k = c.Index[a], i = c.Index[b];
    Contact contact;
    if (!FindContact(scene.objects[k], TurnOf(c, a), scene.objects[i], TurnOf(c, b), contact, s.Centres)) continue;
    Resolve(k, i, s.Owner[k], s.Owner[i], contact);
    SetPlace(c, a);
    SetPlace(c, b);
    Rebin(s.Grid, c.Table, b);
    if (!Rebin(s.Grid, c.Table, a)) continue;
    // a has moved to other cells: its neighbours from here on are those around its new place.
    LaterCandidates(s.Grid, c.Index.size(), a, b, s.Candidates);
    next = size_t(-1);
  }
}

}  // namespace

void CollisionStep() {
  vehicles.userImpactShake = -1;
  CarOwners(room.Owner);
  Gather(room.Objects);
  BuildGrid(room.Grid, room.Objects.Table);
  for (size_t a = 0; a < room.Objects.Index.size(); ++a) CollideWithLater(room, a);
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
