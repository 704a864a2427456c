/*
 * Exercises the audio options panel on the headless backend: how it is built, how its volume bars
 * are drawn, and what dragging and confirming change. The fixture makes a bare window and this one
 * panel from the global records, without starting the game. Dragging writes the effects volume at
 * once, while the engine factor and the music follow only on confirmation. Bars are judged by the
 * lines recorded on their widgets.
 */
#include <gtest/gtest.h>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "sound/SoundState.h"

using namespace torvane;

namespace {

class AudioPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records are global, so they are reset before anything is built: widgets, labels and the
    // track callback set below would be lost if a reset came after them.
    Reset(sound);
    Reset(scene);
    Reset(platform);
    sound.onTrackStarted = ShowTrackTitle;  // as the start-up wires it
    // The window must exist before CreateAudioPanel, because the panel takes shell.Form1 as its
    // parent.
    shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
    ShowWindow(shell.Form1);
    CreateAudioPanel();
    // The settings record is not among those reset above, so the volume a previous test dragged to
    // is overwritten here.
    settings.effectsVolume = 1.0f;
    sound.musicOn = false;
    sound.trackList = {""};
    // One label is enough: hudTrackTitle is pointed at index 0, where ShowTrackTitle finds it.
    scene.labels.assign(1, Label{});
    hud.hudTrackTitle = 0;
  }
  // The left ends of the recorded lines in drawing order, so a comparison checks the number of
  // ticks, their places and their order together.
  static std::vector<int32_t> TickXs(int16_t picture) {
    std::vector<int32_t> xs;
    for (const DrawnLine& l : platform.widgets[size_t(picture)].Lines) xs.push_back(l.X1);
    return xs;
  }
};

}  // namespace

TEST_F(AudioPanel, IsBuiltHiddenWithTheBarsAndTheTickedMusicBox) {
  const Widget& panel = platform.widgets[size_t(options.panelAudOpt)];
  EXPECT_EQ(panel.Parent, shell.Form1);
  EXPECT_FALSE(panel.Visible);
  EXPECT_EQ(panel.BackColor, 65536u * 32);
  EXPECT_TRUE(platform.widgets[size_t(options.chkMusic)].Checked);
  EXPECT_EQ(platform.widgets[size_t(options.chkMusic)].Caption, "Musica");
  EXPECT_FALSE(platform.widgets[size_t(options.picMusVol)].Enabled);
  EXPECT_TRUE(platform.widgets[size_t(options.picEffVol)].Enabled);
  for (int16_t bar : {options.picEffVol, options.picMusVol}) {
    // 975 / 15 = 65 and 255 / 15 = 17, the width and height that the tick positions and mouse
    // positions below are measured against.
    EXPECT_EQ(platform.widgets[size_t(bar)].Width, 975);
    EXPECT_EQ(platform.widgets[size_t(bar)].Height, 255);
    EXPECT_EQ(platform.widgets[size_t(bar)].LineColor, 176u + 256 * 255 + 65536 * 255);
    EXPECT_EQ(platform.widgets[size_t(bar)].LineWidth, 2);
  }
  EXPECT_EQ(platform.widgets[size_t(options.cAudOptOK)].Left, 720);
  EXPECT_EQ(platform.widgets[size_t(options.cAudOptOK)].Top, 3600);
  EXPECT_EQ(platform.widgets[size_t(options.cAudOptOK)].Caption, "OK");
}

TEST_F(AudioPanel, VolumeBarDrawsAWedgeOfTicksAsWideAsTheFraction) {
  struct Case {
    float fraction;
    std::vector<int32_t> xs;
  };
  // Ticks stand at 2, 6, 10 and so on, up to the fraction of 65. At 0.2 the limit is 13, so 14 is
  // left out; at 0.02 it is about 1, short of the first tick.
  const std::vector<Case> cases = {
      {1.0f, {2, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62}},
      {0.2f, {2, 6, 10}},
      {0.02f, {}},
  };
  for (const Case& c : cases) {
    // The cases share one picture, so each drawing has to replace the last: ticks left over from
    // 1.0 would show up in the exact list for 0.2.
    DrawVolumeBar(options.picEffVol, c.fraction);
    EXPECT_EQ(TickXs(options.picEffVol), c.xs) << c.fraction;
    for (const DrawnLine& l : platform.widgets[size_t(options.picEffVol)].Lines) {
      EXPECT_EQ(l.X2, l.X1);
      EXPECT_EQ(l.Y1, 17);  // from the bottom edge
      // The top edge slopes down to the full height: x = 2 gives 16.48, rounded to 16, and x = 62
      // gives 0.79, rounded to 1.
      EXPECT_EQ(l.Y2, int32_t(std::nearbyint(17.0 - l.X1 * 17.0 / 65.0)));
    }
  }
}

