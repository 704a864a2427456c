// The webcam library on V4L2 through libv4l2, which converts whatever the camera sends to RGB24.
// A capture thread takes the camera's frames as they come and scales one into the caller's
// buffer whenever the game has asked for a frame.
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include "platform/Webcam.h"
#include "platform/sdl/V4l2Camera.h"

namespace torvane {

namespace v4l2cam {

namespace {

// Lists the capture nodes under deviceFolder and runs one of them at a time through the io table.
// initCapture opens the node, agrees on a format, maps and queues the buffers, then starts the
// thread in CaptureLoop, which hands each good frame to TakeFrame and queues its buffer again.
// doCapture and isCaptureDone talk to that thread only through two flags under the capture's lock,
// so they do nothing useful until initCapture has succeeded. deinitCapture joins the thread before
// the buffers and descriptor go.
int PollFd(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs);
}

void* MapV4l2(void* start, size_t length, int prot, int flags, int fd, int64_t offset) {
  return v4l2_mmap(start, length, prot, flags, fd, offset);
}

// Retries a call interrupted by a signal, which would otherwise look like a device failure. Other
// errors return with errno intact; CaptureLoop tells EAGAIN apart by it.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = io.ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

bool IsCaptureDevice(const std::string& path) {
  int fd = io.open(path.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) return false;
  v4l2_capability cap{};
  bool capture = false;
  if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
    // capabilities covers the whole physical device, device_caps just this node; a camera's
    // metadata node would otherwise pass as a capture device.
    uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    capture = (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
  }
  io.close(fd);
  return capture;
}

// Skips the five letters of "video", so "video10" gives 10 and sorts after "video2".
// CaptureDevices has already checked that only digits follow.
int DeviceNumber(const std::string& name) { return std::atoi(name.c_str() + 5); }

}  // namespace

Io DefaultIo() { return Io{v4l2_open, v4l2_close, v4l2_ioctl, MapV4l2, v4l2_munmap, PollFd}; }

std::vector<std::string> CaptureDevices() {
  const std::string folder = deviceFolder;
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0 && name.size() > 5 &&
        std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return DeviceNumber(a) < DeviceNumber(b); });
  std::vector<std::string> devices;
  for (const std::string& name : names)
    if (IsCaptureDevice(folder + "/" + name)) devices.push_back(folder + "/" + name);
  return devices;
}

void ScaleRgb24(const uint8_t* rgb, int32_t srcWidth, int32_t srcHeight, int32_t stride, int32_t* out, int32_t width,
                int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    const int32_t y0 = int32_t(int64_t(y) * srcHeight / height);
    // Shrinking 240 rows to 100, target row 1 averages source rows 2 and 3. Enlarging 240 to 480,
    // row 0 would cover 0 to 0, so max gives it one source row. The 64-bit product keeps large
    // sizes from overflowing.
    const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * srcHeight / height));
    for (int32_t x = 0; x < width; ++x) {
      const int32_t x0 = int32_t(int64_t(x) * srcWidth / width);
      const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * srcWidth / width));
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int32_t sy = y0; sy < y1 && sy < srcHeight; ++sy)
        for (int32_t sx = x0; sx < x1 && sx < srcWidth; ++sx) {
          const uint8_t* p = rgb + size_t(sy) * size_t(stride) + size_t(sx) * 3;
          r += p[0];
          g += p[1];
          b += p[2];
          ++n;
        }
      // n stays 0 only for an empty source, whose target pixels come out black.
      if (n) r /= n, g /= n, b /= n;
      out[size_t(y) * size_t(width) + size_t(x)] = int32_t(b | (g << 8) | (r << 16));
    }
  }
}

}  // namespace v4l2cam

