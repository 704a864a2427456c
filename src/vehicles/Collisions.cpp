// Collisions between objects with spheres: the first overlapping pair of spheres of each pair of
// objects is resolved by damage, speed loss, dents, tipping, a turn and a push apart.
#include <algorithm>
#include <cmath>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/Common.h"
#include "shell/Form1.h"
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
std::vector<int16_t> CarOwners() {
  std::vector<int16_t> owner(objects.size(), -1);
  for (int16_t p = 0; p < playerCount && size_t(p) < players.size(); ++p)
    if (players[p].CarObj >= 0 && size_t(players[p].CarObj) < owner.size()) owner[players[p].CarObj] = p;
  return owner;
}

// The first pair of overlapping spheres, K's spheres outermost, in table order.
bool FindContact(const Obj& k, const Obj& i, Contact& contact) {
  SetRotation(objectRotationA, k.Yaw, k.Pitch);
  SetRotation(objectRotationB, i.Yaw, i.Pitch);
  const size_t countI = SfereTotal(i);
  std::vector<Vec3> centresI(countI);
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
  Obj& o = objects[obj];
  if (o.Meshes.size() > size_t(windscreenMesh)) o.Meshes[windscreenMesh].TextureIndex = damagedGlassTexture;
}

// Speed loss, working values, dent and windscreen of a car struck on the given sphere.
void StrikeCar(int16_t player, int16_t obj, int16_t sfere, double share, bool cracks) {
  Player& p = players[player];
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
    m.Speed = std::fabs(double(players[pK].Speed) + players[pI].Speed);
  } else if (pK >= 0) {
    m.Share = std::atan(b) / quarterTurn;
    m.Speed = std::fabs(players[pK].Speed);
  } else if (pI >= 0) {
    m.Share = std::atan(1.0 / b) / quarterTurn;
    m.Speed = std::fabs(players[pI].Speed);
  }
  m.Energy = m.Speed * m.Share;
  if (pI >= 0) players[pI].Damage = float(players[pI].Damage + m.Energy);
  if (pK >= 0) players[pK].Damage = float(players[pK].Damage + m.Energy);
  return m;
}

// Pushes the two apart along the line between their positions and turns their headings together.
void PushApart(Obj& k, Obj& i, const Contact& c, double b, double h, double impactSpeed) {
  const double p = PlaneDistance(k.X, k.Z, i.X, i.Z);
  if (p > 0 && std::isfinite(p)) {
    const double depth = (c.Rsum - c.S) * (impactSpeed + 1.0);
    const double ex = (double(k.X) - i.X) / p * depth;
    const double ez = (double(k.Z) - i.Z) / p * depth;
    k.X = float(k.X + ex * b);
    k.Z = float(k.Z + ez * b);
    i.X = float(i.X - ex / b);
    i.Z = float(i.Z - ez / b);
  }
  k.Yaw = float(k.Yaw - (b < 1 ? b * h : h));
  i.Yaw = float(i.Yaw + (b > 1 ? h / b : h));
}

void Resolve(int16_t kIndex, int16_t iIndex, int16_t pK, int16_t pI, const Contact& c) {
  Obj& k = objects[kIndex];
  Obj& i = objects[iIndex];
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
  if (webcamEnabled && ((pK >= 0 && pK == userPlayer) || (pI >= 0 && pI == userPlayer)))
    shakeAmplitude = float(std::min(40.0 * m.Energy, 4.0));
}

}  // namespace

namespace {

// What the broad test reads of the colliding objects, in table order, packed column by column
// so the all-pairs loop runs over contiguous values.
struct BroadTable {
  std::vector<double> X, Y, Z, R;
  std::vector<int16_t> Index;

  void Set(size_t at, int16_t index) {
    const Obj& o = objects[index];
    X[at] = o.X;
    Y[at] = o.Y;
    Z[at] = o.Z;
    R[at] = o.BoundRadius;
  }
  void Build() {
    Index.clear();
    for (size_t k = 0; k < objects.size(); ++k)
      if (Collides(objects[k])) Index.push_back(int16_t(k));
    X.resize(Index.size());
    Y.resize(Index.size());
    Z.resize(Index.size());
    R.resize(Index.size());
    for (size_t at = 0; at < Index.size(); ++at) Set(at, Index[at]);
  }
  // The next b from `from` on whose bounding sphere overlaps a's (the distance of the positions
  // below the sum of the radii), or the table size.
  size_t NextOverlap(size_t a, size_t from) const {
    const double ax = X[a], ay = Y[a], az = Z[a], ar = R[a];
    for (size_t b = from; b < Index.size(); ++b) {
      const double dx = X[b] - ax, dy = Y[b] - ay, dz = Z[b] - az, r = ar + R[b];
      if (dx * dx + dy * dy + dz * dz < r * r && r > 0) return b;
    }
    return Index.size();
  }
};

}  // namespace

void CollisionStep() {
  const std::vector<int16_t> owner = CarOwners();
  BroadTable table;
  table.Build();
  const size_t n = table.Index.size();
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = table.NextOverlap(a, a + 1); b < n; b = table.NextOverlap(a, b + 1)) {
      const int16_t k = table.Index[a], i = table.Index[b];
      Contact c;
      if (!FindContact(objects[k], objects[i], c)) continue;
      Resolve(k, i, owner[k], owner[i], c);
      table.Set(a, k);
      table.Set(b, i);
    }
  }
}

void DentSphere(int16_t obj, int16_t sfere) {
  if (obj < 0 || size_t(obj) >= objects.size()) return;
  Obj& o = objects[obj];
  if (sfere < 0 || size_t(sfere) >= SfereTotal(o)) return;
  const Sfere& s = o.Sferes[sfere];
  const size_t links = std::min(size_t(std::max<int16_t>(s.LinkCount, 0)), s.Links.size());
  for (size_t l = 0; l < links; ++l) {
    const SfereLink& link = s.Links[l];
    if (!PointExists(o, link) || !PointExists(carTemplate, link)) continue;
    const MeshPt& intact = MeshPoint(carTemplate.Meshes[link.Mesh], link.I, link.J);
    MeshPt& pt = MeshPoint(o.Meshes[link.Mesh], link.I, link.J);
    pt.X = float(intact.X * (0.95 - 0.15 * Rnd()));
    pt.Y = float(intact.Y * (0.95 - 0.15 * Rnd()));
    pt.Z = float(intact.Z * (0.95 - 0.15 * Rnd()));
  }
}

}  // namespace torvane
