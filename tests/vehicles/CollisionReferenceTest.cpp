// The collision step against a plain transcription of its rules that tests every pair of
// objects: the binned broad test must find the same contacts in the same order.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

int16_t OwnerOf(size_t obj) {
  int16_t owner = -1;
  for (int16_t p = 0; p < race.playerCount; ++p)
    if (size_t(race.players[p].CarObj) == obj) owner = p;
  return owner;
}

void StrikeReference(int16_t p, int16_t obj, int16_t sfere, double share, bool cracks) {
  race.players[p].Speed = float(race.players[p].Speed * (1 - share));
  RecomputeWorkingValues(race.players[p]);
  DentSphere(obj, sfere);
  if (sfere >= 6 && cracks && scene.objects[obj].Meshes.size() > 20)
    scene.objects[obj].Meshes[20].TextureIndex = race.damagedGlassTexture;
}

void ResolveReference(size_t kIndex, size_t iIndex, int16_t j, int16_t i2, double s, double rsum) {
  Obj& k = scene.objects[kIndex];
  Obj& i = scene.objects[iIndex];
  auto mass = [](float m) { return std::isfinite(m) && m > 0 ? double(m) : 1.0; };
  const double b = std::clamp(mass(i.Mass) / mass(k.Mass), 0.2, 5.0);
  double h = NormaliseAngle(float(double(k.Yaw) - i.Yaw)) / 2;
  const int16_t pK = OwnerOf(kIndex), pI = OwnerOf(iIndex);
  double share = 0, e = 0, speed = 0;
  if (pK >= 0 && pI >= 0) {
    share = std::fabs(std::atan(h)) / halfPiApprox;
    speed = std::fabs(double(race.players[pK].Speed) + race.players[pI].Speed);
  } else if (pK >= 0) {
    share = std::atan(b) / halfPiApprox;
    speed = std::fabs(race.players[pK].Speed);
  } else if (pI >= 0) {
    share = std::atan(1 / b) / halfPiApprox;
    speed = std::fabs(race.players[pI].Speed);
  }
  e = speed * share;
  if (pI >= 0) race.players[pI].Damage = float(race.players[pI].Damage + e);
  if (pK >= 0) race.players[pK].Damage = float(race.players[pK].Damage + e);
  if (pK >= 0)
    StrikeReference(pK, int16_t(kIndex), j, share, b * e > 1);
  else
    k.Pitch = float(k.Pitch + (b < 1 ? Rnd() * b : Rnd()));
  if (pI >= 0)
    StrikeReference(pI, int16_t(iIndex), i2, share, e / b > 1);
  else
    i.Pitch = float(i.Pitch + (b > 1 ? Rnd() / b : Rnd()));
  if (std::fabs(h) > 40.0 / 180.0 * 3.141592) h = 0.2 * Rnd() - 0.1;
  const double p = PlaneDistance(k.X, k.Z, i.X, i.Z);
  if (p > 0 && std::isfinite(p)) {
    const double ex = (double(k.X) - i.X) / p * (rsum - s) * (speed + 1);
    const double ez = (double(k.Z) - i.Z) / p * (rsum - s) * (speed + 1);
    k.X = float(k.X + ex * b);
    k.Z = float(k.Z + ez * b);
    i.X = float(i.X - ex / b);
    i.Z = float(i.Z - ez / b);
  }
  k.Yaw = float(k.Yaw - (b < 1 ? b * h : h));
  i.Yaw = float(i.Yaw + (b > 1 ? h / b : h));
}

void CollisionStepReference() {
  auto collides = [](const Obj& o) { return o.Free == 0 && o.SfereCount > 0; };
  for (size_t k = 0; k < scene.objects.size(); ++k) {
    if (!collides(scene.objects[k])) continue;
    for (size_t i = k + 1; i < scene.objects.size(); ++i) {
      Obj& a = scene.objects[k];
      Obj& b = scene.objects[i];
      if (!collides(b)) continue;
      const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y, dz = double(b.Z) - a.Z;
      const double r = double(a.BoundRadius) + b.BoundRadius;
      if (!(r > 0 && dx * dx + dy * dy + dz * dz < r * r)) continue;
      SetRotation(render.objectRotationA, a.Yaw, a.Pitch);
      SetRotation(render.objectRotationB, b.Yaw, b.Pitch);
      bool found = false;
      for (int16_t j = 0; j < a.SfereCount && !found; ++j) {
        const Vec3 ca = ObjectToWorld(a.X, a.Y, a.Z, a.Sferes[j].X, a.Sferes[j].Y, a.Sferes[j].Z);
        for (int16_t s = 0; s < b.SfereCount && !found; ++s) {
          const Vec3 cb = ObjectToWorldB(b.X, b.Y, b.Z, b.Sferes[s].X, b.Sferes[s].Y, b.Sferes[s].Z);
          const double dist = SpaceDistance(ca.X, ca.Y, ca.Z, cb.X, cb.Y, cb.Z);
          const double rsum = double(a.Sferes[j].R) + b.Sferes[s].R;
          if (dist < rsum) {
            found = true;
            ResolveReference(k, i, j, s, dist, rsum);
          }
        }
      }
    }
  }
}

