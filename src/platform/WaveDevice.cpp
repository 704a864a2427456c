/*
 * Offers a single wave output line on top of the backend's wave player. Opening checks the format,
 * joins the player and hands out the handle that the other calls require. A buffer is prepared,
 * then written into the player's queue, and ReturnWaveBuffer sends it back as a message to the
 * window named at opening. The buffer's own flags record which of these stages it is in, and they
 * change under the player's lock in the calls here.
 */
#include "platform/WaveDevice.h"
#include "platform/Window.h"

namespace torvane {

namespace {

constexpr intptr_t deviceHandle = 0x5A01;

// The device as the calls see it; the platform's Reset closes it (CloseWaveDevice).
struct WaveLine {
  bool open = false;
  int16_t window = -1;  // where the buffers go back
};
WaveLine line;

// Holds the player's lock for a scope, so early error returns release it too. A copy would unlock
// twice, hence none are allowed.
class Locked {
 public:
  Locked() { backend::LockWavePlayer(); }
  ~Locked() { backend::UnlockWavePlayer(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// The handle value is the same at every opening, so the open flag is what refuses it after a
// close.
bool Valid(intptr_t handle) { return line.open && handle == deviceHandle; }

// The one format the game plays.
uint32_t CheckFormat(const WAVEFORMATEX& format) {
  if (format.wFormatTag != 1 || format.nChannels != 2 || format.nSamplesPerSec != 11025 ||
      format.wBitsPerSample != 16)
    return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

// Refuses an unprepared or already queued buffer.
uint32_t MarkQueued(WAVEHDR* header) {
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Clears the done mark of an earlier round, so a returned buffer can be written again without
  // preparing it anew.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  return MMSYSERR_NOERROR;
}

}  // namespace

namespace backend {

void ReturnWaveBuffer(WAVEHDR* header) {
  // Changed before the message is posted, so the window procedure finds the buffer done and may
  // queue it again.
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  PostWindowMessage(line.window, MM_WOM_DONE, deviceHandle, reinterpret_cast<intptr_t>(header));
}

// The buffers still queued are forgotten, not touched: whoever left them there is being reset
// too, and may have let go of them already.
void CloseWaveDevice() {
  if (!line.open) return;
  {
    Locked lock;
    ClearWaveQueue();
    line = WaveLine{};
  }
  LeaveWavePlayer();
}

}  // namespace backend

uint32_t WaveDeviceOpen(intptr_t* handle, const WAVEFORMATEX& format, int16_t notifyWindow) {
  if (!handle) return MMSYSERR_INVALPARAM;
  if (uint32_t bad = CheckFormat(format)) return bad;
  if (line.open) return MMSYSERR_ALLOCATED;
  // Joined only after the other refusals, so a failed open has nothing to undo.
  if (uint32_t none = backend::JoinWavePlayer()) return none;
  Locked lock;
  backend::ClearWaveQueue();
  line.window = notifyWindow;
  line.open = true;
  *handle = deviceHandle;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDevicePrepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
  Locked lock;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceWrite(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  Locked lock;
  if (uint32_t refused = MarkQueued(header)) return refused;
  backend::QueueWaveBuffer(header);
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceReset(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  Locked lock;
  backend::ReturnQueuedWaveBuffers();
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceUnprepareHeader(intptr_t handle, WAVEHDR* header) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  Locked lock;
  // A queued buffer is still the player's to read, so it keeps its preparation until it comes
  // back.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

uint32_t WaveDeviceClose(intptr_t handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    Locked lock;
    // Refuses while buffers are out, where CloseWaveDevice drops them.
    if (backend::WaveBuffersOut()) return WAVERR_STILLPLAYING;
    line = WaveLine{};
  }
  backend::LeaveWavePlayer();
  return MMSYSERR_NOERROR;
}

}  // namespace torvane