TEST_F(AudioPanel, OpeningDrawsBothBarsAndShowsThePanel) {
  settings.effectsVolume = 0.2f;
  OpenAudioOptions();
  EXPECT_TRUE(platform.widgets[size_t(options.panelAudOpt)].Visible);
  EXPECT_EQ(TickXs(options.picEffVol).size(), 3u);
  // The music bar is drawn full, whatever the effects volume is.
  EXPECT_EQ(TickXs(options.picMusVol).size(), 16u);
}

TEST_F(AudioPanel, DraggingWithTheLeftButtonSetsTheClampedEffectsVolume) {
  struct Case {
    int buttons, x;
    float volume;
  };
  // The order of the rows matters: the last three expect the 0.6 that 39 / 65 left behind. Left
  // and right held together count as another button, so the left one must be held alone.
  const std::vector<Case> cases = {
      {mbLeft, 10, 0.2f},     // 10 / 65 is below the floor
      {mbLeft, 200, 1.0f},    // beyond the right edge
      {mbLeft, 39, 0.6f},
      {mbRight, 10, 0.6f},    // other buttons change nothing
      {mbLeft | mbRight, 10, 0.6f},
      {0, 10, 0.6f},
  };
  OpenAudioOptions();
  for (const Case& c : cases) {
    headless::MouseMove(options.picEffVol, c.buttons, c.x, 5);
    EXPECT_FLOAT_EQ(settings.effectsVolume, c.volume) << c.buttons << " at " << c.x;
  }
  EXPECT_EQ(TickXs(options.picEffVol).size(), 10u);  // redrawn at 0.6: n = 39
  headless::MouseDown(options.picEffVol, mbLeft, 10, 5);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.6f);  // a click without moving changes nothing
  headless::MouseMove(options.picMusVol, mbLeft, 10, 5);  // the music bar is disabled
  EXPECT_FLOAT_EQ(settings.effectsVolume, 0.6f);
  EXPECT_EQ(TickXs(options.picMusVol).size(), 16u);
}

TEST_F(AudioPanel, ConfirmingSetsTheEngineFactorOnlyThen) {
  // The factor is 25 times the clamped volume: x = 10 is raised to 0.2 and gives 5, x = 1000 is
  // cut to 1 and gives 25, and 39 / 65 = 0.6 gives 15.
  const std::vector<std::pair<int, int16_t>> cases = {{10, 5}, {1000, 25}, {39, 15}};
  for (const auto& [x, factor] : cases) {
    // 99 is a factor none of the cases produces, so any write during the drag would be noticed.
    sound.engineVolumeFactor = 99;
    EffectsBarMouseMove(mbLeft, x);
    EXPECT_EQ(sound.engineVolumeFactor, 99);
    // Confirming hides the panel, so it is shown again by hand for each round.
    platform.widgets[size_t(options.panelAudOpt)].Visible = true;
    headless::Click(options.cAudOptOK);
    EXPECT_EQ(sound.engineVolumeFactor, factor);
    EXPECT_FALSE(platform.widgets[size_t(options.panelAudOpt)].Visible);
  }
}

TEST_F(AudioPanel, MusicBoxStartsAndStopsTheMusicOnce) {
  MusicCommand("close");  // an earlier close must not block the start
  ConfirmAudioOptions();
  EXPECT_TRUE(sound.musicOn);
  EXPECT_EQ(MusicLastCommand(), "close");  // the empty list plays nothing
  EXPECT_EQ(scene.labels[0].Visible, 0);

  sound.trackList = {"x.mp3"};
  sound.musicOn = true;
  // Stands for a track in progress: stopping it on confirmation would leave "close" as the last
  // command instead.
  MusicCommand("play");
  ConfirmAudioOptions();  // ticked again: the playing track goes on
  EXPECT_EQ(MusicLastCommand(), "play");

  platform.widgets[size_t(options.chkMusic)].Checked = false;
  ConfirmAudioOptions();
  EXPECT_FALSE(sound.musicOn);
  EXPECT_EQ(MusicLastCommand(), "close");
}
