/*
 * Runs the wave output and the music player against the real backend, on SDL's dummy audio driver
 * unless the environment already names one. One fixture opens a wave device whose window procedure
 * records returned buffers; the other builds a temporary base folder for tracks and collects the
 * codes the music callback reports. Results from the device threads wait until the test thread
 * runs the posted work, so the tests pump until a count is reached and then compare whole lists,
 * which also catches extra or misordered entries. The list of returned buffers is global and has
 * to be cleared before a test counts on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Music.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "Pump.h"
#include "common/WaveBuffers.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Runs what the device threads posted until done() holds or the limit passes.
template <class Done>
bool PumpUntil(Done done, double seconds = 10) {
  // The condition is tested before the clock, so one that came true during the last pump still
  // counts even if the limit has passed by then.
  return test::PumpWhileNot(done, backend::RunPosted, seconds);
}

using test::RecordReturnedBuffer;
// A reference to the helper's global list, which lets the lambdas below read it without a capture.
std::vector<intptr_t>& returned = test::returnedBuffers;

// Keeps one device open and the headers prepared for the length of a test. The calls nest: open,
// prepare, write, then reset, unprepare, close.
class RealWaveOut : public ::testing::Test, public test::WaveBuffers {
 protected:
  int16_t window = -1;
  intptr_t handle = -1;

  void SetUp() override {
    // The final 0 keeps a driver already set in the environment, so the same tests can be run on
    // another one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Entries of an earlier test would satisfy a wait such as size() >= 4 at once.
    returned.clear();
    window = MakeWidget(wkWindow, -1, "wave");
    SetWindowProc(window, RecordReturnedBuffer);
    ASSERT_EQ(WaveDeviceOpen(&handle, WAVEFORMATEX{}, window), MMSYSERR_NOERROR);
    for (WAVEHDR& h : headers) ASSERT_EQ(WaveDevicePrepareHeader(handle, &h), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    // The reset comes first because a queued buffer makes both the unprepare and the close answer
    // WAVERR_STILLPLAYING.
    WaveDeviceReset(handle);
    for (WAVEHDR& h : headers) WaveDeviceUnprepareHeader(handle, &h);
    WaveDeviceClose(handle);
    // Drains what is still posted; otherwise the next test's first pump could run it after SetUp
    // has cleared the list.
    backend::RunPosted();
  }
  void WriteAll() {
    // A failed ASSERT leaves this helper but not the test that called it.
    for (WAVEHDR& h : headers) ASSERT_EQ(WaveDeviceWrite(handle, &h), MMSYSERR_NOERROR);
  }
};

}  // namespace

TEST_F(RealWaveOut, PlaysTheQueueInOrderAndReturnsEachBuffer) {
  WriteAll();
  ASSERT_TRUE(PumpUntil([] { return returned.size() >= 4; }));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(returned[i], reinterpret_cast<intptr_t>(&headers[i]));
    EXPECT_TRUE(headers[i].dwFlags & WHDR_DONE);
    EXPECT_FALSE(headers[i].dwFlags & WHDR_INQUEUE);
    // The caller's own field has to come through the queue unchanged: headers[2] still carries 2.
    EXPECT_EQ(headers[i].dwUser, intptr_t(i));
  }
  EXPECT_EQ(WaveDeviceWrite(handle, &headers[2]), MMSYSERR_NOERROR);  // requeued at once
  ASSERT_TRUE(PumpUntil([] { return returned.size() >= 5; }));
  EXPECT_EQ(returned[4], reinterpret_cast<intptr_t>(&headers[2]));
}

// With buffers queued, a second write of the same header, the close and the unprepare are each
// refused; the reset then hands the buffers back and must not return one that was already played.
TEST_F(RealWaveOut, ResetReturnsWhatIsQueuedAndCloseNeedsAnEmptyQueue) {
  WriteAll();
  EXPECT_EQ(WaveDeviceWrite(handle, &headers[0]), WAVERR_STILLPLAYING);
  EXPECT_EQ(WaveDeviceClose(handle), WAVERR_STILLPLAYING);
  EXPECT_EQ(WaveDeviceUnprepareHeader(handle, &headers[3]), WAVERR_STILLPLAYING);
  EXPECT_EQ(WaveDeviceReset(handle), MMSYSERR_NOERROR);
  ASSERT_TRUE(PumpUntil([] { return returned.size() >= 4; }));
  // Gives a late second return time to be posted; after the pump below it would show as a fifth
  // entry.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  backend::RunPosted();
  EXPECT_EQ(returned.size(), 4u);  // each buffer once, played or returned
  for (const WAVEHDR& h : headers) EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
}

TEST_F(RealWaveOut, RefusesASecondOpenABadFormatAndForeignHandles) {
  intptr_t other = -1;
  EXPECT_EQ(WaveDeviceOpen(&other, WAVEFORMATEX{}, window), MMSYSERR_ALLOCATED);
  WAVEFORMATEX mono;
  mono.nChannels = 1;
  // The device is still open here, yet the answer is not MMSYSERR_ALLOCATED: the format is judged
  // before the device is found taken.
  EXPECT_EQ(WaveDeviceOpen(&other, mono, window), WAVERR_BADFORMAT);
  EXPECT_EQ(WaveDeviceWrite(-1, &headers[0]), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(WaveDeviceReset(12345), MMSYSERR_INVALHANDLE);
  // Data, length and handle are valid, so the missing prepare is the one reason left to refuse the
  // write.
  WAVEHDR unprepared;
  unprepared.lpData = data[0].data();
  unprepared.dwBufferLength = 2048;
  EXPECT_EQ(WaveDeviceWrite(handle, &unprepared), WAVERR_UNPREPARED);
}

namespace {

class RealMusic : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("realmusic_" + std::to_string(::getpid()));
  // Codes in the order reported: a successful open or close gives 1, and a play adds its own code
  // when it ends.
  std::vector<int16_t> codes;

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::create_directories(root / "soundtracks");
    SetBaseFolder(root.string());
    // The callback holds this, so TearDown has to clear it before the fixture is destroyed.
    platform.onMusicDone = [this](int16_t code) { codes.push_back(code); };
  }
  void TearDown() override {
    // Closed while the callback and the folder still exist, since the close itself may report
    // codes.
    MusicCommand("close");
    platform.onMusicDone = nullptr;
    fs::remove_all(root);
  }
  // A tone made with FFmpeg's own encoder.
  void Encode(const std::string& name, const std::string& codec, double seconds) {
    // Needs ffmpeg on the path. The single quotes keep the shell from interpreting a backslash in
    // the track's name.
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
                            " -c:a " + codec + " '" + (root / "soundtracks" / name).string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
};

}  // namespace

TEST_F(RealMusic, Mp3AndWmaPlayToTheirEndWithSuccess) {
  const std::vector<std::pair<std::string, std::string>> files = {{"tone.mp3", "libmp3lame"}, {"tone.wma", "wmav2"}};
  for (const auto& [name, codec] : files) {
    Encode(name, codec, 0.6);
    codes.clear();
    MusicSetFileName("soundtracks\\" + name);
    MusicCommand("open");
    // No pump has run since the open, so its code must arrive before the command returns.
    EXPECT_EQ(codes, std::vector<int16_t>{1}) << name;
    const auto start = std::chrono::steady_clock::now();
    MusicCommand("play");
    EXPECT_EQ(MusicLastCommand(), "play");
    ASSERT_TRUE(PumpUntil([&] { return codes.size() >= 2; })) << name;
    EXPECT_EQ(codes[1], mciNotifySuccessful) << name;
    // Half of the 0.6 s tone: loose enough for timing differences, yet a play that ends at once
    // fails.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "played, not skipped";
  }
}

// "open" only looks for the file; the play finds out that it does not decode.
TEST_F(RealMusic, AFileThatCannotBeDecodedNeverSucceeds) {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the open.
  std::ofstream(root / "soundtracks" / "bad.mp3") << std::string(5000, 'x');
  MusicSetFileName("soundtracks\\bad.mp3");
  MusicCommand("open");
  MusicCommand("play");
  // The result is not checked here because the comparison below fails on a timeout too, and shows
  // the codes.
  PumpUntil([&] { return codes.size() >= 2; }, 3);
  EXPECT_EQ(codes, (std::vector<int16_t>{1, mciNotifyFailure}));

  codes.clear();
  MusicSetFileName("soundtracks\\missing.wma");
  MusicCommand("open");
  MusicCommand("play");
  // A missing file fails at both commands, and both codes come without a pump.
  EXPECT_EQ(codes, (std::vector<int16_t>{mciNotifyFailure, mciNotifyFailure}));
}

// A gigabyte of zeros named like a track: opening it reads nothing, its play gives up after a
// bounded read on the decoder thread, and closing it at any moment does not wait for that read.
TEST_F(RealMusic, AHugeFileOfNothingNeitherStallsNorPlays) {
  const fs::path huge = root / "soundtracks" / "huge.mp3";
  std::ofstream(huge).close();
  fs::resize_file(huge, uintmax_t(1) << 30);  // sparse: no disk is written
  MusicSetFileName("soundtracks\\huge.mp3");
  MusicCommand("open");
  EXPECT_EQ(codes, std::vector<int16_t>{1});
  MusicCommand("play");
  MusicCommand("close");  // while the decoder thread is reading the zeros
  // In order: the open, the play cut short by the close, and the close itself, again without a
  // pump.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, mciNotifySuperseded, 1}));

  codes.clear();
  // No new name is set: the one given before the close still applies.
  MusicCommand("open");
  MusicCommand("play");
  ASSERT_TRUE(PumpUntil([&] { return codes.size() >= 2; })) << "the read of the zeros was not bounded";
  EXPECT_EQ(codes, (std::vector<int16_t>{1, mciNotifyFailure}));
}

// The name comes from the folder listing: its backslash is part of it, not a folder.
TEST_F(RealMusic, ATrackWhoseNameHoldsABackslashPlays) {
  Encode("back\\slash.mp3", "libmp3lame", 0.4);
  std::vector<std::string> listed = FindFiles("soundtracks\\", "*.mp3");
  ASSERT_EQ(listed, std::vector<std::string>{"back\\slash.mp3"});
  // Of the two backslashes in this path the first separates the folder and the second belongs to
  // the file name.
  MusicSetFileName("soundtracks\\" + listed[0]);
  MusicCommand("open");
  MusicCommand("play");
  ASSERT_TRUE(PumpUntil([&] { return codes.size() >= 2; }));
  EXPECT_EQ(codes, (std::vector<int16_t>{1, mciNotifySuccessful}));
}

TEST_F(RealMusic, CloseStopsThePlayWithoutASuccess) {
  // Far longer than the 300 ms waited below, so the close falls in the middle of the play.
  Encode("long.mp3", "libmp3lame", 4);
  MusicSetFileName("soundtracks\\long.mp3");
  MusicCommand("open");
  MusicCommand("play");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  backend::RunPosted();
  MusicCommand("close");
  EXPECT_EQ(codes, (std::vector<int16_t>{1, mciNotifySuperseded, 1}));
  EXPECT_EQ(MusicLastCommand(), "close");
  // Time for a late completion of the closed play to be posted; it would appear as a fourth code.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  backend::RunPosted();
  EXPECT_EQ(codes.size(), 3u);
  MusicCommand("whatever");  // only becomes the last command
  EXPECT_EQ(MusicLastCommand(), "whatever");
  EXPECT_EQ(codes.size(), 3u);
}

TEST_F(RealMusic, PlaysOnWhileTheEngineSoundOpensAndCloses) {
  Encode("both.mp3", "libmp3lame", 1.2);
  MusicSetFileName("soundtracks\\both.mp3");
  MusicCommand("open");
  MusicCommand("play");
  // This fixture's SetUp does not clear the global list.
  returned.clear();
  const int16_t window = MakeWidget(wkWindow, -1, "engine");
  SetWindowProc(window, RecordReturnedBuffer);
  intptr_t handle = -1;
  ASSERT_EQ(WaveDeviceOpen(&handle, WAVEFORMATEX{}, window), MMSYSERR_NOERROR);  // one device for both
  std::array<uint8_t, 2048> data{};
  WAVEHDR header;
  header.lpData = data.data();
  header.dwBufferLength = 2048;
  ASSERT_EQ(WaveDevicePrepareHeader(handle, &header), MMSYSERR_NOERROR);
  ASSERT_EQ(WaveDeviceWrite(handle, &header), MMSYSERR_NOERROR);
  // The header must have come back before it is unprepared, and its data must live at least that
  // long.
  ASSERT_TRUE(PumpUntil([] { return !returned.empty(); }));
  EXPECT_EQ(WaveDeviceUnprepareHeader(handle, &header), MMSYSERR_NOERROR);
  EXPECT_EQ(WaveDeviceClose(handle), MMSYSERR_NOERROR);
  ASSERT_TRUE(PumpUntil([&] { return codes.size() >= 2; }));
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 1}));  // the music went on to its end
}
