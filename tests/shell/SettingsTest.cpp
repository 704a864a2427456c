// The settings record and its panels: the widgets show what the record holds, OK writes it back,
// each group is applied from the record, and the bindings act from the record whatever a label
// says.
#include <functional>
#include "GameFixture.h"
#include "platform/Music.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/Apply.h"
#include "shell/ControlsScreen.h"
#include "shell/Gamepad.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Music.h"
#include "sound/SoundState.h"

namespace torvane::test {

namespace {

// The number of lines drawn in a volume bar. It is only compared with another count of the same
// bar, so the tests don't depend on how many lines a volume takes.
size_t Ticks(int16_t bar) { return Control(bar).Lines.size(); }

// What a panel's widget shows: a caption, or "on"/"off" for a check box.
struct Shown {
  const char* What;
  // Points at the screen's field holding the widget's index, so the index is read when the row is
  // checked.
  int16_t* Widget;
  std::string Expected;
};

std::string ShownValue(int16_t widget) {
  const Widget& w = Control(widget);
  if (w.Kind == wkCheckBox) return w.Checked ? "on" : "off";
  return w.Caption;
}

// Uses EXPECT, so one wrong widget doesn't hide the rest of the table; What names the row that
// failed.
void ExpectShown(const std::vector<Shown>& table) {
  for (const Shown& s : table) EXPECT_EQ(ShownValue(*s.Widget), s.Expected) << s.What;
}

// Copies the record into the widgets of the four groups without opening a panel, for tests that
// change the record directly.
void ShowAllSettings() {
  ShowGameSettings();
  ShowVideoSettings();
  ShowAudioSettings();
  ShowKeySettings();
}

}  // namespace

// Starts from a running game with no messages recorded, so a test can count exactly those its own
// clicks bring up.
class SettingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    headless::recorded.messages.clear();
  }
};

TEST_F(SettingsTest, AfterStartUpThePanelsShowTheStartUpRecord) {
  ExpectShown({{"laps", &options.txtLap, "5"},
               {"frame rate", &options.txtFreq, "20"},
               {"resolution", &options.txtRes, "600x312"},
               {"full screen", &options.chkFS, "off"},
               {"automatic quality", &options.chkAutoQuality, "on"},
               {"effects quality", &options.lblEffQ, "alta"},
               {"texture filter", &options.lblTxtFilter, "anisotropico"},
               {"webcam (no device here)", &options.chkWebcam, "off"},
               {"music", &options.chkMusic, "on"}});
  // A key's label carries the name in Caption and the code as decimal text in Tag. Both must match
  // the record.
  for (size_t a = 0; a < size_t(bindableActionCount); ++a) {
    const int16_t code = settings.keyBinding[a];
    EXPECT_EQ(Control(controls.cCtrKey[a]).Caption, KeyName(code)) << actionCaptions[a];
    EXPECT_EQ(Control(controls.cCtrKey[a]).Tag, std::to_string(code)) << actionCaptions[a];
  }
  for (size_t a = 0; a < size_t(padActionCount); ++a)
    EXPECT_EQ(Control(controls.cPadKey[a]).Caption, PadInputsName(settings.padBinding[a])) << padActionCaptions[a];
}

