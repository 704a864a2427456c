/*
 * Follows the webcam from the device count through the options screen into the race, where its
 * image fills the driver picture. WebcamRaceTest runs with one device, while the plain GameTest
 * cases show the same screens and the same race without one. Frames are queued or frozen by hand,
 * so a test decides when the picture may change.
 */
#include "GameFixture.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

namespace torvane::test {

class WebcamRaceTest : public GameTest {
 protected:
  void SetUp() override {
    // Has to come before GameTest::SetUp, because the start reads the device count to enable and
    // tick the webcam box.
    headless::SetWebcamDeviceCount(1);
    GameTest::SetUp();
  }
  // Uses at(), so an index that was never set, such as -1, throws instead of reading outside the
  // list.
  const LabelPic& Driver() { return scene.labelPics.at(size_t(webcam.driverPicture)); }
};

TEST_F(WebcamRaceTest, ADeviceEnablesAndTicksTheWebcamBox) {
  EXPECT_TRUE(Control(options.chkWebcam).Enabled);
  EXPECT_TRUE(Control(options.chkWebcam).Checked);
  EXPECT_TRUE(settings.webcamEnabled);
}

TEST_F(WebcamRaceTest, DriverPictureShowsTheCameraAndKeepsItsPixelsWithoutANewFrame) {
  headless::QueueWebcamFrame(std::vector<int32_t>(107 * 80, 0x204060));
  StartRace();
  EXPECT_TRUE(Driver().Visible);
  headless::AdvanceTime(200);
  ASSERT_TRUE(PicData(Driver().Image));
  // Copies the pixels rather than referring to them, since a reference would follow later changes
  // and the comparison below could not fail.
  const std::vector<uint8_t> shown = *Driver().Image.Bits;
  // The number of zero bytes differs from the size as soon as one byte is not zero.
  EXPECT_NE(std::count(shown.begin(), shown.end(), 0), ptrdiff_t(shown.size())) << "pixels were copied";
  EXPECT_GE(webcam.webcamOffsetX, 10);
  EXPECT_GE(webcam.webcamOffsetY, 5);
  headless::SetWebcamFrozen(true);
  // Remembered to prove that frames were drawn during the freeze; otherwise an unchanged picture
  // would mean nothing.
  const int64_t frames = headless::recorded.lastFrame.Count;
  headless::AdvanceTime(500);
  EXPECT_GT(headless::recorded.lastFrame.Count, frames) << "frames go on without a camera frame";
  EXPECT_EQ(*Driver().Image.Bits, shown);
  headless::TapKey(keyEscape);
  EXPECT_TRUE(headless::recorded.messages.empty()) << ::testing::PrintToString(MessageTexts());
}

TEST_F(WebcamRaceTest, ShakenWindowStaysNearItsPlace) {
  StartRace();
  webcam.shakeAmplitude = 8;
  // Looks at twenty moments 50 ms apart, because one look could miss a swing. The limits are the
  // resting place (10, 5) plus or minus 4, half the amplitude of 8: 6 to 14 across and 1 to 9
  // down.
  for (int i = 0; i < 20; ++i) {
    headless::AdvanceTime(50);
    EXPECT_GE(webcam.webcamOffsetX, 6);
    EXPECT_LE(webcam.webcamOffsetX, 14);
    EXPECT_GE(webcam.webcamOffsetY, 1);
    EXPECT_LE(webcam.webcamOffsetY, 9);
  }
}

TEST_F(GameTest, WithoutAWebcamTheDriverPictureIsHidden) {
  EXPECT_FALSE(Control(options.chkWebcam).Enabled);
  StartRace();
  EXPECT_FALSE(scene.labelPics.at(size_t(webcam.driverPicture)).Visible);
}

TEST_F(GameTest, AFailedWebcamStartIsReportedAndTheRaceRuns) {
  settings.webcamEnabled = true;  // ticked, but the device is gone
  StartRace();
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, CaptureErrorText(514));
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
  EXPECT_FALSE(scene.labelPics.at(size_t(webcam.driverPicture)).Visible);
  // The failure costs the race its driver picture and one message, but the game timer must run and
  // frames must follow.
  EXPECT_TRUE(race.GameT.enabled);
  headless::AdvanceTime(500);
  EXPECT_GT(headless::recorded.lastFrame.Count, 0);
}

TEST_F(WebcamRaceTest, ConfigureWorksOnlyWhileTheWebcamIsTicked) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_TRUE(Control(options.cCamConfig).Enabled);
  EXPECT_FALSE(IsShown(options.lblNoWebcam));
  headless::Click(options.chkWebcam);
  EXPECT_FALSE(Control(options.cCamConfig).Enabled) << "shown disabled while unticked";
  // A click on the disabled button must do nothing; the same click opens the panel once the box is
  // ticked again.
  headless::Click(options.cCamConfig);
  EXPECT_FALSE(IsShown(options.panelWebcam));
  headless::Click(options.chkWebcam);
  headless::Click(options.cCamConfig);
  EXPECT_TRUE(IsShown(options.panelWebcam));
}

TEST_F(GameTest, WithoutAWebcamConfigureIsDisabledAndSaysSo) {
  headless::Click(menu.cOPZIONI);
  headless::Click(options.cVidOpt);
  EXPECT_FALSE(Control(options.chkWebcam).Enabled);
  EXPECT_FALSE(Control(options.cCamConfig).Enabled);
  // The counterpart of ConfigureWorksOnlyWhileTheWebcamIsTicked, where a device is present and
  // this label stays hidden.
  ASSERT_TRUE(IsShown(options.lblNoWebcam));
  EXPECT_EQ(Control(options.lblNoWebcam).Caption, "Nessuna webcam trovata");
  EXPECT_GT(Control(options.lblNoWebcam).Top, Control(options.chkWebcam).Top) << "under the webcam row";
  headless::Click(options.cCamConfig);
  EXPECT_FALSE(IsShown(options.panelWebcam));
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(NextTabStop(shell.Form1, options.chkFS, 1), options.lblEffQ);
  EXPECT_EQ(NextTabStop(shell.Form1, options.lblTxtFilter, 1), options.chkAutoQuality) << "the keyboard passes the disabled row by";
}

}  // namespace torvane::test
