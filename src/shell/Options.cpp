#include "shell/Options.h"
#include <cmath>
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Form1.h"
#include "shell/Gamepad.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/Settings.h"

namespace torvane {

namespace {

Widget& W(int16_t index) { return platform.widgets.at(size_t(index)); }

// The controls sub-panels: wider than the window design's 3015 twips, so that a key label
// waiting with "Premi un tasto..." holds the text in every column.
constexpr int32_t subPanelWidth = 3495;

void Warn(const std::string& text) { MessageBox(text, "Torvane", iconWarning); }

int16_t MakeValueBox(int16_t panel, const std::string& name, const std::string& text, int32_t top) {
  int16_t w = MakeControl(wkTextBox, panel, name, 2400, top, 855, 285);
  Widget& box = W(w);
  box.Caption = text;
  box.MaxLength = 4;
  box.Alignment = 1;
  return w;
}

int16_t MakeCheckBox(int16_t panel, const std::string& name, const std::string& caption, int32_t top,
                     int32_t width) {
  int16_t w = MakeControl(wkCheckBox, panel, name, 240, top, width, 255);
  Widget& box = W(w);
  box.Caption = caption;
  box.ForeColor = whiteColour;
  box.BackColor = panelColour;
  return w;
}

int16_t MakeClickableValue(int16_t panel, const std::string& name, const std::string& caption, int32_t top,
                           std::function<void()> onClick) {
  int16_t w = MakeRowLabel(panel, name, caption, 2280, top, 975);
  W(w).Alignment = 1;
  W(w).TabStop = true;
  W(w).OnClick = std::move(onClick);
  return w;
}

int16_t MakeTab(const std::string& name, const std::string& caption, int32_t left, int16_t subPanel) {
  int16_t w = MakeButton(shell.panelCtrOpt, name, caption, left, 720, [subPanel] { ShowControlsTab(subPanel); });
  W(w).Width = 1095;
  W(w).Height = 255;
  W(w).Font.Size = 8.25f;
  return w;
}

int16_t MakeSubPanel(const std::string& name, int32_t height, bool visible, int columns = 1) {
  int16_t w = MakeControl(wkPanel, shell.panelCtrOpt, name, 120, 1080, columns * subPanelWidth, height);
  W(w).BackColor = panelColour;
  W(w).Visible = visible;
  return w;
}

// One row of a controls sub-panel: the action's caption and its key label; the pad tab has two
// columns of rows, one sub-panel's width apart.
int16_t MakeKeyRow(int16_t subPanel, int row, const std::string& caption, const std::string& tag,
                   const std::string& keyName, bool bindable, const std::string& tip, int column = 0) {
  const int32_t top = 120 + 240 * row, left = column * subPanelWidth;
  const int32_t keyLeft = subPanel == shell.panelCtrMov ? 1680 : 1800;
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

void BindableRow(int16_t subPanel, int row, BindableAction action, const std::string& tip = "") {
  shell.cCtrKey[action] = MakeKeyRow(subPanel, row, actionCaptions[action], "", "", true, tip);
  W(shell.cCtrKey[action]).OnClick = [action] { KeyLabelClick(action); };
}

void FixedRow(int16_t subPanel, int row, int index, const std::string& tag, const std::string& keyName) {
  shell.dCtrKey.at(size_t(index)) = MakeKeyRow(subPanel, row, fixedKeyCaptions.at(size_t(index)), tag, keyName, false, "");
  W(shell.dCtrKey[size_t(index)]).OnClick = FixedKeyClick;
}

void MovementRows() {
  BindableRow(shell.panelCtrMov, 0, actAccelerate);
  BindableRow(shell.panelCtrMov, 1, actBrake);
  BindableRow(shell.panelCtrMov, 2, actSteerLeft);
  BindableRow(shell.panelCtrMov, 3, actSteerRight);
  BindableRow(shell.panelCtrMov, 4, actHandbrake);
}

void ViewRows() {
  FixedRow(shell.panelCtrCam, 0, 4, "1-7", "1 - 7");
  BindableRow(shell.panelCtrCam, 1, actLookBack);
  BindableRow(shell.panelCtrCam, 2, actPrevPlayer);
  BindableRow(shell.panelCtrCam, 3, actNextPlayer);
  BindableRow(shell.panelCtrCam, 4, actChangeView, "(solo per la guida)");
  BindableRow(shell.panelCtrCam, 5, actShowMap);
}

void OtherRows() {
  FixedRow(shell.panelCtrOth, 0, 0, "27", "ESC");
  FixedRow(shell.panelCtrOth, 1, 1, "220", "\\");
  FixedRow(shell.panelCtrOth, 2, 2, "27", "ESC");
  FixedRow(shell.panelCtrOth, 3, 3, "80", "P");
  BindableRow(shell.panelCtrOth, 4, actAutopilot, "(solo a gara completa)");
  BindableRow(shell.panelCtrOth, 5, actChangeMusic, "(solo a gara completa)");
}

// The pad tab: the names of the pads plugged in, then the actions in two columns.
constexpr int padRowsPerColumn = 7;

void PadRows() {
  shell.lblPadName = MakeRowLabel(shell.panelCtrPad, "lblPadName", PadNamesCaption(), 120, 120, 2 * subPanelWidth - 240);
  for (int16_t a = 0; a < padActionCount; ++a) {
    const int column = a / padRowsPerColumn, row = 1 + a % padRowsPerColumn;
    shell.cPadKey[size_t(a)] = MakeKeyRow(shell.panelCtrPad, row, padActionCaptions[size_t(a)], "", "", true, "", column);
    W(shell.cPadKey[size_t(a)]).OnClick = [a] { PadLabelClick(a); };
  }
}

void ShowVideoValues() {
  W(shell.lblTxtFilter).Caption = TxtFilterName(settings.TxtFilter);
  W(shell.lblEffQ).Caption = EffectsQualityName(settings.effectsQuality);
  W(shell.chkWebcam).Checked = settings.webcamEnabled;
  RefreshWebcamRow();
}

// The resolution text: false after its warning.
bool ReadResolution(double& width, double& height) {
  const std::string r = W(shell.txtRes).Caption;
  const size_t x = r.find('x');
  if (x == std::string::npos) {
    Warn("La risoluzione deve essere nel formato WxH");
    return false;
  }
  if (!ParsePlainDecimal(r.substr(0, x), width) || !ParsePlainDecimal(r.substr(x + 1), height)) {
    Warn("I termini della risoluzione devono essere numeri");
    return false;
  }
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
  if (!ParsePlainDecimal(W(shell.txtFreq).Caption, rate)) {
    Warn("La frequenza di aggiornamento deve essere un numero");
    return false;
  }
  if (rate < 5 || rate > 30) {
    Warn("La frequenza di aggiornamento deve essere compresa tra 5 e 30 fps");
    return false;
  }
  settings.frameRate = CInt(rate);
  ApplyFrameRate();
  return true;
}

}  // namespace


std::string EffectsQualityName(float quality) {
  if (quality <= 0) return "nessuno";
  if (quality <= 0.3f) return "bassa";
  if (quality <= 0.5f) return "media";
  return "alta";
}

std::string TxtFilterName(int16_t filter) {
  switch (filter) {
    case 0: return "nessuno";
    case 1: return "lineare";
    case 2: return "anisotropico";
    default: return std::to_string(filter);
  }
}

float NextEffectsQuality(float quality) {
  if (quality <= 0) return 0.3f;
  if (quality <= 0.3f) return 0.5f;
  if (quality <= 0.5f) return 1.0f;
  return 0.0f;
}

void CreateOptionsMenu() {
  shell.panelOption = MakePanel("panelOption");
  MakeTitle(shell.panelOption, "Label12", "Opzioni", 2295);
  shell.cGameOpt = MakeButton(shell.panelOption, "cGameOpt", "Opzioni di gioco", 240, 960, [] { W(shell.panelGameOpt).Visible = true; });
  shell.cVidOpt = MakeButton(shell.panelOption, "cVidOpt", "Opzioni video", 240, 1440, cVidOpt_Click);
  shell.cAudOpt = MakeButton(shell.panelOption, "cAudOpt", "Opzioni audio", 240, 1920, [] {
    Trap("cAudOpt_Click", OpenAudioOptions);
  });
  shell.cCtrOpt = MakeButton(shell.panelOption, "cCtrOpt", "Controlli", 240, 2520, [] {
    ShowKeySettings();
    W(shell.panelCtrOpt).Visible = true;
  });
  shell.cOptOK = MakeButton(shell.panelOption, "cOptOK", "OK", 240, 3600, cOptOK_Click);
}

void CreateGameOptions() {
  shell.panelGameOpt = MakePanel("panelGameOpt");
  MakeTitle(shell.panelGameOpt, "Label7", "Opzioni di gioco", 4095);
  MakeRowLabel(shell.panelGameOpt, "Label3", "Numero giri:", 240, 840, 2055);
  shell.txtLap = MakeValueBox(shell.panelGameOpt, "txtLap", "", 840);
  shell.cGameOptOK = MakeButton(shell.panelGameOpt, "cGameOptOK", "OK", 840, 3600, cGameOptOK_Click);
  ShowGameSettings();
}

void ShowGameSettings() { W(shell.txtLap).Caption = std::to_string(settings.lapCount); }

void CreateVideoOptions() {
  shell.panelVidOpt = MakePanel("panelVidOpt");
  MakeTitle(shell.panelVidOpt, "Label5", "Opzioni video", 3615);
  MakeRowLabel(shell.panelVidOpt, "Label2", "Frequenza fotogrammi:", 240, 840, 2055);
  shell.txtFreq = MakeValueBox(shell.panelVidOpt, "txtFreq", "", 840);
  MakeRowLabel(shell.panelVidOpt, "Label6", "Risoluzione:", 240, 1200, 2055);
  shell.txtRes = MakeControl(wkComboBox, shell.panelVidOpt, "txtRes", 2400, 1200, 1215, 315);
  W(shell.txtRes).Items = {"320x240", "640x480", "600x312", "800x600", "1024x768"};
  shell.chkFS = MakeCheckBox(shell.panelVidOpt, "chkFS", "Schermo intero", 1560, 3015);
  W(shell.chkFS).BoxRight = true;
  MakeRowLabel(shell.panelVidOpt, "Label28", "Qualità effetti:", 240, 1920, 2055);
  shell.lblEffQ = MakeClickableValue(shell.panelVidOpt, "lblEffQ", "", 1920, lblEffQ_Click);
  MakeRowLabel(shell.panelVidOpt, "Label21", "Filtro texture:", 240, 2280, 2055);
  shell.lblTxtFilter = MakeClickableValue(shell.panelVidOpt, "lblTxtFilter", "", 2280, lblTxtFilter_Click);
  shell.chkWebcam = MakeCheckBox(shell.panelVidOpt, "chkWebcam", "Abilita webcam", 2640, 2040);
  W(shell.chkWebcam).OnClick = RefreshWebcamRow;
  shell.cCamConfig = MakeClickableValue(shell.panelVidOpt, "cCamConfig", "configura...", 2640, [] {
    if (W(shell.chkWebcam).Checked) CamConfigClick();
  });
  shell.lblNoWebcam = MakeRowLabel(shell.panelVidOpt, "lblNoWebcam", "Nessuna webcam trovata", 240, 2895, 3015);
  W(shell.lblNoWebcam).ForeColor = lightGreyColour;
  W(shell.lblNoWebcam).Visible = false;
  shell.chkAutoQuality = MakeCheckBox(shell.panelVidOpt, "chkAutoQuality", "Qualità automatica", 3240, 3015);
  W(shell.chkAutoQuality).BoxRight = true;
  shell.cVidOptOK = MakeButton(shell.panelVidOpt, "cVidOptOK", "OK", 720, 3600, cVidOptOK_Click);
  ShowVideoSettings();
}

void ShowVideoSettings() {
  W(shell.txtFreq).Caption = std::to_string(settings.frameRate);
  W(shell.txtRes).Caption = std::to_string(settings.resolutionWidth) + "x" + std::to_string(settings.resolutionHeight);
  W(shell.chkFS).Checked = settings.fullScreen;
  W(shell.chkAutoQuality).Checked = settings.autoQuality;
  ShowVideoValues();
}

void CreateControls() {
  shell.panelCtrOpt = MakePanel("panelCtrOpt");
  MakeTitle(shell.panelCtrOpt, "label9", "Controlli", 2415);
  shell.panelCtrMov = MakeSubPanel("panelCtrMov", 1335, true);
  shell.panelCtrCam = MakeSubPanel("panelCtrCam", 1575, false);
  shell.panelCtrOth = MakeSubPanel("panelCtrOth", 1575, false);
  shell.panelCtrPad = MakeSubPanel("panelCtrPad", 120 + 240 * (1 + padRowsPerColumn), false, 2);
  shell.cCtrMov = MakeTab("cCtrMov", "Movimento", 240, shell.panelCtrMov);
  shell.cCtrCam = MakeTab("cCtrCam", "Visuale", 1440, shell.panelCtrCam);
  shell.cCtrOth = MakeTab("cCtrOth", "Altri", 2640, shell.panelCtrOth);
  shell.cCtrPad = MakeTab("cCtrPad", "Controller", 3840, shell.panelCtrPad);
  MovementRows();
  ViewRows();
  OtherRows();
  PadRows();
  ShowControlsTab(shell.panelCtrMov);
  shell.txtRecKey = MakeControl(wkTextBox, shell.panelCtrOpt, "txtRecKey", 0, 0, 495, 285);
  W(shell.txtRecKey).ReadOnly = true;
  W(shell.txtRecKey).Border = false;
  W(shell.txtRecKey).TabStop = false;  // it gets the focus only while a key label waits
  W(shell.txtRecKey).OnKeyDown = RecKeyDown;
  W(shell.txtRecKey).OnLostFocus = EndRebinding;
  shell.cCtrOptOK = MakeButton(shell.panelCtrOpt, "cCtrOptOK", "OK", 240, 3600, [] {
    EndRebinding();
    W(shell.panelCtrOpt).Visible = false;
  });
  ShowKeySettings();
}

void ShowKeySettings() {
  for (int16_t a = 0; a < bindableActionCount; ++a) ShowKeyBinding(a);
  for (int16_t a = 0; a < padActionCount; ++a) ShowPadBinding(a);
}

void PlacePanels() {
  W(shell.Form1).BackColor = blackColour;
  for (int16_t panel :
       {shell.panelOption, shell.panelGameOpt, shell.panelVidOpt, shell.panelWebcam, shell.panelAudOpt, shell.panelCtrOpt, shell.panelCredits}) {
    W(panel).Left = 0;
    W(panel).Top = 0;
  }
  for (int16_t sub : {shell.panelCtrCam, shell.panelCtrOth, shell.panelCtrPad}) {
    W(sub).Left = W(shell.panelCtrMov).Left;
    W(sub).Top = W(shell.panelCtrMov).Top;
  }
  for (int16_t sub : {shell.panelCtrMov, shell.panelCtrCam, shell.panelCtrOth, shell.panelCtrPad}) W(sub).BackColor = W(shell.panelCtrOpt).BackColor;
  for (int16_t bar : {shell.picEffVol, shell.picMusVol}) W(bar).BackColor = W(shell.panelAudOpt).BackColor;
  W(shell.panelCamInfo).BackColor = W(shell.panelWebcam).BackColor;
  W(shell.txtRecKey).Left -= W(shell.txtRecKey).Width;
  SetWindowCursor(shell.Form1, cursorMenu);
}

void cOptOK_Click() { W(shell.panelOption).Visible = false; }

void cGameOptOK_Click() {
  Trap("cGameOptOK_Click", [] {
    double laps = 0;
    if (!ParsePlainDecimal(W(shell.txtLap).Caption, laps)) {
      Warn("Il numero di giri deve essere un numero");
    } else if (laps < 1 || laps > 99) {
      Warn("Il numero di giri deve essere compreso tra 1 e 99");
    } else {
      settings.lapCount = CInt(laps);
      W(shell.panelGameOpt).Visible = false;
    }
  });
}

// The texts and the full-screen box keep what they last held between visits; the values shown
// by the labels and the webcam box are the record's.
void cVidOpt_Click() {
  Trap("cVidOpt_Click", [] {
    ShowVideoValues();
    W(shell.panelVidOpt).Visible = true;
  });
}

void lblEffQ_Click() {
  settings.effectsQuality = NextEffectsQuality(settings.effectsQuality);
  W(shell.lblEffQ).Caption = EffectsQualityName(settings.effectsQuality);
}

void lblTxtFilter_Click() {
  settings.TxtFilter = NextTxtFilter(settings.TxtFilter);
  ApplyTextureFilter();
  W(shell.lblTxtFilter).Caption = TxtFilterName(settings.TxtFilter);
}

void cVidOptOK_Click() {
  Trap("cVidOptOK_Click", [] {
    double width = 0, height = 0;
    if (!ReadFrameRate() || !ReadResolution(width, height)) return;
    settings.resolutionWidth = CLng(width);
    settings.resolutionHeight = CLng(height);
    settings.fullScreen = W(shell.chkFS).Checked;
    settings.autoQuality = W(shell.chkAutoQuality).Checked;
    ApplyVideoSettings();
    settings.webcamEnabled = W(shell.chkWebcam).Checked;
    W(shell.panelVidOpt).Visible = false;
  });
}

void ShowControlsTab(int16_t subPanel) {
  EndRebinding();
  const std::pair<int16_t, int16_t> tabs[] = {
      {shell.cCtrMov, shell.panelCtrMov}, {shell.cCtrCam, shell.panelCtrCam}, {shell.cCtrOth, shell.panelCtrOth}, {shell.cCtrPad, shell.panelCtrPad}};
  RefreshPadTab();
  for (const auto& [tab, sub] : tabs) {
    W(sub).Visible = sub == subPanel;
    W(tab).BackColor = sub == subPanel ? openTabColour : buttonColour;
    W(tab).ForeColor = sub == subPanel ? panelColour : whiteColour;
  }
}

void RefreshWebcamRow() {
  W(shell.cCamConfig).Enabled = W(shell.chkWebcam).Enabled && W(shell.chkWebcam).Checked;
  W(shell.lblNoWebcam).Visible = !W(shell.chkWebcam).Enabled;
}

}  // namespace torvane
