// Console values at the edge of what the game's numbers hold, typed while the race runs: the race
// goes on drawing frames, whatever the game makes of the value.
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"

namespace torvane::robust {

namespace {

const std::string huge = "1000000000000000000000000000000";

struct Extreme {
  const char* name;
  std::vector<std::string> lines;
};

const Extreme extremes[] = {
    {"GameTimeNearItsEnd", {"\\set game time 2147480000"}},
    {"GameTimeNegative", {"\\set game time -100000"}},
    {"HugeDamage", {"\\set player 0 damage " + huge}},
    {"HugeTopSpeed", {"\\set player 0 maxspeed " + huge}},
    {"HugeAcceleration", {"\\set player 0 acceleration " + huge}},
    {"HugeSteering", {"\\set player 0 wrs " + huge}},
    {"NegativeFriction", {"\\set player 0 deceleration -1"}},
    {"CarFarAway", {"\\set player 0 position 100000000 100000000"}},
    {"CarOffTheMap", {"\\set player 0 position -500 -500"}},
    {"CameraRadiusZero", {"\\set camera radius 0"}},
    {"CameraRadiusHuge", {"\\set camera radius " + huge}},
    {"ZoomHuge", {"\\set camera zoom " + huge}},
    {"ZoomZero", {"\\set camera minzoom 0", "\\set camera zoom 0"}},
    {"MinZoomZero", {"\\set camera minzoom 0"}},
    {"MinZoomNegative", {"\\set camera minzoom -300"}},
    {"FilterOutOfRange", {"\\set camera txtfilter 7"}},
    {"FilterNegative", {"\\set camera txtfilter -1"}},
    {"UserPlayerOutOfRange", {"\\set userplayer 40"}},
};

class ConsoleExtreme : public ::testing::TestWithParam<Extreme> {};

TEST_P(ConsoleExtreme, TheRaceGoesOn) {
  ASSERT_TRUE(StartGame()) << MessageList();
  headless::Click(cSTART);
  headless::AdvanceTime(3500);
  TypeConsoleLine("\\set player 0 control 1");
  for (const std::string& line : GetParam().lines) TypeConsoleLine(line);
  headless::TapKey(keyEscape);  // a refused line leaves the console open: close it (keyup)
  if (!GameT.enabled) headless::Click(cSTART);  // the console was closed already: Escape went to the menu
  for (int view = 0; view < 7; ++view) {
    const int64_t frames = headless::lastFrame.Count;
    headless::TapKey(keyBinding[actChangeView]);
    headless::AdvanceTime(1000);
    EXPECT_GE(headless::lastFrame.Count, frames + 15) << "view " << cameraView << ", console: " << ConsoleLineText();
  }
  EXPECT_TRUE(headless::messages.empty()) << MessageList();
}

std::string ExtremeName(const ::testing::TestParamInfo<Extreme>& info) { return info.param.name; }
void PrintTo(const Extreme& e, std::ostream* os) { *os << e.lines.back(); }

INSTANTIATE_TEST_SUITE_P(Typed, ConsoleExtreme, ::testing::ValuesIn(extremes), ExtremeName);

}  // namespace

}  // namespace torvane::robust
