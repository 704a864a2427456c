// The V4L2 webcam code driven against a fake device: the kernel of the test machine offers none.
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include "platform/Webcam.h"
#include "platform/sdl/V4l2Camera.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Not a descriptor the system handed out. FakeIoctl refuses any other number.
constexpr int fakeFd = 901;
// RGB24 without padding: 640 * 3 = 1920 bytes a row, 921600 bytes a picture.
constexpr uint32_t camWidth = 640, camHeight = 480, camStride = camWidth * 3;

// One camera: video0 captures, video1 is a metadata node, video2 is busy.
struct FakeDevice {
  // Frames are delivered while the test thread sleeps, so the fake is called from more than one
  // thread. The functions that change the state take this lock.
  std::mutex lock;
  std::string openedPath;
  // One picture per driver buffer. FakeMmap hands out pointers into these vectors.
  std::vector<std::vector<uint8_t>> memory;
  // Indexes of the buffers waiting to be filled, oldest first.
  std::deque<uint32_t> queued;
  bool streaming = false;
  int frames = 0;
  // Compared at the end of a test to see that each open was matched by a close.
  int opens = 0, closes = 0;
};
FakeDevice fake;

int FakeOpen(const char* path, int, ...) {
  std::lock_guard<std::mutex> g(fake.lock);
  // The last opened path decides which camera the fake plays, since all opens share one
  // descriptor.
  fake.openedPath = path;
  ++fake.opens;
  return fakeFd;
}
int FakeClose(int) {
  std::lock_guard<std::mutex> g(fake.lock);
  ++fake.closes;
  return 0;
}

// Reads the path without locking. Handle calls it with the lock already held, and a std::mutex
// cannot be taken twice by one thread.
bool Busy() { return fake.openedPath.size() >= 6 && fake.openedPath.substr(fake.openedPath.size() - 6) == "video2"; }

// The picture the camera sees: left half (red 10, green 20, blue 30), right half (200, 100, 50).
void Paint(std::vector<uint8_t>& m) {
  for (uint32_t y = 0; y < camHeight; ++y)
    for (uint32_t x = 0; x < camWidth; ++x) {
      uint8_t* p = &m[y * camStride + x * 3];
      const bool left = x < camWidth / 2;
      p[0] = left ? 10 : 200;
      p[1] = left ? 20 : 100;
      p[2] = left ? 30 : 50;
    }
}

// Answers one ioctl with the whole request under the lock. Failures follow the system call: errno
// is set and -1 returned.
int Handle(unsigned long request, void* arg) {
  std::lock_guard<std::mutex> g(fake.lock);
  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(arg);
      std::memset(cap, 0, sizeof *cap);
      const bool metadata = fake.openedPath.find("video1") != std::string::npos;
      // capabilities describes the device as a whole and is the same for its nodes. What this one
      // node can do is in device_caps, so a count based on capabilities would include the metadata
      // node.
      cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
      cap->device_caps = metadata ? V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING
                                  : V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
      return 0;
    }
    case VIDIOC_S_FMT: {
      // A driver may change the requested format. The capture code has to read size and stride
      // back from here rather than trust what it asked for.
      auto* f = static_cast<v4l2_format*>(arg);
      f->fmt.pix.width = camWidth;  // the camera keeps its own size
      f->fmt.pix.height = camHeight;
      f->fmt.pix.bytesperline = camStride;
      f->fmt.pix.sizeimage = camStride * camHeight;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      // The busy camera opens and answers queries normally and fails only here, so the caller must
      // clean up after a half-finished start.
      if (Busy()) return errno = EBUSY, -1;
      auto* r = static_cast<v4l2_requestbuffers*>(arg);
      // Grants three buffers whatever number was asked for.
      r->count = 3;
      fake.memory.assign(3, std::vector<uint8_t>(camStride * camHeight));
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* b = static_cast<v4l2_buffer*>(arg);
      if (b->index >= fake.memory.size()) return errno = EINVAL, -1;
      b->length = uint32_t(fake.memory[b->index].size());
      // The offset is a key for FakeMmap, which divides it again: buffer 2 gets 0x200000 and comes
      // back as 2. The step of 1048576 bytes is larger than a picture, so the ranges do not
      // overlap.
      b->m.offset = b->index * 0x100000;
      return 0;
    }
    case VIDIOC_QBUF:
      fake.queued.push_back(static_cast<v4l2_buffer*>(arg)->index);
      return 0;
    case VIDIOC_DQBUF: {
      // EAGAIN means that no frame is ready, which is no failure of the device.
      if (!fake.streaming || fake.queued.empty()) return errno = EAGAIN, -1;
      auto* b = static_cast<v4l2_buffer*>(arg);
      b->index = fake.queued.front();
      fake.queued.pop_front();
      // Painted afresh for each frame, so a buffer shows the picture no matter what was in it
      // before.
      Paint(fake.memory[b->index]);
      b->bytesused = camStride * camHeight;
      b->flags = 0;
      ++fake.frames;
      return 0;
    }
    case VIDIOC_STREAMON:
      fake.streaming = true;
      return 0;
    case VIDIOC_STREAMOFF:
      fake.streaming = false;
      return 0;
    default:
      return errno = ENOTTY, -1;
  }
}

