// The headless wave player: queued buffers "play" one after another as virtual time passes and
// come back to the window as MM_WOM_DONE, like the real device. It runs on the (virtual) UI
// thread only, so it needs no lock.
#include <algorithm>
#include <deque>
#include "platform/Headless.h"
#include "platform/WaveDevice.h"
#include "platform/headless/VirtualClock.h"

namespace torvane {

using headless::machine;

namespace {

void FinishFront(uint64_t generation, WAVEHDR* h) {
  if (generation != machine.wave.generation || machine.wave.queue.empty() || machine.wave.queue.front() != h) return;
  machine.wave.queue.pop_front();
  backend::ReturnWaveBuffer(h);
}

}  // namespace

namespace headless {
void SetWaveOutOpenResult(uint32_t result) { machine.wave.openResult = result; }
}  // namespace headless

namespace backend {

uint32_t JoinWavePlayer() { return machine.wave.openResult; }
void LeaveWavePlayer() { ++machine.wave.generation; }
void LockWavePlayer() {}
void UnlockWavePlayer() {}

void ClearWaveQueue() {
  machine.wave.queue.clear();
  machine.wave.queueEnd = headless::VirtualNow();
}

void QueueWaveBuffer(WAVEHDR* header) {
  machine.wave.queue.push_back(header);
  const double frames = header->dwBufferLength / 4.0;
  machine.wave.queueEnd = std::max(machine.wave.queueEnd, headless::VirtualNow()) + frames * 1000.0 / 11025.0;
  headless::ScheduleVirtual(machine.wave.queueEnd, [g = machine.wave.generation, header] { FinishFront(g, header); });
}

void ReturnQueuedWaveBuffers() {
  ++machine.wave.generation;
  std::deque<WAVEHDR*> returned;
  returned.swap(machine.wave.queue);
  for (WAVEHDR* h : returned) ReturnWaveBuffer(h);
  machine.wave.queueEnd = headless::VirtualNow();
}

bool WaveBuffersOut() { return !machine.wave.queue.empty(); }

}  // namespace backend

}  // namespace torvane
