// The race keeps its pace whatever the frames cost: every game tick runs, the game clock counts
// them, and the race is the same race however slowly it is drawn.
#include <cstdlib>
#include "GameFixture.h"
#include "PaceRun.h"
#include "core/Core.h"
#include "render/Mod3D.h"

namespace torvane::test {
namespace {

double Constant(double ms) { return ms; }

// Every car where it is and how fast it goes.
std::vector<float> RaceState() {
  std::vector<float> state;
  for (const Player& p : race.players) {
    const Obj* car = CarOf(p);
    state.insert(state.end(), {p.Speed, float(p.CheckpointsPassed), car ? car->X : 0, car ? car->Z : 0, car ? car->Yaw : 0});
  }
  return state;
}

class PaceTest : public GameTest {};

TEST_F(PaceTest, SlowFramesRunEveryTickAndTheLapClockCountsThem) {
  std::vector<int16_t> laps(race.players.size(), 0);
  std::vector<int64_t> lapEndTick(race.players.size(), 120);  // the race starts at 3000 ms, tick 120
  int64_t lapsSeen = 0, clockOff = 0;
  PaceLoad load;
  load.frameCost = [] { return Constant(150); };
  load.afterTick = [&](int64_t tick) {
    if (race.gameTime != tick * 25) ++clockOff;
    for (size_t i = 0; i < race.players.size(); ++i) {
      const Player& p = race.players[i];
      if (p.Laps == laps[i]) continue;
      EXPECT_EQ(p.LastLap, (tick - lapEndTick[i]) * 25) << "player " << i << " lap " << p.Laps;
      laps[i] = p.Laps, lapEndTick[i] = tick, ++lapsSeen;
    }
  };
  const PaceReport r = RunPace(load, 70000);  // long enough for a lap
  EXPECT_EQ(clockOff, 0) << "the game clock reads 25 ms a tick at every tick";
  EXPECT_LE(r.TicksDue() - r.ticksRun, 6) << "only the ticks of the frame just drawn wait";
  EXPECT_EQ(r.gameMs, r.ticksRun * 25);
  ASSERT_GE(r.tickTimes.size(), 1600u);
  EXPECT_NEAR(r.tickTimes[1599], 40000, 150) << "40 s of game time, 1600 ticks, in 40 s and a frame";
  EXPECT_LE(r.DriftMs(), 150) << "behind the machine's clock by at most the frame before";
  EXPECT_NEAR(double(r.frames), 70000 / 150.0, 3) << "the frames are what is skipped";
  EXPECT_GT(lapsSeen, 0) << "a computer car finished a lap";
}

// The same draw of the race, drawn at no cost, at 10 ms, at 150 ms, at 400 ms a frame (the game
// clock held back: more than ten ticks late a frame), and with the process stopped for 1.5 s:
// after 800 ticks every car is where it is in the others. (The automatic quality is off: fewer
// effects draw fewer random numbers, and the computer drivers draw theirs from the same source.)
TEST_F(PaceTest, TheRaceIsTheSameRaceHoweverItIsDrawn) {
  struct Case {
    const char* name;
    double frameMs;
    double stallAt;  // ms of the run, -1 none
  };
  const Case cases[] = {{"free frames", 0, -1}, {"10 ms", 10, -1}, {"150 ms", 150, -1}, {"400 ms", 400, -1},
                        {"stopped 1.5 s", 0, 6000}};
  std::vector<float> reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    ASSERT_TRUE(StartGame());
    settings.autoQuality = false;
    SetRandomSeed(7);
    std::vector<float> at800;
    PaceLoad load;
    bool stalled = false;
    load.frameCost = [&] {
      if (c.stallAt >= 0 && !stalled && race.gameTime >= c.stallAt) return stalled = true, 1500.0;
      return c.frameMs;
    };
    load.afterTick = [&](int64_t tick) {
      if (tick == 800) at800 = RaceState();
    };
    const PaceReport r = RunPace(load, 36000);
    ASSERT_FALSE(at800.empty());
    EXPECT_EQ(r.gameMs, r.ticksRun * 25);
    if (reference.empty()) reference = at800;
    EXPECT_EQ(at800, reference);
  }
}

// With 10 ms frames nothing is late: ticks every 25 ms and frames every 50 ms, on the beat, and
// the quality stays as chosen.
TEST_F(PaceTest, TenMillisecondFramesKeepTheBeat) {
  PaceLoad load;
  load.frameCost = [] { return Constant(10); };
  const PaceReport r = RunPace(load, 40000);
  ASSERT_EQ(r.ticksRun, 1600);
  for (size_t k = 0; k < r.tickTimes.size(); ++k) ASSERT_EQ(r.tickTimes[k], 25.0 * double(k + 1)) << k;
  ASSERT_EQ(r.frames, 800);
  for (size_t k = 0; k < r.frameTimes.size(); ++k) ASSERT_EQ(r.frameTimes[k], 50.0 * double(k + 1)) << k;
  EXPECT_EQ(r.DriftMs(), 0);
  EXPECT_TRUE(r.levels.empty());
  EXPECT_EQ(render.TxtFilter, 2);
  EXPECT_EQ(render.frameWidth, 600);
}

}  // namespace
}  // namespace torvane::test
