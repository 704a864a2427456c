// The collision step against a plain transcription of its rules that tests every pair of
// objects: the grid's broad test must find the same contacts in the same order, with bit-equal
// outcomes, on yards of 10 to 5,000 objects.
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include "vehicles/CollisionYard.h"

namespace torvane {
namespace {

// Returns the player whose car is this object, or -1 for an object that nobody drives, which is
// then tipped instead of slowed.
int16_t OwnerOf(size_t obj) {
  int16_t owner = -1;
  for (int16_t p = 0; p < race.playerCount; ++p)
    if (size_t(race.players[p].CarObj) == obj) owner = p;
  return owner;
}

// The speed loses the given share: 10 at a share of 0.25 leaves 7.5. The mesh count is tested
// before mesh 20 is touched, since an object may have fewer.
void StrikeReference(int16_t p, int16_t obj, int16_t sfere, double share, bool cracks) {
  race.players[p].Speed = float(race.players[p].Speed * (1 - share));
  RecomputeWorkingValues(race.players[p]);
  DentSphere(obj, sfere);
  if (sfere >= 6 && cracks && scene.objects[obj].Meshes.size() > 20)
    scene.objects[obj].Meshes[20].TextureIndex = race.damagedGlassTexture;
}

// Settles one contact between sphere j of object k and sphere i2 of object i. s is the distance of
// their centres and rsum the sum of their radii, so rsum - s is how deep they overlap.
void ResolveReference(size_t kIndex, size_t iIndex, int16_t j, int16_t i2, double s, double rsum) {
  Obj& k = scene.objects[kIndex];
  Obj& i = scene.objects[iIndex];
  auto mass = [](float m) { return std::isfinite(m) && m > 0 ? double(m) : 1.0; };
  // b is the mass of i over that of k, held between 0.2 and 5. A mass that is zero, negative or
  // not finite counts as 1, so the divisions by b below stay finite.
  const double b = std::clamp(mass(i.Mass) / mass(k.Mass), 0.2, 5.0);
  // Half the difference in heading, because each of the two objects turns by its own half.
  double h = NormaliseAngle(float(double(k.Yaw) - i.Yaw)) / 2;
  const int16_t pK = OwnerOf(kIndex), pI = OwnerOf(iIndex);
  double share = 0, e = 0, speed = 0;
  // Two cars share the blow by their angle alone, and their speeds add with their signs, so 3 and
  // -3 give no damage. With one car the mass ratio decides: equal masses give a share of about
  // 0.5, an object five times heavier about 0.87. With no car both share and speed stay zero.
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
  // Damage comes before the strikes, because a strike recomputes the player's working values and
  // must find the new damage there.
  if (pI >= 0) race.players[pI].Damage = float(race.players[pI].Damage + e);
  if (pK >= 0) race.players[pK].Damage = float(race.players[pK].Damage + e);
  if (pK >= 0)
    StrikeReference(pK, int16_t(kIndex), j, share, b * e > 1);
  else
    k.Pitch = float(k.Pitch + (b < 1 ? Rnd() * b : Rnd()));
  // k is handled before i, and each object without a player takes one random draw. Changing this
  // order would hand the draws to the wrong objects and break bit equality.
  if (pI >= 0)
    StrikeReference(pI, int16_t(iIndex), i2, share, e / b > 1);
  else
    i.Pitch = float(i.Pitch + (b > 1 ? Rnd() / b : Rnd()));
  // When the headings differ by more than 80 degrees the objects are not aligned but get a small
  // random turn. This draw is taken only in that case.
  if (std::fabs(h) > 40.0 / 180.0 * 3.141592) h = 0.2 * Rnd() - 0.1;
  const double p = PlaneDistance(k.X, k.Z, i.X, i.Z);
  // Objects with the same centre on the plane have no direction to be pushed in, so they keep
  // their places.
  if (p > 0 && std::isfinite(p)) {
    // The push is the overlap times speed + 1, so that standing objects part too. An overlap of
    // 0.5 at speed 3 gives 2; with b = 2, k moves 4 and the heavier i moves 1.
    const double ex = (double(k.X) - i.X) / p * (rsum - s) * (speed + 1);
    const double ez = (double(k.Z) - i.Z) / p * (rsum - s) * (speed + 1);
    k.X = float(k.X + ex * b);
    k.Z = float(k.Z + ez * b);
    i.X = float(i.X - ex / b);
    i.Z = float(i.Z - ez / b);
  }
  // With equal masses both end on the middle heading: 0.4 and 0 both become 0.2. Otherwise the
  // heavier one turns by less than its half.
  k.Yaw = float(k.Yaw - (b < 1 ? b * h : h));
  i.Yaw = float(i.Yaw + (b > 1 ? h / b : h));
}

// Visits each pair once, lower index first, and applies each contact at once. Later pairs
// therefore see objects already moved and turned, which is why the order of contacts affects the
// outcome.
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
      // Written as a negation so that a NaN in a position or radius also skips the pair.
      if (!(r > 0 && dx * dx + dy * dy + dz * dz < r * r)) continue;
      // Worked out afresh for each pair, since an earlier contact may have turned or tipped object
      // k.
      Rotation turnA, turnB;
      SetRotation(turnA, a.Yaw, a.Pitch);
      SetRotation(turnB, b.Yaw, b.Pitch);
      // A pair has at most one contact per step: the first overlapping spheres in index order, not
      // the deepest.
      bool found = false;
      for (int16_t j = 0; j < a.SfereCount && !found; ++j) {
        const Vec3 ca = ObjectToWorld(turnA, {a.X, a.Y, a.Z}, {a.Sferes[j].X, a.Sferes[j].Y, a.Sferes[j].Z});
        for (int16_t s = 0; s < b.SfereCount && !found; ++s) {
          const Vec3 cb = ObjectToWorld(turnB, {b.X, b.Y, b.Z}, {b.Sferes[s].X, b.Sferes[s].Y, b.Sferes[s].Z});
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

struct Snapshot {
  std::vector<Obj> Objects;
  std::vector<Player> Players;
  float NextDraw = 0;  // the random draws were used up alike
};

Snapshot Take() {
  Snapshot s{scene.objects, std::vector<Player>(race.players.begin(), race.players.begin() + race.playerCount)};
  // Drawing a number shows where the random sequence stands, but also advances it. Both runs must
  // therefore take their snapshots at the same steps.
  s.NextDraw = Rnd();
  return s;
}

// Comparing bits tells 0 from -0 and lets identical NaNs match, neither of which == on floats
// does.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Bit-equal places, turns, dents and windscreens of the objects and speeds and damage of the
// players; the first difference is named.
std::string FirstDifference(const Snapshot& ours, const Snapshot& reference) {
  if (Bits(ours.NextDraw) != Bits(reference.NextDraw)) return "random draws";
  for (size_t o = 0; o < ours.Objects.size(); ++o) {
    const Obj &a = ours.Objects[o], &b = reference.Objects[o];
    for (auto field : {&Obj::X, &Obj::Y, &Obj::Z, &Obj::Yaw, &Obj::Pitch})
      if (Bits(a.*field) != Bits(b.*field)) return "object " + std::to_string(o);
    // Mesh and point counts are taken from the first snapshot alone; both runs start from the same
    // yard.
    for (size_t m = 0; m < a.Meshes.size(); ++m) {
      if (a.Meshes[m].TextureIndex != b.Meshes[m].TextureIndex) return "texture of object " + std::to_string(o);
      for (size_t p = 0; p < a.Meshes[m].Points.size(); ++p)
        for (auto field : {&MeshPt::X, &MeshPt::Y, &MeshPt::Z})
          if (Bits(a.Meshes[m].Points[p].*field) != Bits(b.Meshes[m].Points[p].*field))
            return "dent of object " + std::to_string(o);
    }
  }
  for (size_t p = 0; p < ours.Players.size(); ++p) {
    const Player &a = ours.Players[p], &b = reference.Players[p];
    for (auto field : {&Player::Speed, &Player::Damage, &Player::CurMaxSpeed, &Player::CurAcceleration})
      if (Bits(a.*field) != Bits(b.*field)) return "player " + std::to_string(p);
  }
  return "";
}

// Objects pushed, turned or tipped.
size_t Struck(const Snapshot& from, const Snapshot& to) {
  size_t struck = 0;
  for (size_t o = 0; o < from.Objects.size(); ++o) {
    const Obj &a = from.Objects[o], &b = to.Objects[o];
    struck += Bits(a.X) != Bits(b.X) || Bits(a.Yaw) != Bits(b.Yaw) || Bits(a.Pitch) != Bits(b.Pitch);
  }
  return struck;
}

struct YardCase {
  int Objects;
  uint32_t Seed;
};

// Four steps of the game's collision step and of the reference from the same yard and draws.
TEST(CollisionReference, SameContactsSameOrderSameOutcome) {
  const YardCase cases[] = {{10, 1}, {10, 2}, {37, 3}, {220, 4}, {220, 99}, {1000, 5}, {2500, 6}, {5000, 7}};
  for (const YardCase& c : cases) {
    test::CollisionYard(c.Objects, c.Seed);
    // Copied by hand rather than with Take, which would also draw a random number.
    const Snapshot start{scene.objects, std::vector<Player>(race.players.begin(), race.players.begin() + race.playerCount)};
    std::vector<Snapshot> ours, reference;
    SetRandomSeed(c.Seed * 7);
    for (int t = 0; t < 4; ++t) {
      CollisionStep();
      ours.push_back(Take());
    }
    // Both runs work on the same global scene, so the yard, the players and the seed are put back
    // before the reference starts.
    scene.objects = start.Objects;
    std::copy(start.Players.begin(), start.Players.end(), race.players.begin());
    SetRandomSeed(c.Seed * 7);
    for (int t = 0; t < 4; ++t) {
      CollisionStepReference();
      reference.push_back(Take());
    }
    for (int t = 0; t < 4; ++t)
      ASSERT_EQ(FirstDifference(ours[t], reference[t]), "") << c.Objects << " objects, seed " << c.Seed << ", step " << t;
    // The yard was crowded enough to matter.
    EXPECT_GE(Struck(start, ours[3]), size_t(c.Objects / 5)) << c.Objects << " objects, seed " << c.Seed;
  }
}

}  // namespace
}  // namespace torvane
