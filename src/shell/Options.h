// The option screens: the options menu, game options (laps), video options (frame rate,
// resolution, full screen, effects quality, texture filter, webcam), the webcam configuration,
// audio options (effects volume, music) and the controls panel. They show the settings record
// (shell/Settings.h) and write it on OK. Their widgets are in shell/OptionsScreen.h and
// shell/ControlsScreen.h.
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

// The open tab of the controls panel: light cyan, its text in the panels' blue.
constexpr uint32_t openTabColour = 176 + 256 * 255 + 65536 * 255;


void CreateOptionsMenu();
void CreateGameOptions();
void CreateVideoOptions();
void CreateControls();
void CreateAudioPanel();
void CreateWebcamPanel();
void PlacePanels();
void LayoutOptionsMenu();  // the options menu's entries centred on its panel

// The widgets made to show the record: the laps, the video panel's texts, boxes and values, the
// music box, the key and pad labels.
void ShowGameSettings();
void ShowVideoSettings();
void ShowAudioSettings();
void ShowKeySettings();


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
