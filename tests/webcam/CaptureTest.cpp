/*
 * Exercises the webcam capture calls and the configuration panel built on them, with a simulated
 * camera and a virtual clock, so waits of seconds are exact. Test pictures are queued on the
 * camera, a started capture requests a frame, advancing the clock lets it arrive, and a poll
 * copies it into the global webcam state. The first fixture drives these calls directly. The
 * second adds the panel and its timer and records when the panel's state changes as ticks go by.
 * Both reset the global webcam and platform state first, since all tests share it.
 */
#include <gtest/gtest.h>
#include "platform/Headless.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/headless/VirtualClock.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Windows.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

using namespace torvane;

namespace {

// A camera picture of 107 x 80 whose pixel (x, y), row 0 the top, is (blue x, green y, red k).
std::vector<int32_t> Picture(int32_t k) {
  std::vector<int32_t> px(107 * 80);
  // Colours name the pixel they came from, so one byte tells which camera column or row was
  // copied. Both coordinates fit in a byte (106 and 79 at most): pixel (3, 79) with k = 7 is
  // 0x074F03.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 107; ++x) px[size_t(y) * 107 + size_t(x)] = x | (y << 8) | (k << 16);
  return px;
}

// Leaves a single free device and a frame array of 107 x 80 before each test, with no capture
// running. The capture size, the frame header and the rectangle in Poll must agree. A row of 107
// pixels takes 321 bytes and is padded to 324, so code that forgets the padding reads the wrong
// pixels from the second row on.
class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset(webcam);
    Reset(platform);
    headless::SetWebcamDeviceCount(1);
    webcam.captureParams.mWidth = 107;
    webcam.captureParams.mHeight = 80;
    webcam.webcamFrameInfo = BITMAPINFOHEADER{};
    webcam.webcamFrameInfo.biWidth = 107;
    webcam.webcamFrameInfo.biHeight = 80;
    MakePicArray2D(webcam.webcamFrameInfo, webcam.webcamFrame);
  }
  // Stopping without a wait keeps a test that left the camera frozen from hanging here, and frees
  // the device for the next test.
  void TearDown() override { StopCapture(0); }
  // Row 0 is the first row stored, which is the bottom of the picture. The pointer gives blue,
  // green, red in that order.
  const uint8_t* FramePixel(int32_t x, int32_t y) { return PicData(webcam.webcamFrame) + y * WidthBytes(107) + x * 3; }
  bool Poll() { return PollCapture(webcam.captureBuffer, {0, 0, 107, 80}, webcam.webcamFrameInfo, webcam.webcamFrame); }
};

}  // namespace

TEST(CaptureErrorText, NamesTheCaptureCodes) {
  // 600 and 2000 stand for codes that belong to no known group and get the general text, while a
  // runtime error such as errOutOfMemory keeps its own description.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "Completato"},
      {513, "Nessuna periferica disponibile"},
      {514, "Periferica non pronta o già in uso"},
      {1024, "Impossibile portare a termine l'operazione"},
      {600, "Errore sconosciuto"},
      {2000, "Errore sconosciuto"},
      {errOutOfMemory, ErrorDescription(errOutOfMemory)},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(CaptureErrorText(code), text) << code;
}

TEST_F(Camera, StartFailsWith514WithoutADeviceOrWhileInUse) {
  headless::SetWebcamDeviceCount(0);
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 514);
  headless::SetWebcamDeviceCount(1);
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  EXPECT_EQ(webcam.captureBuffer.size(), 107u * 80u);
  EXPECT_EQ(webcam.captureParams.mTargetBuf, webcam.captureBuffer.data());
  // A refused start must leave the buffer where it is: the running capture writes through
  // mTargetBuf, which would dangle if the vector were allocated again.
  const int32_t* inUse = webcam.captureBuffer.data();
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 514);
  EXPECT_EQ(webcam.captureBuffer.data(), inUse);  // the running capture keeps its buffer
}

TEST_F(Camera, PollCopiesANewFrameWithTheBottomRowFirst) {
  // The picture is queued before the start because the start itself requests the first frame.
  headless::QueueWebcamFrame(Picture(7));
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  // The value 0xEE marks bytes no copy has touched; blue reaches 106 at most in these pictures.
  std::fill(webcam.webcamFrame.Bits->begin(), webcam.webcamFrame.Bits->end(), 0xEE);
  EXPECT_FALSE(Poll());  // the first frame is not there yet
  EXPECT_EQ(FramePixel(0, 0)[0], 0xEE);
  headless::AdvanceTime(40);
  ASSERT_TRUE(Poll());
  EXPECT_EQ(FramePixel(3, 0)[0], 3);   // blue: the column
  EXPECT_EQ(FramePixel(3, 0)[1], 79);  // green: camera row 79, the bottom
  EXPECT_EQ(FramePixel(3, 0)[2], 7);
  // The last stored row is camera row 0, the top, hence green 0.
  EXPECT_EQ(FramePixel(106, 79)[1], 0);
  EXPECT_FALSE(Poll());  // the next one was only requested
}

