// The picture size, texture filter and effects quality changed from the menu in the middle of a
// race: the race goes on at the new size, in every view, with smoke and fire.
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/MenuScreen.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"

namespace torvane::robust {

namespace {

struct Size {
  const char* text;
  int32_t width, height;
};

const Size sizes[] = {
    {"240x200", 240, 200}, {"1200x900", 1200, 900}, {"1199x899", 1199, 899},
    {"241x201", 241, 201}, {"1024x768", 1024, 768}, {"333x777", 333, 777},
};

// From the race to the video options and back, with the given resolution text.
void ChangeResolution(const std::string& text) {
  headless::TapKey(keyEscape);
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  ASSERT_TRUE(IsShownNow(options.panelVidOpt));
  platform.widgets.at(size_t(options.txtRes)).Caption = text;
  headless::Click(options.lblTxtFilter);  // the next filter
  headless::Click(options.lblEffQ);       // the next quality
  headless::Click(options.cVidOptOK);
  if (!IsShownNow(menu.cSTART) && IsShownNow(options.cOptOK)) headless::Click(options.cOptOK);
  ASSERT_TRUE(IsShownNow(menu.cSTART)) << MessageList();
  headless::Click(menu.cSTART);
}

class MidRace : public ::testing::TestWithParam<Size> {};

TEST_P(MidRace, TheRaceGoesOnAtTheNewSize) {
  const Size& size = GetParam();
  ASSERT_TRUE(StartGame()) << MessageList();
  headless::Click(menu.cSTART);
  headless::AdvanceTime(4000);
  for (int16_t p = 1; p < race.playerCount; ++p) SetDamage(p, p % 2 ? 8.0f : 3.0f);
  for (int round = 0; round < 3; ++round) {  // each filter and three qualities in turn
    ChangeResolution(size.text);
    EXPECT_EQ(render.frameWidth, size.width);
    EXPECT_EQ(render.frameHeight, size.height);
    for (int view = 0; view < 7; ++view) {
      const int64_t frames = headless::recorded.lastFrame.Count;
      headless::TapKey(settings.keyBinding[actChangeView]);
      headless::AdvanceTime(500);
      EXPECT_GT(headless::recorded.lastFrame.Count, frames) << "view " << int(race.cameraView) << ", filter " << render.TxtFilter;
    }
    EXPECT_EQ(headless::recorded.lastFrame.Width, size.width);
    EXPECT_EQ(headless::recorded.lastFrame.Height, size.height);
  }
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
}

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
  return "W" + std::to_string(info.param.width) + "H" + std::to_string(info.param.height);
}
void PrintTo(const Size& s, std::ostream* os) { *os << s.text; }

INSTANTIATE_TEST_SUITE_P(Sizes, MidRace, ::testing::ValuesIn(sizes), SizeName);

}  // namespace

}  // namespace torvane::robust
