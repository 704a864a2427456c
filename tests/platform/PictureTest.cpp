#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <random>
#include "platform/Files.h"

using namespace torvane;

namespace {

struct Bmp {
  int32_t width = 2, height = 2;  // negative height: top row first
  uint16_t bits = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // colour values
  std::vector<uint32_t> masks;    // bit fields after the header
  std::vector<std::vector<uint8_t>> rows;  // in file order, padded by Build
  uint32_t headerSize = 40;
  uint16_t planes = 1;
  int64_t offsetAdjust = 0;
};

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

std::vector<uint8_t> Build(const Bmp& p) {
  size_t extra = p.masks.size() * 4 + p.palette.size() * (p.headerSize == 12 ? 3 : 4);
  size_t offset = 14 + p.headerSize + extra;
  std::vector<uint8_t> b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, uint32_t(int64_t(offset) + p.offsetAdjust));
  Put32(b, 14, p.headerSize);
  if (p.headerSize == 12) {
    Put16(b, 18, uint32_t(p.width));
    Put16(b, 20, uint32_t(p.height));
    Put16(b, 22, p.planes);
    Put16(b, 24, p.bits);
  } else {
    Put32(b, 18, uint32_t(p.width));
    Put32(b, 22, uint32_t(p.height));
    Put16(b, 26, p.planes);
    Put16(b, 28, p.bits);
    Put32(b, 30, p.compression);
    Put32(b, 46, uint32_t(p.palette.size()));
  }
  size_t at = 14 + p.headerSize;
  for (uint32_t m : p.masks) Put32(b, (at += 4) - 4, m);
  for (uint32_t c : p.palette) {
    b[at++] = uint8_t(c >> 16);  // blue, green, red
    b[at++] = uint8_t(c >> 8);
    b[at++] = uint8_t(c);
    if (p.headerSize != 12) b[at++] = 0;
  }
  size_t stride = (size_t(std::abs(p.width)) * p.bits + 31) / 32 * 4;
  for (auto row : p.rows) {
    row.resize(stride, 0);
    b.insert(b.end(), row.begin(), row.end());
  }
  Put32(b, 2, uint32_t(b.size()));
  return b;
}

constexpr uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF, black = 0;

struct Valid {
  const char* name;
  Bmp bmp;
  std::vector<uint32_t> colours;  // colour values, top row first
};

}  // namespace

TEST(LoadPicture, DecodesEverySupportedLayout) {
  const Valid cases[] = {
      {"24-bit bottom-up", {2, 2, 24, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}},
       {blue, white, red, green}},
      {"24-bit top-down", {2, -2, 24, 0, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}},
       {red, green, blue, white}},
      {"32-bit", {1, 2, 32, 0, {}, {}, {{1, 2, 3, 99}, {4, 5, 6, 99}}}, {0x040506, 0x010203}},
      {"32-bit bit fields", {1, 1, 32, 3, {}, {0xFF000000u, 0x00FF0000, 0x0000FF00}, {{0, 30, 20, 10}}},
       {0x1E140A}},
      {"16-bit 5-5-5", {2, 1, 16, 0, {}, {}, {{0x00, 0x7C, 0x1F, 0x00}}}, {red, blue}},
      {"16-bit 5-6-5 fields", {1, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {{0xE0, 0x07}}}, {green}},
      {"8-bit palette", {3, 1, 8, 0, {red, green, blue}, {}, {{2, 0, 1}}}, {blue, red, green}},
      {"4-bit palette", {3, 1, 4, 0, {black, white}, {}, {{0x10, 0x10}}}, {white, black, white}},
      {"1-bit palette", {10, 1, 1, 0, {black, white}, {}, {{0xA0, 0x40}}},
       {white, black, white, black, black, black, black, black, black, white}},
      {"core header", {1, 1, 8, 0, {green, red}, {}, {{1}}, 12}, {red}},
  };
  for (const Valid& c : cases) {
    std::vector<uint32_t> colours;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(DecodePicture(Build(c.bmp), colours, w, h)) << c.name;
    EXPECT_EQ(w, std::abs(c.bmp.width)) << c.name;
    EXPECT_EQ(h, std::abs(c.bmp.height)) << c.name;
    EXPECT_EQ(colours, c.colours) << c.name;
  }
}

