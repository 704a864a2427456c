/*
 * Checks the webcam picture effects on small uniform pictures: measuring movement between frames,
 * replacing the stored room by the car's interior, and copying a window out of a frame. Expected
 * values follow from single changed bytes or from pixels that carry their own coordinates. The
 * previous frame and the stored room live in the global webcam state, so a test must clear them or
 * store a room before it relies on them.
 */
#include <gtest/gtest.h>
#include "scene/ModBitmap.h"
#include "webcam/modEffects.h"

using namespace torvane;

namespace {

// A 24-bit picture with both kinds of header, since the effects take one or the other. The fill
// covers the row padding too. At does no range check, and its pointer may be used to walk along a
// row.
struct Picture {
  BITMAPINFOHEADER info;
  BITMAP header;
  PicArray2D pic;
  Picture(int32_t w, int32_t h, uint8_t fill) {
    info.biWidth = w;
    info.biHeight = h;
    MakePicArray2D(info, pic);
    std::fill(pic.Bits->begin(), pic.Bits->end(), fill);
    header.bmWidth = w;
    header.bmHeight = h;
    header.bmWidthBytes = WidthBytes(w);
    header.bmBitsPixel = 24;
  }
  uint8_t* At(int32_t x, int32_t y) { return PicData(pic) + size_t(y) * WidthBytes(info.biWidth) + size_t(x) * 3; }
  void Set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    At(x, y)[0] = b;
    At(x, y)[1] = g;
    At(x, y)[2] = r;
  }
};

}  // namespace

TEST(MotionLevel, FirstCountsAsMovementThenSumsTheColourBytes) {
  Reset(webcam);  // no frame measured yet
  webcam.prevWidth = webcam.prevHeight = 0;
  Picture frame(107, 80, 90);
  // The largest 32-bit value stands for "nothing to compare with"; the call also keeps the frame,
  // which is why the next one gives 0.
  EXPECT_EQ(MotionLevel(frame.pic, frame.info), 2147483647);
  EXPECT_EQ(MotionLevel(frame.pic, frame.info), 0);  // identical frames
  // Every byte moves by one, up and down in turn, so the changes would nearly cancel if they were
  // not summed as absolute values.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t b = 0; b < 3 * 107; ++b) frame.At(0, y)[b] = uint8_t(91 + (b % 2) * -2);  // 91 or 89
  frame.At(106, 79)[3] = 200;  // row padding is not part of the picture
  EXPECT_EQ(MotionLevel(frame.pic, frame.info), 64);  // (3 x 107 x 80) div 401
  Picture other(50, 40, 0);
  EXPECT_EQ(MotionLevel(other.pic, other.info), 2147483647);  // a new size starts over
}

TEST(ReplaceBackground, DoesNothingWithoutAStoredRoom) {
  Reset(webcam);  // no room stored yet
  webcam.bgWidth = webcam.bgHeight = 0;
  Picture frame(107, 80, 7), inside(107, 80, 200);
  ReplaceBackground(frame.pic, inside.header, inside.pic);
  EXPECT_EQ(frame.At(50, 40)[0], 7);
}

TEST(ReplaceBackground, BlockDifferenceBelow700IsRoomAnd700KeepsTheCamera) {
  struct Case {
    uint8_t red;
    bool replaced;
  };
  // A pixel is judged by the summed difference of the 3 x 3 block around it. The one changed pixel
  // lies in nine blocks, so all nine flip together between 699 and 700.
  for (const Case& c : {Case{189, true}, Case{190, false}}) {  // 255 + 255 + 189 = 699
    Picture room(107, 80, 0), inside(107, 80, 222);
    StoreBackground(room.pic, room.info);
    Picture frame(107, 80, 0);
    frame.Set(50, 40, 255, 255, c.red);
    ReplaceBackground(frame.pic, inside.header, inside.pic);
    for (int32_t y = 39; y <= 41; ++y)
      for (int32_t x = 49; x <= 51; ++x) EXPECT_EQ(frame.At(x, y)[1] == 222, c.replaced) << x << "," << y;
    // The block round column 52 spans 51 to 53 and misses the changed pixel, so its difference is
    // 0.
    EXPECT_EQ(frame.At(52, 40)[1], 222);
    EXPECT_EQ(webcam.blockDiff[size_t(40) * 107 + 50], 699 + (c.replaced ? 0 : 1));
  }
}

