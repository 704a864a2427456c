/*
 * Creates the menus' controls with a common look and fits the panels to the window. The Make
 * functions build on MakeControl, which creates a widget and sets its rectangle, then add colours,
 * fonts and handlers, and return the widget's index in platform.widgets. The table panelButtons
 * pairs panels with their OK buttons for both LayoutPanels and PanelOkButton. ShowPicture turns a
 * picture file into a widget's bitmap.
 */
#include "shell/Look.h"
#include <vector>
#include "core/Core.h"
#include "platform/Files.h"
#include "scene/ModBitmap.h"
#include "shell/ControlsScreen.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Windows.h"

namespace torvane {

namespace {

// (panel width - button width) div 2, two button heights above the panel's bottom.
void PlaceOkButton(int16_t panel, int16_t button) {
  Widget& p = W(panel);
  Widget& b = W(button);
  // For a panel 12000 by 9000 and a button 2415 by 375, Left is 4792 and Top 8250, which leaves
  // one button height free below it.
  b.Left = (p.Width - b.Width) / 2;
  b.Top = p.Height - 2 * b.Height;
}

void FillWindow(int16_t panel, int32_t sw, int32_t sh) {
  W(panel).Width = sw;
  W(panel).Height = sh;
}

// Every full-window panel with the "OK" that closes it.
struct PanelButton {
  // Addresses rather than values, so that each lookup reads the index as it is now, not as it was
  // when the table was set up.
  int16_t* panel;
  int16_t* ok;
};
// A panel missing here is not resized by LayoutPanels and gets -1 from PanelOkButton.
const PanelButton panelButtons[] = {{&options.panelOption, &options.cOptOK},  {&options.panelGameOpt, &options.cGameOptOK}, {&options.panelVidOpt, &options.cVidOptOK},
                                    {&options.panelWebcam, &options.cWebcamOK}, {&options.panelAudOpt, &options.cAudOptOK},   {&controls.panelCtrOpt, &controls.cCtrOptOK},
                                    {&menu.panelCredits, &menu.cCreditOK}};

}  // namespace

int16_t MakeControl(WidgetKind kind, int16_t parent, const std::string& name, const Rect& place) {
  int16_t w = MakeWidget(kind, parent, name);
  Widget& c = platform.widgets[size_t(w)];
  c.Left = place.X;
  c.Top = place.Y;
  c.Width = place.Width;
  c.Height = place.Height;
  return w;
}

// Takes its size from Form1, which must exist by then, and starts hidden.
int16_t MakePanel(const std::string& name) {
  int16_t w = MakeControl(wkPanel, shell.Form1, name, {0, 0, W(shell.Form1).Width, W(shell.Form1).Height});
  Widget& p = platform.widgets[size_t(w)];
  p.BackColor = panelColour;
  p.Border = false;
  p.Visible = false;
  p.Layer = true;
  return w;
}

int16_t MakeTitle(int16_t panel, const std::string& name, const std::string& caption, int32_t width) {
  int16_t w = MakeControl(wkLabel, panel, name, {0, 120, width, 555});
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
  int16_t w = MakeControl(wkLabel, parent, name, {left, top, 2415, 375});
  Widget& b = platform.widgets[size_t(w)];
  b.Caption = caption;
  b.BackColor = buttonColour;
  b.ForeColor = whiteColour;
  b.Font = FontSpec{"MS Sans Serif", 12, true};
  b.Alignment = 2;
  b.Border = true;
  // The button is really a label, so it has to be made a tab stop explicitly.
  b.TabStop = true;
  b.OnClick = std::move(onClick);
  return w;
}

int16_t MakeRowLabel(int16_t parent, const std::string& name, const std::string& caption, int32_t left, int32_t top,
                     int32_t width) {
  int16_t w = MakeControl(wkLabel, parent, name, {left, top, width, 255});
  Widget& l = platform.widgets[size_t(w)];
  l.Caption = caption;
  l.ForeColor = whiteColour;
  l.Transparent = true;
  return w;
}

void ShowPicture(int16_t image, const std::string& bmpPath) {
  std::vector<uint32_t> colours;
  int32_t width = 0, height = 0;
  // The widget is not touched until the file has loaded with enough pixels for its stated size;
  // the loops below rely on that.
  if (!LoadPictureFile(bmpPath, colours, width, height) || width <= 0 || height <= 0 ||
      colours.size() < size_t(width) * size_t(height))
    return;  // the control stays empty: the menu works without its art
  const size_t stride = PicStride(width);
  Widget& w = platform.widgets.at(size_t(image));
  w.PicBits.assign(stride * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom up: with a height of 3, picture row 0 goes to stored row 2. Bytes of
    // the stride beyond the pixels keep the zero from assign.
    uint8_t* row = w.PicBits.data() + size_t(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t c = colours[size_t(y) * size_t(width) + size_t(x)];
      // Three bytes per pixel, the highest of the three first: 0x112233 is stored as 11, 22, 33.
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

void LayoutPanels(int32_t sw, int32_t sh) {
  for (const PanelButton& p : panelButtons) {
    // Guarded panel by panel, so that one that fails does not keep the rest from being laid out.
    Guarded("LayoutPanels", [&] {
      FillWindow(*p.panel, sw, sh);
      // Comes after FillWindow because it reads the panel's new size.
      PlaceOkButton(*p.panel, *p.ok);
    });
  }
}


}  // namespace torvane
