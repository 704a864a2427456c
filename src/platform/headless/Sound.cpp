// The headless wave device: queued buffers "play" one after another as virtual time passes
// and come back to the window as MM_WOM_DONE, like the real device.
#include <algorithm>
#include <deque>
#include "platform/Headless.h"
#include "platform/WaveHeaders.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

namespace {

constexpr intptr_t deviceHandle = 0x5A01;

struct FakeWaveDevice {
  bool open = false;
  int16_t window = -1;
  std::deque<WAVEHDR*> queue;
  double queueEnd = 0;      // virtual ms at which the last queued buffer finishes
  uint64_t generation = 0;  // scheduled completions of an earlier generation were reset
  uint32_t openResult = MMSYSERR_NOERROR;
};
FakeWaveDevice device;

bool Valid(intptr_t handle) { return device.open && handle == deviceHandle; }

void ReturnBuffer(WAVEHDR* h) {
  MarkWaveHeaderDone(h);
  PostWindowMessage(device.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(h));
}

void FinishFront(uint64_t generation, WAVEHDR* h) {
  if (generation != device.generation || device.queue.empty() || device.queue.front() != h) return;
  device.queue.pop_front();
  ReturnBuffer(h);
}

}  // namespace

namespace headless {
void SetWaveOutOpenResult(uint32_t result) { device.openResult = result; }
}  // namespace headless

uint32_t WaveDeviceOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (device.openResult != MMSYSERR_NOERROR) return device.openResult;
  if (!handle) return MMSYSERR_INVALPARAM;
  if (uint32_t bad = CheckWaveFormat(format)) return bad;
  if (device.open) return MMSYSERR_ALLOCATED;
  device.open = true;
  device.window = notifyWindow;
  device.queue.clear();
  device.queueEnd = headless::VirtualNow();
  *handle = deviceHandle;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDevicePrepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  return PrepareWaveHeader(header);
}

uint32_t WaveDeviceWrite(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  if (uint32_t refused = QueueWaveHeader(header)) return refused;
  device.queue.push_back(header);
  const double frames = header->dwBufferLength / 4.0;
  device.queueEnd = std::max(device.queueEnd, headless::VirtualNow()) + frames * 1000.0 / 11025.0;
  headless::ScheduleVirtual(device.queueEnd, [g = device.generation, header] { FinishFront(g, header); });
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  ++device.generation;
  std::deque<WAVEHDR*> returned;
  returned.swap(device.queue);
  for (WAVEHDR* h : returned) ReturnBuffer(h);
  device.queueEnd = headless::VirtualNow();
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  return UnprepareWaveHeader(header);
}

uint32_t WaveDeviceClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!device.queue.empty()) return WAVERR_STILLPLAYING;
  device.open = false;
  ++device.generation;
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
