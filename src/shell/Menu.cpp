#include "shell/Menu.h"
#include <algorithm>
#include <vector>
#include "platform/Files.h"
#include "scene/ModBitmap.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/Options.h"

namespace torvane {

namespace {

constexpr int32_t logoLeft = 120, logoTop = 120, logoWidth = 4335, logoHeight = 705;
constexpr int32_t entryWidth = 2415, entryHeight = 495, exitHeight = 375, shadowOffset = 30;
const std::string continueCaption = "Continua";

int16_t MakeEntry(const std::string& name, const std::string& caption, int32_t top, int32_t height,
                  uint32_t colour) {
  int16_t w = MakeControl(wkLabel, shell.Form1, name, 840, top, entryWidth, height);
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
const MenuEntry menuEntries[] = {{&shell.cSTART, &shell.cSTART2},
                                 {&shell.cOPZIONI, &shell.cOPZIONI2},
                                 {&shell.cCREDIT, &shell.cCREDIT2},
                                 {&shell.cEXIT, &shell.cEXIT2}};

int16_t MakeCreditLine(int index, const std::string& caption, int32_t top, float size) {
  int16_t w = MakeControl(wkLabel, shell.panelCredits, "lblCredit" + std::to_string(index), 0, top, 4800,
                          int32_t(size * 25));
  Widget& l = platform.widgets[size_t(w)];
  l.Caption = caption;
  l.ForeColor = whiteColour;
  l.Transparent = true;
  l.Alignment = 2;
  l.Font = FontSpec{"MS Sans Serif", size, true};
  return w;
}

Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

// (panel width - button width) div 2, two button heights above the panel's bottom.
void PlaceOkButton(int16_t panel, int16_t button) {
  Widget& p = W(panel);
  Widget& b = W(button);
  b.Left = (p.Width - b.Width) / 2;
  b.Top = p.Height - 2 * b.Height;
}

void FillWindow(int16_t panel, int32_t sw, int32_t sh) {
  W(panel).Width = sw;
  W(panel).Height = sh;
}

void LayoutMenu(int32_t sw, int32_t sh) {
  W(shell.imgLogo).Left = logoLeft;
  W(shell.imgLogo).Top = logoTop;
  Widget& bg = W(shell.imgLogoBG);
  bg.Left = 0;
  bg.Top = W(shell.imgLogo).Top + W(shell.imgLogo).Height + 120;
  bg.Height = std::max(0, sh - bg.Top);
  bg.Width = CLng(1.89 * bg.Height);
  const int32_t left = CLng(double(sw) - W(shell.cSTART).Width) / 2;
  for (const MenuEntry& m : menuEntries) W(*m.entry).Left = left;
  W(shell.cEXIT).Top = sh - 2 * W(shell.cEXIT).Height;
}

void LayoutShadows() {
  for (const MenuEntry& m : menuEntries) {
    W(*m.shadow).Left = W(*m.entry).Left + shadowOffset;
    W(*m.shadow).Top = W(*m.entry).Top + shadowOffset;
  }
}

// Every full-window panel with the "OK" that closes it.
struct PanelButton {
  int16_t* panel;
  int16_t* ok;
};
const PanelButton panelButtons[] = {{&shell.panelOption, &shell.cOptOK},  {&shell.panelGameOpt, &shell.cGameOptOK}, {&shell.panelVidOpt, &shell.cVidOptOK},
                                    {&shell.panelWebcam, &shell.cWebcamOK}, {&shell.panelAudOpt, &shell.cAudOptOK},   {&shell.panelCtrOpt, &shell.cCtrOptOK},
                                    {&shell.panelCredits, &shell.cCreditOK}};

void LayoutOptionsMenu() {
  const int32_t left = (W(shell.panelOption).Width - W(shell.cOptOK).Width) / 2;
  for (int16_t entry : {shell.cGameOpt, shell.cVidOpt, shell.cAudOpt, shell.cCtrOpt}) W(entry).Left = left;
}

void LayoutPanels(int32_t sw, int32_t sh) {
  for (const PanelButton& p : panelButtons) {
    Guarded("LayoutPanels", [&] {
      FillWindow(*p.panel, sw, sh);
      PlaceOkButton(*p.panel, *p.ok);
    });
  }
}

}  // namespace

int16_t MakeControl(WidgetKind kind, int16_t parent, const std::string& name, int32_t left, int32_t top,
                    int32_t width, int32_t height) {
  int16_t w = MakeWidget(kind, parent, name);
  Widget& c = platform.widgets[size_t(w)];
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
  return w;
}

int16_t MakePanel(const std::string& name) {
  int16_t w = MakeControl(wkPanel, shell.Form1, name, 0, 0, W(shell.Form1).Width, W(shell.Form1).Height);
  Widget& p = platform.widgets[size_t(w)];
  p.BackColor = panelColour;
  p.Border = false;
  p.Visible = false;
  p.Layer = true;
  return w;
}

int16_t MakeTitle(int16_t panel, const std::string& name, const std::string& caption, int32_t width) {
  int16_t w = MakeControl(wkLabel, panel, name, 0, 120, width, 555);
  Widget& t = platform.widgets[size_t(w)];
  t.Caption = caption;
  t.ForeColor = whiteColour;
  t.Transparent = true;
  t.Alignment = 1;
  t.Font = FontSpec{"MS Sans Serif", 24, true};
  return w;
}

int16_t MakeButton(int16_t parent, const std::string& name, const std::string& caption, int32_t left, int32_t top,
                   std::function<void()> onClick) {
  int16_t w = MakeControl(wkLabel, parent, name, left, top, 2415, 375);
  Widget& b = platform.widgets[size_t(w)];
  b.Caption = caption;
  b.BackColor = buttonColour;
  b.ForeColor = whiteColour;
  b.Font = FontSpec{"MS Sans Serif", 12, true};
  b.Alignment = 2;
  b.Border = true;
  b.TabStop = true;
  b.OnClick = std::move(onClick);
  return w;
}

int16_t MakeRowLabel(int16_t parent, const std::string& name, const std::string& caption, int32_t left, int32_t top,
                     int32_t width) {
  int16_t w = MakeControl(wkLabel, parent, name, left, top, width, 255);
  Widget& l = platform.widgets[size_t(w)];
  l.Caption = caption;
  l.ForeColor = whiteColour;
  l.Transparent = true;
  return w;
}

void ShowPicture(int16_t image, const std::string& bmpPath) {
  std::vector<uint32_t> colours;
  int32_t width = 0, height = 0;
  if (!LoadPictureFile(bmpPath, colours, width, height) || width <= 0 || height <= 0 ||
      colours.size() < size_t(width) * size_t(height))
    return;  // the control stays empty: the menu works without its art
  const size_t stride = PicStride(width);
  Widget& w = platform.widgets.at(size_t(image));
  w.PicBits.assign(stride * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = w.PicBits.data() + size_t(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t c = colours[size_t(y) * size_t(width) + size_t(x)];
      row[3 * x] = uint8_t(c >> 16);
      row[3 * x + 1] = uint8_t(c >> 8);
      row[3 * x + 2] = uint8_t(c);
    }
  }
  w.PicWidth = width;
  w.PicHeight = height;
}

int16_t PanelOkButton(int16_t panel) {
  for (const PanelButton& p : panelButtons)
    if (*p.panel == panel) return *p.ok;
  return -1;
}

void CreateMenu() {
  shell.imgLogoBG = MakeControl(wkImage, shell.Form1, "imgLogoBG", 0, logoTop + logoHeight + 120, 9000, 3735);
  W(shell.imgLogoBG).Stretch = true;
  ShowPicture(shell.imgLogoBG, "data\\images\\menu_bg.bmp");
  shell.imgLogo = MakeControl(wkImage, shell.Form1, "imgLogo", logoLeft, logoTop, logoWidth, logoHeight);
  W(shell.imgLogo).Stretch = true;
  ShowPicture(shell.imgLogo, "data\\images\\logo.bmp");
  const std::pair<const char*, const char*> captions[] = {
      {"cSTART", "Avvia partita"}, {"cOPZIONI", "Opzioni"}, {"cCREDIT", "Crediti"}, {"cEXIT", "Esci"}};
  const int32_t tops[] = {1080, 1680, 2280, 2880};
  for (int i = 0; i < 4; ++i) {
    const int32_t height = i == 3 ? exitHeight : entryHeight;
    *menuEntries[i].shadow = MakeEntry(std::string(captions[i].first) + "2", captions[i].second,
                                       tops[i] + shadowOffset, height, blackColour);
  }
  for (int i = 0; i < 4; ++i) {
    const int32_t height = i == 3 ? exitHeight : entryHeight;
    *menuEntries[i].entry = MakeEntry(captions[i].first, captions[i].second, tops[i], height, menuTextColour);
  }
  W(shell.cSTART).OnClick = cSTART_Click;
  W(shell.cOPZIONI).OnClick = cOPZIONI_Click;
  W(shell.cCREDIT).OnClick = cCREDIT_Click;
  W(shell.cEXIT).OnClick = cEXIT_Click;
}

void CreateCredits() {
  shell.panelCredits = MakePanel("panelCredits");
  shell.lblCredit[0] = MakeCreditLine(0, "Crediti", 120, 24);
  shell.lblCredit[1] = MakeCreditLine(1, "Torvane 2", 840, 13.5f);
  shell.lblCredit[2] = MakeCreditLine(2, "Realizzato da", 1560, 12);
  shell.lblCredit[3] = MakeCreditLine(3, creditAuthor, 1920, 12);
  shell.cCreditOK = MakeButton(shell.panelCredits, "cCreditOK", "OK", 240, 3600, cCreditOK_Click);
}

void ShowMenu(bool visible) {
  for (const MenuEntry& m : menuEntries) {
    W(*m.entry).Visible = visible;
    W(*m.shadow).Visible = visible;
  }
  W(shell.imgLogo).Visible = visible;
  W(shell.imgLogoBG).Visible = visible;
}

bool RaceToContinue() { return shell.cSTART >= 0 && W(shell.cSTART).Caption == continueCaption; }

bool LogoVisibleAt(int32_t count, bool current) {
  if (count == 61) return current;
  return !(count == 21 || (count >= 28 && count <= 33) || count == 37 || count == 41);
}

void LogoTick() {
  Guarded("LogoTick", [] {
    W(shell.imgLogo).Visible = LogoVisibleAt(shell.logoFlickerCount, W(shell.imgLogo).Visible);
    if (shell.logoFlickerCount == 61) shell.logoFlickerCount = 0;
    ++shell.logoFlickerCount;
  });
}

void Form1_Resize() {
  if (shell.Form1 < 0 || W(shell.Form1).State == wsMinimised) return;
  const int32_t sw = ClientWidthTwips(shell.Form1), sh = ClientHeightTwips(shell.Form1);
  Guarded("Form1_Resize", [&] {
    shell.viewWidth = sw / std::max(1, TwipsPerPixelX());
    shell.viewHeight = sh / std::max(1, TwipsPerPixelY());
  });
  Guarded("LayoutMenu", [&] { LayoutMenu(sw, sh); });
  Guarded("LayoutShadows", LayoutShadows);
  LayoutPanels(sw, sh);
  Guarded("LayoutOptionsMenu", LayoutOptionsMenu);
  Guarded("LayoutWebcamPanel", LayoutWebcamPanel);
  Guarded("Form1_Resize", [] {
    for (int16_t l : shell.lblCredit) W(l).Width = W(shell.panelCredits).Width;
  });
}

void cSTART_Click() {
  Trap("cSTART_Click", [] {
    ShowMenu(false);
    W(shell.cSTART).Caption = continueCaption;
    W(shell.cSTART2).Caption = continueCaption;
    StartProcess();
  });
}

void cOPZIONI_Click() {
  Trap("cOPZIONI_Click", [] { W(shell.panelOption).Visible = true; });
}

void cCREDIT_Click() {
  Trap("cCREDIT_Click", [] { W(shell.panelCredits).Visible = true; });
}

void cEXIT_Click() {
  Trap("cEXIT_Click", [] { RequestClose(shell.Form1); });
}

void cCreditOK_Click() {
  Trap("cCreditOK_Click", [] { W(shell.panelCredits).Visible = false; });
}

}  // namespace torvane
