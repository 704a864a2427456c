// The track map and the gap lines in the running game: the dots where the cars are, the key and
// the pad action that hide and show the map, its rebinding, the results table it gives way to,
// the gap lines and the console's reading of them.
#include <cmath>
#include "GameFixture.h"
#include "platform/Headless.h"
#include "render/Mod3D.h"
#include "shell/ControlsScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"

namespace torvane::test {
namespace {

// Gives the tests a started race, a track whose measures are known, and a search for coloured
// pixels in the frame buffer, so that the drawn map can be compared with positions worked out by
// hand.
class TrackMapTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRace();
  }
  // A rectangle 400 x 200 of four checkpoints and a box in its middle, placed for the frame.
  void KnownTrack() {
    // The loaded track is replaced, with the counts kept equal to the vector sizes. The map has to
    // be placed and updated again afterwards, since its layout was made for the old track. The new
    // middle is (1200, 2100).
    race.checkpoints.clear();
    for (auto [x, z] : {std::pair<float, float>{1000, 2000}, {1400, 2000}, {1400, 2200}, {1000, 2200}}) {
      Sfere s;
      s.X = x, s.Z = z, s.R = 10;
      race.checkpoints.push_back(s);
    }
    race.checkpointCount = 4;
    race.boxAreas.assign(1, Sfere{});
    race.boxAreas[0].X = 1200, race.boxAreas[0].Z = 2100, race.boxAreas[0].R = 5;
    race.boxCount = 1;
    PlaceTrackMap();
    UpdateTrackMap();
  }
  static void Blank() {
    // Clears the whole buffer, so that pixels of an earlier frame with the same colour are not
    // counted by Centroid.
    std::fill(PicData(render.frameBuffer), PicData(render.frameBuffer) + PicBytes(render.frameBuffer), uint8_t(0));
  }
  // The centre of the pixels of one colour, and how many there are.
  static std::pair<MapPoint, int> Centroid(const std::array<uint8_t, 3>& rgb) {
    double sx = 0, sy = 0;
    int n = 0;
    const uint8_t* bits = PicData(render.frameBuffer);
    for (int y = 0; y < render.frameHeight; ++y)
      for (int x = 0; x < render.frameWidth; ++x) {
        // Rows are stepped by WidthBytes, which may exceed width x 3 where a row is padded.
        const uint8_t* px = bits + size_t(y) * size_t(WidthBytes(render.frameWidth)) + size_t(x) * 3;
        // The buffer stores blue, green, red, while `rgb` is red, green, blue, hence the crossed
        // indices. The match is exact, so a pixel blended with its surroundings does not count.
        if (px[2] == rgb[0] && px[1] == rgb[1] && px[0] == rgb[2]) sx += x, sy += y, ++n;
      }
    // With no match the divisor is held at 1 and the centre comes out as (0, 0), so callers must
    // look at the count before they use the point.
    return {{float(sx / std::max(n, 1)), float(sy / std::max(n, 1))}, n};
  }
};

