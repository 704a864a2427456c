// The HUD at the smallest, the usual and the largest sizes: the lap clock under the laps counter
// covers no other element that can be on the screen with it, whatever that element shows.
#include <algorithm>
#include <climits>
#include <ostream>
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/HudScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "webcam/WebcamState.h"

namespace torvane::test {
namespace {

// The pixels an element writes, [X0, X1] x [Y0, Y1]; empty while X0 > X1.
struct Box {
  int X0 = INT_MAX, Y0 = INT_MAX, X1 = INT_MIN, Y1 = INT_MIN;
  bool Empty() const { return X0 > X1; }
  void Add(int x0, int y0, int x1, int y1) {
    X0 = std::min(X0, x0), Y0 = std::min(Y0, y0), X1 = std::max(X1, x1), Y1 = std::max(Y1, y1);
  }
  void Add(const Box& b) {
    if (!b.Empty()) Add(b.X0, b.Y0, b.X1, b.Y1);
  }
  bool Meets(const Box& b) const {
    return !Empty() && !b.Empty() && X0 <= b.X1 && b.X0 <= X1 && Y0 <= b.Y1 && b.Y0 <= Y1;
  }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.X0 << ", " << b.Y0 << ")-(" << b.X1 << ", " << b.Y1 << ")";
}

// Every pixel a label writes with one text, found by drawing it alone on a frame of one colour
// (the glyphs write their ink and a dark edge above it, never that colour).
Box DrawnBox(const Label& l, const std::string& text) {
  constexpr uint8_t blank = 77;
  uint8_t* bits = PicData(render.frameBuffer);
  const size_t stride = size_t(WidthBytes(render.frameWidth));
  std::fill(bits, bits + stride * size_t(render.frameHeight), blank);
  if (l.Align == 0) DrawTextLeft({l.X, l.Y}, l.Scale, {255, 255, 255}, 1, text, l.TabWidth);
  if (l.Align == 1) DrawTextRight({l.X, l.Y}, l.Scale, {255, 255, 255}, 1, text, l.TabWidth);
  if (l.Align == 2) DrawTextCentred({l.X, l.Y}, l.Scale, {255, 255, 255}, 1, text, l.TabWidth);
  Box box;
  for (int y = 0; y < render.frameHeight; ++y)
    for (int x = 0; x < render.frameWidth; ++x)
      if (bits[size_t(y) * stride + size_t(x) * 3] != blank) box.Add(x, y, x, y);
  return box;
}

Box DrawnBox(int16_t label, std::initializer_list<std::string> texts) {
  Box box;
  for (const std::string& text : texts) box.Add(DrawnBox(HudText(label), text));
  return box;
}

struct Element {
  std::string Name;
  Box Drawn;
};

// The laps counter and "Giri" beside it, narrow and wide.
Box LapsCounter() {
  Box box;
  Player& followed = race.players.at(size_t(race.cameraTarget));
  for (const auto& [laps, count] : {std::pair<int16_t, int16_t>{0, 5}, {9, 15}}) {
    followed.Laps = laps, settings.lapCount = count;
    UpdateHud();
    box.Add(DrawnBox(hud.hudLaps, {HudText(hud.hudLaps).Text}));
    box.Add(DrawnBox(hud.hudLapsCaption, {"Giri"}));
  }
  followed.Laps = 0, settings.lapCount = 5;
  return box;
}

// What can be on the screen with the lap clock, at its widest texts. The countdown is gone before
// the lap clock shows, and the finishing message comes when it hides.
std::vector<Element> OtherElements() {
  const std::string cars = std::to_string(race.playerCount) + "/" + std::to_string(race.playerCount);
  const LabelPic& picture = scene.labelPics.at(size_t(webcam.driverPicture));
  const ScreenRect& bar = scene.screenRects.at(size_t(hud.hudDamageBar));
  std::vector<Element> elements = {
      {"speed", DrawnBox(hud.hudSpeed, {"888"})},
      {"Km/h", DrawnBox(hud.hudSpeedUnit, {"Km/h"})},
      {"gear", DrawnBox(hud.hudGear, {"R", "N", "1", "2", "3", "4", "5", "6"})},
      {"rank", DrawnBox(hud.hudRank, {cars})},
      {"laps", LapsCounter()},
      {"fps", DrawnBox(hud.hudFps, {"5 fps", "20 fps", "100 fps"})},
      {"music title", DrawnBox(hud.hudTrackTitle, {"Torvane - Tema principale (versione lunga)"})},
      {"console", DrawnBox(console.hudConsole, {"\\get player 0 bestlap", "Player(0).BestLap = 30870",
                                        "Proprietà non specificata"})},
      {"pause", DrawnBox(hud.hudPause, {"PAUSA"})},
      {"diagnostics", DrawnBox(console.hudDebug, {"Particles:\t888\r\nRender int:\t50"})},
      {"driver picture", {}},
      {"damage bar", {}}};
  elements[10].Drawn.Add(int(picture.X), int(picture.Y), int(picture.X) + 69, int(picture.Y) + 69);
  elements[11].Drawn.Add(bar.X, bar.Y, bar.X + render.frameWidth - 1, bar.Y + bar.Height);  // its widest
  return elements;
}

TEST_F(GameTest, LapClockCoversNothingAtEverySize) {
  for (const char* size : {"240x200", "600x312", "1024x768", "1200x900"}) {
    SCOPED_TRACE(size);
    Control(options.txtRes).Caption = size;
    cVidOptOK_Click();
    const Element lap = {"lap time", DrawnBox(hud.hudLapTime, {"Giro 0:00.00", "Giro 59:59.99"})};
    const Element best = {"best lap", DrawnBox(hud.hudBestLap, {"Migliore 0:00.00", "Migliore 59:59.99"})};
    EXPECT_FALSE(lap.Drawn.Meets(best.Drawn)) << lap.Drawn << " " << best.Drawn;
    for (const Element& mine : {lap, best}) {
      EXPECT_FALSE(mine.Drawn.Empty()) << mine.Name;
      EXPECT_GE(mine.Drawn.X0, 0) << mine.Name;
      for (const Element& other : OtherElements())
        EXPECT_FALSE(mine.Drawn.Meets(other.Drawn))
            << mine.Name << " " << mine.Drawn << " meets " << other.Name << " " << other.Drawn;
    }
  }
}

// Every pixel the track map writes, found as the labels' are.
Box DrawnMap() {
  constexpr uint8_t blank = 77;
  uint8_t* bits = PicData(render.frameBuffer);
  const size_t stride = size_t(WidthBytes(render.frameWidth));
  std::fill(bits, bits + stride * size_t(render.frameHeight), blank);
  DrawTrackMap();
  Box box;
  for (int y = 0; y < render.frameHeight; ++y)
    for (int x = 0; x < render.frameWidth; ++x)
      if (bits[size_t(y) * stride + size_t(x) * 3] != blank) box.Add(x, y, x, y);
  return box;
}

// The sizes the video options take: their ends, the sizes of their list and sizes in between.
std::vector<std::string> AllowedSizes() {
  std::vector<std::string> sizes;
  for (int w : {240, 241, 320, 399, 600, 640, 800, 1024, 1199, 1200})
    for (int h : {200, 201, 240, 312, 480, 600, 768, 899, 900}) sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
  return sizes;
}

// The map and the gap lines cover none of the race labels at any size, nor each other; the line
// under the lap clock stays free for a notice.
TEST_F(GameTest, TheMapAndTheGapLinesCoverNothingAtEverySize) {
  const std::string cars = std::to_string(race.playerCount) + "/" + std::to_string(race.playerCount);
  for (const std::string& size : AllowedSizes()) {
    SCOPED_TRACE(size);
    Control(options.txtRes).Caption = size;
    cVidOptOK_Click();
    UpdateTrackMap();
    ASSERT_TRUE(trackMap.Drawn);
    const Box panel = {trackMap.Layout.X, trackMap.Layout.Y, trackMap.Layout.X + trackMap.Layout.Width - 1,
                       trackMap.Layout.Y + trackMap.Layout.Height - 1};
    const Box map = DrawnMap();
    EXPECT_FALSE(map.Empty());
    EXPECT_TRUE(map.X0 >= panel.X0 && map.X1 <= panel.X1 && map.Y0 >= panel.Y0 && map.Y1 <= panel.Y1)
        << map << " outside its panel " << panel;
    Label notice = HudText(hud.hudLapTime);
    notice.Y = int16_t(render.frameHeight - noticeLineFromTop);
    const std::vector<Element> mine = {
        {"map", panel},
        {"gap ahead", DrawnBox(trackMap.hudGapAhead, {"+0.0", "+125.0", "+1 giro", "+12 giri"})},
        {"gap behind", DrawnBox(trackMap.hudGapBehind, {"-0.0", "-125.0", "-1 giro", "-12 giri"})},
        {"notice line", DrawnBox(notice, "Checkpoint mancato")}};
    std::vector<Element> others = OtherElements();
    others.push_back({"lap time", DrawnBox(hud.hudLapTime, {"Giro 0:00.00", "Giro 59:59.99"})});
    others.push_back({"best lap", DrawnBox(hud.hudBestLap, {"Migliore 0:00.00", "Migliore 59:59.99"})});
    others.push_back({"diagnostics, three lines",
                      DrawnBox(console.hudDebug, {"Particles:\t888\r\nRender int:\t50\r\nFaults:\t0"})});
    // The gap lines, as the lap clock, show neither with the countdown nor with the finishing message.
    const std::vector<Element> centre = {
        {"countdown", DrawnBox(hud.hudCountdown, {"3", "2", "1", "Via!"})},
        {"result", DrawnBox(hud.hudResult, {"Sei arrivato primo", "Sei arrivato secondo", "Sei arrivato terzo",
                                              "Sei arrivato 6°"})}};
    for (const Element& c : centre)
      EXPECT_FALSE(panel.Meets(c.Drawn)) << "map " << panel << " meets " << c.Name << " " << c.Drawn;
    for (size_t m = 0; m < mine.size(); ++m) {
      EXPECT_GE(mine[m].Drawn.X0, 0) << mine[m].Name;
      for (size_t n = m + 1; n < mine.size(); ++n)
        EXPECT_FALSE(mine[m].Drawn.Meets(mine[n].Drawn)) << mine[m].Name << " meets " << mine[n].Name;
      for (const Element& other : others)
        EXPECT_FALSE(mine[m].Drawn.Meets(other.Drawn))
            << mine[m].Name << " " << mine[m].Drawn << " meets " << other.Name << " " << other.Drawn;
    }
  }
}

// The gear letter in the bottom right corner is drawn whole, ink and edge, inside the frame at
// every size the options allow, clear of the speed and its unit beside it.
TEST_F(GameTest, TheGearIsDrawnWholeAtEverySize) {
  for (const std::string& size : AllowedSizes()) {
    SCOPED_TRACE(size);
    Control(options.txtRes).Caption = size;
    cVidOptOK_Click();
    const Box gear = DrawnBox(hud.hudGear, {"R", "N", "1", "2", "3", "4", "5", "6"});
    const Box speed = DrawnBox(hud.hudSpeed, {"888"}), unit = DrawnBox(hud.hudSpeedUnit, {"Km/h"});
    ASSERT_FALSE(gear.Empty());
    Label& label = HudText(hud.hudGear);
    const int16_t x = label.X, y = label.Y;
    label.X = int16_t(render.frameWidth / 2), label.Y = int16_t(render.frameHeight / 2);
    const Box free = DrawnBox(hud.hudGear, {"R", "N", "1", "2", "3", "4", "5", "6"});  // nothing clipped
    label.X = x, label.Y = y;
    EXPECT_EQ(gear.X1 - gear.X0, free.X1 - free.X0) << gear << ": the letters are cut";
    EXPECT_EQ(gear.Y1 - gear.Y0, free.Y1 - free.Y0) << gear << ": the letters are cut";
    EXPECT_GE(gear.X0, 0) << gear;
    EXPECT_GE(gear.Y0, 0) << gear;
    EXPECT_LT(gear.X1, render.frameWidth) << gear;
    EXPECT_LT(gear.Y1, render.frameHeight) << gear;
    EXPECT_FALSE(gear.Meets(speed)) << gear << " meets the speed " << speed;
    EXPECT_FALSE(gear.Meets(unit)) << gear << " meets the unit " << unit;
  }
}

}  // namespace
}  // namespace torvane::test