namespace {

using namespace v4l2cam;

struct MappedBuffer {
  void* start = nullptr;
  size_t length = 0;
};

// One running capture: the device, its buffers and the thread that reads them.
struct Capture {
  int fd = -1;
  v4l2_pix_format format{};
  std::vector<MappedBuffer> buffers;
  // Copied from the caller, but mTargetBuf still points at the caller's memory, which must stay
  // valid until deinitCapture.
  SimpleCapParams params;
  std::mutex lock;  // guards requested, done and the caller's buffer
  bool requested = false, done = false;
  std::atomic<bool> stop{false};
  std::thread thread;
  // Destroying a thread that is still joinable would terminate the program; after deinitCapture it
  // is already joined.
  ~Capture() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};
// The one capture of the process; the webcam's Reset ends it (deinitCapture) when it runs.
std::unique_ptr<Capture> capture;

bool SetRgbFormat(Capture& c) {
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = 320;  // small and offered by nearly every camera; scaled down anyway
  fmt.fmt.pix.height = 240;
  fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  // The driver may change the request and still report success, so the format it filled in is
  // checked and kept.
  if (Ioctl(c.fd, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) return false;
  c.format = fmt.fmt.pix;
  if (c.format.bytesperline < c.format.width * 3) c.format.bytesperline = c.format.width * 3;
  return c.format.width > 0 && c.format.height > 0;
}

bool MapBuffers(Capture& c) {
  v4l2_requestbuffers req{};
  req.count = 4;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  // The driver may grant a number other than 4; the loop follows the count it wrote back.
  if (Ioctl(c.fd, VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return false;
  for (uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    if (Ioctl(c.fd, VIDIOC_QUERYBUF, &b) != 0) return false;
    void* p = io.mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, c.fd, b.m.offset);
    if (p == MAP_FAILED) return false;
    // Recorded before queueing, so Release unmaps it even if this or a later step fails.
    c.buffers.push_back({p, b.length});
    if (Ioctl(c.fd, VIDIOC_QBUF, &b) != 0) return false;
  }
  return true;
}

bool StartStreaming(Capture& c) {
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // The order matters: buffer sizes follow from the format, and buffers are queued before
  // streaming starts. A failure leaves the cleanup to the caller's Release.
  return SetRgbFormat(c) && MapBuffers(c) && Ioctl(c.fd, VIDIOC_STREAMON, &type) == 0;
}

void Release(Capture& c) {
  if (c.fd < 0) return;
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  Ioctl(c.fd, VIDIOC_STREAMOFF, &type);
  for (const MappedBuffer& b : c.buffers) io.munmap(b.start, b.length);
  c.buffers.clear();
  io.close(c.fd);
  c.fd = -1;
}

void TakeFrame(Capture& c, const MappedBuffer& mapped, uint32_t bytesUsed) {
  const size_t need = size_t(c.format.bytesperline) * c.format.height;
  // A 320 x 240 frame with 960-byte rows needs 230400 bytes. A bytesUsed of 0 counts as the whole
  // mapping. A short frame leaves the request pending for the next one.
  if (std::min<size_t>(bytesUsed ? bytesUsed : mapped.length, mapped.length) < need) return;  // torn frame
  std::lock_guard<std::mutex> guard(c.lock);
  if (!c.requested || c.done) return;
  ScaleRgb24(static_cast<const uint8_t*>(mapped.start), int32_t(c.format.width), int32_t(c.format.height),
             int32_t(c.format.bytesperline), c.params.mTargetBuf, c.params.mWidth, c.params.mHeight);
  c.requested = false;
  c.done = true;
}

void CaptureLoop(Capture& c) {
  while (!c.stop) {
    // The 100 ms limit lets the loop notice stop even when the camera sends nothing, so the join
    // in deinitCapture does not hang here.
    if (io.poll(c.fd, 100) <= 0) continue;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(c.fd, VIDIOC_DQBUF, &b) != 0) {
      // EAGAIN means no frame was ready after all; the pause keeps a persistent error from
      // spinning the loop.
      if (errno != EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (b.index < c.buffers.size() && !(b.flags & V4L2_BUF_FLAG_ERROR)) TakeFrame(c, c.buffers[b.index], b.bytesused);
    // Queued again even when the frame was skipped, or the driver would run out of buffers; only
    // after TakeFrame, since the driver may then overwrite it.
    Ioctl(c.fd, VIDIOC_QBUF, &b);
  }
}

}  // namespace

int32_t setupESCAPI() { return int32_t(CaptureDevices().size()); }

int32_t initCapture(int32_t device, SimpleCapParams* params) {
  if (capture || !params || !params->mTargetBuf || params->mWidth <= 0 || params->mHeight <= 0) return 0;
  std::vector<std::string> devices = CaptureDevices();
  if (device < 0 || size_t(device) >= devices.size()) return 0;
  auto c = std::make_unique<Capture>();
  c->params = *params;
  c->fd = io.open(devices[size_t(device)].c_str(), O_RDWR | O_NONBLOCK);
  if (c->fd < 0) return 0;
  if (!StartStreaming(*c)) {  // busy (EBUSY) or unusable
    Release(*c);
    return 0;
  }
  // Moving the unique_ptr leaves the Capture where it is, so the thread's pointer stays valid.
  Capture* raw = c.get();
  c->thread = std::thread([raw] { CaptureLoop(*raw); });
  capture = std::move(c);
  return 1;
}

void doCapture(int32_t device) {
  if (device != 0 || !capture) return;
  std::lock_guard<std::mutex> guard(capture->lock);
  capture->requested = true;
  // Clears the previous result, so isCaptureDone reports 0 until a new frame has been scaled.
  capture->done = false;
}

int32_t isCaptureDone(int32_t device) {
  if (device != 0 || !capture) return 0;
  std::lock_guard<std::mutex> guard(capture->lock);
  return capture->done ? 1 : 0;
}

void deinitCapture(int32_t device) {
  if (device != 0 || !capture) return;
  capture->stop = true;
  // The thread reads the mappings and the descriptor, so it must have ended before Release.
  if (capture->thread.joinable()) capture->thread.join();
  Release(*capture);
  capture.reset();
}

void CaptureWait() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace torvane
