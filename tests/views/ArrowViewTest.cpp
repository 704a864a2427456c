// The direction arrow as the chase camera shows it: over a whole lap of the computer driving the
// user's car, and on the grid at every picture size of the video options' list, it reads as a solid
// shape (never a thin edge) and stays clear of the HUD's labels.
#include <gtest/gtest.h>
#include <cstdio>
#include "RaceScreen.h"
#include "shell/GameFixture.h"
#include "shell/HudScreen.h"
#include "shell/Keyboard.h"

namespace torvane::test {
namespace {

class ArrowView : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRace();
  }
};

struct ArrowLook {
  Box Bounds;
  int64_t Pixels = 0;
};

ArrowLook LookAtArrow() {
  const std::vector<bool> mask = ObjectPixels(race.arrowObject);
  return {Bounds(mask), std::count(mask.begin(), mask.end(), true)};
}

// The labels shown while racing that the arrow might reach, each while it shows; the pause line
// always, since the player may pause at any moment.
std::vector<int16_t> LabelsInTheWay() {
  std::vector<int16_t> in = {hud.hudPause};
  for (int16_t l : {hud.hudCountdown, hud.hudRank, hud.hudLaps, hud.hudLapsCaption, hud.hudFps,
                    hud.hudSpeed, hud.hudSpeedUnit, hud.hudGear, hud.hudTrackTitle})
    if (scene.labels.at(size_t(l)).Visible && !scene.labels.at(size_t(l)).Text.empty()) in.push_back(l);
  return in;
}

std::string Overlapped(const Box& arrow) {
  std::string names;
  for (int16_t l : LabelsInTheWay())
    if (LabelBox(l).Overlaps(arrow)) names += "'" + scene.labels.at(size_t(l)).Text + "' ";
  return names;
}

TEST_F(ArrowView, OverALapItReadsAsASolidShapeClearOfTheLabels) {
  ApplyResolution(600, 312);
  PlaceHud();
  Submit("\\set player 0 control 1");
  const Player& user = race.players.at(size_t(race.userPlayer));
  int32_t narrowest = 1 << 30, flattest = 1 << 30, samples = 0;
  int64_t fewest = 1 << 30;
  double slimmest = 1;  // height over width
  while (user.Laps < 1 && race.gameTime < 120000) {
    headless::AdvanceTime(500);
    const ArrowLook look = LookAtArrow();
    ++samples;
    ASSERT_FALSE(look.Bounds.Empty()) << "no arrow at " << race.gameTime << " ms";
    narrowest = std::min(narrowest, look.Bounds.Width());
    flattest = std::min(flattest, look.Bounds.Height());
    fewest = std::min(fewest, look.Pixels);
    slimmest = std::min(slimmest, double(look.Bounds.Height()) / look.Bounds.Width());
    EXPECT_EQ(Overlapped(look.Bounds), "") << "at " << race.gameTime << " ms";
  }
  EXPECT_GE(user.Laps, 1) << "the lap did not end";
  std::printf("arrow over a lap at 600x312, %d frames: at least %d px wide, %d px tall, %lld px, %.2f as tall as wide\n",
              samples, narrowest, flattest, static_cast<long long>(fewest), slimmest);
  // At top speed the chase camera trails 25 and more behind the car, a little below the arrow's
  // height: the arrow is then about as large as the car and seen almost level, 6 pixels tall at this
  // size. The bounds are what the arrow gives on a clean lap at race pace; a taller arrow would no
  // longer fit between the countdown and the pause line on the grid.
  EXPECT_GE(narrowest, 16);
  EXPECT_GE(flattest, 6) << "seen edge-on";
  EXPECT_GE(slimmest, 0.17) << "seen edge-on";
  EXPECT_GE(fewest, 110);
}

struct Size {
  int32_t Width, Height;
};

TEST_F(ArrowView, OnTheGridItFloatsBetweenTheCountdownAndThePauseLine) {
  headless::AdvanceTime(3200);  // "Via!", the countdown's widest text; the user's car still stands
  for (const Size s : {Size{600, 312}, Size{640, 480}, Size{800, 600}, Size{1024, 768}, Size{1200, 900}}) {
    ApplyResolution(s.Width, s.Height);
    PlaceHud();
    headless::AdvanceTime(100);  // a frame at the new size: the countdown label is measured as drawn
    const ArrowLook look = LookAtArrow();
    ASSERT_FALSE(look.Bounds.Empty()) << s.Width << "x" << s.Height;
    EXPECT_EQ(Overlapped(look.Bounds), "") << s.Width << "x" << s.Height << " at " << race.gameTime << " ms";
    EXPECT_GT(look.Bounds.Bottom, LabelBox(hud.hudCountdown).Top) << s.Width << "x" << s.Height;
    EXPECT_LT(look.Bounds.Top, LabelBox(hud.hudPause).Bottom) << s.Width << "x" << s.Height;
    std::printf("arrow on the grid at %dx%d: %dx%d px, %d px above \"%s\", %d px below \"PAUSA\"\n", s.Width, s.Height,
                look.Bounds.Width(), look.Bounds.Height(), look.Bounds.Bottom - LabelBox(hud.hudCountdown).Top - 1,
                scene.labels.at(size_t(hud.hudCountdown)).Text.c_str(),
                LabelBox(hud.hudPause).Bottom - look.Bounds.Top - 1);
    SaveFrame("arrow_grid_" + std::to_string(s.Width) + ".bmp");
  }
}

}  // namespace
}  // namespace torvane::test
