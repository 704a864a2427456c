// The interior view of an undamaged car, on the grid and standing in the service box, looking
// ahead and looking back (braking at rest turns the view round): of the car itself the upper part
// of the frame shows only the dark seals of the glass and the grey lining of the roof, never the
// glass's texels blown up into streaks across the sky nor the underside of the painted roof.
#include <gtest/gtest.h>
#include "RaceScreen.h"
#include "shell/GameFixture.h"
#include "shell/Keyboard.h"
#include "shell/Settings.h"

namespace torvane::test {
namespace {

constexpr int16_t roofMesh = 6, roofStripeMesh = 23;

bool Shade(Rgb8 pixel, const Mesh& m) {
  auto near = [](int got, int want) { return got >= want * 0.84 - 2 && got <= want + 2; };
  return near(pixel.R, m.Red) && near(pixel.G, m.Green) && near(pixel.B, m.Blue);
}

// What of the user's car shows in the upper part of the frame, from `fromRow` up.
struct Upper {
  int64_t Pixels = 0, Light = 0, Roof = 0;
};

Upper LookAtOwnCar(int32_t fromRow) {
  const Obj& car = scene.objects.at(size_t(race.players.at(size_t(race.userPlayer)).CarObj));
  const std::vector<bool> own = ObjectPixels(race.players.at(size_t(race.userPlayer)).CarObj);
  Upper u;
  for (int32_t y = fromRow; y < render.frameHeight; ++y)
    for (int32_t x = 0; x < render.frameWidth; ++x) {
      if (!own[size_t(y) * size_t(render.frameWidth) + size_t(x)]) continue;
      const Rgb8 p = FramePixel(x, y);
      ++u.Pixels;
      if (std::max({p.R, p.G, p.B}) > 130) ++u.Light;  // brighter than the roof lining
      if (Shade(p, car.Meshes.at(roofMesh)) || Shade(p, car.Meshes.at(roofStripeMesh))) ++u.Roof;
    }
  return u;
}

class InteriorView : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRace();
    headless::TapKey(keyDigitOne + 1);  // view 2 on the keys
    headless::AdvanceTime(1500);
    ASSERT_EQ(race.cameraView, CameraView::Interior);
    ASSERT_EQ(race.players.at(size_t(race.userPlayer)).Damage, 0);
  }

  void ExpectClean(const std::string& where) {
    const Upper ahead = LookAtOwnCar(render.frameHeight * 11 / 20);  // above the bonnet and its wheels
    EXPECT_EQ(ahead.Light, 0) << where << ", looking ahead: light pixels of the car above the bonnet";
    EXPECT_EQ(ahead.Roof, 0) << where << ", looking ahead";
    SaveFrame("interior_" + where + ".bmp");
    headless::KeyDown(settings.keyBinding[actBrake]);  // at rest: the view turns round
    headless::AdvanceTime(400);
    const Upper back = LookAtOwnCar(render.frameHeight * 2 / 3);
    headless::KeyUp(settings.keyBinding[actBrake]);
    EXPECT_EQ(back.Roof, 0) << where << ", looking back: the painted roof across the top third";
    EXPECT_EQ(back.Light, 0) << where << ", looking back";
    EXPECT_GT(back.Pixels, 0) << where << ", looking back: the roof's lining shows";
    SaveFrame("interior_back_" + where + ".bmp");
  }
};

TEST_F(InteriorView, OnTheGridTheCarShowsNoStreaksAndNoRoof) { ExpectClean("grid"); }

TEST_F(InteriorView, InTheServiceBoxTheCarShowsNoStreaksAndNoRoof) {
  const Sfere& box = race.boxAreas.at(0);
  Submit("\\set player " + std::to_string(race.userPlayer) + " position " + std::to_string(box.X) + " " +
         std::to_string(box.Z));
  headless::AdvanceTime(500);
  ExpectClean("box");
}

}  // namespace
}  // namespace torvane::test
