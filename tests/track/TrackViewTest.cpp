// The circuit seen through the game's own renderer: the fixed camera shows the start straight, and
// the chase camera on the grid shows the cars and the track ahead. The frames are written to the
// build folder as track_fixed.bmp and track_chase.bmp for a look.
#include <gtest/gtest.h>
#include "TrackData.h"
#include "views/RaceScreen.h"

namespace torvane::test {
namespace {

class TrackViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTrack();
    LoadPicArray2D("data\\images\\sky.bmp", render.skyHeader, render.skyPicture);
    render.casterLimit = 2;
    ApplyResolution(640, 480);
  }
};

// The share of the frame's pixels that show asphalt-grey ground, by the ground classifier.
double AsphaltShare() {
  int asphalt = 0;
  for (int y = 0; y < render.frameHeight; ++y)
    for (int x = 0; x < render.frameWidth; ++x) {
      const uint8_t* p = PicData(render.frameBuffer) + size_t(y) * PicStride(render.frameWidth) + size_t(x) * 3;
      if (Drivable(Classify({p[2], p[1], p[0]}))) ++asphalt;
    }
  return double(asphalt) / (render.frameWidth * render.frameHeight);
}

void Settle(void (*view)()) {
  for (int k = 0; k < 300; ++k) view();
}

TEST_F(TrackViewTest, TheFixedViewShowsTheStartStraight) {
  Settle([] { FixedView(); });
  RenderFrame(-1, 0, 0);
  SaveFrame("track_fixed.bmp");
  EXPECT_GT(AsphaltShare(), 0.08);
}

TEST_F(TrackViewTest, TheChaseViewOnTheGridShowsTheTrackAhead) {
  const int16_t car = race.players[0].CarObj;
  Settle([] { ChaseView(race.players[0].CarObj, 0); });
  RenderFrame(-1, 0, 0);
  SaveFrame("track_chase.bmp");
  EXPECT_GT(AsphaltShare(), 0.15);
  EXPECT_GE(car, 0);
}

}  // namespace
}  // namespace torvane::test