// A crowded yard: cars and scenery of every size, some far off, some on top of each other.
void Crowd(uint32_t seed) {
  test::EmptyWorld();
  SetRandomSeed(seed);
  for (int n = 0; n < 220; ++n) {
    const float x = Rnd() * 150, z = Rnd() * 150;
    const float radius = n % 17 == 0 ? 20 + Rnd() * 30 : 0.5f + Rnd() * 10;
    if (n % 5 == 0) {
      test::CarSetup setup;
      setup.X = x;
      setup.Z = z;
      setup.Yaw = Rnd() * 7;
      setup.Speed = Rnd() * 4 - 0.5f;
      setup.Mass = 0.5f + Rnd();
      const int16_t p = test::AddCar(setup, 1, 3);
      Obj& o = test::CarOf(p);
      for (int16_t s = 0; s < 3; ++s) EditObjSfere(race.players[p].CarObj, s, 0, 0.5f, float(s - 1) * 1.5f, 0.9f);
      o.BoundRadius = 3;
    } else {
      const int16_t o = MakeObj(x, Rnd() * 2, z, Rnd() * 7, 0, 0, 2, 1, 0.2f + Rnd() * 8);
      EditObjSfere(o, 0, 0, 0, 0, radius * 0.6f);
      EditObjSfere(o, 1, radius * 0.3f, 0, 0, radius * 0.5f);
      scene.objects[o].BoundRadius = radius;
    }
  }
  scene.objects[3].X = 5000;  // far beyond the rest
  scene.objects[7].X = scene.objects[8].X;
  scene.objects[7].Z = scene.objects[8].Z;
  KillObj(11);
  race.carTemplate = test::CarOf(0);
}

struct Snapshot {
  std::vector<Obj> Objects;
  std::vector<Player> Players;
};

Snapshot Take() {
  return {scene.objects, std::vector<Player>(race.players.begin(), race.players.begin() + race.playerCount)};
}

TEST(CollisionReference, SameContactsSameOrderSameOutcome) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    Crowd(seed);
    const Snapshot start = Take();
    std::vector<Snapshot> ours, reference;
    SetRandomSeed(seed * 7);
    for (int t = 0; t < 4; ++t) {
      CollisionStep();
      ours.push_back(Take());
    }
    scene.objects = start.Objects;
    std::copy(start.Players.begin(), start.Players.end(), race.players.begin());
    SetRandomSeed(seed * 7);
    for (int t = 0; t < 4; ++t) {
      CollisionStepReference();
      reference.push_back(Take());
    }
    for (int t = 0; t < 4; ++t) {
      for (size_t o = 0; o < scene.objects.size(); ++o) {
        const Obj &a = ours[t].Objects[o], &b = reference[t].Objects[o];
        ASSERT_EQ(a.X, b.X) << "seed " << seed << " tick " << t << " object " << o;
        ASSERT_EQ(a.Z, b.Z) << "seed " << seed << " tick " << t << " object " << o;
        ASSERT_EQ(a.Yaw, b.Yaw) << "seed " << seed << " tick " << t << " object " << o;
        ASSERT_EQ(a.Pitch, b.Pitch) << "seed " << seed << " tick " << t << " object " << o;
      }
      for (int16_t p = 0; p < race.playerCount; ++p) {
        ASSERT_EQ(ours[t].Players[p].Speed, reference[t].Players[p].Speed) << "seed " << seed << " player " << p;
        ASSERT_EQ(ours[t].Players[p].Damage, reference[t].Players[p].Damage) << "seed " << seed << " player " << p;
      }
    }
    // The yard was crowded enough to matter.
    int moved = 0;
    for (size_t o = 0; o < scene.objects.size(); ++o) moved += ours[3].Objects[o].X != start.Objects[o].X;
    EXPECT_GT(moved, 50) << seed;
  }
}

}  // namespace
}  // namespace torvane
