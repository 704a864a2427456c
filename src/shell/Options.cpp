/*
 * Builds the options menu with its game, video and controls panels, and carries values between
 * their widgets and the shared settings record. The Create functions make the widgets and store
 * their indices, the Show functions copy settings into them, and the OK handlers parse the texts,
 * warn about a bad one and keep the panel open, or store the values and close it. Effects quality
 * and texture filter skip that last step and change the record at each click. Widgets must exist
 * before the function that fills or places them runs.
 */
#include "shell/Options.h"
#include <cmath>
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "core/Core.h"
#include "shell/Apply.h"
#include "shell/ControlsScreen.h"
#include "shell/Faults.h"
#include "shell/Input.h"
#include "shell/Look.h"
#include "shell/MenuScreen.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane {

namespace {

// The controls sub-panels: wider than the window design's 3015 twips, so that a key label
// waiting with "Premi un tasto..." holds the text in every column.
constexpr int32_t subPanelWidth = 3495;

void Warn(const std::string& text) { MessageBox(text, "Torvane", iconWarning); }

// The box takes four characters at most, which still lets through numbers outside the allowed
// range, so the OK handlers check the range themselves.
int16_t MakeValueBox(int16_t panel, const std::string& name, const std::string& text, int32_t top) {
  int16_t w = MakeControl(wkTextBox, panel, name, {2400, top, 855, 285});
  Widget& box = W(w);
  box.Caption = text;
  box.MaxLength = 4;
  box.Alignment = 1;
  return w;
}

int16_t MakeCheckBox(int16_t panel, const std::string& name, const std::string& caption, int32_t top,
                     int32_t width) {
  int16_t w = MakeControl(wkCheckBox, panel, name, {240, top, width, 255});
  Widget& box = W(w);
  box.Caption = caption;
  box.ForeColor = whiteColour;
  box.BackColor = panelColour;
  return w;
}

// A row label turned into a control: the tab stop lets the keyboard reach it, and Enter then
// clicks it like a button. It ends at 2280 + 975 = 3255 twips, the same right edge as the value
// boxes at 2400 + 855.
int16_t MakeClickableValue(int16_t panel, const std::string& name, const std::string& caption, int32_t top,
                           std::function<void()> onClick) {
  int16_t w = MakeRowLabel(panel, name, caption, 2280, top, 975);
  W(w).Alignment = 1;
  W(w).TabStop = true;
  W(w).OnClick = std::move(onClick);
  return w;
}

// The sub-panel's index is copied into the click handler here, so the sub-panel must be made
// before its tab; a tab made earlier would keep -1.
int16_t MakeTab(const std::string& name, const std::string& caption, int32_t left, int16_t subPanel) {
  int16_t w = MakeButton(controls.panelCtrOpt, name, caption, left, 720, [subPanel] { ShowControlsTab(subPanel); });
  W(w).Width = 1095;
  W(w).Height = 255;
  W(w).Font.Size = 8.25f;
  return w;
}

int16_t MakeSubPanel(const std::string& name, int32_t height, bool visible, int columns = 1) {
  int16_t w = MakeControl(wkPanel, controls.panelCtrOpt, name, {120, 1080, columns * subPanelWidth, height});
  W(w).BackColor = panelColour;
  W(w).Visible = visible;
  return w;
}

// One row of a controls sub-panel: the action's caption and its key label; the pad tab has two
// columns of rows, one sub-panel's width apart.
int16_t MakeKeyRow(int16_t subPanel, int row, const std::string& caption, const std::string& tag,
                   const std::string& keyName, bool bindable, const std::string& tip, int column = 0) {
  // Rows are 240 twips apart: row 2 of column 1 starts at top 600 and left 3495.
  const int32_t top = 120 + 240 * row, left = column * subPanelWidth;
  // The key label's width is what remains up to a margin of 120: 1695 twips on the movement panel
  // and 1575 on the others, where the label starts further right.
  const int32_t keyLeft = subPanel == controls.panelCtrMov ? 1680 : 1800;
  // The column suffix keeps widget names distinct: row 3 gives "3" in the first column and "3_1"
  // in the second.
  const std::string place = std::to_string(row) + (column > 0 ? "_" + std::to_string(column) : "");
  int16_t c = MakeRowLabel(subPanel, W(subPanel).Name + "Caption" + place, caption, left + 120, top, 1695);
  W(c).ToolTip = tip;
  int16_t k = MakeRowLabel(subPanel, W(subPanel).Name + "Key" + place, keyName, left + keyLeft, top,
                           subPanelWidth - 120 - keyLeft);
  Widget& key = W(k);
  key.Alignment = 1;
  key.Tag = tag;
  key.ToolTip = tip;
  key.ForeColor = bindable ? whiteColour : lightGreyColour;
  key.TabStop = true;
  return k;
}

// The key name starts empty and is filled by ShowKeySettings. The action is captured by value
// because the handler outlives this call.
void BindableRow(int16_t subPanel, int row, BindableAction action, const std::string& tip = "") {
  controls.cCtrKey[action] = MakeKeyRow(subPanel, row, actionCaptions[action], "", "", true, tip);
  W(controls.cCtrKey[action]).OnClick = [action] { KeyLabelClick(action); };
}

// The index picks both the caption and the slot in dCtrKey and is independent of the row: the view
// panel's row 0 uses index 4, while the other panel uses 0 to 3. An index out of range throws at
// the first at().
void FixedRow(int16_t subPanel, int row, int index, const std::string& tag, const std::string& keyName) {
  controls.dCtrKey.at(size_t(index)) = MakeKeyRow(subPanel, row, fixedKeyCaptions.at(size_t(index)), tag, keyName, false, "");
  W(controls.dCtrKey[size_t(index)]).OnClick = FixedKeyClick;
}

void MovementRows() {
  BindableRow(controls.panelCtrMov, 0, actAccelerate);
  BindableRow(controls.panelCtrMov, 1, actBrake);
  BindableRow(controls.panelCtrMov, 2, actSteerLeft);
  BindableRow(controls.panelCtrMov, 3, actSteerRight);
  BindableRow(controls.panelCtrMov, 4, actHandbrake);
}

void ViewRows() {
  FixedRow(controls.panelCtrCam, 0, 4, "1-7", "1 - 7");
  BindableRow(controls.panelCtrCam, 1, actLookBack);
  BindableRow(controls.panelCtrCam, 2, actPrevPlayer);
  BindableRow(controls.panelCtrCam, 3, actNextPlayer);
  BindableRow(controls.panelCtrCam, 4, actChangeView, "(solo per la guida)");
  BindableRow(controls.panelCtrCam, 5, actShowMap);
}

void OtherRows() {
  FixedRow(controls.panelCtrOth, 0, 0, "27", "ESC");
  FixedRow(controls.panelCtrOth, 1, 1, "220", "\\");
  FixedRow(controls.panelCtrOth, 2, 2, "27", "ESC");
  FixedRow(controls.panelCtrOth, 3, 3, "80", "P");
  BindableRow(controls.panelCtrOth, 4, actAutopilot, "(solo a gara completa)");
  BindableRow(controls.panelCtrOth, 5, actChangeMusic, "(solo a gara completa)");
}

// The pad tab: the names of the pads plugged in, then the actions in two columns.
constexpr int padRowsPerColumn = 7;

void PadRows() {
  controls.lblPadName = MakeRowLabel(controls.panelCtrPad, "lblPadName", PadNamesCaption(), 120, 120, 2 * subPanelWidth - 240);
  for (int16_t a = 0; a < padActionCount; ++a) {
    // Row 0 belongs to the pad names, so actions start at row 1: action 9 goes to column 1, row 3.
    // The sub-panel is two columns wide, so more than 14 actions would need a wider one.
    const int column = a / padRowsPerColumn, row = 1 + a % padRowsPerColumn;
    controls.cPadKey[size_t(a)] = MakeKeyRow(controls.panelCtrPad, row, padActionCaptions[size_t(a)], "", "", true, "", column);
    W(controls.cPadKey[size_t(a)]).OnClick = [a] { PadLabelClick(a); };
  }
}

void ShowVideoValues() {
  W(options.lblTxtFilter).Caption = TxtFilterName(settings.TxtFilter);
  W(options.lblEffQ).Caption = EffectsQualityName(settings.effectsQuality);
  W(options.chkWebcam).Checked = settings.webcamEnabled;
  // Comes after the box is set, because it reads the box's tick.
  RefreshWebcamRow();
}

// The resolution text: false after its warning.
bool ReadResolution(double& width, double& height) {
  // The text is split at the first lower-case x: "640x480" gives "640" and "480". Width and height
  // may be written even when the result is false, so a caller uses them only after true.
  const std::string r = W(options.txtRes).Caption;
  const size_t x = r.find('x');
  if (x == std::string::npos) {
    Warn("La risoluzione deve essere nel formato WxH");
    return false;
  }
  if (!ParsePlainDecimal(r.substr(0, x), width) || !ParsePlainDecimal(r.substr(x + 1), height)) {
    Warn("I termini della risoluzione devono essere numeri");
    return false;
  }
  // Limits are inclusive and tested on the number as typed, before the caller converts it: 1200
  // passes, 1200.4 does not.
  if (width < 240 || width > 1200) {
    Warn("La risoluzione orizzontale deve essere compresa tra 240 e 1200");
    return false;
  }
  if (height < 200 || height > 900) {
    Warn("La risoluzione verticale deve essere compresa tra 200 e 900");
    return false;
  }
  return true;
}

// The frame-rate text: false after its warning; a valid rate is applied at once, whatever the
// resolution's text then says.
bool ReadFrameRate() {
  double rate = 0;
  if (!ParsePlainDecimal(W(options.txtFreq).Caption, rate)) {
    Warn("La frequenza di aggiornamento deve essere un numero");
    return false;
  }
  if (rate < 5 || rate > 30) {
    Warn("La frequenza di aggiornamento deve essere compresa tra 5 e 30 fps");
    return false;
  }
  // Stored before the call below, which takes no argument.
  settings.frameRate = CInt(rate);
  ApplyFrameRate();
  return true;
}

}  // namespace

