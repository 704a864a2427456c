// Data and console values that once froze the race for good, a step of the game tick failing on
// every tick: the clock ran and nothing moved. Each drives the real tick through the clocks.
#include <fstream>
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/Settings.h"
#include "vehicles/modDinamica.h"
#include "sound/SoundState.h"

namespace torvane::robust {

namespace {

TEST(TickFreeze, AMapWithoutCheckpointsStillRaces) {
  const fs::path copy = CopyOfData("no-checkpoints");
  const fs::path map = InCopy(copy, "data\\maps\\map_01\\map.loader");
  std::string script = ReadText(map);
  const size_t line = script.find("LoadCheckpoints,");
  ASSERT_NE(line, std::string::npos);
  // The count takes the newline along: with the command at 40 and the newline at 70 it is 31. On a
  // last line that has no newline, npos + 1 wraps to 0, the count becomes huge and erase stops at
  // the end of the text.
  script.erase(line, script.find('\n', line) + 1 - line);
  WriteText(map, script);
  StartRace(copy.string());
  ASSERT_EQ(race.checkpointCount, 0);
  ExpectRaceWentOn(RunRace(10000));
  EXPECT_FALSE(camera.camX == 0 && camera.camY == 0 && camera.camZ == -14) << "the camera follows the car";
  EXPECT_EQ(scene.labels.at(size_t(hud.hudRank)).Text, "1/6") << "with nowhere to go the cars rank alike";
  fs::remove_all(copy);
}

TEST(TickFreeze, TheRaceGoesOnPastTheFinishWithoutACup) {
  const fs::path copy = CopyOfData("no-cup");
  fs::remove(InCopy(copy, "data\\models\\cup.3dm"));
  StartRace(copy.string());
  // A negative index stands for no object. Without this check the finish could be passed with a
  // cup present and prove nothing.
  ASSERT_LT(race.cupObject, 0);
  headless::recorded.messages.clear();  // the missing model has been reported
  // The user's car one checkpoint short of the finish of a one-lap race.
  settings.lapCount = 1;
  Player& user = race.players.at(size_t(race.userPlayer));
  // Last checkpoint next, one lap to do and the car set down on that very checkpoint: together
  // these let the next ticks end the race without a lap being driven.
  user.NextCheckpoint = int16_t(race.checkpointCount - 1);
  const Sfere& last = race.checkpoints.at(size_t(race.checkpointCount - 1));
  TypeConsoleLine("\\set player " + std::to_string(race.userPlayer) + " position " + std::to_string(last.X) + " " +
                  std::to_string(last.Z));
  headless::AdvanceTime(100);
  ASSERT_TRUE(race.raceOver);
  ExpectRaceWentOn(RunRace(10000));
  // A second run starts its lengths at zero, so this counts only ground covered later than ten
  // seconds past the finish.
  EXPECT_GT(RunRace(2000).Length.at(size_t(race.userPlayer)), 1.0) << "the autopilot drives the user's car on";
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
  fs::remove_all(copy);
}

TEST(TickFreeze, AHugeTopSpeedLeavesTheEngineSoundInRangeAndCanBeUndone) {
  StartRace();
  // A copy, not a reference: the console lines below overwrite the player's values, and the old
  // ones are put back from here.
  const Player before = race.players.at(0);
  TypeConsoleLine("\\set player 0 maxspeed 2000");
  TypeConsoleLine("\\set player 0 acceleration 100");
  headless::KeyDown(settings.keyBinding[actAccelerate]);
  // Player 0 is exempt from the distance check only; faults, camera and HUD speed are still
  // checked.
  ExpectRaceWentOn(RunRace(3000), {0});
  const float fastest = race.players[0].Speed;
  EXPECT_NEAR(fastest, speedLimit, 1) << "held at the speed limit, past the 1306 whose engine amplitude overflowed";
  // No time passes after RunRace returns, so speed and amplitude are both as the last tick left
  // them.
  EXPECT_EQ(sound.engineAmplitude, CInt((std::fabs(double(fastest)) + 5) * sound.engineVolumeFactor));
  headless::KeyUp(settings.keyBinding[actAccelerate]);
  TypeConsoleLine("\\set player 0 maxspeed " + std::to_string(before.MaxSpeed));
  TypeConsoleLine("\\set player 0 acceleration " + std::to_string(before.Acceleration));
  headless::KeyDown(settings.keyBinding[actBrake]);
  ExpectRaceWentOn(RunRace(10000), {0});
  headless::KeyUp(settings.keyBinding[actBrake]);
  EXPECT_LT(race.players[0].Speed, fastest - 40) << "the brake works on it again";
}

TEST(TickFreeze, ANegativeDamageLeavesEveryValueFinite) {
  StartRace();
  TypeConsoleLine("\\set player 0 damage -1");
  headless::KeyDown(settings.keyBinding[actAccelerate]);
  const CarPaths paths = RunRace(5000);
  headless::KeyUp(settings.keyBinding[actAccelerate]);
  ExpectRaceWentOn(paths);
  // ExpectRaceWentOn passes over a car whose Control is 0, so the user's car needs a distance
  // check of its own.
  EXPECT_GT(paths.Length.at(0), 10) << "the user's car drives";
  const Player& p = race.players.at(0);
  // NaN and infinity spread through arithmetic, so the working values are checked as well as the
  // speed and, below, the place.
  for (float v : {p.CurMaxSpeed, p.CurMaxSpeedR, p.CurAcceleration, p.CurBrake, p.Speed}) EXPECT_TRUE(std::isfinite(v));
  const Obj& car = scene.objects.at(size_t(p.CarObj));
  EXPECT_TRUE(std::isfinite(car.X) && std::isfinite(car.Z));
}

}  // namespace

}  // namespace torvane::robust
