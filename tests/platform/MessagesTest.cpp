#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/headless/VirtualClock.h"
#include "platform/CleanPlatform.h"

using namespace torvane;

namespace {

std::vector<std::string> events;

std::string Describe(const char* who, uint32_t msg, intptr_t w, intptr_t l) {
  return std::string(who) + " " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l);
}

WindowProc previous = nullptr;

intptr_t Hook(int16_t window, uint32_t msg, intptr_t w, intptr_t l) {
  events.push_back(Describe("hook", msg, w, l));
  return CallWindowProc(previous, window, msg, w, l) + 1;
}

intptr_t Plain(int16_t, uint32_t msg, intptr_t w, intptr_t l) {
  events.push_back(Describe("plain", msg, w, l));
  return 0;
}

void Note(const std::string& what) {
  events.push_back(what + " at " + std::to_string(int(headless::VirtualNow())));
}

class MessagesFixture : public CleanPlatform {
 protected:
  void SetUp() override {
    CleanPlatform::SetUp();
    events.clear();
    previous = nullptr;
  }
};
using WindowProcs = MessagesFixture;
using PostedWork = MessagesFixture;
using HeadlessWindows = MessagesFixture;
using Frames = MessagesFixture;

}  // namespace

TEST_F(WindowProcs, AHookSeesPostedMessagesAndPassesThemOn) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  WindowProc first = SetWindowProc(form, Plain);
  ASSERT_NE(first, nullptr) << "the default procedure is a real one";
  EXPECT_EQ(CallWindowProc(first, form, 1, 2, 3), 0);
  previous = SetWindowProc(form, Hook);
  EXPECT_EQ(previous, &Plain);
  PostWindowMessage(form, 0x3BD, 7, 8);
  EXPECT_TRUE(events.empty()) << "delivered by the loop, not inside the post";
  DoEvents();
  EXPECT_EQ(events, (std::vector<std::string>{"hook 957 7 8", "plain 957 7 8"}));
  EXPECT_EQ(SetWindowProc(form, previous), &Hook);
  EXPECT_EQ(SetWindowProc(-1, Plain), nullptr);
  int16_t label = MakeWidget(wkLabel, form, "label");
  EXPECT_EQ(SetWindowProc(label, Plain), nullptr) << "controls have no window procedure";
}

TEST_F(WindowProcs, MessagesOfADestroyedWindowAreDropped) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  SetWindowProc(form, Plain);
  PostWindowMessage(form, 1, 0, 0);
  DestroyWindow(form);
  DoEvents();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(headless::QuitRequested());
}

TEST_F(PostedWork, PostedMessagesAndFunctionsRunInOrderBeforeTheNextTimedEvent) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  SetWindowProc(form, Plain);
  PrecisionTimer t;
  t.interval = 10;
  t.tick = [&] {
    Note("tick");
    PostToUiThread([] { Note("posted by tick"); });
    PostWindowMessage(form, 5, 0, 0);
  };
  RegisterTimer(t);
  t.enabled = true;
  headless::ScheduleVirtual(10, [] { Note("device"); });
  headless::ScheduleVirtual(15, [] { Note("late device"); });
  PostToUiThread([] { Note("first"); });
  headless::AdvanceTime(15);
  EXPECT_EQ(events, (std::vector<std::string>{"first at 0", "device at 10", "tick at 10", "posted by tick at 10",
                                              "plain 5 0 0", "late device at 15"}));
}

TEST_F(PostedWork, ScheduledCallbacksRunInTimeOrderThenInSchedulingOrder) {
  headless::ScheduleVirtual(30, [] { Note("c"); });
  headless::ScheduleVirtual(10, [] {
    Note("a");
    headless::ScheduleVirtual(headless::VirtualNow() + 5, [] { Note("nested"); });
  });
  headless::ScheduleVirtual(10, [] { Note("b"); });
  headless::AdvanceTime(20);
  EXPECT_EQ(events, (std::vector<std::string>{"a at 10", "b at 10", "nested at 15"}));
  EXPECT_EQ(headless::VirtualNow(), 20);
  headless::ScheduleVirtual(5, [] { Note("overdue"); });  // in the past: runs without time passing
  DoEvents();
  EXPECT_EQ(events.back(), "overdue at 20");
  headless::AdvanceTime(10);
  EXPECT_EQ(events.back(), "c at 30");
}