// Centres the four entries using the width of cOptOK, so they must be as wide as that button. The
// panel needs its final width first: with 9600 for the panel and 1600 for the button, left is
// 4000.
void LayoutOptionsMenu() {
  const int32_t left = (W(options.panelOption).Width - W(options.cOptOK).Width) / 2;
  for (int16_t entry : {options.cGameOpt, options.cVidOpt, options.cAudOpt, options.cCtrOpt}) W(entry).Left = left;
}

void CreateOptionsMenu() {
  options.panelOption = MakePanel("panelOption");
  MakeTitle(options.panelOption, "Label12", "Opzioni", 2295);
  // The handler looks up panelGameOpt when clicked, not now, so that panel may be made after this
  // menu.
  options.cGameOpt = MakeButton(options.panelOption, "cGameOpt", "Opzioni di gioco", 240, 960, [] { W(options.panelGameOpt).Visible = true; });
  options.cVidOpt = MakeButton(options.panelOption, "cVidOpt", "Opzioni video", 240, 1440, cVidOpt_Click);
  options.cAudOpt = MakeButton(options.panelOption, "cAudOpt", "Opzioni audio", 240, 1920, [] {
    Trap("cAudOpt_Click", OpenAudioOptions);
  });
  options.cCtrOpt = MakeButton(options.panelOption, "cCtrOpt", "Controlli", 240, 2520, [] {
    ShowKeySettings();
    W(controls.panelCtrOpt).Visible = true;
  });
  options.cOptOK = MakeButton(options.panelOption, "cOptOK", "OK", 240, 3600, cOptOK_Click);
}