TEST(LoadPicture, RefusesMalformedPicturesWithoutReadingPastTheData) {
  const Bmp good{2, 2, 24, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
  std::vector<uint8_t> goodBytes = Build(good);
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return Build(b);
  };
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = goodBytes;
    Put32(b, at, v);
    return b;
  };
  const Bad cases[] = {
      {"empty", {}},
      {"no magic", patched(0, 0x12345678)},
      {"header cut short", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 30)},
      {"pixels cut short", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 1)},
      {"huge width", patched(18, 0x7FFFFFFF)},
      {"huge height", patched(22, 0x7FFFFFFF)},
      {"huge top-down height", patched(22, 0x80000001)},
      {"lowest height", patched(22, 0x80000000)},
      {"zero width", patched(18, 0)},
      {"negative width", patched(18, 0xFFFFFFFE)},
      {"zero height", patched(22, 0)},
      {"data offset past the end", patched(10, 0xFFFFFF00)},
      {"data offset inside the header", patched(10, 20)},
      {"header size past the end", patched(14, 0x10000)},
      {"odd header size", patched(14, 20)},
      {"bit depth 7", with([](Bmp& b) { b.bits = 7; })},
      {"bit depth 0", with([](Bmp& b) { b.bits = 0; })},
      {"two planes", with([](Bmp& b) { b.planes = 2; })},
      {"run-length 8-bit", with([](Bmp& b) { b.bits = 8; b.compression = 1; b.palette = {red}; })},
      {"jpeg inside", with([](Bmp& b) { b.compression = 4; })},
      {"bit fields on 24 bits", with([](Bmp& b) { b.compression = 3; b.masks = {1, 2, 4}; })},
      {"index past the palette", with([](Bmp& b) { b.bits = 8; b.palette = {red, green}; b.rows = {{0, 2}, {0, 0}}; })},
      {"palette cut short", [&] {
         std::vector<uint8_t> b = with([](Bmp& p) { p.bits = 8; p.palette = {red, green}; });
         Put32(b, 46, 200);  // claims 200 entries, holds 2 plus pixels
         return b;
       }()},
  };
  for (const Bad& c : cases) {
    std::vector<uint32_t> colours{1};
    int32_t w = -5, h = -5;
    EXPECT_FALSE(DecodePicture(c.bytes, colours, w, h)) << c.name;
    EXPECT_EQ(colours, std::vector<uint32_t>{1}) << c.name << ": outputs untouched";
  }
}

TEST(LoadPicture, ReadsAFileAndFailsForAMissingOne) {
  char folder[] = "/tmp/torvane-pic-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  SetBaseFolder(folder);
  std::vector<uint8_t> bytes = Build({1, 1, 24, 0, {}, {}, {{0, 0, 1}}});
  std::ofstream(std::string(folder) + "/65.bmp", std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  std::vector<uint32_t> colours;
  int32_t w = 0, h = 0;
  EXPECT_TRUE(LoadPictureFile("65.bmp", colours, w, h));
  EXPECT_EQ(colours, std::vector<uint32_t>{1});
  EXPECT_FALSE(LoadPictureFile("66.bmp", colours, w, h));
  std::remove((std::string(folder) + "/65.bmp").c_str());
  rmdir(folder);
}

TEST(LoadPicture, EveryTruncationOrDamagedByteIsRefusedOrDecodedSafely) {
  const Bmp pictures[] = {
      {3, 2, 24, 0, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
      {5, -2, 4, 0, {red, green, blue}, {}, {{0x01, 0x20, 0x10}, {0x22, 0x11, 0x00}}},
      {2, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
  };
  std::mt19937 random(7);
  for (const Bmp& p : pictures) {
    const std::vector<uint8_t> whole = Build(p);
    std::vector<uint32_t> colours;
    int32_t w = 0, h = 0;
    for (size_t n = 0; n < whole.size(); n++)
      EXPECT_FALSE(DecodePicture(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)), colours, w, h)) << n;
    for (int round = 0; round < 2000; round++) {
      std::vector<uint8_t> damaged = whole;
      for (int k = 0; k < 3; k++) damaged[random() % damaged.size()] = uint8_t(random());
      if (DecodePicture(damaged, colours, w, h)) {
        EXPECT_EQ(colours.size(), size_t(w) * size_t(h));
      }
    }
  }
}