TEST_F(PostedWork, FunctionsPostedFromAnotherThreadRunOnTheNextTurnOfTheLoop) {
  std::thread other([] {
    for (int i = 0; i < 100; i++) PostToUiThread([i] { events.push_back(std::to_string(i)); });
  });
  other.join();
  headless::AdvanceTime(0);
  ASSERT_EQ(events.size(), 100u);
  for (int i = 0; i < 100; i++) EXPECT_EQ(events[size_t(i)], std::to_string(i));
}

TEST_F(HeadlessWindows, CloseRequestsAskTheWindow) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  bool agree = false;
  platform.widgets[size_t(form)].OnCloseRequest = [&] { return agree; };
  ShowWindow(form);
  RequestClose(form);
  EXPECT_TRUE(headless::WindowLoaded(form));
  EXPECT_TRUE(IsShown(form));
  agree = true;
  RequestClose(form);
  EXPECT_FALSE(headless::WindowLoaded(form));
  EXPECT_FALSE(IsShown(form));
}

TEST_F(HeadlessWindows, MaximisingFillsTheScreenAndNormalRestoresThePlacement) {
  headless::SetScreenSize(800, 600);
  int16_t form = MakeWidget(wkWindow, -1, "form");
  int resizes = 0;
  platform.widgets[size_t(form)].OnResize = [&] { resizes++; };
  MoveWindow(form, 150, 300, 9000, 4680);
  ShowWindow(form);
  EXPECT_EQ(resizes, 1) << "from the first show on";
  SetWindowState(form, wsMaximised);
  EXPECT_EQ(ClientWidthTwips(form), 800 * 15);
  EXPECT_EQ(ClientHeightTwips(form), 600 * 15);
  SetWindowState(form, wsNormal);
  const Widget& w = platform.widgets[size_t(form)];
  EXPECT_EQ((std::vector<int32_t>{w.Left, w.Top, w.Width, w.Height}), (std::vector<int32_t>{150, 300, 9000, 4680}));
  EXPECT_EQ(resizes, 3);
  MoveWindow(form, 0, 0, 9000, 4680);
  EXPECT_EQ(resizes, 3) << "moved, not resized";
  CentreWindow(form);
  EXPECT_EQ(w.Left, (800 * 15 - 9000) / 2);
  EXPECT_EQ(w.Top, (600 * 15 - 4680) / 2);
}

TEST_F(HeadlessWindows, MessageBoxesAreRecordedInOrder) {
  MessageBox("uno", "Errore 53", iconError);
  MessageBox("due", "Opzioni", iconInformation);
  ASSERT_EQ(headless::recorded.messages.size(), 2u);
  EXPECT_EQ(headless::recorded.messages[1].Text, "due");
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 53");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
}

TEST_F(HeadlessWindows, SingleInstanceAndProcessorCountAreInjectable) {
  EXPECT_TRUE(AcquireSingleInstance());
  headless::SetOtherInstanceRunning(true);
  EXPECT_FALSE(AcquireSingleInstance());
  EXPECT_EQ(ProcessorCount(), 2);
  headless::SetProcessorCount(1);
  EXPECT_EQ(ProcessorCount(), 1);
}

TEST_F(Frames, TheLastFrameIsKeptAndCounted) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  std::vector<uint8_t> bits(8 * 2, 9);
  StretchFrame(form, {bits.data(), 2, 2, 8}, 600, 312, true);
  StretchFrame(form, {bits.data(), 2, 2, 8}, 600, 312, true);
  EXPECT_EQ(headless::recorded.lastFrame.Count, 2);
  EXPECT_EQ(headless::recorded.lastFrame.Bits, bits);
  EXPECT_EQ(headless::recorded.lastFrame.DestWidth, 600);
}