void CreateGameOptions() {
  options.panelGameOpt = MakePanel("panelGameOpt");
  MakeTitle(options.panelGameOpt, "Label7", "Opzioni di gioco", 4095);
  MakeRowLabel(options.panelGameOpt, "Label3", "Numero giri:", 240, 840, 2055);
  options.txtLap = MakeValueBox(options.panelGameOpt, "txtLap", "", 840);
  options.cGameOptOK = MakeButton(options.panelGameOpt, "cGameOptOK", "OK", 840, 3600, cGameOptOK_Click);
  // The box was made empty; this fills it and so has to follow its creation.
  ShowGameSettings();
}

void ShowGameSettings() { W(options.txtLap).Caption = std::to_string(settings.lapCount); }

void CreateVideoOptions() {
  options.panelVidOpt = MakePanel("panelVidOpt");
  MakeTitle(options.panelVidOpt, "Label5", "Opzioni video", 3615);
  MakeRowLabel(options.panelVidOpt, "Label2", "Frequenza fotogrammi:", 240, 840, 2055);
  options.txtFreq = MakeValueBox(options.panelVidOpt, "txtFreq", "", 840);
  MakeRowLabel(options.panelVidOpt, "Label6", "Risoluzione:", 240, 1200, 2055);
  // ReadResolution parses this control's caption, so a listed size passes through the same checks
  // as any other text.
  options.txtRes = MakeControl(wkComboBox, options.panelVidOpt, "txtRes", {2400, 1200, 1215, 315});
  W(options.txtRes).Items = {"320x240", "640x480", "600x312", "800x600", "1024x768"};
  options.chkFS = MakeCheckBox(options.panelVidOpt, "chkFS", "Schermo intero", 1560, 3015);
  W(options.chkFS).BoxRight = true;
  MakeRowLabel(options.panelVidOpt, "Label28", "Qualità effetti:", 240, 1920, 2055);
  options.lblEffQ = MakeClickableValue(options.panelVidOpt, "lblEffQ", "", 1920, lblEffQ_Click);
  MakeRowLabel(options.panelVidOpt, "Label21", "Filtro texture:", 240, 2280, 2055);
  options.lblTxtFilter = MakeClickableValue(options.panelVidOpt, "lblTxtFilter", "", 2280, lblTxtFilter_Click);
  options.chkWebcam = MakeCheckBox(options.panelVidOpt, "chkWebcam", "Abilita webcam", 2640, 2040);
  W(options.chkWebcam).OnClick = RefreshWebcamRow;
  options.cCamConfig = MakeClickableValue(options.panelVidOpt, "cCamConfig", "configura...", 2640, [] {
    // Tests the box on the screen, not settings.webcamEnabled, so the camera can be configured
    // before OK stores the choice.
    if (W(options.chkWebcam).Checked) CamConfigClick();
  });
  options.lblNoWebcam = MakeRowLabel(options.panelVidOpt, "lblNoWebcam", "Nessuna webcam trovata", 240, 2895, 3015);
  W(options.lblNoWebcam).ForeColor = lightGreyColour;
  W(options.lblNoWebcam).Visible = false;
  options.chkAutoQuality = MakeCheckBox(options.panelVidOpt, "chkAutoQuality", "Qualità automatica", 3240, 3015);
  W(options.chkAutoQuality).BoxRight = true;
  options.cVidOptOK = MakeButton(options.panelVidOpt, "cVidOptOK", "OK", 720, 3600, cVidOptOK_Click);
  // Last, because it writes to widgets made throughout this function, including the webcam row's
  // label and link.
  ShowVideoSettings();
}