// The record's fields are set away from their start-up values, so a widget left as it was at
// start-up fails. The brake key and the pad accelerator are left alone on purpose: their labels
// must not change with their neighbours.
TEST_F(SettingsTest, ThePanelsShowAChangedRecord) {
  settings.lapCount = 7;
  settings.frameRate = 12;
  settings.resolutionWidth = 800, settings.resolutionHeight = 600;
  settings.fullScreen = true;
  settings.autoQuality = false;
  settings.effectsQuality = 0.3f;
  settings.TxtFilter = 0;
  settings.webcamEnabled = true;
  settings.musicEnabled = false;
  settings.effectsVolume = 0.5f;
  settings.keyBinding[actAccelerate] = 87;
  // The second slot is empty, so the caption is just "X"; the untouched accelerator has two inputs
  // and reads "A / RT".
  settings.padBinding[padBrake] = {padX, noPadInput};
  ShowAllSettings();
  ExpectShown({{"laps", &options.txtLap, "7"},
               {"frame rate", &options.txtFreq, "12"},
               {"resolution", &options.txtRes, "800x600"},
               {"full screen", &options.chkFS, "on"},
               {"automatic quality", &options.chkAutoQuality, "off"},
               {"effects quality", &options.lblEffQ, "bassa"},
               {"texture filter", &options.lblTxtFilter, "nessuno"},
               {"webcam", &options.chkWebcam, "on"},
               {"music", &options.chkMusic, "off"},
               {"accelerate key", &controls.cCtrKey[actAccelerate], "W"},
               {"brake key", &controls.cCtrKey[actBrake], "Freccia giù"},
               {"pad brake", &controls.cPadKey[padBrake], "X"},
               {"pad accelerate", &controls.cPadKey[padAccelerate], "A / RT"}});
  EXPECT_EQ(Control(controls.cCtrKey[actAccelerate]).Tag, "87");
  DrawVolumeBar(options.picEffVol, 0.5f);
  const size_t halfBar = Ticks(options.picEffVol);
  // Draws the bar full after counting the half one. Without this the half bar would still be
  // there, and the check below would pass even if opening the audio panel drew nothing.
  DrawVolumeBar(options.picEffVol, 1.0f);
  ASSERT_NE(Ticks(options.picEffVol), halfBar);
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cAudOpt);
  EXPECT_EQ(Ticks(options.picEffVol), halfBar) << "the effects bar at the record's volume";
}

// Here nothing calls the Show functions: opening the panel must itself copy the record into the
// labels.
TEST_F(SettingsTest, OpeningTheControlsShowsTheRecordsBindings) {
  settings.keyBinding[actLookBack] = 72;
  // Two inputs on one action, a button and a stick direction, joined by " / " in the caption.
  settings.padBinding[padPause] = {padA, AxisInput(padLeftY, true)};
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cCtrOpt);
  EXPECT_EQ(Control(controls.cCtrKey[actLookBack]).Caption, "H");
  EXPECT_EQ(Control(controls.cPadKey[padPause]).Caption, "A / Lev. \u2193");
}

// Opening the video panel shows the record's values (the texts keep what was typed).
TEST_F(SettingsTest, OpeningTheVideoPanelShowsTheRecordsValues) {
  const std::pair<int16_t, const char*> filters[] = {{0, "nessuno"}, {1, "lineare"}, {2, "anisotropico"}};
  for (const auto& [filter, name] : filters) {
    settings.TxtFilter = filter;
    headless::Click(menu.cOPZIONI);
    headless::Click(options.cVidOpt);
    EXPECT_EQ(Control(options.lblTxtFilter).Caption, name);
    // Both panels are closed so that the next pass opens them again from the main menu, which is
    // what refreshes the label.
    headless::Click(options.cVidOptOK);
    headless::Click(options.cOptOK);
  }
}

// One panel's round trip: Entry opens it, FillWidgets types into it, Ok confirms it and Check
// looks at the record. The indices are held by pointer, as in Shown.
struct Confirmation {
  const char* Panel;
  int16_t* Entry;  // of the options menu
  std::function<void()> FillWidgets;
  int16_t* Ok;
  std::function<void()> Check;
};