TEST_F(Camera, PollWindowOutsideTheBufferIsSkipped) {
  headless::QueueWebcamFrame(Picture(1));
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  headless::AdvanceTime(40);
  std::fill(webcam.webcamFrame.Bits->begin(), webcam.webcamFrame.Bits->end(), 0xEE);
  // The window's row offset counts from the camera's bottom row, so frame row y reads camera row
  // 79 - (70 + y). Row 0 gives 9, row 9 gives 0, and row 10 would need row -1. Column 7 would need
  // camera column 107. Such pixels are skipped and keep their marker, yet the poll still reports a
  // new frame.
  ASSERT_TRUE(PollCapture(webcam.captureBuffer, {100, 70, 107, 80}, webcam.webcamFrameInfo, webcam.webcamFrame));
  EXPECT_EQ(FramePixel(0, 0)[0], 100);
  EXPECT_EQ(FramePixel(0, 0)[1], 9);  // 79 - 70
  EXPECT_EQ(FramePixel(7, 0)[0], 0xEE);
  EXPECT_EQ(FramePixel(0, 10)[0], 0xEE);
}

TEST_F(Camera, StopWithZeroEndsAtOnce) {
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  // With the camera frozen any wait would show up as virtual time, so an unchanged clock proves
  // there was none.
  headless::SetWebcamFrozen(true);
  const double before = headless::VirtualNow();
  EXPECT_EQ(StopCapture(0), 0);
  EXPECT_EQ(headless::VirtualNow(), before);
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);  // the device is free again
}

TEST_F(Camera, StopOfAFrozenCameraGivesUpAfterItsTimeOut) {
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  headless::SetWebcamFrozen(true);
  const uint32_t before = GetTickCount();
  EXPECT_EQ(StopCapture(1000), 1024);
  // The clock may pass the limit by less than 10 ms, which bounds how coarsely the wait is allowed
  // to step.
  EXPECT_GE(GetTickCount() - before, 1000u);
  EXPECT_LT(GetTickCount() - before, 1010u);
  headless::SetWebcamFrozen(false);
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);  // ended all the same
}

TEST_F(Camera, StopWaitsForTheFrameInProgress) {
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  const double before = headless::VirtualNow();
  EXPECT_EQ(StopCapture(1000), 0);
  // The frame requested by the start is due within 40 ms, so the stop ends with it and not with
  // the 1000 ms limit.
  EXPECT_LT(headless::VirtualNow() - before, 40);

  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  headless::SetWebcamFrozen(true);
  // The camera thaws only if the waiting stop lets virtual time and scheduled events run;
  // otherwise the call below would not return.
  headless::ScheduleVirtual(headless::VirtualNow() + 5000, [] { headless::SetWebcamFrozen(false); });
  const double start = headless::VirtualNow();
  EXPECT_EQ(StopCapture(-1), 0);  // no limit: well past any time-out
  EXPECT_GE(headless::VirtualNow() - start, 5000);
}

TEST_F(Camera, StopEndsItsWaitWhenAnEventEndedTheCaptureMeanwhile) {
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  headless::SetWebcamFrozen(true);
  // The inner stop runs while the outer one waits without limit on a frozen camera. The outer wait
  // has to notice that the capture is gone and report success, here within 10 ms of the event.
  headless::ScheduleVirtual(headless::VirtualNow() + 100, [] { StopCapture(0); });  // a second OK click
  const double start = headless::VirtualNow();
  EXPECT_EQ(StopCapture(-1), 0);
  EXPECT_LT(headless::VirtualNow() - start, 110);
}

TEST_F(Camera, StopWithoutACaptureReturnsAtOnce) {
  const double before = headless::VirtualNow();
  EXPECT_EQ(StopCapture(1000), 0);
  EXPECT_EQ(headless::VirtualNow(), before);
}

// The configuration panel driven by its clock, as the player uses it.
class Configuration : public Camera {
 protected:
  std::vector<std::pair<uint32_t, uint8_t>> changes;  // (tick count, new state)

