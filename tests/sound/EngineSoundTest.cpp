/*
 * Checks the engine sound from single samples up to the running device ring. The first tests set
 * sample, pitch, amplitude and position in the shared `sound` state, call FillEngineBuffer
 * directly and decode the bytes it wrote. The EngineRing fixture then opens a headless wave device
 * whose done messages reach EngineWindowProc, which refills the returned buffer and passes the
 * message to the procedure installed before it. Device time moves through headless::AdvanceTime,
 * so messages still on their way arrive during that call.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "core/Core.h"
#include "shell/Form1.h"
#include "shell/Windows.h"
#include "sound/waveOut_Module.h"

using namespace torvane;

namespace {

// Length of one buffer: 512 frames at 11025 frames a second, about 46.44 ms. Tests add 0.5 ms to a
// multiple of it to land just past the end of a buffer.
constexpr double bufferMs = 512 * 1000.0 / 11025.0;

// Decodes one 16-bit little-endian sample. A frame is 4 bytes, 2 for each channel, so frame 5 of
// channel 1 starts at byte 22. The frame is not range-checked and must stay within 0 to 511.
int16_t FrameSample(int16_t buffer, int frame, int channel = 0) {
  const uint8_t* p = sound.waveBuffers[size_t(buffer)].data() + frame * 4 + channel * 2;
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Sample k is k - 512, so with amplitude 1 every frame tells which sample it read.
void UseIndexSample(size_t length = 1024) {
  sound.engineSample.resize(length);
  for (size_t k = 0; k < length; ++k) sound.engineSample[k] = int16_t(int(k) - 512);
  sound.engineAmplitude = 1;
}

}  // namespace

TEST(FillEngineBuffer, PlaysBothChannelsAndLoopsOverTheFirst1024Samples) {
  Reset(sound);
  UseIndexSample(2000);  // samples beyond 1023 are never played
  sound.enginePitch = 1;
  sound.samplePos = 0;
  // Three buffers make 1536 frames, enough to cross the loop point: frame 511 of buffer 1 is the
  // 1024th frame and reads sample 1023.
  for (int16_t b = 0; b < 3; ++b) FillEngineBuffer(b);
  EXPECT_EQ(FrameSample(0, 0), -512);
  EXPECT_EQ(FrameSample(0, 0, 1), -512);
  EXPECT_EQ(FrameSample(1, 511), 1023 - 512);
  EXPECT_EQ(FrameSample(2, 0), -512);  // frame 1024 starts the loop again
  EXPECT_EQ(FrameSample(2, 5, 1), 5 - 512);
}

// One starting position and step, with the sample indexes the first frames must read. Positions
// are rounded to the nearest index for reading, while the fraction is kept for the next step.
struct OvershootCase {
  float start, pitch;
  std::vector<int> reads;
};

// The position goes back to exactly 0 once it exceeds 1023. From 1022.5 in steps of 0.25 it passes
// 1022.75 and 1023.0, which both read 1023, and then 1023.25 becomes 0.
TEST(FillEngineBuffer, DropsTheOvershootWhenPassing1023) {
  Reset(sound);
  const std::vector<OvershootCase> cases = {
      {1022.0f, 1.0f, {1022, 1023, 0, 1}},
      {1022.9f, 0.3f, {1023, 0, 0, 1}},          // 1023.2 restarts at 0, not at 0.2
      {1022.5f, 0.25f, {1022, 1023, 1023, 0}},   // halves to even; 1023 itself is still played
  };
  UseIndexSample();
  for (const OvershootCase& c : cases) {
    sound.samplePos = c.start;
    sound.enginePitch = c.pitch;
    FillEngineBuffer(0);
    for (size_t k = 0; k < c.reads.size(); ++k)
      EXPECT_EQ(FrameSample(0, int(k)) + 512, c.reads[k]) << "start " << c.start << " frame " << k;
  }
}

TEST(FillEngineBuffer, CarAtRestRepeatsTheLoopEvery5120Frames) {
  Reset(sound);
  sound.engineSample.assign(1024, 127);
  // A single low sample in an otherwise constant loop marks where each pass begins, at -128 * 125
  // = -16000 in the output.
  sound.engineSample[0] = -128;
  sound.enginePitch = 0.2f;
  sound.engineAmplitude = 125;
  sound.samplePos = 0;
  std::vector<int> zeroReads;
  // Twelve buffers are 6144 frames, just over one pass of 1024 / 0.2 = 5120, so the second pass
  // begins within them.
  for (int b = 0; b < 12; ++b) {
    FillEngineBuffer(int16_t(b % 4));
    for (int k = 0; k < 512; ++k) {
      int16_t v = FrameSample(int16_t(b % 4), k);
      EXPECT_LE(std::abs(v), 128 * 125);
      const int frame = b * 512 + k;
      // At a pitch of 0.2 the positions 0, 0.2 and 0.4 all round to sample 0, so the marker spans
      // several frames. The gap of 10 counts such a run once, by its first frame.
      if (v == -128 * 125 && (zeroReads.empty() || frame > zeroReads.back() + 10)) zeroReads.push_back(frame);
    }
  }
  ASSERT_GE(zeroReads.size(), 2u);
  // The tolerance is needed because the pass is slightly short: the position exceeds 1023 after
  // about 5116 steps and the overshoot is dropped.
  EXPECT_NEAR(zeroReads[1] - zeroReads[0], 5120, 5);
}

TEST(FillEngineBuffer, ClipsProductsBeyondSixteenBits) {
  Reset(sound);
  // With an amplitude of 300, -128 gives -38400 and 127 gives 38100, which must stop at the 16-bit
  // limits instead of wrapping to the opposite sign. The values for 100 and -100 fit and must come
  // through unchanged.
  const std::vector<std::pair<int16_t, int16_t>> cases = {{-128, -32768}, {127, 32767}, {100, 30000}, {-100, -30000}};
  sound.enginePitch = 1;
  sound.engineAmplitude = 300;  // near top speed at full effects volume
  for (const auto& [sample, expected] : cases) {
    sound.engineSample.assign(1024, sample);
    sound.samplePos = 0;
    FillEngineBuffer(1);
    EXPECT_EQ(FrameSample(1, 0), expected);
    EXPECT_EQ(FrameSample(1, 511, 1), expected);
  }
}

TEST(FillEngineBuffer, ShortSampleLoopsOverItsOwnLengthAndEmptyIsSilent) {
  Reset(sound);
  UseIndexSample(10);
  sound.enginePitch = 1;
  sound.samplePos = 0;
  FillEngineBuffer(0);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(FrameSample(0, k) + 512, k % 10);

  sound.engineSample.clear();
  sound.samplePos = 5;
  // The buffer is filled with a non-zero pattern first, so the zeros prove that an empty sample
  // overwrites it rather than leaving the old sound in place. The position of 5 also lies outside
  // the empty sample.
  sound.waveBuffers[3].fill(0xAB);
  FillEngineBuffer(3);
  for (uint8_t b : sound.waveBuffers[3]) ASSERT_EQ(b, 0);
}

TEST(LoadEngineSample, StoresBytesLessSilenceAndFailsWhenMissing) {
  // The process id in the folder name keeps test runs going on at the same time apart.
  auto root = std::filesystem::temp_directory_path() / ("engine_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "data" / "sounds");
  SetBaseFolder(root.string());
  try {
    LoadEngineSample();
    ADD_FAILURE() << "a missing sample must raise";
  } catch (const GameError& e) {
    EXPECT_EQ(e.Number, errFileNotFound);
  }
  // The explicit length is needed because the data begins with a zero byte, which would end a C
  // string. Each unsigned byte is stored less 128, so 0x7f becomes -1.
  std::ofstream(root / "data" / "sounds" / "engine_01.pcm", std::ios::binary).write("\x00\x80\xff\x7f", 4);
  LoadEngineSample();
  EXPECT_EQ(sound.engineSample, (std::vector<int16_t>{-128, 0, 127, -1}));
  std::filesystem::remove_all(root);
}

// The device ring as the race drives it, on the headless wave device.
class EngineRing : public ::testing::Test {
 protected:
  static inline std::vector<intptr_t> passedOn;  // lParam of every done message the old procedure saw

  // Stands in for the window's earlier procedure. Its return value of 42 lets a test see that
  // EngineWindowProc returned what this procedure answered.
  static intptr_t OldProc(int16_t, uint32_t msg, intptr_t, intptr_t lParam) {
    if (msg == MM_WOM_DONE) passedOn.push_back(lParam);
    return 42;
  }

  void SetUp() override {
    Reset(sound);
    Reset(platform);
    passedOn.clear();
    shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
    // OldProc has to be installed first: the second SetWindowProc returns the procedure it
    // replaces, and that is what EngineWindowProc forwards to.
    SetWindowProc(shell.Form1, OldProc);
    sound.savedWindowProc = reinterpret_cast<intptr_t>(SetWindowProc(shell.Form1, EngineWindowProc));
    UseIndexSample();
    sound.enginePitch = 1;
    sound.samplePos = 0;
    for (auto& b : sound.waveBuffers) b.fill(0);
  }

  void Start() {
    WaveOutOpen(shell.Form1);
    WaveOutPrepareHeader();
    WaveOutWrite();
  }
  // The order matters: the reset takes the buffers out of the queue, and a header still queued
  // can't be unprepared nor its device closed.
  void Stop() {
    WaveOutReset();
    WaveOutUnprepareHeader();
    WaveOutClose();
  }
  static int Queued() {
    int n = 0;
    for (const WAVEHDR& h : sound.waveHeaders) n += (h.dwFlags & WHDR_INQUEUE) ? 1 : 0;
    return n;
  }
  static bool Silent(int16_t b) {
    for (uint8_t v : sound.waveBuffers[size_t(b)])
      if (v) return false;
    return true;
  }
};

TEST_F(EngineRing, FourBuffersCirculateAndEachDoneMessageRefillsItsBuffer) {
  Start();
  EXPECT_NE(sound.waveOutHandle, -1);
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(Queued(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sound.waveHeaders[size_t(i)].dwUser, i);
    EXPECT_EQ(sound.waveHeaders[size_t(i)].dwBufferLength, 2048u);
  }

  headless::AdvanceTime(bufferMs + 0.5);
  ASSERT_EQ(passedOn.size(), 1u);
  EXPECT_EQ(passedOn[0], reinterpret_cast<intptr_t>(&sound.waveHeaders[0]));
  EXPECT_FALSE(Silent(0));  // refilled from the loop
  EXPECT_TRUE(Silent(1) && Silent(2) && Silent(3));  // the first four go out silent
  EXPECT_EQ(Queued(), 4);

  // Brings the total to 1000 ms, or 21.5 buffers, so 21 have finished. They leave the position at
  // 21 * 512 = 10752 modulo 1024, which is 512.
  headless::AdvanceTime(1000 - bufferMs - 0.5);
  EXPECT_EQ(passedOn.size(), size_t(1000 / bufferMs));
  EXPECT_EQ(Queued(), 4);
  // The refills follow one another through the loop: 21 buffers of 512 frames from position 0.
  EXPECT_FLOAT_EQ(sound.samplePos, float((passedOn.size() * 512) % 1024));
  Stop();
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_TRUE(headless::recorded.messages.empty());
}

TEST_F(EngineRing, DoneMessagesAfterTheCloseAreOnlyPassedOn) {
  Start();
  headless::AdvanceTime(2 * bufferMs + 0.5);
  const float pos = sound.samplePos;
  auto contents = sound.waveBuffers;
  Stop();
  headless::AdvanceTime(1);
  // The four returns are delivered by the 1 ms step after the close, when the handle is already
  // -1, so they must not move the position or change a buffer.
  EXPECT_EQ(passedOn.size(), 2u + 4u);  // the reset returned all four
  EXPECT_EQ(sound.samplePos, pos);
  EXPECT_EQ(sound.waveBuffers, contents);
  EXPECT_EQ(EngineWindowProc(shell.Form1, MM_WOM_DONE, 0, reinterpret_cast<intptr_t>(&sound.waveHeaders[0])), 42);
  EXPECT_EQ(sound.samplePos, pos);
}

TEST_F(EngineRing, ForeignHeadersAndOtherMessagesArePassedOnUntouched) {
  Start();
  WAVEHDR stranger;
  // The foreign header carries a valid buffer number on purpose: dwUser alone must not be enough
  // to trigger a refill.
  stranger.dwUser = 2;
  const float pos = sound.samplePos;
  EXPECT_EQ(EngineWindowProc(shell.Form1, MM_WOM_DONE, 0, reinterpret_cast<intptr_t>(&stranger)), 42);
  EXPECT_EQ(EngineWindowProc(shell.Form1, 0x200, 0, 0), 42);
  EXPECT_EQ(sound.samplePos, pos);
  EXPECT_EQ(passedOn.size(), 1u);
  Stop();
}

// The old returns arrive while the device is open again and name the same four headers, so neither
// the handle nor the header address tells them from current ones. Refilling on them would
// overwrite buffers that are waiting to play.
TEST_F(EngineRing, LateDoneMessagesOfAnEarlierOpeningLeaveTheQueuedBuffersAlone) {
  Start();
  headless::AdvanceTime(bufferMs + 0.5);
  Stop();  // its four returns are still on their way
  Start();
  const float pos = sound.samplePos;
  auto contents = sound.waveBuffers;
  headless::AdvanceTime(1);
  EXPECT_EQ(passedOn.size(), 1u + 4u);
  EXPECT_EQ(sound.samplePos, pos);
  EXPECT_EQ(sound.waveBuffers, contents);
  EXPECT_EQ(Queued(), 4);
  headless::AdvanceTime(bufferMs);
  EXPECT_EQ(passedOn.size(), 6u);  // the ring goes on as before
  EXPECT_NE(sound.samplePos, pos);
  Stop();
}

TEST_F(EngineRing, SuspendAndResumeContinueTheLoopAfterTheOldContents) {
  Start();
  headless::AdvanceTime(3 * bufferMs + 0.5);
  Stop();
  headless::AdvanceTime(500);
  // Three refills of 512 frames leave the position at 512. After the restart, buffer 0 comes back
  // first and its new contents must begin at that sample.
  const float pos = sound.samplePos;
  auto contents = sound.waveBuffers;
  passedOn.clear();
  Start();
  EXPECT_EQ(sound.waveBuffers, contents);  // queued again as they were
  headless::AdvanceTime(bufferMs + 0.5);
  ASSERT_EQ(passedOn.size(), 1u);
  EXPECT_EQ(FrameSample(0, 0) + 512, int(RoundHalfEven(pos)));  // the loop goes on where it stopped
  Stop();
}

// The sound tells each refusal as it happens and shows nothing itself: the shell shows them.
TEST_F(EngineRing, FailedOpenReportsEveryCallAndPlaysNothing) {
  std::vector<std::string> reports;
  sound.onWaveFault = [&](uint32_t result, const std::string& call) {
    reports.push_back(std::to_string(result) + " " + call);
  };
  headless::SetWaveOutOpenResult(MMSYSERR_NODRIVER);
  Start();
  headless::SetWaveOutOpenResult(MMSYSERR_NOERROR);
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_EQ(reports, (std::vector<std::string>{"6 WaveOutOpen", "5 WaveOutPrepareHeader(0)", "5 WaveOutPrepareHeader(1)",
                                               "5 WaveOutPrepareHeader(2)", "5 WaveOutPrepareHeader(3)", "5 WaveOutWrite(0)",
                                               "5 WaveOutWrite(1)", "5 WaveOutWrite(2)", "5 WaveOutWrite(3)"}));
  EXPECT_TRUE(headless::recorded.messages.empty());
  headless::AdvanceTime(500);
  EXPECT_TRUE(passedOn.empty());
  reports.clear();
  Start();  // the next start tries again
  EXPECT_NE(sound.waveOutHandle, -1);
  EXPECT_TRUE(reports.empty());
  Stop();
  EXPECT_TRUE(reports.empty());
  Stop();  // nothing open: each call is refused and told
  EXPECT_EQ(reports, (std::vector<std::string>{"5 WaveOutReset", "5 WaveOutUnprepareHeader(0)", "5 WaveOutUnprepareHeader(1)",
                                               "5 WaveOutUnprepareHeader(2)", "5 WaveOutUnprepareHeader(3)", "5 WaveOutClose"}));
}

// A game started again in the same process opens the device again: the reset closed it.
TEST_F(EngineRing, ResetClosesTheDeviceAndTheNextOpeningSucceeds) {
  Start();
  Reset(sound);
  EXPECT_EQ(sound.waveOutHandle, -1);
  EXPECT_EQ(Queued(), 0);
  headless::AdvanceTime(4 * bufferMs);
  EXPECT_TRUE(Silent(0)) << "buffers coming back after the reset are not refilled";
  UseIndexSample();
  Start();
  EXPECT_NE(sound.waveOutHandle, -1);
  EXPECT_EQ(Queued(), 4);
  EXPECT_TRUE(headless::recorded.messages.empty());
}