void ShowVideoSettings() {
  W(options.txtFreq).Caption = std::to_string(settings.frameRate);
  // Written in the form that ReadResolution takes apart again, such as "800x600".
  W(options.txtRes).Caption = std::to_string(settings.resolutionWidth) + "x" + std::to_string(settings.resolutionHeight);
  W(options.chkFS).Checked = settings.fullScreen;
  W(options.chkAutoQuality).Checked = settings.autoQuality;
  ShowVideoValues();
}

void CreateControls() {
  controls.panelCtrOpt = MakePanel("panelCtrOpt");
  MakeTitle(controls.panelCtrOpt, "label9", "Controlli", 2415);
  // The sub-panels come before their tabs and rows, which need their indices and names. Heights
  // follow the rows: five rows need 120 + 5 * 240 = 1320 and get 1335, six need 1560 and get 1575.
  // A further row needs 240 more.
  controls.panelCtrMov = MakeSubPanel("panelCtrMov", 1335, true);
  controls.panelCtrCam = MakeSubPanel("panelCtrCam", 1575, false);
  controls.panelCtrOth = MakeSubPanel("panelCtrOth", 1575, false);
  controls.panelCtrPad = MakeSubPanel("panelCtrPad", 120 + 240 * (1 + padRowsPerColumn), false, 2);
  controls.cCtrMov = MakeTab("cCtrMov", "Movimento", 240, controls.panelCtrMov);
  controls.cCtrCam = MakeTab("cCtrCam", "Visuale", 1440, controls.panelCtrCam);
  controls.cCtrOth = MakeTab("cCtrOth", "Altri", 2640, controls.panelCtrOth);
  controls.cCtrPad = MakeTab("cCtrPad", "Controller", 3840, controls.panelCtrPad);
  MovementRows();
  ViewRows();
  OtherRows();
  PadRows();
  // Needs the four tabs and sub-panels in place, since it sets the colours and visibility of them
  // all.
  ShowControlsTab(controls.panelCtrMov);
  controls.txtRecKey = MakeControl(wkTextBox, controls.panelCtrOpt, "txtRecKey", {0, 0, 495, 285});
  W(controls.txtRecKey).ReadOnly = true;
  W(controls.txtRecKey).Border = false;
  W(controls.txtRecKey).TabStop = false;  // it gets the focus only while a key label waits
  W(controls.txtRecKey).OnKeyDown = RecKeyDown;
  // A waiting key label is given up as soon as this box loses the focus, for instance to a click
  // on another control.
  W(controls.txtRecKey).OnLostFocus = EndRebinding;
  controls.cCtrOptOK = MakeButton(controls.panelCtrOpt, "cCtrOptOK", "OK", 240, 3600, [] {
    // A binding still waiting is ended before the panel that shows it disappears.
    EndRebinding();
    W(controls.panelCtrOpt).Visible = false;
  });
  ShowKeySettings();
}

