// Editing in a text box as a desktop user expects it: key sequences and the mouse, and the text,
// caret and selection they leave.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include "platform/Headless.h"
#include "platform/Window.h"
#include "platform/CleanPlatform.h"

using namespace torvane;

namespace {

constexpr int keyShift = 16, keyCtrl = 17;

struct EditCase {
  const char* start;      // the box's text, before the box is entered (all of it selected)
  const char* steps;      // see Run
  const char* text;       // afterwards
  int caret, anchor;      // afterwards, in characters
  const char* clipBefore = "";
  const char* clipAfter = "";
};

class TextEditTest : public CleanPlatform {
 protected:
  int16_t form = -1, other = -1, box = -1;

  void SetUp() override {
    CleanPlatform::SetUp();
    form = MakeWidget(wkWindow, -1, "form");
    other = MakeWidget(wkTextBox, form, "other");
    box = MakeWidget(wkTextBox, form, "box");
    ShowWindow(form);
  }

  void Held(int modifierKey, int keyCode) {
    headless::KeyDown(modifierKey);
    headless::TapKey(keyCode);
    headless::KeyUp(modifierKey);
  }

  // Steps, separated by spaces: Left Right Home End Del BS (with "S-" Shift held), C-a C-c C-x
  // C-v (Ctrl and a letter), 'text' (typed), away (the focus to another box), click:N (a click at
  // character N; S-click with Shift held), drag:N-M (a press at N dragged to M).
  void Run(const std::string& steps) {
    const std::pair<const char*, int> keys[] = {{"Left", 37}, {"Right", 39}, {"Home", 36},
                                                {"End", 35},  {"Del", 46},   {"BS", 8}};
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
      const bool shift = step.rfind("S-", 0) == 0;
      const std::string name = shift ? step.substr(2) : step;
      if (shift) headless::KeyDown(keyShift);
      if (name[0] == '\'') headless::TypeText(name.substr(1, name.size() - 2));
      else if (name.rfind("C-", 0) == 0) Held(keyCtrl, std::toupper(name[2]));
      else if (name == "away") SetFocus(other);
      else if (name.rfind("click:", 0) == 0) headless::ClickText(box, std::stoi(name.substr(6)));
      else if (name.rfind("drag:", 0) == 0) {
        const size_t dash = name.find('-');
        headless::DragText(box, std::stoi(name.substr(5, dash - 5)), std::stoi(name.substr(dash + 1)));
      }
      for (const auto& [key, code] : keys)
        if (name == key) headless::TapKey(code);
      if (shift) headless::KeyUp(keyShift);
    }
  }
};

TEST_F(TextEditTest, KeySequencesAndTheMouseLeaveTextAndSelection) {
  const EditCase cases[] = {
      {"1200x900", "", "1200x900", 8, 0},  // entered: all selected
      {"1200x900", "'800x600'", "800x600", 7, 7},  // typing replaces it
      {"1200x900", "C-a '800x600'", "800x600", 7, 7},
      {"1200x900", "End '2'", "1200x9002", 9, 9},
      {"1200x900", "Left", "1200x900", 0, 0},  // an arrow collapses the selection to its side
      {"1200x900", "Right", "1200x900", 8, 8},
      {"1200x900", "Home Right Right '5'", "12500x900", 3, 3},
      {"1200x900", "Home Del", "200x900", 0, 0},
      {"1200x900", "End BS", "1200x90", 7, 7},
      {"1200x900", "Home BS End Del", "1200x900", 8, 8},  // nothing beyond the ends
      {"1200x900", "BS", "", 0, 0},
      {"1200x900", "Del", "", 0, 0},
      {"1200x900", "Home S-Right S-Right", "1200x900", 2, 0},
      {"1200x900", "End S-Left S-Left S-Left BS", "1200x", 5, 5},
      {"1200x900", "Home Right S-Right S-Right Del", "10x900", 1, 1},
      {"1200x900", "End S-Home", "1200x900", 0, 8},
      {"1200x900", "S-Left", "1200x900", 7, 0},  // Shift moves the caret end only
      {"1200x900", "Home S-End S-Left '9'", "90", 1, 1},
      {"1200x900", "Home S-Right S-Right C-c End C-v", "1200x90012", 10, 10, "", "12"},
      {"1200x900", "End S-Left S-Left S-Left C-x Home C-v", "9001200x", 3, 3, "", "900"},
      {"1200x900", "C-v", "800x600", 7, 7, "800x600", "800x600"},  // a paste replaces the selection
      {"640", "End C-c", "640", 3, 3, "kept", "kept"},        // nothing selected: the clipboard stays
      {"1200x900", "click:2", "1200x900", 2, 2},  // a click in the focused box places the caret
      {"1200x900", "click:2 S-click:6", "1200x900", 6, 2},
      {"1200x900", "click:2 '7'", "12700x900", 3, 3},
      {"1200x900", "away click:3", "1200x900", 8, 0},  // a click entering the box selects it all
      {"1200x900", "away click:3 click:3", "1200x900", 3, 3},
      {"1200x900", "drag:1-4", "1200x900", 4, 1},
      {"1200x900", "drag:6-2 Del", "1200", 2, 2},
      {"1200x900", "away drag:5-2", "1200x900", 2, 5},  // a drag entering it selects from the press
      {"1200x900", "click:9", "1200x900", 8, 8},        // past the end: at the end
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.steps);
    SetFocus(other);
    platform.widgets[size_t(box)].Caption = c.start;
    SetClipboardText(c.clipBefore);
    SetFocus(box);
    Run(c.steps);
    EXPECT_EQ(platform.widgets[size_t(box)].Caption, c.text);
    EXPECT_EQ(FocusedWidget(), box);
    EXPECT_EQ(headless::FieldSelection().Caret, c.caret);
    EXPECT_EQ(headless::FieldSelection().Anchor, c.anchor);
    EXPECT_EQ(GetClipboardText(), c.clipAfter);
  }
}

TEST_F(TextEditTest, ReplacingKeepsTheMaximumLengthAndOneLine) {
  platform.widgets[size_t(box)].MaxLength = 4;
  platform.widgets[size_t(box)].Caption = "1234";
  SetFocus(box);
  headless::TypeText("56789");
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "5678") << "the selection's room is free again";
  headless::KeyPress(1);
  SetClipboardText("99\r\n123");
  headless::KeyPress(22);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "99");
}

TEST_F(TextEditTest, AReadOnlyBoxSelectsAndCopiesButNeverChanges) {
  platform.widgets[size_t(box)].ReadOnly = true;
  platform.widgets[size_t(box)].Caption = "fisso";
  SetFocus(box);
  Run("C-x BS Del 'a' C-v");
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "fisso");
  EXPECT_EQ(GetClipboardText(), "fisso") << "cut copies what it cannot remove";
}

TEST_F(TextEditTest, ShiftAndCtrlShapeTheTypedCharacter) {
  SetFocus(box);
  headless::TapKey(65);
  Held(keyShift, 66);
  EXPECT_EQ(platform.widgets[size_t(box)].Caption, "aB");
  EXPECT_EQ(HeldModifiers(), 0) << "released";
}

}  // namespace
