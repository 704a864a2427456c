// Frame pixels for the screen: the 24-bit bottom-up frame widened to 32-bit rows, and the
// webcam preview scaled into a picture box.
#include <algorithm>
#include <bit>
#include <cstring>
#include "platform/Backend.h"
#include "platform/Window.h"

namespace torvane::backend {

static_assert(std::endian::native == std::endian::little, "pixel words are assembled little-endian");

void WidenFrame(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* dst,
                int32_t dstPitch) {
  for (int32_t y = 0; y < height; y++) {
    const uint8_t* src = bits + size_t(height - 1 - y) * size_t(stride);
    uint8_t* out = dst + size_t(y) * size_t(dstPitch);
    int32_t x = 0;
    // Four pixels from three 32-bit loads: the frame is large and this runs once per frame.
    for (; x + 4 <= width; x += 4, src += 12, out += 16) {
      uint32_t a, b, c;
      std::memcpy(&a, src, 4);
      std::memcpy(&b, src + 4, 4);
      std::memcpy(&c, src + 8, 4);
      const uint32_t px[4] = {a & 0xFFFFFF, a >> 24 | (b & 0xFFFF) << 8, b >> 16 | (c & 0xFF) << 16, c >> 8};
      std::memcpy(out, px, 16);
    }
    for (; x < width; x++, src += 3, out += 4) {
      const uint32_t px = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
      std::memcpy(out, &px, 4);
    }
  }
}

}  // namespace torvane::backend

namespace torvane {

void StretchToPicture(int16_t picture, const uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
  if (picture < 0 || size_t(picture) >= platform.widgets.size() || !bits || width <= 0 || height <= 0 ||
      stride < width * 3)
    return;
  Widget& box = platform.widgets[size_t(picture)];
  int32_t w = std::max(backend::Pixels(box.Width), 0), h = std::max(backend::Pixels(box.Height), 0);
  int32_t boxStride = (w * 3 + 3) & ~3;
  box.PicBits.assign(size_t(boxStride) * size_t(h), 0);
  // Nearest source pixel of each box pixel; both pictures are stored bottom-up.
  for (int32_t y = 0; y < h; y++) {
    const uint8_t* srcRow = bits + size_t(int64_t(y) * height / h) * size_t(stride);
    uint8_t* out = box.PicBits.data() + size_t(y) * size_t(boxStride);
    for (int32_t x = 0; x < w; x++) std::memcpy(out + x * 3, srcRow + size_t(int64_t(x) * width / w) * 3, 3);
  }
  box.PicWidth = w;
  box.PicHeight = h;
  box.Stretch = false;
}

}  // namespace torvane
