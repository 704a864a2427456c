// The full field over many draws of the cornering factors: the computer drivers keep their
// distance and pass, so a newcomer in traffic finishes, and a field on the computer drivers races
// (the places change) without wrecking itself.
#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include "shell/GameTick.h"
#include "track/HumanPilot.h"

namespace torvane::test {
namespace {

constexpr int seeds = 64;
constexpr int ticksPerSecond = 40;

struct Outcome {
  bool Finished = false;          // the user (or, with no pilot, every car) ran its laps
  float UserDamage = 0, DamageFromBehind = 0, WorstDamage = 0;
  int PlaceChanges = 0;           // overtakes that held for a second or more
  int LongestStill = 0;           // ticks, the longest any car stood before its finish
  int32_t SlowestLap = 0;         // ms, the slowest lap any computer car ran after its first
};

std::vector<int16_t> Order() {
  std::vector<int16_t> order(size_t(race.playerCount));
  std::iota(order.begin(), order.end(), int16_t(0));
  std::sort(order.begin(), order.end(),
            [](int16_t a, int16_t b) { return race.players[size_t(a)].Rank < race.players[size_t(b)].Rank; });
  return order;
}

// How many pairs of cars stand the other way round in b than in a.
int Swaps(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  std::vector<size_t> at(a.size());
  for (size_t i = 0; i < b.size(); ++i) at[size_t(b[i])] = i;
  int swaps = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = i + 1; j < a.size(); ++j) swaps += at[size_t(a[i])] > at[size_t(a[j])];
  return swaps;
}

// Counts the changes of the running order that last a second.
struct PlaceWatch {
  std::vector<int16_t> held, seen;
  int since = 0, changes = 0;
  void Update(int tick) {
    const std::vector<int16_t> now = Order();
    if (now != seen) seen = now, since = tick;
    if (held.empty()) held = now;
    if (seen != held && tick - since >= ticksPerSecond) changes += Swaps(held, seen), held = seen;
  }
};

// The share of the user's new damage that a car behind it caused: the nearest car, when it is in
// line behind the user's car and coming up faster (a slower car behind that the user's tail swings
// into as it turns has not driven into it).
float FromBehind(const Player& user, float added) {
  const Obj& u = scene.objects[size_t(user.CarObj)];
  double nearest = 7, ahead = 0, left = 0, closing = 0;
  for (int i = 0; i < race.playerCount; ++i) {
    const Obj& o = scene.objects[size_t(race.players[size_t(i)].CarObj)];
    const double dx = o.X - u.X, dz = o.Z - u.Z, d = std::hypot(dx, dz);
    if (&o == &u || d >= nearest) continue;
    nearest = d, ahead = -dx * std::sin(u.Yaw) + dz * std::cos(u.Yaw), left = -dx * std::cos(u.Yaw) - dz * std::sin(u.Yaw);
    closing = race.players[size_t(i)].Speed * std::cos(o.Yaw - u.Yaw) - user.Speed;
  }
  return ahead < -3 && std::fabs(left) < 2.7 && closing > 0 ? added : 0;
}

double ToFirstCheckpoint(int player) {
  const Obj& o = scene.objects[size_t(race.players[size_t(player)].CarObj)];
  return std::hypot(o.X - race.checkpoints[0].X, o.Z - race.checkpoints[0].Z);
}

// The user's car, slowed to a share of its top speed, swaps places with the car on pole.
void SlowUserOnPole(float share) {
  Player& user = race.players[0];
  int pole = 0;
  for (int i = 1; i < race.playerCount; ++i)
    if (ToFirstCheckpoint(i) < ToFirstCheckpoint(pole)) pole = i;
  Obj& a = scene.objects[size_t(user.CarObj)];
  Obj& b = scene.objects[size_t(race.players[size_t(pole)].CarObj)];
  std::swap(a.X, b.X), std::swap(a.Z, b.Z), std::swap(a.Yaw, b.Yaw);
  user.MaxSpeed *= share;
  RecomputeWorkingValues(user);
}

// One race of the given laps: the pilot drives the user's car (reaction time in ms), or with no
// pilot (0) the computer drives every car and the race lasts until every car has finished.
Outcome Race(uint32_t seed, int laps, int reactionMs, float userPace = 1) {
  LoadTrack();
  SetRandomSeed(seed);
  if (userPace != 1) SlowUserOnPole(userPace);
  race.lapCount = 100;
  Player& user = race.players[0];
  user.Control = reactionMs > 0 ? 0 : 1;
  HumanPilot pilot;
  pilot.ReactionMs = reactionMs;
  PlaceWatch places;
  std::vector<int> still(size_t(race.playerCount), 0);
  Outcome out;
  for (int tick = 0; tick < laps * 120 * ticksPerSecond && !out.Finished; ++tick) {
    if (reactionMs > 0) pilot.BeforeTick(user);
    const float damage = user.Damage;
    Tick();
    RankPlayers();
    if (user.Damage > damage) out.DamageFromBehind += FromBehind(user, user.Damage - damage);
    places.Update(tick);
    out.Finished = true;
    for (int i = 0; i < race.playerCount; ++i) {
      const Player& p = race.players[size_t(i)];
      const bool done = p.Laps >= laps;
      if (p.Control != 0 && p.Laps >= 2 && !done) out.SlowestLap = std::max(out.SlowestLap, p.LastLap);
      int& s = still[size_t(i)];
      s = !done && std::fabs(p.Speed) < 0.2f ? s + 1 : 0;
      out.LongestStill = std::max(out.LongestStill, s);
      if (reactionMs == 0 || i == 0) out.Finished &= done;
    }
  }
  HumanPilot::LetGo();
  out.UserDamage = user.Damage;
  for (int i = 0; i < race.playerCount; ++i) out.WorstDamage = std::max(out.WorstDamage, race.players[size_t(i)].Damage);
  out.PlaceChanges = places.changes;
  return out;
}

struct Summary {
  int Finished = 0, Wrecked = 0, Stuck = 0;
  double MeanChanges = 0, MedianUserDamage = 0, MeanUserDamage = 0, FromBehind = 0;
  int32_t SlowestLap = 0;
};

Summary RaceMany(const char* name, int laps, int reactionMs, float userPace = 1) {
  Summary s;
  std::vector<float> damage;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    const Outcome o = Race(seed, laps, reactionMs, userPace);
    s.Finished += o.Finished;
    s.Wrecked += o.WorstDamage > 1;
    s.Stuck += o.LongestStill > 5 * ticksPerSecond;
    s.MeanChanges += double(o.PlaceChanges) / seeds;
    s.MeanUserDamage += double(o.UserDamage) / seeds;
    s.FromBehind += double(o.DamageFromBehind);
    s.SlowestLap = std::max(s.SlowestLap, o.SlowestLap);
    damage.push_back(o.UserDamage);
  }
  std::nth_element(damage.begin(), damage.begin() + seeds / 2, damage.end());
  s.MedianUserDamage = damage[seeds / 2];
  std::printf("%s over %d seeds: %d finished, %d with a car above damage 1, %d with a car still over 5 s; "
              "%.1f held place changes a race; user damage mean %.2f, median %.2f, %.2f in all from behind; "
              "slowest computer lap after the first %.2f s\n",
              name, seeds, s.Finished, s.Wrecked, s.Stuck, s.MeanChanges, s.MeanUserDamage, s.MedianUserDamage,
              s.FromBehind, s.SlowestLap / 1000.0);
  return s;
}

