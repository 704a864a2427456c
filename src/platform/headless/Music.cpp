// The headless music control: a file that exists "plays" for the scripted length of virtual time.
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Music.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

namespace {

// Commands act at once on one shared control record and report through onMusicDone when that hook
// is set. Only the end of a track waits, as a callback on the virtual clock. The play counter ties
// that callback to its play, so one left over from a stopped play does nothing.
struct FakeMusicControl {
  std::string fileName, lastCommand;
  bool opened = false, playing = false;
  uint64_t play = 0;  // the play a scheduled end belongs to
  double trackLengthMs = 180000;
};
FakeMusicControl control;

void Notify(int16_t code) {
  if (onMusicDone) onMusicDone(code);
}

void StopPlay() {
  if (!control.playing) return;
  // Cleared before the notice, so a handler that sends a new command finds no play to stop a
  // second time.
  control.playing = false;
  ++control.play;
  Notify(mciNotifySuperseded);
}

void Play() {
  StopPlay();
  if (!control.opened) return Notify(mciNotifyFailure);
  control.playing = true;
  // Play 1 captures 1; stopping it moves the counter to 2 and the next play captures 3, so the
  // callback holding 1 returns silently.
  headless::ScheduleVirtual(headless::VirtualNow() + control.trackLengthMs, [play = ++control.play] {
    if (play != control.play || !control.playing) return;
    control.playing = false;
    Notify(mciNotifySuccessful);
  });
}

}  // namespace

namespace headless {
void SetMusicTrackLength(double ms) { control.trackLengthMs = ms; }
}  // namespace headless

void MusicSetFileName(const std::string& gamePath) { control.fileName = gamePath; }

void MusicCommand(const std::string& command) {
  control.lastCommand = command;
  if (command == "open") {
    StopPlay();
    control.opened = !control.fileName.empty() && FileExists(control.fileName);
    Notify(control.opened ? mciNotifySuccessful : mciNotifyFailure);
  } else if (command == "play") {
    Play();
  } else if (command == "close") {
    StopPlay();
    control.opened = false;
    Notify(mciNotifySuccessful);
  }
}

std::string MusicLastCommand() { return control.lastCommand; }

}  // namespace torvane
