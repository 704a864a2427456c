// The application shell: the two windows, the shell's state, start-up, the clocks, start / stop /
// pause, the render tick and the close. The user's settings are in shell/Settings.h.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include "platform/Timer.h"
#include "scene/ModBitmap.h"
#include "scene/modPrimitive.h"
#include "shell/Gamepad.h"
#include "shell/Keyboard.h"
#include "shell/Results.h"

namespace torvane {

// A row of widget indices, none made yet.
template <size_t count>
constexpr std::array<int16_t, count> MadeNone() {
  std::array<int16_t, count> indices{};
  indices.fill(-1);
  return indices;
}

// The shell's own state: its windows and clocks, the frame-rate meter, the window drag, the
// keys the menus had, the console line and the widget indices of its panels.
struct ShellState {
  // Windows (indices in the widget table).
  int16_t Form1 = -1, frmLogo = -1, tPic = -1;
  // Set when a start-up failure ends the process after its message.
  bool startupAborted = false;
  bool form1Unloaded = false;
  PrecisionTimer RenderT, CaptureT, tmrLogo, Timer1;
  int32_t trackStartTime = 0;  // game time at which the music track playing began
  int32_t fpsShown = 0;
  int32_t fpsTime = 0;
  int32_t fpsNextUpdate = 0;
  int32_t viewWidth = 0, viewHeight = 0;
  int32_t logoFlickerCount = 0;
  // Dragging the window: screen pixels and window position (twips) at the press.
  bool dragging = false;
  int32_t dragCursorX = 0, dragCursorY = 0;
  int32_t dragLeft = 0, dragTop = 0;
  // Whether Enter went down with the console closed: the Enter that runs a console line must not
  // also close the results table when the line closes the console before the key comes up.
  bool enterDownInRace = false;
  // Keys whose press the menus had, until their release: that release acts nowhere, so that the
  // Escape resuming the race does not stop it again.
  std::bitset<256> pressedInMenu;
  // Who holds each held-key flag, by the action that sets it (see Keyboard.h).
  std::array<std::set<int32_t>, bindableActionCount> flagHolders;
  std::vector<PadInputState> padStates;  // what each pad plugged in has down (see Gamepad.h)
  int16_t rebindingLabel = -1;  // index into cCtrKey waiting for a key, -1 none
  int16_t padRebinding = -1;    // the pad action waiting for its new input, -1 none
  ResultsTable resultsTable;
  // Widget indices of the main menu (and its shadows) and the credits, -1 until made.
  int16_t cSTART = -1, cOPZIONI = -1, cCREDIT = -1, cEXIT = -1;
  int16_t cSTART2 = -1, cOPZIONI2 = -1, cCREDIT2 = -1, cEXIT2 = -1;
  int16_t imgLogo = -1, imgLogoBG = -1;
  int16_t panelCredits = -1, cCreditOK = -1;
  std::array<int16_t, 4> lblCredit = {-1, -1, -1, -1};
  // Indices of the HUD elements: driverPicture is a label picture, hudDamageBar a rectangle, the
  // others labels. hudLapTime and hudBestLap are the followed car's current lap ("Giro") and
  // best lap ("Migliore"), shown once the countdown is gone and hidden with the laps counter at
  // the finish.
  int16_t hudDamageBar = 0;
  int16_t hudSpeedUnit = 0, hudSpeed = 0, hudGear = 0, hudRank = 0, hudResult = 0, hudLapsCaption = 0, hudLaps = 0,
          hudFps = 0, hudCountdown = 0, hudTrackTitle = 0, hudPause = 0;
  int16_t hudLapTime = 0, hudBestLap = 0;
  // "Checkpoint mancato": said once the followed car has had its next checkpoint behind it for
  // two seconds of game time (missedSince, -1 while it faces it), until it passes that checkpoint.
  int16_t hudMissed = 0;
  int32_t missedSince = -1;
  int16_t missedCheckpoint = -1;
  int16_t engineVolumeFactor = 25;  // the engine's loudness, from the effects volume
  std::string lastCommand = "\\";   // the console line
  // The option panels' widget indices, -1 until made.
  int16_t panelOption = -1, cGameOpt = -1, cVidOpt = -1, cAudOpt = -1, cCtrOpt = -1, cOptOK = -1;
  int16_t panelGameOpt = -1, txtLap = -1, cGameOptOK = -1;
  int16_t panelVidOpt = -1, txtFreq = -1, txtRes = -1, chkFS = -1, lblEffQ = -1, lblTxtFilter = -1,
          chkWebcam = -1, cCamConfig = -1, cVidOptOK = -1, lblNoWebcam = -1, chkAutoQuality = -1;
  int16_t panelAudOpt = -1, cAudOptOK = -1, chkMusic = -1, picEffVol = -1, picMusVol = -1;
  int16_t panelWebcam = -1, picWebcam = -1, panelCamInfo = -1, cStartCamConf = -1, cWebcamOK = -1;
  int16_t panelCtrOpt = -1, cCtrMov = -1, cCtrCam = -1, cCtrOth = -1, panelCtrMov = -1, panelCtrCam = -1,
          panelCtrOth = -1, cCtrOptOK = -1;
  // Controls of the controls panel (widget indices, -1 until made): the key labels, showing the
  // bound key's name (Caption) and code (Tag); the fixed-key labels; the hidden key-capture field.
  std::array<int16_t, bindableActionCount> cCtrKey = MadeNone<bindableActionCount>();
  std::array<int16_t, 5> dCtrKey = {-1, -1, -1, -1, -1};
  int16_t txtRecKey = -1;
  // The pad tab (widget indices, -1 until made): its tab, sub-panel, the pad's name, the labels
  // showing each action's inputs.
  int16_t cCtrPad = -1, panelCtrPad = -1, lblPadName = -1;
  std::array<int16_t, padActionCount> cPadKey = MadeNone<padActionCount>();
};
inline ShellState shell;
void Reset(ShellState& state);

// Every module back to its start-up values, the platform last: the start-up and every test that
// starts from a clean game begin with it.
void ResetGame();

// Program start (splash, single instance, Form1 load); returns false when the process should
// end at once (second instance, start-up failure).
bool ProgramStart();
void CreateForm1();  // the window with every control, bottom-most first, and its clocks
void Form1_Load();
void InitVideo();
void InitAudio();
void Inizializza();
void StartProcess();
void StopProcess();
void ShowMainMenu();
void RenderTick();
void PauseToggle();
bool Form1_Unload();  // false: the close is refused
// After the event loop: when the system ended it (a quit request) with the window still open, the
// race is stopped and the window closed as the exit entry would, so that no device outlives it.
void ProgramEnd();
void ReleaseScene();

}  // namespace torvane