// The widgets get values other than the start-up ones, so Check can't pass on a record that was
// never written.
TEST_F(SettingsTest, OkWritesThePanelsIntoTheRecord) {
  const Confirmation cases[] = {
      {"game",
       &options.cGameOpt,
       [] { Control(options.txtLap).Caption = "9"; },
       &options.cGameOptOK,
       [] { EXPECT_EQ(settings.lapCount, 9); }},
      {"video",
       &options.cVidOpt,
       [] {
         Control(options.txtFreq).Caption = "25";
         // One text, two fields: split at the x into a width of 640 and a height of 480.
         Control(options.txtRes).Caption = "640x480";
         Control(options.chkFS).Checked = true;
         Control(options.chkWebcam).Checked = true;
         Control(options.chkAutoQuality).Checked = false;
       },
       &options.cVidOptOK,
       [] {
         EXPECT_EQ(settings.frameRate, 25);
         EXPECT_EQ(settings.resolutionWidth, 640);
         EXPECT_EQ(settings.resolutionHeight, 480);
         EXPECT_TRUE(settings.fullScreen);
         EXPECT_TRUE(settings.webcamEnabled);
         EXPECT_FALSE(settings.autoQuality);
       }},
      {"audio",
       &options.cAudOpt,
       [] { Control(options.chkMusic).Checked = false; },
       &options.cAudOptOK,
       [] { EXPECT_FALSE(settings.musicEnabled); }},
  };
  // Opened once for the three cases: each panel's OK leads back to the options menu, where the
  // next entry is clicked.
  headless::Click(menu.cOPZIONI);
  for (const Confirmation& c : cases) {
    headless::Click(*c.Entry);
    c.FillWidgets();
    headless::Click(*c.Ok);
    // A message would mean that the panel refused a value, which is clearer to read than the
    // failed Check after it.
    EXPECT_TRUE(headless::recorded.messages.empty()) << c.Panel << ": " << ::testing::PrintToString(MessageTexts());
    c.Check();
  }
}

// A refused value leaves the record as it was.
TEST_F(SettingsTest, ARefusedValueLeavesTheRecord) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cGameOpt);
  // Zero laps is refused with a message, and the record keeps its 5.
  Control(options.txtLap).Caption = "0";
  headless::Click(options.cGameOptOK);
  EXPECT_EQ(settings.lapCount, 5);
  // A valid value, so that this OK is accepted and the video panel can be opened next.
  Control(options.txtLap).Caption = "5";
  headless::Click(options.cGameOptOK);
  headless::Click(options.cVidOpt);
  // Differs from the start-up 20, so the check can tell a rate that was taken from one that was
  // dropped along with the resolution.
  Control(options.txtFreq).Caption = "15";
  Control(options.txtRes).Caption = "640x1000";
  headless::Click(options.cVidOptOK);
  EXPECT_EQ(settings.frameRate, 15) << "a valid rate is taken before the resolution is read";
  EXPECT_EQ(settings.resolutionWidth, 600);
  EXPECT_EQ(settings.resolutionHeight, 312);
  // One for the laps and one for the resolution; the accepted OK between them adds none.
  EXPECT_EQ(headless::recorded.messages.size(), 2u);
}

// Changes the record alone and then applies a group, with no widget involved. Until the Apply call
// the timer, the renderer and the sound keep their old values.
TEST_F(SettingsTest, TheGroupsAreAppliedFromTheRecord) {
  settings.frameRate = 10;
  settings.resolutionWidth = 800, settings.resolutionHeight = 600;
  settings.TxtFilter = 1;
  settings.casterLimit = 4;
  ApplyVideoSettings();
  // 1000 ms / 10 frames a second = 100 ms a frame.
  EXPECT_EQ(shell.RenderT.interval, 100);
  EXPECT_EQ(render.frameWidth, 800);
  EXPECT_EQ(render.frameHeight, 600);
  EXPECT_EQ(render.TxtFilter, 1);
  EXPECT_EQ(render.casterLimit, 4);
  // The window is measured in units of a fifteenth of a pixel: 800 pixels are 12000.
  EXPECT_EQ(Control(shell.Form1).Width, 800 * 15);

  // The factor is 25 times the volume: 0.2 gives 5, 0.6 gives 15 and full volume 25.
  const std::pair<float, int16_t> volumes[] = {{0.2f, 5}, {0.6f, 15}, {1.0f, 25}};
  for (const auto& [volume, factor] : volumes) {
    settings.effectsVolume = volume;
    ApplyAudioSettings();
    EXPECT_EQ(sound.engineVolumeFactor, factor) << volume;
  }
  // Music has to be playing first, or the check that it stops would prove nothing.
  ASSERT_TRUE(sound.musicOn);
  settings.musicEnabled = false;
  ApplyAudioSettings();
  EXPECT_FALSE(sound.musicOn);
  EXPECT_EQ(MusicLastCommand(), "close");
}

