/*
 * Checks the smoothed copy that loading a ground texture makes next to the picture itself: each
 * colour byte is the sum of its eight neighbours divided by 8, rounded down, with the centre pixel
 * left out. The tests write a small bitmap into a fresh folder, load it with LoadMapTexture and
 * compare scene.groundImageSmooth with sums taken from scene.groundImage. A neighbour beyond an
 * edge is taken from the opposite side of the pixel. Both pictures and their header live in the
 * shared scene, so a later load replaces what an earlier one left.
 */
#include <gtest/gtest.h>

#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/TestFiles.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

// Pixel (x, y) of the pixel array (row 0 the bottom) gets blue v, green v / 2, red 255 - v.
uint32_t Value(int x, int y) { return uint32_t(10 * x + 40 * y + 1); }

void WriteGround(int w, int h) {
  std::vector<uint32_t> topDown(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = Value(x, y) & 0xFF;
      // The rows are handed over top first while the loaded array starts at the bottom, hence h -
      // 1 - y. Blue sits in the high byte and red in the low one: pixel (1, 1) has v = 51, so blue
      // 51, green 25 and red 204.
      topDown[size_t(h - 1 - y) * size_t(w) + size_t(x)] = (255 - v) + 256 * (v / 2) + 65536 * v;
    }
  WriteBmp("ground.bmp", w, h, topDown);
}

const uint8_t* Pixel(const PicArray2D& pic, int x, int y) {
  // Rows are bmWidthBytes apart, not width * 3, because bitmap rows can carry padding bytes.
  return PicData(pic) + size_t(y) * size_t(scene.groundHeader.bmWidthBytes) + size_t(x) * 3;
}

// The mirrored neighbour, written out case by case; a side of one pixel mirrors onto itself.
int Mirror(int i, int step, int n) {
  if (n == 1) return i;
  // With n = 4, the left neighbour of 0 is 1 and the right neighbour of 3 is 2. With n = 2 both
  // neighbours are the same pixel.
  if (i + step < 0) return i + 1;
  if (i + step >= n) return i - 1;
  return i + step;
}

class GroundSmooth : public ::testing::Test {
 protected:
  void SetUp() override { UseFreshFolder(); }
};

TEST_F(GroundSmooth, CornerTakesItsMissingNeighboursFromTheOppositeSide) {
  WriteGround(4, 4);
  ShowFaults(LoadMapTexture("ground.bmp"));
  ASSERT_EQ(scene.groundHeader.bmWidth, 4);
  // (1,0) (1,0) (0,1) (1,1) (1,1) (0,1) (1,1) (1,1): 11 + 11 + 41 + 51 + 51 + 41 + 51 + 51 = 308.
  EXPECT_EQ(Pixel(scene.groundImageSmooth, 0, 0)[0], 308 / 8);
  // Red runs against blue, so it checks a second channel: the eight values sum to 8 * 255 - 308 =
  // 1732, giving 216, while blue gives 38. Both divisions drop a half.
  uint32_t red = 0;
  for (auto [x, y] : {std::pair{1, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}})
    red += Pixel(scene.groundImage, x, y)[2];
  EXPECT_EQ(Pixel(scene.groundImageSmooth, 0, 0)[2], red / 8);
  EXPECT_EQ(Pixel(scene.groundImage, 0, 0)[0], 1);  // the original is left as it was
}

TEST_F(GroundSmooth, EveryPixelOfEverySizeMatchesTheRule) {
  // The sizes cover sides of one pixel, sides of two where both neighbours coincide, and odd
  // widths whose rows need not fill a whole number of words.
  for (auto [w, h] : {std::pair{1, 1}, {1, 3}, {3, 1}, {2, 2}, {4, 4}, {5, 3}, {2, 5}}) {
    WriteGround(w, h);
    ShowFaults(LoadMapTexture("ground.bmp"));
    ASSERT_EQ(scene.groundHeader.bmWidth, w);
    ASSERT_EQ(PicBytes(scene.groundImageSmooth), size_t(scene.groundHeader.bmWidthBytes) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int b = 0; b < 3; ++b) {
          uint32_t sum = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (dx != 0 || dy != 0) sum += Pixel(scene.groundImage, Mirror(x, dx, w), Mirror(y, dy, h))[b];
          EXPECT_EQ(Pixel(scene.groundImageSmooth, x, y)[b], sum / 8) << w << "x" << h << " at " << x << "," << y;
        }
  }
}

TEST_F(GroundSmooth, SinglePixelStaysAsItIs) {
  // All eight neighbours mirror onto the pixel itself, so the mean is its own value. The first
  // stored byte is the high byte of the number passed in.
  WriteBmp("ground.bmp", 1, 1, {0x123456});
  ShowFaults(LoadMapTexture("ground.bmp"));
  EXPECT_EQ(Pixel(scene.groundImageSmooth, 0, 0)[0], 0x12);
  EXPECT_EQ(Pixel(scene.groundImageSmooth, 0, 0)[2], 0x56);
}

TEST_F(GroundSmooth, UnreadableTextureLeavesBothPicturesEmpty) {
  // A good texture is loaded first, so the test shows that the failed load empties pictures which
  // held something.
  WriteGround(2, 2);
  ShowFaults(LoadMapTexture("ground.bmp"));
  ShowFaults(LoadMapTexture("absent.bmp"));
  EXPECT_EQ(PicBytes(scene.groundImage), 0u);
  EXPECT_EQ(PicBytes(scene.groundImageSmooth), 0u);
  EXPECT_EQ(headless::recorded.messages.size(), 1u);
}

}  // namespace
}  // namespace torvane
