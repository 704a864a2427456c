// The platform's Reset and the widget table's free slots: a test program, or a game started
// again in one process, finds the platform as the program does at its start.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/Backend.h"
#include "platform/CleanPlatform.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Music.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/WaveOut.h"
#include "platform/Webcam.h"
#include "platform/Window.h"
#include "platform/headless/VirtualClock.h"

using namespace torvane;

namespace {

// Filled by Note and by the call scheduled in the reset test. WidgetSlots clears it in SetUp; the
// reset test runs on plain CleanPlatform, so it clears the list itself.
std::vector<std::string> delivered;

// Keeps window and message as one string, so message 8 to window 0 reads "0 8"; the last two
// arguments are ignored.
intptr_t Note(int16_t window, uint32_t msg, intptr_t, intptr_t) {
  delivered.push_back(std::to_string(window) + " " + std::to_string(msg));
  return 0;
}

class WidgetSlots : public CleanPlatform {
 protected:
  void SetUp() override {
    CleanPlatform::SetUp();
    delivered.clear();
  }
  // A shown window with `controls` labels, the second a text box holding the focus.
  static int16_t Window(const std::string& name, int controls) {
    // The focus line counts on consecutive slots: with w = 0 the label gets 1 and the text box 2,
    // which is w + 2. Free slots scattered over the table would break that.
    int16_t w = MakeWidget(wkWindow, -1, name);
    for (int i = 0; i < controls; i++) MakeWidget(i == 1 ? wkTextBox : wkLabel, w, name + std::to_string(i));
    ShowWindow(w);
    if (controls > 1) SetFocus(int16_t(w + 2));
    return w;
  }
};

}  // namespace