// The console command must write the record as well as the renderer. If it set only the renderer,
// the panel would show the old filter and its OK would put that one back.
TEST_F(SettingsTest, TheConsolesFilterIsTheRecordsAndThePanelShowsIt) {
  // The console key does nothing before the first start.
  StartRace();
  Submit("\\set camera txtfilter 1");
  EXPECT_EQ(settings.TxtFilter, 1);
  EXPECT_EQ(render.TxtFilter, 1);
  headless::TapKey(keyEscape);
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_EQ(Control(options.lblTxtFilter).Caption, "lineare");
  headless::Click(options.cVidOptOK);
  EXPECT_EQ(render.TxtFilter, 1) << "the video panel's OK keeps the console's filter";
}

// The keys act from the record: a binding changed there takes effect at once, and a label's Tag
// no longer decides anything.
TEST_F(SettingsTest, TheKeysActFromTheRecordNotFromTheLabel) {
  settings.keyBinding[actAccelerate] = 87;
  // Record and label disagree on purpose: 87 is W, 38 the up arrow. A key handler that still read
  // the Tag would accelerate on the wrong one.
  Control(controls.cCtrKey[actAccelerate]).Tag = "38";
  StartRace();
  const std::pair<int, bool> keys[] = {{87, true}, {38, false}};
  for (const auto& [key, accelerates] : keys) {
    headless::KeyDown(key);
    EXPECT_EQ(vehicles.keyAccelerate, accelerates) << key;
    headless::KeyUp(key);
    // Checked for both keys, so a flag left set by the first can't be mistaken for an effect of
    // the second.
    EXPECT_FALSE(vehicles.keyAccelerate) << key;
  }
}

TEST_F(SettingsTest, ThePadActsFromTheRecord) {
  const int32_t pad = headless::PlugPad("Pad di prova");
  settings.padBinding[padAccelerate] = {padY, noPadInput};
  // With both slots empty the action answers to no button, so Y works the accelerator alone.
  settings.padBinding[padLookBack] = {noPadInput, noPadInput};
  StartRace();
  headless::PadButtonDown(pad, padA);
  // Binding Y replaces the old inputs rather than adding to them.
  EXPECT_FALSE(vehicles.keyAccelerate) << "A is no longer the accelerator";
  headless::PadButtonUp(pad, padA);
  headless::PadButtonDown(pad, padY);
  EXPECT_TRUE(vehicles.keyAccelerate);
  headless::PadButtonUp(pad, padY);
  EXPECT_FALSE(vehicles.keyAccelerate);
  // Leaves no pad plugged in for the tests that follow.
  headless::UnplugAllPads();
}

// Clicking a key's label makes it wait for a key, and the next key down becomes the binding. The
// record is written at once, before the key is released and without an OK.
TEST_F(SettingsTest, ARebindingOnThePanelWritesTheRecord) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cCtrOpt);
  headless::Click(controls.cCtrKey[actHandbrake]);
  // 72 is H.
  headless::KeyDown(72);
  EXPECT_EQ(settings.keyBinding[actHandbrake], 72);
  EXPECT_EQ(Control(controls.cCtrKey[actHandbrake]).Caption, "H");
}

// Runs without the game fixture, since Reset works on the record alone: no window, race or panel
// is needed. The fields changed first cover a number, a key, a pad binding, a volume and a switch;
// the frame rate, the resolution and the music are checked without being changed here.
TEST(SettingsReset, GivesBackTheStartUpValues) {
  settings.lapCount = 50;
  settings.keyBinding[actBrake] = 1;
  // An empty binding, so that a Reset passing over the pad's table would show.
  settings.padBinding[padMenu] = {};
  settings.effectsVolume = 0.3f;
  settings.fullScreen = true;
  Reset(settings);
  EXPECT_EQ(settings.lapCount, 5);
  EXPECT_EQ(settings.keyBinding, defaultKeyCodes);
  EXPECT_EQ(settings.padBinding[padMenu].Button, defaultPadBindings[padMenu].Button);
  EXPECT_FLOAT_EQ(settings.effectsVolume, 1.0f);
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_EQ(settings.frameRate, 20);
  EXPECT_EQ(settings.resolutionWidth, 600);
  EXPECT_EQ(settings.resolutionHeight, 312);
  EXPECT_TRUE(settings.musicEnabled);
}

}  // namespace torvane::test
