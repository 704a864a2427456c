// The cup at the finish: for the first three places its bowl, in the medal's colour, is whole and
// inside the frame in the side view (where the finish puts the camera) and in the chase view, at the
// default picture size and at the two largest of the list, through a whole turn of the cup.
#include <gtest/gtest.h>
#include <cstdio>
#include <ostream>
#include "RaceScreen.h"
#include "shell/GameFixture.h"
#include "shell/Keyboard.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

constexpr int16_t bowlMeshes[] = {6, 7};

struct Place {
  int16_t Rank;
  Rgb8 Medal;
};
void PrintTo(const Place& p, std::ostream* os) { *os << "place " << p.Rank; }

class FinishCupView : public GameTest, public ::testing::WithParamInterface<Place> {
 protected:
  // The user's car on the last checkpoint of its last lap with rank - 1 rivals ahead on the count of
  // checkpoints passed: the next tick is the finish, in that place.
  void FinishInPlace(int16_t rank) {
    race.raceOver = false;  // start-up leaves it as an earlier test in this process did
    StartRace();
    headless::AdvanceTime(4500);
    settings.lapCount = 1;
    Player& user = race.players.at(size_t(race.userPlayer));
    user.Laps = 0;
    user.NextCheckpoint = int16_t(race.checkpointCount - 1);
    user.CheckpointsPassed = int16_t(race.checkpointCount - 1);
    int16_t ahead = 0;
    for (int16_t p = 0; p < race.playerCount; ++p)
      if (p != race.userPlayer)
        race.players.at(size_t(p)).CheckpointsPassed = int16_t(ahead++ < rank - 1 ? 10 * race.checkpointCount : 0);
    Obj& car = scene.objects.at(size_t(user.CarObj));
    car.X = race.checkpoints.at(size_t(user.NextCheckpoint)).X;
    car.Z = race.checkpoints.at(size_t(user.NextCheckpoint)).Z;
    headless::AdvanceTime(25);
    ASSERT_TRUE(race.raceOver);
    ASSERT_EQ(user.Rank, rank);
  }
};

bool MedalColoured(Rgb8 pixel, Rgb8 medal) {
  auto near = [](int got, int want) { return got >= want * 0.84 - 2 && got <= want + 2; };
  return near(pixel.R, medal.R) && near(pixel.G, medal.G) && near(pixel.B, medal.B);
}

// The share of the frame's pixels where the cup shows its medal colour.
double MedalShare(Rgb8 medal) {
  const std::vector<bool> cup = ObjectPixels(race.cupObject);
  int64_t n = 0;
  for (int32_t y = 0; y < render.frameHeight; ++y)
    for (int32_t x = 0; x < render.frameWidth; ++x)
      if (cup[size_t(y) * size_t(render.frameWidth) + size_t(x)] && MedalColoured(FramePixel(x, y), medal)) ++n;
  return double(n) / (double(render.frameWidth) * render.frameHeight);
}

std::string BowlPointOutside() {
  const Obj& cup = scene.objects.at(size_t(race.cupObject));
  for (int16_t m : bowlMeshes)
    for (const MeshPt& p : cup.Meshes.at(size_t(m)).Points)
      if (!PointInFrame(cup, p)) return "a point of mesh " + std::to_string(m) + " at height " + std::to_string(p.Y);
  return "";
}

struct Size {
  int32_t Width, Height;
};

TEST_P(FinishCupView, TheBowlIsWholeInTheFrameInTheSideAndChaseViews) {
  const Place place = GetParam();
  FinishInPlace(place.Rank);
  EXPECT_EQ(race.cameraView, CameraView::Side) << "the finish shows the side view";
  for (const Size s : {Size{600, 312}, Size{1024, 768}, Size{1200, 900}}) {
    ApplyResolution(s.Width, s.Height);
    PlaceHud();
    for (int16_t view : {int16_t(5), int16_t(0)}) {
      headless::TapKey(keyDigitOne + view);
      headless::AdvanceTime(1500);  // the zoom and the chase camera settle
      const std::string where = std::to_string(s.Width) + "x" + std::to_string(s.Height) + ", view " +
                                std::to_string(view) + ", place " + std::to_string(place.Rank);
      double least = 1;
      for (int k = 0; k < 21; ++k) {  // a whole turn: 0.05 radians a tick, 6 ticks apart
        headless::AdvanceTime(150);
        EXPECT_EQ(BowlPointOutside(), "") << where << ", cup turned to " << scene.objects.at(size_t(race.cupObject)).Yaw;
        least = std::min(least, MedalShare(place.Medal));
      }
      EXPECT_GT(least, 0.01) << where << ": too little of the medal colour shows";
      std::printf("%s: the medal colour on at least %.1f %% of the frame\n", where.c_str(), 100 * least);
      SaveFrame("cup_" + std::to_string(place.Rank) + "_view" + std::to_string(view) + "_" +
                std::to_string(s.Width) + ".bmp");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, FinishCupView,
                         ::testing::Values(Place{1, {255, 255, 0}}, Place{2, {210, 216, 219}}, Place{3, {198, 82, 26}}),
                         [](const ::testing::TestParamInfo<Place>& info) { return "Place" + std::to_string(info.param.Rank); });

}  // namespace
}  // namespace torvane::test