TEST(FieldTest, ANewcomerFromThirdFinishesInTrafficUnhurtFromBehind) {
  const Summary s = RaceMany("pilot from the third slot", 3, 200);
  EXPECT_GE(s.Finished, 62);
  EXPECT_LE(s.MedianUserDamage, 0.5);
  EXPECT_EQ(s.FromBehind, 0);
}

TEST(FieldTest, ASlowUserCarOnPoleIsPassedAndFinishes) {
  const Summary s = RaceMany("pilot on pole at 0.8 of its top speed", 3, 200, 0.8f);
  EXPECT_GE(s.Finished, 62);
  EXPECT_EQ(s.FromBehind, 0);
}

TEST(FieldTest, AClumsyPilotFinishesInTraffic) {
  const Summary s = RaceMany("clumsy pilot from the third slot", 3, 350);
  EXPECT_GE(s.Finished, 56);
}

TEST(FieldTest, TheComputerFieldRacesFiveLapsWithoutWrecks) {
  const Summary s = RaceMany("all six on the computer driver, five laps", 5, 0);
  EXPECT_EQ(s.Finished, seeds);
  EXPECT_EQ(s.Wrecked, 0);
  EXPECT_EQ(s.Stuck, 0);
  EXPECT_GE(s.MeanChanges, 5);
}

}  // namespace
}  // namespace torvane::test