// Takes the argument as a variadic pointer, as ioctl does, and passes it to Handle.
int FakeIoctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  if (fd != fakeFd) return errno = EBADF, -1;
  return Handle(request, arg);
}

void* FakeMmap(void*, size_t, int, int, int, int64_t offset) {
  std::lock_guard<std::mutex> g(fake.lock);
  const size_t index = size_t(offset / 0x100000);
  return index < fake.memory.size() ? fake.memory[index].data() : MAP_FAILED;
}
// Nothing to release: the memory belongs to the vectors in the fake device.
int FakeMunmap(void*, size_t) { return 0; }
int FakePoll(int, int) {
  // Sleeps without the lock, so the test thread can call the fake meanwhile. The result 1 reports
  // a readable frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a camera of about 200 fps
  return 1;
}

class FakeCamera : public ::testing::Test {
 protected:
  fs::path dev = fs::temp_directory_path() / ("fakedev_" + std::to_string(::getpid()));
  // Must stand before params, which takes its data pointer during initialization. The -1 is a
  // value that no packed colour has.
  std::vector<int32_t> buffer = std::vector<int32_t>(107 * 80, -1);
  SimpleCapParams params{buffer.data(), 107, 80};

  void SetUp() override {
    fs::create_directories(dev);
    // videoX and vbi0 are decoys: only names made of video and a number may count as cameras.
    for (const char* name : {"video0", "video1", "video2", "videoX", "vbi0"}) std::ofstream(dev / name) << "";
    v4l2cam::deviceFolder = dev.string();
    v4l2cam::io = v4l2cam::Io{FakeOpen, FakeClose, FakeIoctl, FakeMmap, FakeMunmap, FakePoll};
  }
  void TearDown() override {
    // Comes before the real functions are put back. Otherwise the fake descriptor would be passed
    // to the real close.
    deinitCapture(0);
    v4l2cam::io = v4l2cam::DefaultIo();
    v4l2cam::deviceFolder = "/dev";
    fs::remove_all(dev);
  }
  bool WaitDone() {
    // Waits up to 400 * 5 ms, about two seconds, so a capture that never finishes fails the test
    // instead of hanging it.
    for (int i = 0; i < 400 && !isCaptureDone(0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return isCaptureDone(0) != 0;
  }
};

}  // namespace

TEST_F(FakeCamera, CountsOnlyVideoCaptureNodes) {
  EXPECT_EQ(setupESCAPI(), 2);  // video0 and the busy video2; not the metadata node
  std::vector<std::string> found = v4l2cam::CaptureDevices();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(fs::path(found[0]).filename(), "video0");
  EXPECT_EQ(fs::path(found[1]).filename(), "video2");
}

TEST_F(FakeCamera, DeliversARequestedFrameScaledIntoTheCallersLayout) {
  ASSERT_NE(initCapture(0, &params), 0);
  // The camera may already be streaming, but without a request no frame is done.
  EXPECT_EQ(isCaptureDone(0), 0);
  doCapture(0);
  ASSERT_TRUE(WaitDone());
  // Pixels are packed as blue, green * 256 and red * 65536, while the camera delivers red first.
  EXPECT_EQ(buffer[0], 30 | (20 << 8) | (10 << 16));  // blue lowest
  EXPECT_EQ(buffer[79 * 107 + 106], 50 | (100 << 8) | (200 << 16));
  // Row 40, column 20 lies left of the middle of the 107 columns and column 90 lies right of it,
  // so the two halves keep their sides after scaling.
  EXPECT_EQ(buffer[40 * 107 + 20], buffer[0]);
  EXPECT_EQ(buffer[40 * 107 + 90], buffer[79 * 107 + 106]);
  // Until the next request the buffer stays as it is, whatever the camera sends meanwhile.
  std::fill(buffer.begin(), buffer.end(), 7);
  // Time for about ten frames at 5 ms each.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(isCaptureDone(0), 1);
  doCapture(0);
  EXPECT_EQ(isCaptureDone(0), 0);
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(buffer[0], 30 | (20 << 8) | (10 << 16));
}

TEST_F(FakeCamera, ADeviceInUseOrBusyDoesNotStart) {
  ASSERT_NE(initCapture(0, &params), 0);
  EXPECT_EQ(initCapture(0, &params), 0);  // ours already
  deinitCapture(0);
  // The index counts capture devices, not node numbers: video1 is skipped, so 1 means video2.
  EXPECT_EQ(initCapture(1, &params), 0);  // video2 answers EBUSY
  EXPECT_EQ(fake.opens, fake.closes);     // and is let go again
  EXPECT_EQ(initCapture(2, &params), 0);  // no such device
  SimpleCapParams noBuffer{nullptr, 107, 80};
  EXPECT_EQ(initCapture(0, &noBuffer), 0);
}

TEST(ScaleRgb24, AveragesTheSourcePixelsEachTargetCovers) {
  // Two rows of 8 bytes, 6 for the pixels and 2 of padding, so reading without the stride would
  // mix up the second row.
  const uint8_t rgb[] = {0, 0, 0, 100, 40, 8, 0, 0,  // two pixels and padding
                         20, 0, 4, 40, 0, 0, 0, 0};
  int32_t out = 0;
  v4l2cam::ScaleRgb24(rgb, 2, 2, 8, &out, 1, 1);
  // Averages over the four pixels: red (0 + 100 + 20 + 40) / 4 = 40, green 40 / 4 = 10, blue (8 +
  // 4) / 4 = 3.
  EXPECT_EQ(out, 3 | (10 << 8) | (40 << 16));
  int32_t up[4] = {};
  // At equal size each target pixel covers one source pixel and is copied unchanged.
  v4l2cam::ScaleRgb24(rgb, 2, 2, 8, up, 2, 2);
  EXPECT_EQ(up[1], 8 | (40 << 8) | (100 << 16));
}

TEST(RealV4l2, NodesThatAreNoCamerasAreNotCounted) {
  const fs::path dev = fs::temp_directory_path() / ("plaindev_" + std::to_string(::getpid()));
  fs::create_directories(dev);
  // An ordinary file opens like a device but answers no capability query, so it must be left out
  // of the count.
  std::ofstream(dev / "video0") << "not a device";
  v4l2cam::deviceFolder = dev.string();  // through libv4l2 itself
  EXPECT_EQ(setupESCAPI(), 0);
  std::vector<int32_t> buffer(107 * 80);
  SimpleCapParams params{buffer.data(), 107, 80};
  EXPECT_EQ(initCapture(0, &params), 0);
  // The folder is global, so later tests need the real one back.
  v4l2cam::deviceFolder = "/dev";
  fs::remove_all(dev);
}
