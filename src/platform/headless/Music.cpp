// The headless music control: a file that exists "plays" for the scripted length of virtual time.
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

using headless::machine;

namespace {

// Calls the handler at once, inside the command that caused it.
void Notify(int16_t code) {
  if (platform.onMusicDone) platform.onMusicDone(code);
}

void StopPlay() {
  if (!machine.music.playing) return;
  machine.music.playing = false;
  // The scheduled end cannot be withdrawn, so a new number makes it stale.
  ++machine.music.play;
  Notify(mciNotifySuperseded);
}

void Play() {
  StopPlay();
  if (!machine.music.opened) return Notify(mciNotifyFailure);
  machine.music.playing = true;
  // With a length of 180000, play 1 starts at 0; playing again at 1000 raises the number to 2 in
  // StopPlay and 3 here. The end due at 180000 carries 1 and does nothing; the one at 181000
  // reports success.
  headless::ScheduleVirtual(headless::VirtualNow() + machine.music.trackLengthMs, [play = ++machine.music.play] {
    if (play != machine.music.play || !machine.music.playing) return;
    machine.music.playing = false;
    Notify(mciNotifySuccessful);
  });
}

}  // namespace

namespace headless {
// Read when a play starts, so a running one keeps its end.
void SetMusicTrackLength(double ms) { machine.music.trackLengthMs = ms; }
}  // namespace headless

void MusicSetFileName(const std::string& gamePath) { machine.music.fileName = gamePath; }

void MusicCommand(const std::string& command) {
  machine.music.lastCommand = command;
  if (command == "open") {
    // A running play is reported superseded before the result of the open.
    StopPlay();
    machine.music.opened = !machine.music.fileName.empty() && FileExists(machine.music.fileName);
    Notify(machine.music.opened ? mciNotifySuccessful : mciNotifyFailure);
  } else if (command == "play") {
    Play();
  } else if (command == "close") {
    StopPlay();
    machine.music.opened = false;
    Notify(mciNotifySuccessful);
  }
}

std::string MusicLastCommand() { return machine.music.lastCommand; }

}  // namespace torvane