TEST_F(Frames, WideningFlipsBottomUpRowsIntoFourByteTopDownPixels) {
  // Two rows of two pixels, stride 8: the bottom row is stored first.
  const uint8_t bits[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  uint8_t out[2 * 12] = {};
  backend::WidenFrame(bits, 2, 2, 8, out, 12);
  const uint8_t expected[24] = {7, 8, 9, 0, 10, 11, 12, 0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 24), std::vector<uint8_t>(expected, expected + 24));
}

TEST_F(Frames, WideningMatchesPixelByPixelCopyingAtEveryWidth) {
  for (int32_t width = 1; width <= 9; width++) {
    const int32_t height = 3, stride = (width * 3 + 3) & ~3, pitch = width * 4 + 8;
    std::vector<uint8_t> bits(size_t(stride) * height);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> out(size_t(pitch) * height, 0xEE), expected = out;
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++)
        for (int k = 0; k < 4; k++)
          expected[size_t(y * pitch + x * 4 + k)] = k < 3 ? bits[size_t((height - 1 - y) * stride + x * 3 + k)] : 0;
    backend::WidenFrame(bits.data(), width, height, stride, out.data(), pitch);
    EXPECT_EQ(out, expected) << "width " << width;
  }
}

TEST_F(Frames, StretchToPictureFillsThePictureBoxAtItsPixelSize) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  int16_t pic = MakeWidget(wkPictureBox, form, "pic");
  platform.widgets[size_t(pic)].Width = 4 * 15;
  platform.widgets[size_t(pic)].Height = 2 * 15;
  const uint8_t bits[8] = {1, 1, 1, 2, 2, 2, 0, 0};  // one row, two pixels
  StretchToPicture(pic, bits, 2, 1, 8);
  const Widget& w = platform.widgets[size_t(pic)];
  EXPECT_EQ(w.PicWidth, 4);
  EXPECT_EQ(w.PicHeight, 2);
  std::vector<uint8_t> row{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
  ASSERT_EQ(w.PicBits.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(w.PicBits.begin(), w.PicBits.begin() + 12), row);
  EXPECT_EQ(std::vector<uint8_t>(w.PicBits.begin() + 12, w.PicBits.end()), row);
}

TEST_F(PostedWork, AnAdvanceInsideATickNeverTurnsTheClockBack) {
  PrecisionTimer t;
  t.interval = 10;
  t.tick = [&] {
    if (t.tickCount == 1) headless::AdvanceTime(25);  // a device waited inside the tick
    Note("tick");
  };
  RegisterTimer(t);
  t.enabled = true;
  headless::AdvanceTime(20);
  EXPECT_EQ(headless::VirtualNow(), 35);
  headless::AdvanceTime(10);
  // The ticks missed during the wait follow at once, then the period goes on from them.
  EXPECT_EQ(events, (std::vector<std::string>{"tick at 35", "tick at 35", "tick at 35", "tick at 40"}));
}

TEST_F(HeadlessWindows, CursorClearingAndFocusAreKeptPerWindow) {
  int16_t form = MakeWidget(wkWindow, -1, "form");
  int16_t splash = MakeWidget(wkWindow, -1, "splash");
  int16_t box = MakeWidget(wkTextBox, form, "box");
  EXPECT_EQ(FocusedWidget(), -1);
  ShowWindow(splash);
  ShowWindow(form);
  EXPECT_EQ(FocusedWidget(), form) << "the window shown last is the active one";
  SetWindowCursor(form, cursorEmpty);
  EXPECT_EQ(headless::WindowCursor(form), cursorEmpty);
  EXPECT_EQ(headless::WindowCursor(splash), cursorArrow);
  ClearWindow(form);
  EXPECT_EQ(headless::recorded.clearCount, 1);
  SetFocus(box);
  EXPECT_EQ(FocusedWidget(), box);
  DestroyWindow(form);
  EXPECT_EQ(FocusedWidget(), -1) << "the focus went with the window";
  EXPECT_FALSE(headless::QuitRequested()) << "the splash is still loaded";
  QuitEventLoop();
  EXPECT_TRUE(headless::QuitRequested());
}
