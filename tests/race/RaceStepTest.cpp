/*
 * Tests one step of the race rules at a time: checkpoints, laps and their times, the finish, and
 * the box, grass and water areas. A test lays out circles, puts a car into them by writing its
 * position, runs RaceStepShown and reads back the player, the HUD and the particles. The cars do
 * not drive and the step does not advance race.gameTime, so positions and times stay as the test
 * sets them. Both cars take part in each step, also when a test is about one of them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "shell/GameTick.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"
#include "vehicles/TestScene.h"

namespace torvane {
namespace {

// The race step as the game tick runs it: what it records for the screen is shown after it.
void RaceStepShown() {
  RaceStep();
  ShowRaceEvents();
}

using test::CarOf;
using test::CarSetup;
using test::Circle;

// A small world with two standing cars: the user's at the origin and a computer car at x = 500,
// clear of the five checkpoints, which end at 400.
class Race : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyWorld();
    test::SmallHud();
    test::SmallPictures();
    race.lapCount = 5;
    race.raceOver = false;
    race.gameTime = 0;
    race.effectsQuality = 1;
    race.cameraView = CameraView::Chase;
    // The tests read the colours of meshes 5, 6 and 7, so the cup needs eight of them.
    race.cupObject = MakeObj(0, 0, 0, 0, 0, 8, 0, 0, 1);
    user = test::AddCar(CarSetup{});
    CarSetup other;
    other.Control = 1;
    other.X = 500;
    computer = test::AddCar(other);
  }
  // Five checkpoints 100 apart along x; the alternative circles 50 to the side of each.
  void FiveCheckpoints() {
    std::vector<Sfere> main, alt;
    for (int k = 0; k < 5; ++k) {
      main.push_back(Circle(100.0f * k, 0, 5));
      alt.push_back(Circle(100.0f * k, 50, 5));
    }
    test::SetTargets(race.checkpoints, race.checkpointCount, main);
    race.altCheckpoints = alt;
  }
  void Place(int16_t player, float x, float z) {
    CarOf(player).X = x;
    CarOf(player).Z = z;
  }
  // Drives the player over every checkpoint once (one lap).
  void Lap(int16_t player) {
    // One step for each checkpoint, since a step passes no more than one. The car must be due at
    // checkpoint 0, or already past it, for this to complete a lap.
    for (int k = 0; k < race.checkpointCount; ++k) {
      Place(player, race.checkpoints[k].X, race.checkpoints[k].Z);
      RaceStepShown();
    }
  }
  Player& P(int16_t i) { return race.players[i]; }
  int16_t user = 0, computer = 0;
};

// The comparison is strict: (3, 4) is exactly 5 from the centre and does not count, while (3,
// 3.99) is about 4.992 away and does.
TEST_F(Race, ACarExactlyOnTheRimHasNotPassed) {
  test::SetTargets(race.checkpoints, race.checkpointCount, {Circle(0, 0, 5), Circle(300, 0, 5)});
  Place(user, 3, 4);
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 0);
  Place(user, 3, 3.99f);
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 1);
  EXPECT_EQ(P(user).CheckpointsPassed, 1);
}

// Checkpoints must be taken in order, but either circle of the one that is due will do.
TEST_F(Race, TheAlternativeCircleCountsButALaterCheckpointDoesNot) {
  FiveCheckpoints();
  Place(user, 200, 0);  // checkpoint 2: not next
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 0);
  Place(user, 0, 50);  // alternative of checkpoint 0
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 1);
}

TEST_F(Race, OneCheckpointPerTick) {
  // The car stands inside all three circles at once, yet takes them one by one.
  test::SetTargets(race.checkpoints, race.checkpointCount, {Circle(0, 0, 5), Circle(1, 0, 5), Circle(2, 0, 5)});
  RaceStepShown();
  EXPECT_EQ(P(user).CheckpointsPassed, 1);
  RaceStepShown();
  EXPECT_EQ(P(user).CheckpointsPassed, 2);
}

// NextCheckpoint wraps to 0 at the end of a lap, while CheckpointsPassed runs on over the laps and
// so can serve as a measure of progress.
TEST_F(Race, LapsCountAndCheckpointsPassedKeepsGrowing) {
  FiveCheckpoints();
  Lap(user);
  EXPECT_EQ(P(user).Laps, 1);
  EXPECT_EQ(P(user).NextCheckpoint, 0);
  EXPECT_EQ(P(user).CheckpointsPassed, 5);
  Lap(user);
  EXPECT_EQ(P(user).Laps, 2);
  EXPECT_EQ(P(user).CheckpointsPassed, 10);
}

// The car stands in the only checkpoint, so it passes it in every step and gets a new factor each
// time. The other outcome is exactly 1, which is how the draws are told apart.
TEST_F(Race, CornerFactorIsOneOrDrawnFromThreeQuartersToFiveQuarters) {
  test::SetTargets(race.checkpoints, race.checkpointCount, {Circle(0, 0, 5)});
  int drawn = 0;
  for (int t = 0; t < 2000; ++t) {
    RaceStepShown();
    const float f = P(user).CornerFactor;
    if (f != 1.0f) {
      ++drawn;
      EXPECT_GE(f, 0.75f);
      EXPECT_LT(f, 1.25f);
    }
  }
  // The limits lie around 400 of 2000, one draw in five, wide enough for the scatter of the random
  // numbers.
  EXPECT_GT(drawn, 300);
  EXPECT_LT(drawn, 500);
}

TEST_F(Race, AComputerCarFinishingFirstChangesOnlyItsCounters) {
  FiveCheckpoints();
  race.lapCount = 3;
  // During these steps the user's car stands on checkpoint 0 and passes it. Its own first Lap then
  // finds checkpoint 1 due and still ends as one lap at checkpoint 4.
  for (int l = 0; l < 3; ++l) Lap(computer);
  EXPECT_EQ(P(computer).Laps, 3);
  EXPECT_FALSE(race.raceOver);
  EXPECT_EQ(race.cameraView, CameraView::Chase);
  for (int l = 0; l < 2; ++l) Lap(user);
  // The race is over when the user's car has its laps, not when the first car has.
  EXPECT_FALSE(race.raceOver);
  Lap(user);
  EXPECT_TRUE(race.raceOver);
}

TEST_F(Race, FinishingFirstShowsTheGoldCup) {
  FiveCheckpoints();
  race.lapCount = 1;
  // Set by hand: the step takes Rank as it finds it and does not work it out from the positions.
  P(user).Rank = 1;
  Lap(user);
  EXPECT_TRUE(race.raceOver);
  EXPECT_EQ(P(user).Control, 1);
  EXPECT_EQ(scene.objects[race.cupObject].Visible, 1);
  // In the packing spelt out for the other medals, 65535 is 255 + 256 * 255. Meshes 6 and 7 take
  // the medal's colour and mesh 5 keeps its 0.
  EXPECT_EQ(scene.objects[race.cupObject].Meshes[6].Color, 65535);
  EXPECT_EQ(scene.objects[race.cupObject].Meshes[7].Color, 65535);
  EXPECT_EQ(scene.objects[race.cupObject].Meshes[5].Color, 0);
  EXPECT_EQ(scene.labels[hud.hudResult].Text, "Sei arrivato primo");
  EXPECT_EQ(scene.labels[hud.hudResult].Visible, 1);
  EXPECT_EQ(scene.labels[hud.hudLapsCaption].Visible, 0);
  EXPECT_EQ(scene.labels[hud.hudLaps].Visible, 0);
  EXPECT_EQ(scene.labels[hud.hudLapTime].Visible, 0);
  EXPECT_EQ(scene.labels[hud.hudBestLap].Visible, 0);
  EXPECT_TRUE(ResultsTableShown());
  EXPECT_EQ(race.cameraView, CameraView::Side);
}

// From rank 4 on there is no cup, its colour stays 0 and the message gives the number instead of a
// word. Ranks beyond the two cars present work because the step does not check them against the
// field.
TEST_F(Race, MedalsAndMessagesByRank) {
  struct Case { int16_t rank; bool cup; int32_t color; const char* text; } cases[] = {
      {2, true, 210 + 256 * 216 + 65536 * 219, "Sei arrivato secondo"},
      {3, true, 198 + 256 * 82 + 65536 * 26, "Sei arrivato terzo"},
      {4, false, 0, "Sei arrivato 4°"},
      {7, false, 0, "Sei arrivato 7°"},
      {12, false, 0, "Sei arrivato 12°"}};
  for (const Case& c : cases) {
    // The finish runs once in a race, so each case needs a fresh player, raceOver back at false
    // and an uncoloured cup.
    SetUp();
    FiveCheckpoints();
    race.lapCount = 1;
    P(user).Rank = c.rank;
    Lap(user);
    EXPECT_EQ(scene.objects[race.cupObject].Visible, c.cup ? 1 : 0) << c.rank;
    EXPECT_EQ(scene.objects[race.cupObject].Meshes[6].Color, c.color) << c.rank;
    EXPECT_EQ(scene.labels[hud.hudResult].Text, c.text);
    EXPECT_EQ(scene.labels[hud.hudLaps].Visible, 0);
    EXPECT_EQ(race.cameraView, CameraView::Side);
    EXPECT_EQ(P(user).Control, 1);
  }
}

TEST_F(Race, TheFinishRunsOnce) {
  FiveCheckpoints();
  race.lapCount = 1;
  P(user).Rank = 1;
  Lap(user);
  // View and autopilot are changed by hand after the finish; a second run of it would put both
  // back. The laps go on counting all the same.
  race.cameraView = CameraView::Overhead;
  P(user).Control = 0;  // autopilot switched off
  Lap(user);
  EXPECT_EQ(race.cameraView, CameraView::Overhead);
  EXPECT_EQ(P(user).Control, 0);
  EXPECT_EQ(P(user).Laps, 2);
}

TEST_F(Race, ACupWithFewMeshesIsShownUncoloured) {
  FiveCheckpoints();
  // Leaves meshes 0 to 6. Although mesh 6 exists it is not coloured either: the medal needs both
  // meshes or paints none.
  scene.objects[race.cupObject].Meshes.resize(7);
  race.lapCount = 1;
  P(user).Rank = 1;
  Lap(user);
  EXPECT_TRUE(race.raceOver);
  EXPECT_EQ(scene.objects[race.cupObject].Visible, 1);
  EXPECT_EQ(scene.objects[race.cupObject].Meshes[6].Color, 0);
}

// Laps run from the start at 3000 ms, then from line to line: 34420 - 3000 = 31420, 65290 - 34420
// = 30870, 97290 - 65290 = 32000. The third is slower, so the best stays at 30870.
TEST_F(Race, LapTimesCountFromViaAndTheBestIsTheShortest) {
  FiveCheckpoints();
  race.lapCount = 3;
  struct Case {
    int32_t end, last, best;
  };
  const Case laps[] = {{34420, 31420, 31420}, {65290, 30870, 30870}, {97290, 32000, 30870}};
  for (const Case& c : laps) {
    // The clock stands still for four checkpoints, 5000 ms before the lap ends, so the running lap
    // time can be checked as the final one less 5000.
    race.gameTime = c.end - 5000;  // the first four checkpoints, then the line
    for (int k = 0; k + 1 < race.checkpointCount; ++k) {
      Place(user, race.checkpoints[k].X, race.checkpoints[k].Z);
      RaceStepShown();
    }
    EXPECT_EQ(LapTime(P(user)), c.last - 5000);
    EXPECT_EQ(RaceTime(P(user)), c.end - 5000 - raceStartTime);
    race.gameTime = c.end;
    Place(user, race.checkpoints[4].X, race.checkpoints[4].Z);
    RaceStepShown();
    EXPECT_EQ(P(user).LastLap, c.last) << c.end;
    EXPECT_EQ(P(user).BestLap, c.best) << c.end;
    EXPECT_EQ(LapTime(P(user)), 0);
  }
  EXPECT_EQ(P(user).FinishTime, 97290);
  race.gameTime = 120000;
  // 97290 - 3000 = 94290, however late it is asked for; the computer car, with a FinishTime of -1,
  // still counts up.
  EXPECT_EQ(RaceTime(P(user)), 97290 - raceStartTime) << "the race time stops at the finish";
  EXPECT_EQ(LapTime(P(user)), 120000 - 97290) << "the lap clock runs on";
  EXPECT_EQ(RaceTime(P(computer)), 120000 - raceStartTime);
  EXPECT_EQ(P(computer).FinishTime, -1);
}

// Both times are cut off at 0: 2999 must not give -1, nor a lap started at 50000 and read at 40000
// give -10000.
TEST_F(Race, TheClockStandsBeforeViaAndWhenSetBack) {
  for (int32_t time : {0, 2999, 3000}) {
    race.gameTime = time;
    EXPECT_EQ(LapTime(P(user)), 0) << time;
    EXPECT_EQ(RaceTime(P(user)), 0) << time;
  }
  P(user).LapStart = 50000;
  race.gameTime = 40000;  // the console set the clock back
  EXPECT_EQ(LapTime(P(user)), 0);
  // The extreme pair: the difference does not fit into 32 bits, so a plain int32_t subtraction
  // would overflow before it could be cut off at 0.
  race.gameTime = INT32_MIN;
  P(user).LapStart = INT32_MAX;
  EXPECT_EQ(LapTime(P(user)), 0);
  EXPECT_EQ(RaceTime(P(user)), 0);
}

// Finished cars come first by FinishTime, with FinishRank settling a tie, so 4 goes ahead of 2 at
// 95000 although the current Rank of 2 is 1. Cars with -1 follow by Rank: 5, then 1.
TEST_F(Race, FinishingOrderByFinishTimeThenRank) {
  struct Car {
    int32_t finish;
    int16_t finishRank, rank;
  };
  // Cars 2 and 4 finished in the same tick, 4 ahead; 1 and 5 still race, 5 ahead of 1.
  const Car cars[] = {{90000, 2, 6}, {-1, 0, 5}, {95000, 4, 1}, {80000, 1, 2}, {95000, 3, 3}, {-1, 0, 4}};
  race.players.assign(6, Player{});
  race.playerCount = 6;
  for (size_t i = 0; i < 6; ++i) {
    race.players[i].FinishTime = cars[i].finish;
    race.players[i].FinishRank = cars[i].finishRank;
    race.players[i].Rank = cars[i].rank;
  }
  EXPECT_EQ(FinishingOrder(), (std::vector<int16_t>{3, 0, 4, 2, 5, 1}));
}

TEST_F(Race, WithoutCheckpointsNoProgress) {
  for (int t = 0; t < 5; ++t) RaceStepShown();
  EXPECT_EQ(P(user).CheckpointsPassed, 0);
  EXPECT_EQ(P(user).Laps, 0);
}

// The list of alternatives may be shorter than that of the checkpoints. Those without an entry can
// be passed by the main circle alone, and the lookup must not run past the end.
TEST_F(Race, AMissingAlternativeCircleCannotBePassed) {
  FiveCheckpoints();
  race.altCheckpoints.resize(2);
  Place(user, 0, 0);
  RaceStepShown();
  Place(user, 100, 50);  // the alternative of checkpoint 1 is there
  RaceStepShown();
  Place(user, 200, 0);
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 3);
  Place(user, 300, 50);  // where the alternative of checkpoint 3 would be
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 3);
  Place(user, 300, 0);
  RaceStepShown();
  EXPECT_EQ(P(user).NextCheckpoint, 4);
}

// Each step in the box takes off 0.05 and stops at 0: 0.12, 0.07, 0.02, 0. The bar stays up for a
// standing car even when nothing is left to repair.
TEST_F(Race, AStandingCarIsRepairedInTheBox) {
  test::SetTargets(race.boxAreas, race.boxCount, {Circle(0, 0, 4)});
  P(user).Damage = 0.12f;
  const float expected[] = {0.07f, 0.02f, 0, 0};
  for (float d : expected) {
    RaceStepShown();
    EXPECT_NEAR(P(user).Damage, d, 1e-6);
    EXPECT_EQ(scene.screenRects[hud.hudDamageBar].Visible, 1);
  }
  EXPECT_FLOAT_EQ(P(user).CurMaxSpeed, P(user).MaxSpeed);
}

TEST_F(Race, ARollingCarIsNotRepairedAndTheBarHides) {
  test::SetTargets(race.boxAreas, race.boxCount, {Circle(0, 0, 4)});
  P(user).Damage = 0.12f;
  RaceStepShown();
  // Any movement ends the repair: the damage stays at the 0.07 reached in the first step.
  P(user).Speed = 0.001f;
  RaceStepShown();
  EXPECT_NEAR(P(user).Damage, 0.07f, 1e-6);
  EXPECT_EQ(scene.screenRects[hud.hudDamageBar].Visible, 0);
}

// The repair itself does not depend on the camera: the computer car goes from 0.5 to 0.45 unseen,
// and the bar appears once it is the target.
TEST_F(Race, TheBarFollowsOnlyTheCameraTarget) {
  test::SetTargets(race.boxAreas, race.boxCount, {Circle(500, 0, 4)});
  P(computer).Damage = 0.5f;
  RaceStepShown();
  EXPECT_NEAR(P(computer).Damage, 0.45f, 1e-6);
  EXPECT_EQ(scene.screenRects[hud.hudDamageBar].Visible, 0);
  race.cameraTarget = computer;
  RaceStepShown();
  EXPECT_EQ(scene.screenRects[hud.hudDamageBar].Visible, 1);
}

TEST_F(Race, RepairRecomputesTheValuesInForce) {
  test::SetTargets(race.boxAreas, race.boxCount, {Circle(0, 0, 4)});
  // One step leaves a damage of 1.00. The values in force are the full ones divided by 1 + damage,
  // so 5 becomes 2.5 and 0.2 becomes 0.1.
  P(user).Damage = 1.05f;
  RaceStepShown();
  EXPECT_NEAR(P(user).CurMaxSpeed, 5 / 2.0, 1e-5);
  EXPECT_NEAR(P(user).CurBrake, 0.2 / 2.0, 1e-6);
}

// Grass takes 2 % a step from speeds above 1, so 2 becomes 1.96. Exactly 1 is left alone, and so
// is reversing, whatever its speed.
TEST_F(Race, GrassSlowsOnlyFastForwardCars) {
  test::SetTargets(race.grassAreas, race.grassCount, {Circle(0, 0, 10)});
  struct Case { float speed, after; } cases[] = {{0.9f, 0.9f}, {1, 1}, {2, 1.96f}, {-2, -2}};
  for (const Case& c : cases) {
    P(user).Speed = c.speed;
    RaceStepShown();
    EXPECT_FLOAT_EQ(P(user).Speed, c.after) << c.speed;
  }
}

// The thresholds are the double constants 0.1 and 0.2: the floats written 0.1f and 0.2f lie just
// above them, the floats just below them do not reach them.
TEST_F(Race, WaterSlowsDamagesAndSplashes) {
  test::SetTargets(race.waterAreas, race.waterCount, {Circle(0, 0, 10)});
  // The largest floats below each threshold. From 0.1 on the car splashes, from 0.2 on it also
  // loses 6 % of its speed, so belowFifth must splash and keep its speed. The damage of 0.018
  // comes at every speed.
  const float belowTenth = std::nextafter(0.1f, 0.0f), belowFifth = std::nextafter(0.2f, 0.0f);
  struct Case { float speed, after; int splashes; } cases[] = {
      {belowTenth, belowTenth, 0}, {0.1f, 0.1f, 2}, {belowFifth, belowFifth, 2}, {0.2f, 0.2f * 0.94f, 2}, {2, 1.88f, 2}};
  for (const Case& c : cases) {
    SetUp();
    test::SetTargets(race.waterAreas, race.waterCount, {Circle(0, 0, 10)});
    race.gameTime = 25;
    P(user).Speed = c.speed;
    RaceStepShown();
    EXPECT_FLOAT_EQ(P(user).Speed, c.after) << c.speed;
    EXPECT_NEAR(P(user).Damage, 0.018, 1e-7);
    EXPECT_NEAR(P(user).CurMaxSpeed, 5 / 1.018, 1e-5);
    EXPECT_EQ(race.particleCount, c.splashes) << c.speed;
  }
}

TEST_F(Race, SplashesBesideTheCarWithTheirLife) {
  test::SetTargets(race.waterAreas, race.waterCount, {Circle(0, 0, 10)});
  CarOf(user).Yaw = 0.3f;
  race.gameTime = 25;
  P(user).Speed = 2;
  RaceStepShown();
  ASSERT_EQ(race.particleCount, 2);
  const Particle& a = race.particles[0];
  EXPECT_EQ(a.Kind, 2);
  // The water slows the car before it splashes, so the life is taken from 1.88 and not from 2:
  // 10.64, rounded to 11. The particle has not been aged yet.
  EXPECT_EQ(a.Life, CInt(1.88 * 3 + 5));
  const Sprite& s = scene.sprites[a.SpriteIndex];
  // The two splashes start one unit to either side, at plus and minus (cos yaw, sin yaw) from the
  // car.
  EXPECT_NEAR(s.X, std::cos(0.3), 1e-6);
  EXPECT_NEAR(s.Z, std::sin(0.3), 1e-6);
  EXPECT_FLOAT_EQ(s.TexelSize, 0.02f);
  EXPECT_FLOAT_EQ(s.Opacity, 0.4f);
  EXPECT_EQ(s.Image.Bits, race.waterSprite.Bits);
  EXPECT_NEAR(scene.sprites[race.particles[1].SpriteIndex].X, -std::cos(0.3), 1e-6);
  // 70 / (1 + 1.88) is 24.3 ms, so the next splash is due at 49.
  EXPECT_EQ(P(user).NextSplashTime, CLng(70 / 2.88 + 25));
}

// At 25 the speed is down to 0.94 and the next splash due at 25 + 70 / 1.94 = 61: the tick at 50
// is too early, the one at 75 splashes. The counts only grow because this step does not age
// particles.
TEST_F(Race, SplashesComeEverySecondTickAtSpeedOne) {
  test::SetTargets(race.waterAreas, race.waterCount, {Circle(0, 0, 10)});
  std::vector<int> counts;
  for (int t = 1; t <= 8; ++t) {
    race.gameTime = 25 * t;
    // Set anew in each round, since the water has slowed the car in the one before.
    P(user).Speed = 1;
    RaceStepShown();
    counts.push_back(race.particleCount);
  }
  EXPECT_EQ(counts, (std::vector<int>{2, 2, 4, 4, 6, 6, 8, 8}));
}

// The quality switches off the splashes alone; the damage still adds up to 8 * 0.018 = 0.144.
TEST_F(Race, NoSplashesAtEffectsQualityZero) {
  test::SetTargets(race.waterAreas, race.waterCount, {Circle(0, 0, 10)});
  race.effectsQuality = 0;
  for (int t = 1; t <= 8; ++t) {
    race.gameTime = 25 * t;
    P(user).Speed = 2;
    RaceStepShown();
  }
  EXPECT_EQ(race.particleCount, 0);
  EXPECT_NEAR(P(user).Damage, 8 * 0.018, 1e-5);
}

}  // namespace
}  // namespace torvane
