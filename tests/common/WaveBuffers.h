// The four wave buffers the device tests queue (2048 bytes each, dwUser their index), and a window
// procedure that notes the done messages they come back as.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "platform/WaveOut.h"

namespace torvane::test {

struct WaveBuffers {
  std::array<std::array<uint8_t, 2048>, 4> data{};
  std::array<WAVEHDR, 4> headers{};
  WaveBuffers() {
    for (size_t i = 0; i < headers.size(); ++i) {
      headers[i].lpData = data[i].data();
      headers[i].dwBufferLength = uint32_t(data[i].size());
      headers[i].dwUser = intptr_t(i);
    }
  }
  intptr_t At(size_t i) const { return reinterpret_cast<intptr_t>(&headers[i]); }
};

inline std::vector<intptr_t> returnedBuffers;  // lParam of every done message, in arrival order

inline intptr_t RecordReturnedBuffer(int16_t, uint32_t msg, intptr_t, intptr_t lParam) {
  if (msg == MM_WOM_DONE) returnedBuffers.push_back(lParam);
  return 0;
}

}  // namespace torvane::test