TEST(ReplaceBackground, BorderPixelsAlwaysShowTheInterior) {
  Picture room(107, 80, 0), inside(107, 80, 222);
  StoreBackground(room.pic, room.info);
  Picture frame(107, 80, 255);  // everything moved
  ReplaceBackground(frame.pic, inside.header, inside.pic);
  // Edge pixels have no full 3 x 3 block to judge, so they take the interior even though every
  // byte differs from the room. (1, 1) and (105, 78) are the outermost pixels with a full block.
  for (int32_t x = 0; x < 107; ++x) {
    EXPECT_EQ(frame.At(x, 0)[0], 222);
    EXPECT_EQ(frame.At(x, 79)[2], 222);
  }
  for (int32_t y = 0; y < 80; ++y) {
    EXPECT_EQ(frame.At(0, y)[0], 222);
    EXPECT_EQ(frame.At(106, y)[0], 222);
  }
  EXPECT_EQ(frame.At(1, 1)[0], 255);
  EXPECT_EQ(frame.At(105, 78)[0], 255);
}

TEST(ReplaceBackground, SmallInteriorIsReadOnlyWhereItExists) {
  Picture room(107, 80, 30), inside(50, 30, 222);
  StoreBackground(room.pic, room.info);
  // The frame equals the room, so each pixel would be replaced; only columns 0 to 49 and rows 0 to
  // 29 have an interior to show.
  Picture frame(107, 80, 30);
  ReplaceBackground(frame.pic, inside.header, inside.pic);
  EXPECT_EQ(frame.At(49, 29)[0], 222);
  EXPECT_EQ(frame.At(50, 29)[0], 30);
  EXPECT_EQ(frame.At(49, 30)[0], 30);
  PicArray2D none;
  ReplaceBackground(frame.pic, inside.header, none);  // no storage at all
  EXPECT_EQ(frame.At(60, 60)[0], 30);
}

TEST(CopyWindow, CopiesTheWindowAndLeavesPixelsOutsideTheFrame) {
  Picture frame(107, 80, 0), driver(70, 70, 0xEE);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 107; ++x) frame.Set(x, y, uint8_t(x), uint8_t(y), 1);
  CopyWindow(frame.pic, frame.info, {10, 5, 70, 70}, driver.header, driver.pic);
  EXPECT_EQ(driver.At(0, 0)[0], 10);
  EXPECT_EQ(driver.At(0, 0)[1], 5);
  EXPECT_EQ(driver.At(69, 69)[0], 79);
  EXPECT_EQ(driver.At(69, 69)[1], 74);

  Picture edge(70, 70, 0xEE);
  // From (60, 30) the frame still has 47 columns and 50 rows, so the last pixel copied is (46,
  // 49), taken from (106, 79).
  CopyWindow(frame.pic, frame.info, {60, 30, 70, 70}, edge.header, edge.pic);
  EXPECT_EQ(edge.At(46, 49)[0], 106);
  EXPECT_EQ(edge.At(46, 49)[1], 79);
  EXPECT_EQ(edge.At(47, 0)[0], 0xEE);
  EXPECT_EQ(edge.At(0, 50)[0], 0xEE);
  // The target is not refilled, so what lies outside the frame must still show the copy before:
  // column 4 holds 60 + 4 = 64.
  CopyWindow(frame.pic, frame.info, {-5, -5, 70, 70}, edge.header, edge.pic);
  EXPECT_EQ(edge.At(5, 5)[0], 0);
  EXPECT_EQ(edge.At(4, 10)[0], 64);  // source column -1: left from the earlier copy
}