void ShowKeySettings() {
  for (int16_t a = 0; a < bindableActionCount; ++a) ShowKeyBinding(a);
  for (int16_t a = 0; a < padActionCount; ++a) ShowPadBinding(a);
}

// Call it once the panels named here have been made, the webcam and audio ones included.
void PlacePanels() {
  W(shell.Form1).BackColor = blackColour;
  for (int16_t panel :
       {options.panelOption, options.panelGameOpt, options.panelVidOpt, options.panelWebcam, options.panelAudOpt, controls.panelCtrOpt, menu.panelCredits}) {
    W(panel).Left = 0;
    W(panel).Top = 0;
  }
  // The sub-panels share one spot, and ShowControlsTab shows one of them at a time.
  for (int16_t sub : {controls.panelCtrCam, controls.panelCtrOth, controls.panelCtrPad}) {
    W(sub).Left = W(controls.panelCtrMov).Left;
    W(sub).Top = W(controls.panelCtrMov).Top;
  }
  for (int16_t sub : {controls.panelCtrMov, controls.panelCtrCam, controls.panelCtrOth, controls.panelCtrPad}) W(sub).BackColor = W(controls.panelCtrOpt).BackColor;
  for (int16_t bar : {options.picEffVol, options.picMusVol}) W(bar).BackColor = W(options.panelAudOpt).BackColor;
  W(options.panelCamInfo).BackColor = W(options.panelWebcam).BackColor;
  // The box starts at 0 and is 495 wide, so it goes to -495, just past the panel's left edge. It
  // is moved out of sight and not hidden, because it has to take the focus while a key label
  // waits.
  W(controls.txtRecKey).Left -= W(controls.txtRecKey).Width;
  SetWindowCursor(shell.Form1, cursorMenu);
}

