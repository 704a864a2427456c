#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "platform/CleanPlatform.h"

using namespace torvane;

namespace {

// A window with key preview, a text box of at most four characters, a check box and a label.
class InputTest : public CleanPlatform {
 protected:
  std::vector<std::string> log;
  int16_t form = -1, panel = -1, box = -1, check = -1, label = -1, combo = -1;

  void SetUp() override {
    CleanPlatform::SetUp();
    form = MakeWidget(wkWindow, -1, "form");
    platform.widgets[size_t(form)].KeyPreview = true;
    panel = MakeWidget(wkPanel, form, "panel");
    box = MakeWidget(wkTextBox, panel, "box");
    platform.widgets[size_t(box)].MaxLength = 4;
    check = MakeWidget(wkCheckBox, panel, "check");
    label = MakeWidget(wkLabel, form, "label");
    combo = MakeWidget(wkComboBox, panel, "combo");
    platform.widgets[size_t(combo)].Items = {"320x240", "640x480"};
    for (int16_t w : {form, box, check, combo}) {
      std::string n = platform.widgets[size_t(w)].Name;
      platform.widgets[size_t(w)].OnKeyDown = [this, n](int k) { log.push_back(n + " down " + std::to_string(k)); };
      platform.widgets[size_t(w)].OnKeyUp = [this, n](int k) { log.push_back(n + " up " + std::to_string(k)); };
      platform.widgets[size_t(w)].OnKeyPress = [this, n](int c) { log.push_back(n + " press " + std::to_string(c)); };
    }
    platform.widgets[size_t(box)].OnChange = [this] {
      log.push_back("box change " + platform.widgets[size_t(box)].Caption);
    };
    platform.widgets[size_t(box)].OnLostFocus = [this] { log.push_back("box lost focus"); };
    platform.widgets[size_t(check)].OnClick = [this] {
      log.push_back(std::string("check click ") + (platform.widgets[size_t(check)].Checked ? "on" : "off"));
    };
    platform.widgets[size_t(label)].OnClick = [this] { log.push_back("label click"); };
    ShowWindow(form);
  }
};

using Log = std::vector<std::string>;
using Widgets = CleanPlatform;
using Clipboard = CleanPlatform;

}  // namespace

TEST_F(InputTest, KeyPreviewGivesTheWindowEveryKeyBeforeTheFocusedControl) {
  SetFocus(box);
  headless::TapKey(65);
  EXPECT_EQ(log, (Log{"form down 65", "box down 65", "form press 97", "box press 97", "box change a", "form up 65",
                      "box up 65"}));
}

TEST_F(InputTest, WithoutKeyPreviewOnlyTheFocusedControlSeesKeys) {
  platform.widgets[size_t(form)].KeyPreview = false;
  SetFocus(box);
  headless::KeyDown(13);
  EXPECT_EQ(log, (Log{"box down 13"}));
}

TEST_F(InputTest, KeysGoToTheWindowAloneWhenTheFocusedControlIsHidden) {
  SetFocus(box);
  platform.widgets[size_t(panel)].Visible = false;
  headless::TapKey(66);
  EXPECT_EQ(log, (Log{"box lost focus", "form down 66", "form press 98", "form up 66"}));
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "");
}

TEST_F(InputTest, TextBoxEditingKeepsItsMaximumLength) {
  SetFocus(box);
  headless::TypeText("12345");
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "1234");
  headless::KeyPress(8);
  headless::KeyPress(8);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "12");
  headless::TapKey(37);  // caret one left, then typing inserts there
  headless::TypeText("à");
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "1à2");
  headless::TapKey(36);
  headless::TapKey(46);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "à2");
  SetClipboardText("xyz\r\nmore");
  headless::KeyPress(22);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "xyà2") << "paste stops at the length limit";
  headless::KeyPress(1);
  headless::KeyPress(3);
  EXPECT_EQ(GetClipboardText(), "xyà2");
}

TEST_F(InputTest, ReadOnlyTextBoxSeesKeysButKeepsItsText) {
  platform.widgets[size_t(box)].ReadOnly = true;
  platform.widgets[size_t(box)].Caption = "17";
  SetFocus(box);
  headless::TapKey(87);
  headless::KeyPress(8);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "17");
  EXPECT_EQ(log.at(1), "box down 87");
}

TEST_F(InputTest, CheckBoxClickTogglesBeforeItsClickHandlerRuns) {
  headless::Click(check);
  headless::Click(check);
  EXPECT_EQ(log, (Log{"check click on", "check click off"}));
  EXPECT_EQ(FocusedWidget(), check);
  platform.widgets[size_t(check)].Enabled = false;
  headless::Click(check);
  EXPECT_EQ(log.back(), "check click off") << "a disabled check box ignores clicks";
  EXPECT_FALSE(platform.widgets[size_t(check)].Checked);
}

TEST_F(InputTest, SpaceOnAFocusedCheckBoxClicksIt) {
  SetFocus(check);
  headless::TapKey(32);
  EXPECT_TRUE(platform.widgets[size_t(check)].Checked);
  EXPECT_EQ(log.back(), "check click on");
}

