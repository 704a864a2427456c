#include "GameFixture.h"
#include "shell/Settings.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

namespace torvane::test {

class WebcamRaceTest : public GameTest {
 protected:
  void SetUp() override {
    headless::SetWebcamDeviceCount(1);
    GameTest::SetUp();
  }
  const LabelPic& Driver() { return scene.labelPics.at(size_t(webcam.driverPicture)); }
};

TEST_F(WebcamRaceTest, ADeviceEnablesAndTicksTheWebcamBox) {
  EXPECT_TRUE(Control(shell.chkWebcam).Enabled);
  EXPECT_TRUE(Control(shell.chkWebcam).Checked);
  EXPECT_TRUE(settings.webcamEnabled);
}

TEST_F(WebcamRaceTest, DriverPictureShowsTheCameraAndKeepsItsPixelsWithoutANewFrame) {
  headless::QueueWebcamFrame(std::vector<int32_t>(107 * 80, 0x204060));
  StartRace();
  EXPECT_TRUE(Driver().Visible);
  headless::AdvanceTime(200);
  ASSERT_TRUE(PicData(Driver().Image));
  const std::vector<uint8_t> shown = *Driver().Image.Bits;
  EXPECT_NE(std::count(shown.begin(), shown.end(), 0), ptrdiff_t(shown.size())) << "pixels were copied";
  EXPECT_GE(webcam.webcamOffsetX, 10);
  EXPECT_GE(webcam.webcamOffsetY, 5);
  headless::SetWebcamFrozen(true);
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
  for (int i = 0; i < 20; ++i) {
    headless::AdvanceTime(50);
    EXPECT_GE(webcam.webcamOffsetX, 6);
    EXPECT_LE(webcam.webcamOffsetX, 14);
    EXPECT_GE(webcam.webcamOffsetY, 1);
    EXPECT_LE(webcam.webcamOffsetY, 9);
  }
}

TEST_F(GameTest, WithoutAWebcamTheDriverPictureIsHidden) {
  EXPECT_FALSE(Control(shell.chkWebcam).Enabled);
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
  EXPECT_TRUE(race.GameT.enabled);
  headless::AdvanceTime(500);
  EXPECT_GT(headless::recorded.lastFrame.Count, 0);
}

TEST_F(WebcamRaceTest, ConfigureWorksOnlyWhileTheWebcamIsTicked) {
  headless::Click(shell.cOPZIONI);
  headless::Click(shell.cVidOpt);
  EXPECT_TRUE(Control(shell.cCamConfig).Enabled);
  EXPECT_FALSE(IsShown(shell.lblNoWebcam));
  headless::Click(shell.chkWebcam);
  EXPECT_FALSE(Control(shell.cCamConfig).Enabled) << "shown disabled while unticked";
  headless::Click(shell.cCamConfig);
  EXPECT_FALSE(IsShown(shell.panelWebcam));
  headless::Click(shell.chkWebcam);
  headless::Click(shell.cCamConfig);
  EXPECT_TRUE(IsShown(shell.panelWebcam));
}

TEST_F(GameTest, WithoutAWebcamConfigureIsDisabledAndSaysSo) {
  headless::Click(shell.cOPZIONI);
  headless::Click(shell.cVidOpt);
  EXPECT_FALSE(Control(shell.chkWebcam).Enabled);
  EXPECT_FALSE(Control(shell.cCamConfig).Enabled);
  ASSERT_TRUE(IsShown(shell.lblNoWebcam));
  EXPECT_EQ(Control(shell.lblNoWebcam).Caption, "Nessuna webcam trovata");
  EXPECT_GT(Control(shell.lblNoWebcam).Top, Control(shell.chkWebcam).Top) << "under the webcam row";
  headless::Click(shell.cCamConfig);
  EXPECT_FALSE(IsShown(shell.panelWebcam));
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(NextTabStop(shell.Form1, shell.chkFS, 1), shell.lblEffQ);
  EXPECT_EQ(NextTabStop(shell.Form1, shell.lblTxtFilter, 1), shell.chkAutoQuality) << "the keyboard passes the disabled row by";
}

}  // namespace torvane::test