TEST_F(TrackMapTest, TheDotsSitWhereTheCarsAre) {
  for (const char* size : {"600x312", "1200x900", "240x200"}) {
    SCOPED_TRACE(size);
    Control(options.txtRes).Caption = size;
    // Applies the typed size as the OK button does. KnownTrack has to follow, because the map's
    // place and scale are worked out for the frame size in force.
    cVidOptOK_Click();
    KnownTrack();
    const TrackMapLayout& l = trackMap.Layout;
    ASSERT_GT(l.Scale, 0);
    // The track's middle at the panel's middle; 400 units across fill the panel less its margins.
    const double midX = l.X + l.Width / 2.0, midY = l.Y + l.Height / 2.0;
    const float places[][2] = {{1000, 2000}, {1400, 2000}, {1200, 2200}, {1300, 2050}};
    for (int16_t i = 0; i < 4; ++i) {
      // No time is advanced between this and the drawing, so the cars cannot drive away from their
      // places.
      Obj& car = *CarOf(race.players[size_t(i)]);
      car.X = places[i][0], car.Z = places[i][1];
    }
    Blank();
    DrawTrackMap();
    for (int16_t i = 0; i < 4; ++i) {
      const auto paint = CarPaint(race.players[size_t(i)]);
      ASSERT_TRUE(paint);
      const auto [at, pixels] = Centroid(*paint);
      ASSERT_GT(pixels, 0) << "car " << i;
      // Offsets are taken from the track's middle: the car at (1300, 2050) is expected 100 x Scale
      // to the right of the panel's middle and at a Y smaller by 50 x Scale.
      const double expectedX = midX + (places[i][0] - 1200) * l.Scale, expectedY = midY + (places[i][1] - 2100) * l.Scale;
      // A dot is made of whole pixels, so its centre may lie up to a pixel off the computed point.
      EXPECT_NEAR(at.X, expectedX, 1.0) << "car " << i;
      EXPECT_NEAR(at.Y, expectedY, 1.0) << "car " << i;
    }
    // A tiny scale would pass the position checks as well, as they use the same Scale; this one
    // demands that the track's 400 units take more than 60% of the panel's width.
    EXPECT_GT(400 * l.Scale, 0.6 * l.Width) << "the track fills the panel";
  }
}

TEST_F(TrackMapTest, TheUsersDotIsLargerAndRinged) {
  KnownTrack();
  // The two cars go to opposite corners so that neither dot covers the other and spoils the pixel
  // counts.
  CarOf(race.players[0])->X = 1000, CarOf(race.players[0])->Z = 2000;
  CarOf(race.players[1])->X = 1400, CarOf(race.players[1])->Z = 2200;
  Blank();
  DrawTrackMap();
  const int user = Centroid(*CarPaint(race.players[0])).second, other = Centroid(*CarPaint(race.players[1])).second;
  // A radius 1.4 times as large gives 1.4 x 1.4 = 1.96 times the area; asking for more than 1.5
  // leaves room for the rounding of small dots.
  EXPECT_GT(user, other * 3 / 2);
  const MapPoint p = MapPointOf(1000, 2000);
  // Goes from the dot's centre past its edge at 1.4 x Dot and 1.8 pixels further, which must land
  // in the ring.
  const int ringX = int(std::lround(p.X + trackMap.Layout.Dot * 1.4f + 1.8f)), ringY = int(std::lround(p.Y));
  const uint8_t* ring = PicData(render.frameBuffer) + size_t(ringY) * size_t(WidthBytes(render.frameWidth)) + size_t(ringX) * 3;
  // The sum reaches 765 only if all three bytes are 255.
  EXPECT_EQ(ring[0] + ring[1] + ring[2], 3 * 255) << "a white ring round the user's dot";
}

TEST_F(TrackMapTest, ACarFarOffTheTrackShowsAtThePanelsEdge) {
  KnownTrack();
  const TrackMapLayout& l = trackMap.Layout;
  // The values are far below the track in X and far above it in Z, so the point must be held at
  // the left border and at the last row; those are the two borders checked.
  const MapPoint p = MapPointOf(-1e9f, 1e9f);
  EXPECT_GE(p.X, l.X);
  EXPECT_LE(p.Y, l.Y + l.Height - 1);
}

TEST_F(TrackMapTest, TheKeyAndThePadHideAndShowIt) {
  ASSERT_TRUE(trackMap.Shown);
  // 77 is the M key. Shown flips at once, while Drawn speaks of the last frame, so time has to
  // pass before it is checked.
  headless::TapKey(77);
  EXPECT_FALSE(trackMap.Shown);
  headless::AdvanceTime(100);
  EXPECT_FALSE(trackMap.Drawn);
  headless::TapKey(77);
  EXPECT_TRUE(trackMap.Shown);
  headless::AdvanceTime(100);
  EXPECT_TRUE(trackMap.Drawn);
  settings.padBinding[padShowMap].Button = padDpadUp;
  const int32_t pad = headless::PlugPad("Pad di prova");
  headless::TapPadButton(pad, padDpadUp);
  EXPECT_FALSE(trackMap.Shown);
}

