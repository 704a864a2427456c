// The option screens: the options menu, game options (laps), video options (frame rate,
// resolution, full screen, effects quality, texture filter, webcam), the webcam configuration,
// audio options (effects volume, music) and the controls panel. They show the settings record
// (shell/Settings.h) and write it on OK.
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
inline int16_t panelAudOpt = -1, cAudOptOK = -1, chkMusic = -1, picEffVol = -1, picMusVol = -1;
inline int16_t panelWebcam = -1, picWebcam = -1, panelCamInfo = -1, cStartCamConf = -1, cWebcamOK = -1;
inline int16_t panelCtrOpt = -1, cCtrMov = -1, cCtrCam = -1, cCtrOth = -1, panelCtrMov = -1, panelCtrCam = -1,
               panelCtrOth = -1, cCtrOptOK = -1;

void CreateOptionsMenu();
void CreateGameOptions();
void CreateVideoOptions();
void CreateControls();
void CreateAudioPanel();
void CreateWebcamPanel();
void PlacePanels();

// The widgets made to show the record: the laps, the video panel's texts, boxes and values, the
// music box, the key and pad labels.
void ShowGameSettings();
void ShowVideoSettings();
void ShowAudioSettings();
void ShowKeySettings();

std::string EffectsQualityName(float quality);
std::string TxtFilterName(int16_t filter);
float NextEffectsQuality(float quality);

void cOptOK_Click();
void cGameOptOK_Click();
void cVidOpt_Click();
void lblEffQ_Click();
void lblTxtFilter_Click();
void cVidOptOK_Click();
// That sub-panel shown and its tab drawn as the open one: "Movimento", "Visuale", "Altri" or the
// pad's "Controller".
void ShowControlsTab(int16_t subPanel);
// "configura..." usable only with a camera and "Abilita webcam" ticked; without a camera the line
// "Nessuna webcam trovata" shows under the row.
void RefreshWebcamRow();

// The audio panel: the effects bar (a wedge of ticks as wide as the volume), dragged with the left
// button or stepped by a tenth with Left and Right when focused; the music bar is only shown.
void DrawVolumeBar(int16_t picture, float fraction);
void OpenAudioOptions();
void EffectsBarMouseMove(int buttons, int x);
void EffectsBarKey(int keyCode);
void ConfirmAudioOptions();

// The webcam configuration: the live preview beside the instructions, and the background
// learning started with "qui"; its clock polls the camera.
void CamConfigClick();     // "configura..."
void StartCamConfClick();  // "qui"
void WebcamOkClick();
void CaptureTick();
// Keeps the preview at the frame's shape beside the instructions (after the panel was sized).
void LayoutWebcamPanel();

}  // namespace torvane
