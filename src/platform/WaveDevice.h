// The wave device's rules, kept once for both backends (platform/WaveDevice.cpp): the one handle,
// the checks and refusals of every call, the flags of a buffer header from prepared to queued to
// done, and the lock. A backend supplies only the player: where the queued buffers go and how
// they come back (the hooks below). Not for game code.
//
// The lock: the player may run on a thread of its own (SDL's audio callback), which takes buffers
// off the queue and marks them done. So the device's record, the queue and every header's flags
// change only with the device locked; the UI thread, the only one that opens or closes the
// device, may read whether it is open without the lock.
#pragma once
#include <cstdint>
#include "platform/WaveOut.h"

namespace torvane::backend {

// Gives a buffer back to the window that opened the device (MM_WOM_DONE); the player calls it,
// with the device locked, for every buffer it has played or dropped.
void ReturnWaveBuffer(WAVEHDR* header);
// An open device is closed and its queue forgotten (the platform's Reset).
void CloseWaveDevice();

// The player of the backend linked in. Called with the device locked unless said otherwise.
uint32_t JoinWavePlayer();   // not locked: takes the output; an MMSYSERR code when there is none
void LeaveWavePlayer();      // not locked: lets it go, every buffer given back
void LockWavePlayer();       // keeps the player's own thread out, when it has one
void UnlockWavePlayer();
void ClearWaveQueue();       // at the opening: nothing queued, nothing played
void QueueWaveBuffer(WAVEHDR* header);  // played after those queued before
void ReturnQueuedWaveBuffers();         // a reset: every buffer not given back yet, in order
bool WaveBuffersOut();       // some buffer is not given back yet

}  // namespace torvane::backend