TEST_F(InputTest, MovingTheFocusTellsTheControlThatLostIt) {
  SetFocus(box);
  headless::Click(label);  // a label takes no focus
  EXPECT_EQ(FocusedWidget(), box);
  headless::Click(check);
  EXPECT_EQ(log, (Log{"label click", "box lost focus", "check click on"}));
}

TEST_F(InputTest, DropDownItemsSetTheTextAndReportTheChange) {
  std::vector<std::string> seen;
  platform.widgets[size_t(combo)].OnChange = [&] { seen.push_back(platform.widgets[size_t(combo)].Caption); };
  headless::ChooseItem(combo, 1);
  headless::ChooseItem(combo, 5);  // no such item
  headless::TapKey(38);
  headless::TapKey(35);  // a chosen item is all selected: End, so that typing adds to it
  headless::TypeText("0");
  EXPECT_EQ(seen, (std::vector<std::string>{"640x480", "320x240", "320x2400"}));
}

TEST_F(InputTest, HiddenWindowsAndHiddenControlsTakeNoClicks) {
  platform.widgets[size_t(label)].Visible = false;
  headless::Click(label);
  platform.widgets[size_t(label)].Visible = true;
  HideWindow(form);
  headless::Click(label);
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, MouseEventsReachTheWidgetsHandlers) {
  std::vector<std::string> seen;
  platform.widgets[size_t(form)].OnMouseDown = [&](int b, int x, int y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  platform.widgets[size_t(form)].OnMouseMove = [&](int b, int x, int y) {
    seen.push_back("move " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  platform.widgets[size_t(form)].OnMouseUp = [&](int b, int x, int y) {
    seen.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  headless::MouseDown(form, mbLeft, 3, 4);
  headless::MouseMove(form, mbLeft, 5, 6);
  headless::MouseUp(form, mbLeft, 5, 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 1 3,4", "move 1 5,6", "up 1 5,6"}));
}

TEST_F(InputTest, HidingTheFocusedControlTakesTheFocusAwayFromIt) {
  SetFocus(box);
  platform.widgets[size_t(label)].OnClick = [this] {
    platform.widgets[size_t(panel)].Visible = false;
  };  // an "OK" closing its panel
  headless::Click(label);
  EXPECT_EQ(log, (Log{"box lost focus"}));
  EXPECT_EQ(FocusedWidget(), form);
  platform.widgets[size_t(panel)].Visible = true;
  headless::TapKey(65);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "") << "the box got no focus back by being shown";
}

TEST_F(Widgets, NewWidgetsStartAsTheirKindIsDrawnAndWindowsHidden) {
  int16_t form = MakeWidget(wkWindow, 5, "form");
  int16_t box = MakeWidget(wkTextBox, form, "box");
  int16_t label = MakeWidget(wkLabel, form, "label");
  EXPECT_EQ(platform.widgets[size_t(form)].Parent, -1);
  EXPECT_FALSE(IsShown(form));
  EXPECT_FALSE(IsShown(label)) << "until its window is shown";
  EXPECT_TRUE(platform.widgets[size_t(box)].Border);
  EXPECT_FALSE(platform.widgets[size_t(label)].Border);
  ShowWindow(form);
  EXPECT_TRUE(IsShown(label));
  EXPECT_EQ(FindWidget("label"), label);
  EXPECT_EQ(FindWidget("nothing"), -1);
  int16_t orphan = MakeWidget(wkLabel, -1, "orphan");
  EXPECT_FALSE(IsShown(orphan)) << "a control outside every window is never shown";
  platform.widgets[size_t(label)].Parent = label;  // a broken table must not hang the walk up the parents
  EXPECT_FALSE(IsShown(label));
}

// A paste reads at most clipboardReadLimit bytes, never the half of a character, and keeps the
// whole text's length (a backend may know more of it than it read).
TEST_F(Clipboard, APasteReadsTheStartOfALargeTextAndItsWholeLength) {
  const size_t limit = clipboardReadLimit;
  const std::string a = "\xc3\xa0", euro = "\xe2\x82\xac";
  struct Case { std::string text; size_t whole, keptBytes, wholeAfter; } cases[] = {
      {"abc", 3, 3, 3},
      {"abc", 1 << 20, 3, 1 << 20},  // an owner that announced more than it sent
      {std::string(limit, 'a'), limit, limit, limit},
      {std::string(limit + 1, 'a'), limit + 1, limit, limit + 1},
      {std::string(limit - 2, 'a') + a, limit, limit, limit},
      {std::string(limit - 1, 'a') + a, limit + 1, limit - 1, limit + 1},
      {std::string(limit - 1, 'a') + euro, limit + 2, limit - 1, limit + 2},
      {std::string(limit - 2, 'a') + euro, limit + 1, limit - 2, limit + 1},
      {std::string(limit, 'a') + euro, limit + 3, limit, limit + 3},
  };
  for (const Case& c : cases) {
    ClipboardText read = backend::ClipboardStart(c.text, c.whole);
    EXPECT_EQ(read.Text, c.text.substr(0, c.keptBytes)) << c.text.size();
    EXPECT_EQ(read.WholeBytes, c.wholeAfter) << c.text.size();
  }
  SetClipboardText(std::string(3 * limit, 'x'));
  EXPECT_EQ(ReadClipboardText().Text.size(), limit);
  EXPECT_EQ(ReadClipboardText().WholeBytes, 3 * limit);
}