TEST_F(TrackMapTest, ItGivesWayToTheResultsTableItMeets) {
  Control(options.txtRes).Caption = "240x200";
  cVidOptOK_Click();
  StartRace();
  headless::AdvanceTime(100);
  // Without this check the later "not drawn" would prove nothing, as the map might have been
  // absent all along.
  ASSERT_TRUE(trackMap.Drawn);
  ShowResultsTable();
  headless::AdvanceTime(100);
  EXPECT_FALSE(trackMap.Drawn) << "at 240x200 the table reaches over the map";
  HideResultsTable();
  headless::AdvanceTime(100);
  EXPECT_TRUE(trackMap.Drawn);
}

TEST_F(TrackMapTest, TheGapLinesAndTheConsole) {
  headless::AdvanceTime(4100);  // past the countdown
  race.GameT.enabled = false;   // the cars stay where the test puts them
  for (int16_t i = 0; i < 2; ++i) {
    Player& p = race.players[size_t(i)];
    p.CheckpointsPassed = 1;
    // Car 0 passed the checkpoint at 10000 ms and car 1 at 11400 ms, so the gap is 1400 ms, or 1.4
    // s.
    p.CheckpointTimes = {10000 + 1400 * i};
  }
  for (int16_t i = 2; i < race.playerCount; ++i) race.players[size_t(i)].CheckpointsPassed = 0;
  // The gap lines are seen from the followed car: car 1 has car 0 ahead by 1.4 s.
  race.cameraTarget = 1;
  UpdateHud();
  EXPECT_TRUE(HudText(trackMap.hudGapAhead).Visible);
  EXPECT_EQ(HudText(trackMap.hudGapAhead).Text, "+1.4");
  EXPECT_FALSE(HudText(trackMap.hudGapBehind).Visible) << "the cars behind have passed no checkpoint yet";
  Submit("\\get player 0 gap");
  // The leader has nobody ahead, and the same gap seen from the front is negative. The console
  // writes the user's decimal sign, whereas the line on the screen has a point.
  EXPECT_EQ(ConsoleLine(), "Player(0).Gap = (nessuno; -1" + std::string(1, UserDecimalPoint()) + "4)");
  headless::TapKey(keyEscape);
  Submit("\\get player 1 gap");
  EXPECT_EQ(ConsoleLine(), "Player(1).Gap = (+1" + std::string(1, UserDecimalPoint()) + "4; nessuno)");
  race.raceOver = true;
  UpdateHud();
  EXPECT_FALSE(HudText(trackMap.hudGapAhead).Visible) << "hidden with the lap clock after the finish";
}

TEST_F(ControlsPanelTest, TheMapKeyIsRebindableAndRefusedWhenTaken) {
  headless::Click(controls.cCtrCam);
  const int16_t label = controls.cCtrKey[actShowMap];
  EXPECT_EQ(Control(label).Parent, controls.panelCtrCam);
  EXPECT_EQ(Control(label).Caption, "M");
  headless::Click(label);
  headless::TapKey(67);  // C: the change-view key
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Il tasto C è già assegnato a \"Cambia visuale\"");
  // A refused key must leave the old binding as it was, not just show the message.
  EXPECT_EQ(settings.keyBinding[actShowMap], 77);
  headless::Click(label);
  headless::TapKey(78);
  EXPECT_EQ(settings.keyBinding[actShowMap], 78);
  EXPECT_EQ(Control(label).Caption, "N");
  headless::Click(controls.cCtrPad);
  headless::Click(controls.cPadKey[padShowMap]);
  // The pad is plugged in after the label has been clicked, so a pad that appears during the wait
  // must be able to give the new button.
  const int32_t pad = headless::PlugPad("Pad di prova");
  headless::TapPadButton(pad, padDpadUp);
  EXPECT_EQ(settings.padBinding[padShowMap].Button, padDpadUp);
}

}  // namespace
}  // namespace torvane::test
