// The HUD at the smallest, the usual and the largest sizes: the lap clock under the laps counter
// covers no other element that can be on the screen with it, whatever that element shows.
#include <algorithm>
#include <climits>
#include <ostream>
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/Settings.h"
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
  if (l.Align == 0) DrawTextLeft(l.X, l.Y, l.Scale, 255, 255, 255, 1, text, l.TabWidth);
  if (l.Align == 1) DrawTextRight(l.X, l.Y, l.Scale, 255, 255, 255, 1, text, l.TabWidth);
  if (l.Align == 2) DrawTextCentred(l.X, l.Y, l.Scale, 255, 255, 255, 1, text, l.TabWidth);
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
    box.Add(DrawnBox(shell.hudLaps, {HudText(shell.hudLaps).Text}));
    box.Add(DrawnBox(shell.hudLapsCaption, {"Giri"}));
  }
  followed.Laps = 0, settings.lapCount = 5;
  return box;
}

// What can be on the screen with the lap clock, at its widest texts. The countdown is gone before
// the lap clock shows, and the finishing message comes when it hides.
std::vector<Element> OtherElements() {
  const std::string cars = std::to_string(race.playerCount) + "/" + std::to_string(race.playerCount);
  const LabelPic& picture = scene.labelPics.at(size_t(webcam.driverPicture));
  const ScreenRect& bar = scene.screenRects.at(size_t(shell.hudDamageBar));
  std::vector<Element> elements = {
      {"speed", DrawnBox(shell.hudSpeed, {"888"})},
      {"Km/h", DrawnBox(shell.hudSpeedUnit, {"Km/h"})},
      {"gear", DrawnBox(shell.hudGear, {"R", "N", "1", "2", "3", "4", "5", "6"})},
      {"rank", DrawnBox(shell.hudRank, {cars})},
      {"laps", LapsCounter()},
      {"fps", DrawnBox(shell.hudFps, {"5 fps", "20 fps", "100 fps"})},
      {"music title", DrawnBox(shell.hudTrackTitle, {"Torvane - Tema principale (versione lunga)"})},
      {"console", DrawnBox(console.hudConsole, {"\\get player 0 bestlap", "Player(0).BestLap = 30870",
                                        "Proprietà non specificata"})},
      {"pause", DrawnBox(shell.hudPause, {"PAUSA"})},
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
    Control(shell.txtRes).Caption = size;
    cVidOptOK_Click();
    const Element lap = {"lap time", DrawnBox(shell.hudLapTime, {"Giro 0:00.00", "Giro 59:59.99"})};
    const Element best = {"best lap", DrawnBox(shell.hudBestLap, {"Migliore 0:00.00", "Migliore 59:59.99"})};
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

}  // namespace
}  // namespace torvane::test