// The first window takes slots 0 to 2, the second 3 and its label 4. After the first is gone, new
// widgets fill 0, 1 and 2; the fourth gets 5, because 3 and 4 are still held and the table has to
// grow.
TEST_F(WidgetSlots, ADestroyedWindowsSlotsGoToTheNextWidgetsLowestFirst) {
  int16_t first = Window("first", 2), second = Window("second", 1);
  ASSERT_EQ(second, 3);
  DestroyWindow(first);
  // Destroying alone does not free the slots; they become free when the event loop runs.
  DoEvents();
  EXPECT_EQ(platform.widgets.size(), 5u) << "the second window stays where it is";
  EXPECT_EQ(platform.freeWidgets, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(FindWidget("first0"), -1);
  const int16_t again = MakeWidget(wkWindow, -1, "again");
  EXPECT_EQ(again, 0);
  EXPECT_EQ(MakeWidget(wkLabel, again, "a"), 1);
  EXPECT_EQ(MakeWidget(wkLabel, again, "b"), 2);
  EXPECT_EQ(MakeWidget(wkLabel, again, "c"), 5);
  EXPECT_FALSE(IsShown(again)) << "a window made into a used slot starts hidden as any other";
  EXPECT_TRUE(headless::WindowLoaded(again));
  EXPECT_EQ(headless::WindowCursor(again), cursorArrow);
}

// Each round takes slots 2 to 5 behind the two of "stays". Being last in the table, they are cut
// off rather than listed as free, so the size returns to 2 every time.
TEST_F(WidgetSlots, FreedSlotsAtTheEndGiveTheTableBack) {
  Window("stays", 1);
  for (int round = 0; round < 50; round++) {
    DestroyWindow(Window("comes and goes", 3));
    DoEvents();
    ASSERT_EQ(platform.widgets.size(), 2u) << round;
  }
  EXPECT_TRUE(platform.freeWidgets.empty());
}

TEST_F(WidgetSlots, WhatWasPostedToADestroyedWindowNeverReachesTheWindowMadeInItsSlot) {
  int16_t old = Window("old", 0);
  Window("other", 0);
  SetWindowProc(old, Note);
  PostWindowMessage(old, 7, 0, 0);
  DestroyWindow(old);
  // Slot 0 is still taken here although its window is destroyed, so the new window gets 2, after
  // "other" in 1. Reusing 0 now would let message 7 reach the wrong window.
  EXPECT_EQ(MakeWidget(wkWindow, -1, "before the loop"), 2) << "the slot is freed behind the posted message";
  DoEvents();
  const int16_t next = MakeWidget(wkWindow, -1, "next");
  ASSERT_EQ(next, old);
  EXPECT_TRUE(delivered.empty());
  // SetWindowProc returns the procedure it replaces, which shows that Note did not stay behind in
  // the slot from the old window.
  EXPECT_EQ(SetWindowProc(next, Note), backend::CurrentWindowProc(-1)) << "the new window has the default procedure";
  PostWindowMessage(next, 8, 0, 0);
  DoEvents();
  EXPECT_EQ(delivered, std::vector<std::string>{"0 8"});
}

TEST_F(WidgetSlots, TheFocusAndThePointerForgetAFreedSlot) {
  int16_t w = Window("window", 2);
  // The pointer goes onto the label in slot 1 while the focus is on the text box in slot 2, so
  // each has its own freed slot to forget.
  headless::MouseMove(int16_t(w + 1), 0, 1, 1);
  DestroyWindow(w);
  DoEvents();
  EXPECT_EQ(FocusedWidget(), -1);
  EXPECT_EQ(backend::shared.pointerMovedOnto, -1);
}

// Everything the platform keeps, set away from its start, then reset.
TEST_F(CleanPlatform, ResetForgetsWidgetsTimersPostedWorkInputPadsAndTheVirtualMachine) {
  int16_t w = MakeWidget(wkWindow, -1, "w");
  int16_t box = MakeWidget(wkTextBox, w, "box");
  ShowWindow(w);
  SetFocus(box);
  // The key is not released, so a modifier is still held when Reset comes.
  headless::KeyDown(16);
  headless::PlugPad("pad");
  platform.onPadEvent = [](const PadEvent&) {};
  platform.onMusicDone = [](int16_t) {};
  SetWindowProc(w, Note);
  PostWindowMessage(w, 1, 0, 0);
  PrecisionTimer timer;
  timer.enabled = true;
  RegisterTimer(timer);
  SetBaseFolder("/nowhere");
  SetClipboardText("clip");
  MessageBox("text", "title", iconError);
  headless::SetProcessorCount(7);
  headless::SetWebcamDeviceCount(3);
  headless::AdvanceTime(50);
  // Drops whatever was delivered while the clock moved to 50, so that the check at the end sees
  // only what arrives after the reset.
  delivered.clear();
  // Still pending when Reset runs, as the clock stands at 50.
  headless::ScheduleVirtual(60, [] { delivered.push_back("scheduled"); });
  // The timer object outlives the reset, so its count can show whether the platform still ticks
  // it.
  const int32_t ticks = timer.tickCount;

  Reset(platform);
  EXPECT_TRUE(platform.widgets.empty());
  EXPECT_TRUE(platform.freeWidgets.empty());
  EXPECT_TRUE(platform.connectedPads.empty());
  EXPECT_FALSE(platform.onPadEvent);
  EXPECT_FALSE(platform.onMusicDone);
  EXPECT_EQ(FocusedWidget(), -1);
  EXPECT_EQ(HeldModifiers(), 0);
  EXPECT_TRUE(backend::shared.timers.empty());
  EXPECT_TRUE(backend::shared.procs.empty());
  EXPECT_NE(BaseFolder(), "/nowhere");
  EXPECT_EQ(GetClipboardText(), "");
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(ProcessorCount(), 2);
  EXPECT_EQ(setupESCAPI(), 0);
  EXPECT_EQ(headless::VirtualNow(), 0);
  EXPECT_EQ(headless::PlugPad("pad"), 0) << "pad ids start again";
  // The clock starts from 0 again and runs to 100, giving leftover work and the still enabled
  // timer time to show themselves.
  headless::AdvanceTime(100);
  EXPECT_TRUE(delivered.empty()) << "neither the posted message nor the scheduled call is left";
  EXPECT_EQ(timer.tickCount, ticks);
}
