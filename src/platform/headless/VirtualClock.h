// The headless backend's virtual machine: the clock shared by its fake devices (AdvanceTime runs
// the scheduled functions in time order together with the timer ticks), the screen, the windows'
// own records and the scripted devices, in one record that the platform's Reset starts afresh.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "platform/Webcam.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

namespace torvane::headless {

struct Placement {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

struct WindowRecord {
  bool shownOnce = false;
  Placement normal;  // where a maximised window goes back to
  CursorKind cursor = cursorArrow;
};

struct FakeMusicControl {
  std::string fileName, lastCommand;
  bool opened = false, playing = false;
  uint64_t play = 0;  // the play a scheduled end belongs to
  double trackLengthMs = 180000;
};

// The player behind the shared wave device (platform/WaveDevice.h).
struct FakeWaveDevice {
  std::deque<WAVEHDR*> queue;
  double queueEnd = 0;      // virtual ms at which the last queued buffer finishes
  uint64_t generation = 0;  // scheduled completions of an earlier generation were reset
  uint32_t openResult = MMSYSERR_NOERROR;
};

struct FakeCamera {
  int32_t deviceCount = 0;
  bool frozen = false;
  bool capturing = false;
  bool requested = false, done = false;
  uint64_t request = 0;  // the request a scheduled completion belongs to
  SimpleCapParams params;
  std::deque<std::vector<int32_t>> queued;
  std::vector<int32_t> last;
};

struct VirtualMachine {
  double now = 0;  // virtual ms since the start
  int processors = 2;
  uint64_t sequence = 0;
  std::map<std::pair<double, uint64_t>, std::function<void()>> scheduled;
  std::vector<WindowRecord> records;  // per widget index
  int32_t screenWidth = 1920, screenHeight = 1080;
  bool otherInstance = false;
  bool quit = false;
  std::string clipboard;
  int32_t cursorX = 0, cursorY = 0;
  int32_t lastPad = -1;  // pad ids are never reused until the reset
  FakeMusicControl music;
  FakeWaveDevice wave;
  FakeCamera camera;
  std::function<double()> frameCost;  // ms each frame shown takes (SetFrameCost)
};
inline VirtualMachine machine;  // `scheduled` is guarded by a lock of the clock

double VirtualNow();  // ms since the start of the test
// Runs fn on the (virtual) UI thread when the clock reaches atMs; at once on the next
// AdvanceTime or DoEvents when atMs is not later than now. Equal times run in scheduling order.
void ScheduleVirtual(double atMs, std::function<void()> fn);

}  // namespace torvane::headless
