// The widgets of the option screens: the options menu, game, video, audio and webcam panels. The
// controls panel has its own record (ControlsScreen.h).
#pragma once
#include <cstdint>

namespace torvane {

// Widget indices, -1 until made.
struct OptionsScreen {
  int16_t panelOption = -1, cGameOpt = -1, cVidOpt = -1, cAudOpt = -1, cCtrOpt = -1, cOptOK = -1;
  int16_t panelGameOpt = -1, txtLap = -1, cGameOptOK = -1;
  int16_t panelVidOpt = -1, txtFreq = -1, txtRes = -1, chkFS = -1, lblEffQ = -1, lblTxtFilter = -1,
          chkWebcam = -1, cCamConfig = -1, cVidOptOK = -1, lblNoWebcam = -1, chkAutoQuality = -1;
  int16_t panelAudOpt = -1, cAudOptOK = -1, chkMusic = -1, picEffVol = -1, picMusVol = -1;
  int16_t panelWebcam = -1, picWebcam = -1, panelCamInfo = -1, cStartCamConf = -1, cWebcamOK = -1;
};
inline OptionsScreen options;
inline void Reset(OptionsScreen& state) { state = OptionsScreen{}; }

}  // namespace torvane
