// The wave device's calls as both backends answer them (the checks are shared), played here by
// the headless player.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "common/WaveBuffers.h"
#include "platform/CleanPlatform.h"
#include "platform/Headless.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

using namespace torvane;

namespace {

using test::RecordReturnedBuffer;
// A reference and not a copy, so clearing it in SetUp empties the shared list itself.
std::vector<intptr_t>& returned = test::returnedBuffers;

// Public: the table's calls reach into it.
class WaveDevice : public CleanPlatform, public test::WaveBuffers {
 public:
  int16_t window = -1;
  // Filled by Open; -1 until then.
  intptr_t handle = -1;

  void SetUp() override {
    CleanPlatform::SetUp();
    returned.clear();
    window = MakeWidget(wkWindow, -1, "Form1");
    SetWindowProc(window, RecordReturnedBuffer);
  }
  // ASSERT_EQ needs a function returning void, so the handle is left in the member instead of
  // being returned.
  void Open() { ASSERT_EQ(WaveDeviceOpen(&handle, WAVEFORMATEX{}, window), MMSYSERR_NOERROR); }
  // Prepares every header before the first is written, since the device refuses an unprepared one.
  // Afterwards all are queued in the order of the array, which is the order they come back in.
  void PrepareAndWrite() {
    for (WAVEHDR& h : headers) ASSERT_EQ(WaveDevicePrepareHeader(handle, &h), MMSYSERR_NOERROR);
    for (WAVEHDR& h : headers) ASSERT_EQ(WaveDeviceWrite(handle, &h), MMSYSERR_NOERROR);
  }
};

// One row of the table below: the label printed on failure, the call to make on the fixture, and
// the code it must answer.
struct Refusal {
  const char* what;
  std::function<uint32_t(WaveDevice&)> call;
  uint32_t result;
};

// The device must be open and its queue full first: the rows on a second opening, a header queued
// already and closing with buffers out get their codes only in that state.
TEST_F(WaveDevice, EveryCallRefusesWhatTheDeviceCannotTake) {
  Open();
  PrepareAndWrite();  // all four queued
  // Has data but is never prepared, so the missing preparation is the one reason left to refuse
  // it.
  WAVEHDR unprepared;
  unprepared.lpData = data[0].data();
  // A default format is accepted by Open, so this one and the next each differ from a good format
  // in a single field.
  WAVEFORMATEX mono;
  mono.nChannels = 1;
  WAVEFORMATEX eightBits;
  eightBits.wBitsPerSample = 8;
  // The handle is checked before the header: headers[2] is queued, yet unpreparing it with a wrong
  // handle gives MMSYSERR_INVALHANDLE and not WAVERR_STILLPLAYING.
  const std::vector<Refusal> refusals = {
      {"a second opening", [](WaveDevice& t) { intptr_t h; return WaveDeviceOpen(&h, WAVEFORMATEX{}, t.window); }, MMSYSERR_ALLOCATED},
      {"no handle to fill", [](WaveDevice& t) { return WaveDeviceOpen(nullptr, WAVEFORMATEX{}, t.window); }, MMSYSERR_INVALPARAM},
      {"mono", [&](WaveDevice& t) { intptr_t h; return WaveDeviceOpen(&h, mono, t.window); }, WAVERR_BADFORMAT},
      {"8 bits", [&](WaveDevice& t) { intptr_t h; return WaveDeviceOpen(&h, eightBits, t.window); }, WAVERR_BADFORMAT},
      {"prepare: other handle", [](WaveDevice& t) { return WaveDevicePrepareHeader(t.handle + 1, &t.headers[0]); }, MMSYSERR_INVALHANDLE},
      {"prepare: no header", [](WaveDevice& t) { return WaveDevicePrepareHeader(t.handle, nullptr); }, MMSYSERR_INVALPARAM},
      {"prepare: no data", [](WaveDevice& t) { WAVEHDR empty; return WaveDevicePrepareHeader(t.handle, &empty); }, MMSYSERR_INVALPARAM},
      {"write: other handle", [](WaveDevice& t) { return WaveDeviceWrite(-1, &t.headers[0]); }, MMSYSERR_INVALHANDLE},
      {"write: no header", [](WaveDevice& t) { return WaveDeviceWrite(t.handle, nullptr); }, MMSYSERR_INVALPARAM},
      {"write: unprepared", [&](WaveDevice& t) { return WaveDeviceWrite(t.handle, &unprepared); }, WAVERR_UNPREPARED},
      {"write: queued already", [](WaveDevice& t) { return WaveDeviceWrite(t.handle, &t.headers[1]); }, WAVERR_STILLPLAYING},
      {"unprepare: queued", [](WaveDevice& t) { return WaveDeviceUnprepareHeader(t.handle, &t.headers[2]); }, WAVERR_STILLPLAYING},
      {"unprepare: no header", [](WaveDevice& t) { return WaveDeviceUnprepareHeader(t.handle, nullptr); }, MMSYSERR_INVALPARAM},
      {"unprepare: other handle", [](WaveDevice& t) { return WaveDeviceUnprepareHeader(0, &t.headers[2]); }, MMSYSERR_INVALHANDLE},
      {"reset: other handle", [](WaveDevice&) { return WaveDeviceReset(12345); }, MMSYSERR_INVALHANDLE},
      {"close: buffers out", [](WaveDevice& t) { return WaveDeviceClose(t.handle); }, WAVERR_STILLPLAYING},
      {"close: other handle", [](WaveDevice&) { return WaveDeviceClose(0); }, MMSYSERR_INVALHANDLE},
  };
  // The rows run in turn on the same open device, so a refused call must leave it as it was for
  // the rows after it.
  for (const Refusal& r : refusals) EXPECT_EQ(r.call(*this), r.result) << r.what;
  EXPECT_EQ(unprepared.dwFlags, 0u);
  // The refused writes and unpreparings have changed no flag of the queued headers.
  for (const WAVEHDR& h : headers) EXPECT_EQ(h.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
}

TEST_F(WaveDevice, BuffersComeBackInOrderPlayedOrReset) {
  Open();
  PrepareAndWrite();
  // 512 frames at 11025 per second last about 46.4 ms; the extra half millisecond carries the
  // clock just past the end of the first buffer and not of the second.
  headless::AdvanceTime(512 * 1000.0 / 11025.0 + 0.5);  // the first buffer (512 frames) played
  ASSERT_EQ(returned, std::vector<intptr_t>{At(0)});
  EXPECT_EQ(headers[0].dwFlags, WHDR_PREPARED | WHDR_DONE);
  // The header is done but still prepared, so it can be written again without another preparation.
  EXPECT_EQ(WaveDeviceWrite(handle, &headers[0]), MMSYSERR_NOERROR);  // queued again behind the others
  EXPECT_EQ(WaveDeviceReset(handle), MMSYSERR_NOERROR);
  // The reset buffers are announced through window messages, so the list is complete only after
  // the event loop has run.
  DoEvents();
  EXPECT_EQ(returned, (std::vector<intptr_t>{At(0), At(1), At(2), At(3), At(0)}));
  for (WAVEHDR& h : headers) {
    EXPECT_EQ(h.dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(WaveDeviceUnprepareHeader(handle, &h), MMSYSERR_NOERROR);
    // Unpreparing takes away WHDR_PREPARED alone; the done mark stays.
    EXPECT_EQ(h.dwFlags, WHDR_DONE);
  }
  // Closing is accepted now because no buffer is queued any more; with buffers out it answers
  // WAVERR_STILLPLAYING.
  EXPECT_EQ(WaveDeviceClose(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(WaveDeviceReset(handle), MMSYSERR_INVALHANDLE);  // closed
  headless::AdvanceTime(1000);
  EXPECT_EQ(returned.size(), 5u);  // nothing of the reset buffers plays on
}

TEST_F(WaveDevice, AFailedOpeningLeavesTheDeviceFreeForTheNext) {
  // Makes the headless device answer an opening with this error, as a machine without a driver
  // would.
  headless::SetWaveOutOpenResult(MMSYSERR_NODRIVER);
  intptr_t refused = -1;
  EXPECT_EQ(WaveDeviceOpen(&refused, WAVEFORMATEX{}, window), MMSYSERR_NODRIVER);
  // A failed opening does not write to the caller's handle.
  EXPECT_EQ(refused, -1);
  headless::SetWaveOutOpenResult(MMSYSERR_NOERROR);
  Open();
  EXPECT_EQ(WaveDeviceClose(handle), MMSYSERR_NOERROR);
}

// A program or a game started again finds the device closed, even one left playing; the
// buffers left queued are not touched (their owner may be gone).
TEST_F(WaveDevice, ThePlatformsResetClosesADeviceLeftPlaying) {
  Open();
  PrepareAndWrite();
  Reset(platform);
  for (const WAVEHDR& h : headers) EXPECT_EQ(h.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  // The reset has emptied the widget table too, so the window and its procedure must be set up
  // again before the device can report to them.
  window = MakeWidget(wkWindow, -1, "Form1");
  SetWindowProc(window, RecordReturnedBuffer);
  Open();
  // Far longer than the 46.4 ms of the first buffer, so a queue that had survived the reset would
  // have returned something by now.
  headless::AdvanceTime(1000);
  EXPECT_TRUE(returned.empty()) << "the buffers of before the reset do not come back";
  // Closing succeeds although the old headers still carry WHDR_INQUEUE: what counts is the queue
  // of the newly opened device, and that is empty.
  EXPECT_EQ(WaveDeviceClose(handle), MMSYSERR_NOERROR);
}

}  // namespace