void cOptOK_Click() { W(options.panelOption).Visible = false; }

// Stores the lap count and closes the panel only for a number from 1 to 99; otherwise the panel
// and its text stay for correction. The range is tested before rounding, so 99.4 is refused.
void cGameOptOK_Click() {
  Trap("cGameOptOK_Click", [] {
    double laps = 0;
    if (!ParsePlainDecimal(W(options.txtLap).Caption, laps)) {
      Warn("Il numero di giri deve essere un numero");
    } else if (laps < 1 || laps > 99) {
      Warn("Il numero di giri deve essere compreso tra 1 e 99");
    } else {
      settings.lapCount = CInt(laps);
      W(options.panelGameOpt).Visible = false;
    }
  });
}

// The texts and the full-screen box keep what they last held between visits; the values shown
// by the labels and the webcam box are the record's.
void cVidOpt_Click() {
  Trap("cVidOpt_Click", [] {
    ShowVideoValues();
    W(options.panelVidOpt).Visible = true;
  });
}

// The new quality is in the record at once, so a later refusal by the panel's OK does not undo it.
void lblEffQ_Click() {
  settings.effectsQuality = NextEffectsQuality(settings.effectsQuality);
  W(options.lblEffQ).Caption = EffectsQualityName(settings.effectsQuality);
}

void lblTxtFilter_Click() {
  settings.TxtFilter = NextTxtFilter(settings.TxtFilter);
  // Follows the assignment, as it is given no value of its own.
  ApplyTextureFilter();
  W(options.lblTxtFilter).Caption = TxtFilterName(settings.TxtFilter);
}

void cVidOptOK_Click() {
  Trap("cVidOptOK_Click", [] {
    double width = 0, height = 0;
    // The rate is read first and a bad one stops here, so at most one warning appears. With rate
    // 25 and resolution "100x100" the rate is already applied, while the resolution, the boxes'
    // values and the open panel stay as they were.
    if (!ReadFrameRate() || !ReadResolution(width, height)) return;
    settings.resolutionWidth = CLng(width);
    settings.resolutionHeight = CLng(height);
    settings.fullScreen = W(options.chkFS).Checked;
    settings.autoQuality = W(options.chkAutoQuality).Checked;
    // The resolution, full-screen and automatic quality values are stored above so that they are
    // in the record when this runs.
    ApplyVideoSettings();
    settings.webcamEnabled = W(options.chkWebcam).Checked;
    W(options.panelVidOpt).Visible = false;
  });
}

void ShowControlsTab(int16_t subPanel) {
  // First, because the label waiting for a key may be on the tab about to be hidden.
  EndRebinding();
  const std::pair<int16_t, int16_t> tabs[] = {
      {controls.cCtrMov, controls.panelCtrMov}, {controls.cCtrCam, controls.panelCtrCam}, {controls.cCtrOth, controls.panelCtrOth}, {controls.cCtrPad, controls.panelCtrPad}};
  RefreshPadTab();
  // The open tab gets its own colours and the other three the plain button look. An index that is
  // none of the four sub-panels would hide them all.
  for (const auto& [tab, sub] : tabs) {
    W(sub).Visible = sub == subPanel;
    W(tab).BackColor = sub == subPanel ? openTabColour : buttonColour;
    W(tab).ForeColor = sub == subPanel ? panelColour : whiteColour;
  }
}

// The box's Enabled state stands for a webcam being present: when it is off, the "Nessuna webcam
// trovata" line shows and the configure link is disabled even if the box is ticked.
void RefreshWebcamRow() {
  W(options.cCamConfig).Enabled = W(options.chkWebcam).Enabled && W(options.chkWebcam).Checked;
  W(options.lblNoWebcam).Visible = !W(options.chkWebcam).Enabled;
}

}  // namespace torvane