  // The base set-up comes first because it resets the state that the panel and its pictures are
  // then built in.
  void SetUp() override {
    Camera::SetUp();
    shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
    ShowWindow(shell.Form1);
    CreateWebcamPanel();
    BITMAPINFOHEADER inside;
    inside.biWidth = 107;
    inside.biHeight = 80;
    MakePicArray2D(inside, webcam.insidePicture);
    // No blue byte of a camera picture reaches 222, so that value in a frame's blue byte must come
    // from the interior.
    std::fill(webcam.insidePicture.Bits->begin(), webcam.insidePicture.Bits->end(), 222);
    webcam.insideHeader.bmWidth = 107;
    webcam.insideHeader.bmHeight = 80;
    webcam.insideHeader.bmWidthBytes = WidthBytes(107);
    shell.CaptureT.interval = 40;
    shell.CaptureT.tick = CaptureTick;
    RegisterTimer(shell.CaptureT);
    webcam.camConfigState = 0;
    // Zero sizes mean that no earlier frame has been measured and no room stored.
    webcam.prevWidth = webcam.prevHeight = 0;
    webcam.bgWidth = webcam.bgHeight = 0;
  }
  void TearDown() override {
    // The timer goes before the capture ends, so no tick can poll a camera that is being shut
    // down.
    shell.CaptureT.enabled = false;
    UnregisterTimer(shell.CaptureT);
    Camera::TearDown();
  }
  // Advances in steps of 10 ms and compares the state after each, so a change is stamped at the
  // end of its step. Changes made outside this call, such as by a click, are not recorded.
  void Run(double ms) {
    for (double t = 0; t < ms; t += 10) {
      uint8_t before = webcam.camConfigState;
      headless::AdvanceTime(10);
      if (webcam.camConfigState != before) changes.push_back({GetTickCount(), webcam.camConfigState});
    }
  }
  // Gives the first time a state was entered. When it never was, the test is marked failed and the
  // 0 returned has no meaning as a time.
  uint32_t When(uint8_t state) {
    for (const auto& [t, s] : changes)
      if (s == state) return t;
    ADD_FAILURE() << "state " << int(state) << " never reached";
    return 0;
  }
};

TEST_F(Configuration, StillRoomIsStoredAfterTheWaits) {
  headless::QueueWebcamFrame(Picture(50));
  CamConfigClick();
  EXPECT_TRUE(platform.widgets[size_t(options.panelWebcam)].Visible);
  EXPECT_TRUE(shell.CaptureT.enabled);
  Run(200);
  EXPECT_EQ(webcam.camConfigState, 0);
  EXPECT_FALSE(platform.widgets[size_t(options.picWebcam)].PicBits.empty());  // the preview runs
  headless::Click(options.cStartCamConf);
  EXPECT_EQ(webcam.camConfigState, 1);
  const uint32_t clicked = GetTickCount();
  // The longest allowed course is 40 + 1040 + 1080 = 2160 ms, well inside this run.
  Run(4000);
  // These are the changes to 2, 3 and 4; the click's change to 1 happened outside Run.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_LE(When(2) - clicked, 40u);               // the next frame
  EXPECT_GE(When(3) - When(2), 1000u);             // the first wait
  // The end of the wait is seen only at a tick, so it can come up to one 40 ms interval late.
  EXPECT_LT(When(3) - When(2), 1040u);
  // The first measurement ever counts as movement: the stillness wait restarts with 1000 ms from
  // the first frame measured in state 3, one tick after the change.
  EXPECT_GE(When(4) - When(3), 40u + 1000u);
  EXPECT_LT(When(4) - When(3), 40u + 1000u + 40u);
  EXPECT_EQ(webcam.bgWidth, 107);
  // From now on the room shows the interior, the border at once.
  EXPECT_EQ(PicData(webcam.webcamFrame)[0], 222);
}

TEST_F(Configuration, AHandWavedInViewPushesTheStoreBack) {
  headless::QueueWebcamFrame(Picture(50));
  CamConfigClick();
  headless::Click(options.cStartCamConf);
  // State 3 is reached after 1080 ms at most, and state 4 needs at least 1040 ms more, so the hand
  // below falls inside the stillness wait.
  Run(1200);
  ASSERT_EQ(webcam.camConfigState, 3);
  Run(500);
  headless::QueueWebcamFrame(Picture(250));  // a hand in front of the camera
  headless::QueueWebcamFrame(Picture(50));
  const uint32_t waved = GetTickCount();
  Run(3000);
  EXPECT_EQ(webcam.camConfigState, 4);
  // The hand frame and the still one after it both moved: 1000 ms from the later of them.
  EXPECT_GE(When(4) - waved, 1000u + 40u);
  EXPECT_LT(When(4) - waved, 1000u + 3 * 40u);
}

