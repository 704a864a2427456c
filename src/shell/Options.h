// The option screens: the options menu, game options (laps), video options (frame rate,
// resolution, full screen, effects quality, texture filter, webcam) and the controls panel.
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

// The open tab of the controls panel: light cyan, its text in the panels' blue.
constexpr uint32_t openTabColour = 176 + 256 * 255 + 65536 * 255;

// Widget indices, -1 until made.
inline int16_t panelOption = -1, cGameOpt = -1, cVidOpt = -1, cAudOpt = -1, cCtrOpt = -1, cOptOK = -1;
inline int16_t panelGameOpt = -1, txtLap = -1, cGameOptOK = -1;
inline int16_t panelVidOpt = -1, txtFreq = -1, txtRes = -1, chkFS = -1, lblEffQ = -1, lblTxtFilter = -1,
               chkWebcam = -1, cCamConfig = -1, cVidOptOK = -1, lblNoWebcam = -1;
inline int16_t panelCtrOpt = -1, cCtrMov = -1, cCtrCam = -1, cCtrOth = -1, panelCtrMov = -1, panelCtrCam = -1,
               panelCtrOth = -1, cCtrOptOK = -1;

void CreateOptionsMenu();
void CreateGameOptions();
void CreateVideoOptions();
void CreateControls();
void PlacePanels();

std::string EffectsQualityName(float quality);
std::string TxtFilterName(int16_t filter);
float NextEffectsQuality(float quality);

void cOptOK_Click();
void cGameOptOK_Click();  // also start-up step 11
void cVidOpt_Click();
void lblEffQ_Click();
void lblTxtFilter_Click();
void cVidOptOK_Click();   // also start-up step 12
// That sub-panel shown and its tab drawn as the open one: "Movimento", "Visuale", "Altri" or the
// pad's "Controller".
void ShowControlsTab(int16_t subPanel);
// "configura..." usable only with a camera and "Abilita webcam" ticked; without a camera the line
// "Nessuna webcam trovata" shows under the row.
void RefreshWebcamRow();

}  // namespace torvane
