// One game step of the race (race progress, collisions, particles, the drivers) with six cars on
// fire, so that every car keeps its particles alive, on the generated track or, when the data
// tree has none, on a synthetic ring with as much scenery.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include "race/RealTrack.h"
#include "shell/Settings.h"

namespace torvane {
namespace {

void SyntheticPictures() {
  for (auto [header, pic] : {std::pair<BITMAP*, PicArray2D*>{&race.smokeHeader, &race.smokeSprite},
                             {&race.waterHeader, &race.waterSprite},
                             {&race.fireRedHeader, &race.fireRedSprite},
                             {&race.fireYellowHeader, &race.fireYellowSprite}}) {
    *header = BITMAP{};
    header->bmWidth = header->bmHeight = 16;
    header->bmWidthBytes = 48;
    header->bmBitsPixel = 24;
    pic->Bits = std::make_shared<std::vector<uint8_t>>(48 * 16, 128);
  }
}

// A ring road of radius 200 with 24 checkpoints, 400 pieces of scenery beside it and six cars
// of 21 meshes and 12 spheres.
void SyntheticTrack() {
  InitSceneStore();
  InitRaceTables();
  race.playerCount = 0;
  SyntheticPictures();
  const double tau = 6.283185307179586;
  race.checkpoints.clear();
  for (int k = 0; k < 24; ++k) {
    Sfere c;
    c.X = float(350 + 200 * std::cos(k * tau / 24));
    c.Z = float(350 + 200 * std::sin(k * tau / 24));
    c.R = 15;
    race.checkpoints.push_back(c);
  }
  race.altCheckpoints = race.checkpoints;
  race.checkpointCount = 24;
  for (int k = 0; k < 400; ++k) {
    const double a = k * tau / 400, r = (k % 2) ? 185 : 215;
    const int16_t o = MakeObj(float(350 + r * std::cos(a)), 0, float(350 + r * std::sin(a)), 0, 0, 1, 1, 1, 0.5f);
    EditObjSfere(o, 0, 0, 1, 0, 1);
    scene.objects[o].BoundRadius = 1.5f;
  }
  for (int16_t i = 0; i < 6; ++i) {
    const int16_t o = MakeObj(float(550 - 4 * (i % 2)), 0, float(340 - 8 * i), 0, 0, 21, 12, 1, 1);
    for (int16_t s = 0; s < 12; ++s) EditObjSfere(o, s, float(s % 2 ? 0.7 : -0.7), 0.5f, float(s / 2 - 2.5), 0.7f);
    scene.objects[o].BoundRadius = 3;
    race.players.resize(size_t(i) + 1);
    Player& p = race.players[i];
    p.CarObj = o;
    p.MaxSpeed = p.CurMaxSpeed = 4;
    p.MaxSpeedR = p.CurMaxSpeedR = 1;
    p.Acceleration = p.CurAcceleration = 0.04f;
    p.Brake = p.CurBrake = 0.15f;
    p.Deceleration = p.CurDeceleration = 0.01f;
    p.WRS = p.CurWRS = 0.06f;
    p.CornerFactor = 1;
    race.playerCount = int16_t(i + 1);
  }
  race.carTemplate = scene.objects[race.players[0].CarObj];
}

// The race a minute in, every car burning: the particle table at its steady size.
void PrepareRace() {
  if (!test::LoadRealTrack(TORVANE_DATA_DIR)) SyntheticTrack();
  SetRandomSeed(7);
  race.effectsQuality = 1;
  race.gameTime = 0;
  for (int16_t i = 0; i < race.playerCount; ++i) race.players[i].Control = 1;
  for (int t = 0; t < 400; ++t) test::RaceTick();
  for (int16_t i = 0; i < race.playerCount; ++i) {
    race.players[i].Damage = 8;
    RecomputeWorkingValues(race.players[i]);
  }
  for (int t = 0; t < 60; ++t) test::RaceTick();
}

// The game's own tick; CollisionStepAlone below against it gives the collisions' share.
void GameStep(benchmark::State& state) {
  PrepareRace();
  for (auto _ : state) test::RaceTick();
  state.counters["objects"] = double(scene.ObjCount);
  state.counters["particles"] = double(race.particleCount);
}
BENCHMARK(GameStep);

void CollisionStepAlone(benchmark::State& state) {
  PrepareRace();
  for (auto _ : state) CollisionStep();
  state.counters["objects"] = double(scene.ObjCount);
}
BENCHMARK(CollisionStepAlone);

}  // namespace
}  // namespace torvane
