// The race screen's HUD elements (scene-store indices) and what the HUD keeps between frames.
#pragma once
#include <cstdint>

namespace torvane {

struct HudScreen {
  // hudDamageBar is a rectangle, the others labels. hudLapTime and hudBestLap are the followed
  // car's current lap ("Giro") and best lap ("Migliore"), shown once the countdown is gone and
  // hidden with the laps counter at the finish. The driver picture is the webcam record's.
  int16_t hudDamageBar = 0;
  int16_t hudSpeedUnit = 0, hudSpeed = 0, hudGear = 0, hudRank = 0, hudResult = 0, hudLapsCaption = 0, hudLaps = 0,
          hudFps = 0, hudCountdown = 0, hudTrackTitle = 0, hudPause = 0;
  int16_t hudLapTime = 0, hudBestLap = 0;
  // "Checkpoint mancato": said once the followed car has had its next checkpoint behind it for
  // two seconds of game time (missedSince, -1 while it faces it), until it passes that checkpoint.
  int16_t hudMissed = 0;
  int32_t missedSince = -1;
  int16_t missedCheckpoint = -1;
  int32_t trackStartTime = 0;  // game time at which the music track playing began (its title fades)
};
inline HudScreen hud;
inline void Reset(HudScreen& state) { state = HudScreen{}; }

}  // namespace torvane
