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

using headless::machine;

namespace {

constexpr intptr_t deviceHandle = 0x5A01;

bool Valid(intptr_t handle) { return machine.wave.open && handle == deviceHandle; }

void ReturnBuffer(WAVEHDR* h) {
  MarkWaveHeaderDone(h);
  PostWindowMessage(machine.wave.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(h));
}

void FinishFront(uint64_t generation, WAVEHDR* h) {
  if (generation != machine.wave.generation || machine.wave.queue.empty() || machine.wave.queue.front() != h) return;
  machine.wave.queue.pop_front();
  ReturnBuffer(h);
}

}  // namespace

namespace headless {
void SetWaveOutOpenResult(uint32_t result) { machine.wave.openResult = result; }
}  // namespace headless

uint32_t WaveDeviceOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (machine.wave.openResult != MMSYSERR_NOERROR) return machine.wave.openResult;
  if (!handle) return MMSYSERR_INVALPARAM;
  if (uint32_t bad = CheckWaveFormat(format)) return bad;
  if (machine.wave.open) return MMSYSERR_ALLOCATED;
  machine.wave.open = true;
  machine.wave.window = notifyWindow;
  machine.wave.queue.clear();
  machine.wave.queueEnd = headless::VirtualNow();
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
  machine.wave.queue.push_back(header);
  const double frames = header->dwBufferLength / 4.0;
  machine.wave.queueEnd = std::max(machine.wave.queueEnd, headless::VirtualNow()) + frames * 1000.0 / 11025.0;
  headless::ScheduleVirtual(machine.wave.queueEnd, [g = machine.wave.generation, header] { FinishFront(g, header); });
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  ++machine.wave.generation;
  std::deque<WAVEHDR*> returned;
  returned.swap(machine.wave.queue);
  for (WAVEHDR* h : returned) ReturnBuffer(h);
  machine.wave.queueEnd = headless::VirtualNow();
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  return UnprepareWaveHeader(header);
}

uint32_t WaveDeviceClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!machine.wave.queue.empty()) return WAVERR_STILLPLAYING;
  machine.wave.open = false;
  ++machine.wave.generation;
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
