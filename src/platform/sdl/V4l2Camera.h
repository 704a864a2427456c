// The V4L2 side of the webcam backend, split out so that it can be driven against a fake device:
// the system calls go through a table that tests may replace.
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane::v4l2cam {

struct Io {
  int (*open)(const char* path, int flags, ...);
  int (*close)(int fd);
  int (*ioctl)(int fd, unsigned long request, ...);
  void* (*mmap)(void* start, size_t length, int prot, int flags, int fd, int64_t offset);
  int (*munmap)(void* start, size_t length);
  int (*poll)(int fd, int timeoutMs);  // > 0 when a frame is ready
};
Io DefaultIo();          // libv4l2 (format conversion to RGB24 included)
inline Io io = DefaultIo();
inline std::string deviceFolder = "/dev";  // where the video* device nodes are looked for

// Paths of the video capture devices (video<N> of deviceFolder with the capture and streaming
// capabilities), in device-number order.
std::vector<std::string> CaptureDevices();

// Scales an RGB24 picture (rows of `stride` bytes, top row first) into width x height 32-bit
// pixels (blue in the lowest byte), averaging the source pixels each target pixel covers.
void ScaleRgb24(const uint8_t* rgb, int32_t srcWidth, int32_t srcHeight, int32_t stride, int32_t* out, int32_t width,
                int32_t height);

}  // namespace torvane::v4l2cam
