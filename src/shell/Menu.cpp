/*
 * Builds the main menu on Form1 and the credits panel, places them for the window's size and
 * answers their clicks. CreateMenu and CreateCredits store widget indices in the shared menu
 * record, and the layout, show and click functions then work through those indices, so creation
 * comes first. The main menu's own state is small: the first entry's caption tells whether a race
 * was started, and a counter drives the logo's flicker.
 */
#include "shell/Menu.h"
#include <algorithm>
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Look.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Run.h"
#include "shell/Windows.h"

namespace torvane {

namespace {

constexpr int32_t logoLeft = 120, logoTop = 120, logoWidth = 4335, logoHeight = 705;
constexpr int32_t entryWidth = 2415, entryHeight = 495, exitHeight = 375, shadowOffset = 30;
const std::string continueCaption = "Continua";

// Makes an entry or a shadow; the colour decides which. Black text gets no tab stop, so an entry
// made with blackColour would be out of reach of the keyboard.
int16_t MakeEntry(const std::string& name, const std::string& caption, int32_t top, int32_t height,
                  uint32_t colour) {
  int16_t w = MakeControl(wkLabel, shell.Form1, name, {840, top, entryWidth, height});
  Widget& e = platform.widgets[size_t(w)];
  e.Caption = caption;
  e.ForeColor = colour;
  e.Transparent = true;
  e.Font = FontSpec{"MS Sans Serif", 18, true};
  e.Alignment = 2;
  e.TabStop = colour != blackColour;  // the entries, not their shadows
  return w;
}

// The entries with their shadows under them, in the order of the menu.
struct MenuEntry { int16_t* entry; int16_t* shadow; };
// Holds addresses of the index fields, not the indices, so the table is valid before CreateMenu
// fills them and after Reset assigns a new record.
const MenuEntry menuEntries[] = {{&menu.cSTART, &menu.cSTART2},
                                 {&menu.cOPZIONI, &menu.cOPZIONI2},
                                 {&menu.cCREDIT, &menu.cCREDIT2},
                                 {&menu.cEXIT, &menu.cEXIT2}};

// The height follows the font size and drops the fraction: size 24 gives 600 twips, 13.5 gives
// 337.
int16_t MakeCreditLine(int index, const std::string& caption, int32_t top, float size) {
  int16_t w =
      MakeControl(wkLabel, menu.panelCredits, "lblCredit" + std::to_string(index), {0, top, 4800, int32_t(size * 25)});
  Widget& l = platform.widgets[size_t(w)];
  l.Caption = caption;
  l.ForeColor = whiteColour;
  l.Transparent = true;
  l.Alignment = 2;
  l.Font = FontSpec{"MS Sans Serif", size, true};
  return w;
}

void PlaceEntries(int32_t sw, int32_t sh) {
  W(menu.imgLogo).Left = logoLeft;
  W(menu.imgLogo).Top = logoTop;
  Widget& bg = W(menu.imgLogoBG);
  bg.Left = 0;
  // With the logo at 120 and 705 high this is 945. The background fills the rest of the height,
  // and a window shorter than 945 gives height 0 instead of a negative one.
  bg.Top = W(menu.imgLogo).Top + W(menu.imgLogo).Height + 120;
  bg.Height = std::max(0, sh - bg.Top);
  bg.Width = CLng(1.89 * bg.Height);
  const int32_t left = CLng(double(sw) - W(menu.cSTART).Width) / 2;
  for (const MenuEntry& m : menuEntries) W(*m.entry).Left = left;
  W(menu.cEXIT).Top = sh - 2 * W(menu.cEXIT).Height;
}

void LayoutShadows() {
  for (const MenuEntry& m : menuEntries) {
    W(*m.shadow).Left = W(*m.entry).Left + shadowOffset;
    W(*m.shadow).Top = W(*m.entry).Top + shadowOffset;
  }
}

}  // namespace

// The order matters: shadows copy the entries' new places, and the credit lines take the width the
// credits panel has at that moment, so the panel must be resized before this call.
void LayoutMenu(int32_t sw, int32_t sh) {
  Guarded("LayoutMenu", [&] { PlaceEntries(sw, sh); });
  Guarded("LayoutShadows", LayoutShadows);
  Guarded("Form1_Resize", [] {
    for (int16_t l : menu.lblCredit) W(l).Width = W(menu.panelCredits).Width;
  });
}

void CreateMenu() {
  menu.imgLogoBG = MakeControl(wkImage, shell.Form1, "imgLogoBG", {0, logoTop + logoHeight + 120, 9000, 3735});
  W(menu.imgLogoBG).Stretch = true;
  ShowPicture(menu.imgLogoBG, "data\\images\\menu_bg.bmp");
  menu.imgLogo = MakeControl(wkImage, shell.Form1, "imgLogo", {logoLeft, logoTop, logoWidth, logoHeight});
  W(menu.imgLogo).Stretch = true;
  ShowPicture(menu.imgLogo, "data\\images\\logo.bmp");
  // Matched by position with tops and menuEntries, so the three must keep one order; index 3 is
  // the exit entry with its lower height.
  const std::pair<const char*, const char*> captions[] = {
      {"cSTART", "Avvia partita"}, {"cOPZIONI", "Opzioni"}, {"cCREDIT", "Crediti"}, {"cEXIT", "Esci"}};
  const int32_t tops[] = {1080, 1680, 2280, 2880};
  for (int i = 0; i < 4; ++i) {
    const int32_t height = i == 3 ? exitHeight : entryHeight;
    *menuEntries[i].shadow = MakeEntry(std::string(captions[i].first) + "2", captions[i].second,
                                       tops[i] + shadowOffset, height, blackColour);
  }
  // A second pass, so that the shadows all exist before the first entry is made.
  for (int i = 0; i < 4; ++i) {
    const int32_t height = i == 3 ? exitHeight : entryHeight;
    *menuEntries[i].entry = MakeEntry(captions[i].first, captions[i].second, tops[i], height, menuTextColour);
  }
  W(menu.cSTART).OnClick = cSTART_Click;
  W(menu.cOPZIONI).OnClick = cOPZIONI_Click;
  W(menu.cCREDIT).OnClick = cCREDIT_Click;
  W(menu.cEXIT).OnClick = cEXIT_Click;
}

void CreateCredits() {
  menu.panelCredits = MakePanel("panelCredits");
  menu.lblCredit[0] = MakeCreditLine(0, "Crediti", 120, 24);
  menu.lblCredit[1] = MakeCreditLine(1, "Torvane 2", 840, 13.5f);
  menu.lblCredit[2] = MakeCreditLine(2, "Realizzato da", 1560, 12);
  menu.lblCredit[3] = MakeCreditLine(3, creditAuthor, 1920, 12);
  menu.cCreditOK = MakeButton(menu.panelCredits, "cCreditOK", "OK", 240, 3600, cCreditOK_Click);
}

void ShowMenu(bool visible) {
  for (const MenuEntry& m : menuEntries) {
    W(*m.entry).Visible = visible;
    W(*m.shadow).Visible = visible;
  }
  W(menu.imgLogo).Visible = visible;
  W(menu.imgLogoBG).Visible = visible;
}

bool RaceToContinue() { return menu.cSTART >= 0 && W(menu.cSTART).Caption == continueCaption; }

// Over counts 1 to 61 the logo is hidden for nine ticks: 21, 28 to 33, 37 and 41. Count 61 leaves
// it as it is.
bool LogoVisibleAt(int32_t count, bool current) {
  if (count == 61) return current;
  return !(count == 21 || (count >= 28 && count <= 33) || count == 37 || count == 41);
}

void LogoTick() {
  Guarded("LogoTick", [] {
    W(menu.imgLogo).Visible = LogoVisibleAt(menu.logoFlickerCount, W(menu.imgLogo).Visible);
    // Reset and then incremented below, so 61 is followed by 1; count 0 is seen only on the first
    // tick after a reset of the record.
    if (menu.logoFlickerCount == 61) menu.logoFlickerCount = 0;
    ++menu.logoFlickerCount;
  });
}

void ShowMainMenu() {
  W(shell.Form1).BackColor = blackColour;
  ClearWindow(shell.Form1);
  ShowMenu(true);
  if (FocusedWidget() == shell.Form1) SetFocus(menu.cSTART);  // back from the race: the keyboard starts at the top
  shell.tmrLogo.enabled = true;
}

void cSTART_Click() {
  Trap("cSTART_Click", [] {
    ShowMenu(false);
    // RaceToContinue compares this caption, so changing it is what marks the race as started; the
    // shadow must read the same.
    W(menu.cSTART).Caption = continueCaption;
    W(menu.cSTART2).Caption = continueCaption;
    StartProcess();
  });
}

void cOPZIONI_Click() {
  Trap("cOPZIONI_Click", [] { W(options.panelOption).Visible = true; });
}

void cCREDIT_Click() {
  Trap("cCREDIT_Click", [] { W(menu.panelCredits).Visible = true; });
}

void cEXIT_Click() {
  Trap("cEXIT_Click", [] { RequestClose(shell.Form1); });
}

void cCreditOK_Click() {
  Trap("cCreditOK_Click", [] { W(menu.panelCredits).Visible = false; });
}

}  // namespace torvane
