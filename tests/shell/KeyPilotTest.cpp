// A whole race driven through the keyboard: a small pilot in the test watches the user's car and
// holds the arrow keys, as a player would, until the car has finished its laps.
#include <cmath>
#include <vector>
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {
namespace {

constexpr int keyUp = 38, keyDown = 40, keyLeft = 37, keyRight = 39;

struct Point {
  double X, Z;
};

// The checkpoint chain, one point per unit, its corners rounded: the line the pilot follows.
std::vector<Point> RacingLine() {
  std::vector<Point> line;
  for (int i = 0; i < race.checkpointCount; ++i) {
    const Sfere& a = race.checkpoints[size_t(i)];
    const Sfere& b = race.checkpoints[size_t((i + 1) % race.checkpointCount)];
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Z - a.Z)));
    for (int s = 0; s < steps; ++s) line.push_back({a.X + (b.X - a.X) * s / steps, a.Z + (b.Z - a.Z) * s / steps});
  }
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<Point> smooth(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
      double x = 0, z = 0;
      for (size_t k = 0; k < 13; ++k) {
        const Point& p = line[(i + line.size() + k - 6) % line.size()];
        x += p.X, z += p.Z;
      }
      smooth[i] = {x / 13, z / 13};
    }
    line = smooth;
  }
  return line;
}

// Which keys the pilot holds: steer toward a point ahead on the line, lift off and brake when
// the line bends sharply a little further on, judged over 25 units so that a tight corner reads
// as tight as it is.
struct Pilot {
  std::vector<Point> Line = RacingLine();
  size_t Near = 0;
  bool Held[256] = {};

  void Hold(int key, bool down) {
    if (Held[key] == down) return;
    Held[key] = down;
    down ? headless::KeyDown(key) : headless::KeyUp(key);
  }

  double BendAhead(size_t from, size_t span) const {
    const Point& a = Line[from % Line.size()];
    const Point& b = Line[(from + span) % Line.size()];
    const Point& c = Line[(from + 2 * span) % Line.size()];
    double h1 = std::atan2(b.X - a.X, b.Z - a.Z), h2 = std::atan2(c.X - b.X, c.Z - b.Z);
    return std::fabs(NormaliseAngle(float(h2 - h1)));
  }

  void Drive(const Player& p, const Obj& car) {
    double best = 1e18;
    for (size_t k = 0; k < 60; ++k) {
      const size_t i = (Near + k) % Line.size();
      const double d = std::hypot(Line[i].X - car.X, Line[i].Z - car.Z);
      if (d < best) best = d, Near = i;
    }
    const double v = std::max(0.0, double(p.Speed));
    const Point& aim = Line[(Near + size_t(6 + 3 * v)) % Line.size()];
    const double turn = NormaliseAngle(float(-std::atan2(aim.X - car.X, aim.Z - car.Z) - car.Yaw));
    Hold(keyLeft, turn > 0.02);
    Hold(keyRight, turn < -0.02);
    const bool brake = v > 2.2 && BendAhead(Near + size_t(6 * v), 25) * v > 1.4;
    Hold(keyDown, brake);
    Hold(keyUp, !brake);
  }
};

class KeyPilotTest : public GameTest {
 protected:
  uint32_t seed = 7;

  // Starts a one-lap race, the computer cars parked far off the map or left on the track, and
  // drives the user's car round with the keys until it finishes.
  void DriveTheLap(bool parkTheField) {
    SetRandomSeed(seed);  // the same race every run
    Control(options.txtLap).Caption = "1";
    cGameOptOK_Click();
    ASSERT_EQ(settings.lapCount, 1);
    StartRace();
    if (parkTheField)
      for (int16_t i = 0; i < race.playerCount; ++i)
        if (i != race.userPlayer) scene.objects[size_t(race.players[size_t(i)].CarObj)].X += 1e5f;
    Pilot pilot;
    const Player& user = race.players[size_t(race.userPlayer)];
    int32_t lastProgress = 0;
    int16_t passed = 0;
    while (!race.raceOver && race.gameTime < 120000) {
      pilot.Drive(user, scene.objects[size_t(user.CarObj)]);
      headless::AdvanceTime(25);
      if (user.CheckpointsPassed != passed) passed = user.CheckpointsPassed, lastProgress = race.gameTime;
      ASSERT_LT(race.gameTime - lastProgress, 20000)
          << "the keyed car is stuck before checkpoint " << user.NextCheckpoint;
    }
    ASSERT_TRUE(race.raceOver) << "no finish after " << race.gameTime << " ms; laps " << user.Laps;
    std::printf("finished %d of %d at %.1f s, damage %.2f\n", user.Rank, race.playerCount, race.gameTime / 1000.0,
                double(user.Damage));
  }
};

TEST_F(KeyPilotTest, TheUserGetsRoundAloneOnItsOwnDriving) {
  DriveTheLap(true);
  EXPECT_EQ(race.players[size_t(race.userPlayer)].Damage, 0) << "the keyed car hit something";
}

TEST_F(KeyPilotTest, TheUserDrivesOneLapWithTheKeysAndFinishes) {
  DriveTheLap(false);
  if (HasFatalFailure()) return;
  const Player& user = race.players[size_t(race.userPlayer)];
  EXPECT_EQ(user.Laps, 1);
  EXPECT_EQ(user.Control, 1) << "the computer takes the car over";
  EXPECT_EQ(race.cameraView, CameraView::Side);
  const Label& result = HudText(hud.hudResult);
  EXPECT_TRUE(result.Visible);
  EXPECT_EQ(result.Text.rfind("Sei arrivato ", 0), 0u) << result.Text;
  EXPECT_FALSE(HudText(hud.hudLaps).Visible);
  EXPECT_FALSE(HudText(hud.hudLapsCaption).Visible);
  EXPECT_EQ(scene.objects[size_t(race.cupObject)].Visible != 0, user.Rank <= 3);

  // The autopilot drives on although the keys are still held.
  const int16_t atFinish = user.CheckpointsPassed;
  headless::AdvanceTime(15000);
  EXPECT_GT(user.CheckpointsPassed, atFinish);
  EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
}

}  // namespace
}  // namespace torvane::test