TEST_F(Configuration, TickWithoutANewFrameChangesNothing) {
  headless::QueueWebcamFrame(Picture(50));
  CamConfigClick();
  headless::SetWebcamFrozen(true);
  // State 1 moves on with the next frame, so it would show at once if a tick acted without one.
  webcam.camConfigState = 1;
  Run(500);
  EXPECT_EQ(webcam.camConfigState, 1);
  EXPECT_TRUE(platform.widgets[size_t(options.picWebcam)].PicBits.empty());
}

TEST_F(Configuration, FailedStartShowsTheErrorAndLeavesThePanelWithoutPreview) {
  headless::SetWebcamDeviceCount(0);
  CamConfigClick();
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Periferica non pronta o già in uso");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
  EXPECT_TRUE(platform.widgets[size_t(options.panelWebcam)].Visible);
  EXPECT_FALSE(shell.CaptureT.enabled);
}

// A step of the panel's tick that fails is counted like a game step, not passed over unseen, and
// the panel's clock goes on.
TEST_F(Configuration, AFailingStepIsCounted) {
  headless::QueueWebcamFrame(Picture(50));
  CamConfigClick();
  // The fixture does not reset core, so faults are cleared here and again at the end to keep tests
  // apart.
  core.stepFaults.clear();
  webcam.webcamFrameInfo.biWidth = 1000000000;  // rows too wide for any picture: the copy raises 6
  ::testing::internal::CaptureStderr();
  Run(200);
  const std::string told = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(core.stepFaults.size(), 1u);
  EXPECT_EQ(core.stepFaults[0].Step, "PollCapture");
  // Several ticks fail during the run; they raise the count of one entry and add no further
  // entries.
  EXPECT_GE(core.stepFaults[0].Count, 2);
  EXPECT_NE(told.find("torvane: PollCapture failed: Overflow (error 6)"), std::string::npos) << told;
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_TRUE(shell.CaptureT.enabled);
  core.stepFaults.clear();
}

TEST_F(Configuration, OkStopsThePreviewAndKeepsTheState) {
  headless::QueueWebcamFrame(Picture(50));
  CamConfigClick();
  headless::Click(options.cStartCamConf);
  // 300 ms is enough for state 2 but short of the 1000 ms wait before state 3.
  Run(300);
  headless::Click(options.cWebcamOK);
  EXPECT_FALSE(shell.CaptureT.enabled);
  EXPECT_FALSE(platform.widgets[size_t(options.panelWebcam)].Visible);
  EXPECT_EQ(webcam.camConfigState, 2);
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);  // capture was ended
}

TEST_F(Configuration, LayoutKeepsThePreviewAtTheFrameShape) {
  struct Case {
    int32_t width, height, picWidth, picHeight;
  };
  // Both results keep 107 : 80. At equal panel width the lower panel forces a smaller picture:
  // 2250 x 107 / 80 = 3009.4 gives 3009, and 5145 x 80 / 107 = 3846.7 gives 3847.
  const std::vector<Case> cases = {{9000, 6000, 5145, 3847}, {9000, 4200, 3009, 2250}};
  for (const Case& c : cases) {
    Widget& panel = platform.widgets[size_t(options.panelWebcam)];
    panel.Width = c.width;
    panel.Height = c.height;
    platform.widgets[size_t(options.cWebcamOK)].Top = c.height - 2 * 375;
    LayoutWebcamPanel();
    EXPECT_EQ(platform.widgets[size_t(options.panelCamInfo)].Left,
              c.width - platform.widgets[size_t(options.panelCamInfo)].Width - 120);
    EXPECT_EQ(platform.widgets[size_t(options.picWebcam)].Width, c.picWidth);
    EXPECT_EQ(platform.widgets[size_t(options.picWebcam)].Height, c.picHeight);
  }
}

// A game started again in the same process starts the camera again: the reset stopped it, and
// no frame is written into the buffer it gave back.
TEST_F(Camera, ResetStopsTheCaptureAndTheNextStartSucceeds) {
  ASSERT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
  Reset(webcam);
  EXPECT_FALSE(webcam.captureRunning);
  EXPECT_TRUE(webcam.captureBuffer.empty());
  // Time enough for a frame still under way to arrive, had the reset left the capture alive.
  headless::AdvanceTime(100);
  webcam.captureParams.mWidth = 107;
  webcam.captureParams.mHeight = 80;
  EXPECT_EQ(StartCapture(webcam.captureParams, webcam.captureBuffer), 0);
}
