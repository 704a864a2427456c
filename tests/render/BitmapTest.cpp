/*
 * Checks how pictures are allocated, loaded from BMP files, released and reported as faults. Bmp
 * builds small files in memory, single header bytes are then spoiled, and the fixture writes the
 * result to a temporary folder that serves as the game's base folder. LoadPicArray2D and
 * MakePicArray2D return their faults, and ShowFaults turns these into messages that land in
 * headless::recorded.messages. That list is shared by the whole program, so it has to be emptied
 * before a test counts what it holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "scene/ModBitmap.h"
#include "shell/ShownFaults.h"

using namespace torvane;

namespace {

// Writes v in little-endian order, as BMP headers need. Going through uint32_t keeps the bits of a
// negative value: -4 becomes FC FF FF FF. The caller must leave four bytes of room from `at`.
void PutLong(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// A 24-bit BMP: headers for width x height, then `pixelBytes` bytes counting up from 1.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, size_t pixelBytes, int32_t offBits = 54) {
  // The zero fill matters: the compression field at offset 30 and the high bytes of the 16-bit
  // fields are never written, so they read as 0.
  std::vector<uint8_t> b(54 + pixelBytes, 0);
  b[0] = 'B', b[1] = 'M';
  PutLong(b, 2, int32_t(b.size()));
  // Only the header field changes with offBits; the pixel bytes stay at offset 54.
  PutLong(b, 10, offBits);
  PutLong(b, 14, 40);
  PutLong(b, 18, width);
  PutLong(b, 22, height);
  b[26] = 1, b[28] = 24;
  // The count wraps at 256, so byte 255 of the pixels is 0. Readers must compare with the same
  // uint8_t(i + 1).
  for (size_t i = 0; i < pixelBytes; ++i) b[54 + i] = uint8_t(i + 1);
  return b;
}

class BitmapTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  void SetUp() override {
    // The test's name goes into the path so that tests of this fixture running side by side do not
    // delete each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("torvane_bmp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder);
    SetBaseFolder(folder.string());
    headless::recorded.messages.clear();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The folder for name must already exist, since ofstream creates none. The stream is a
  // temporary, so the file is flushed and closed before the next statement loads it.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
  }
};

}  // namespace

TEST(WidthBytes, PadsRowsToFourBytes) {
  // A row takes three bytes a pixel, rounded up to a multiple of four: 107 pixels need 321 bytes
  // and get 324, while 820 need 2460 and get no padding.
  const std::pair<int32_t, int32_t> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {107, 324}, {820, 2460}, {0, 0}};
  for (auto [width, stride] : cases) EXPECT_EQ(WidthBytes(width), stride) << width;
}

TEST(MakePicArray2D, GivesZeroedStorageAndSetsTheFixedFields) {
  BITMAPINFOHEADER info;
  info.biWidth = 107;
  info.biHeight = 80;
  PicArray2D pic;
  ShowFaults(MakePicArray2D(info, pic));
  // 324 bytes a row times 80 rows. It is an ASSERT because the next line dereferences Bits.
  ASSERT_EQ(PicBytes(pic), 25920u);
  EXPECT_TRUE(std::all_of(pic.Bits->begin(), pic.Bits->end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(info.biSize, 40);
  EXPECT_EQ(info.biPlanes, 1);
  EXPECT_EQ(info.biBitCount, 24);
  EXPECT_EQ(info.biCompression, 0);
  EXPECT_EQ(info.biSizeImage, 0);
}

TEST(MakePicArray2D, RefusesAnEmptySizeWithItsMessage) {
  // No fixture here, so messages left by earlier tests must be dropped by hand.
  headless::recorded.messages.clear();
  BITMAPINFOHEADER info;
  info.biWidth = 0;
  info.biHeight = 10;
  PicArray2D pic;
  ShowFaults(MakePicArray2D(info, pic));
  EXPECT_EQ(PicBytes(pic), 0u);
  // The fixed fields are filled in even when the size is refused.
  EXPECT_EQ(info.biSize, 40);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_NE(headless::recorded.messages[0].Text.find(" in MakePicArray2D"), std::string::npos);
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
}

// A file the loader does not read says what it is: damaged, or of a format it does not read.
TEST_F(BitmapTest, LoadsOrRefusesEachKindOfFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    int32_t width, height;  // what the record says afterwards
    const char* text;       // message when refused, before " (file) in LoadPicArray2D"
  };
  // Ten pixels make a 32-byte row, so ten rows need 320 bytes against the 100 present.
  std::vector<uint8_t> truncated = Bmp(10, 10, 100);
  // The byte count, 6000000000 x 2000000000, is beyond a signed 64-bit integer but still fits an
  // unsigned one.
  std::vector<uint8_t> absurd = Bmp(2000000000, 2000000000, 6);
  // The row alone, 6442450944 bytes after padding, no longer fits 32 bits.
  std::vector<uint8_t> widest = Bmp(0x7FFFFFFF, 64, 6);
  std::vector<uint8_t> huge = Bmp(60000, 60000, 6);
  // All 48 bytes are there, four rows of 12, so the negative height is the sole reason to refuse.
  std::vector<uint8_t> topDown = Bmp(4, -4, 48);
  std::vector<uint8_t> zeroWidth = Bmp(0, 5, 20);
  std::vector<uint8_t> negativeWidth = Bmp(-3, 5, 20);
  // The signature is right, so it is the length, below the 54 bytes of headers, that decides.
  std::vector<uint8_t> headerOnly(30, 0);
  headerOnly[0] = 'B', headerOnly[1] = 'M';
  std::vector<uint8_t> noSignature = Bmp(3, 2, 24);
  noSignature[0] = 'P', noSignature[1] = 'K';
  // Room for a 1024-byte palette and 16 one-byte pixels, so the file is refused for its depth and
  // not for its length.
  std::vector<uint8_t> palette = Bmp(4, 4, 1024 + 16);
  palette[28] = 8;
  std::vector<uint8_t> compressed = Bmp(3, 2, 24);
  compressed[30] = 1;
  std::vector<uint8_t> coreHeader = Bmp(3, 2, 24);
  coreHeader[14] = 12;
  // offbits.bmp claims its pixels start at 1078, past the end of its 70 bytes, and must load all
  // the same.
  const Case cases[] = {
      {"valid.bmp", Bmp(3, 2, 24), true, 3, 2, ""},
      {"one.bmp", Bmp(1, 1, 4), true, 1, 1, ""},
      {"offbits.bmp", Bmp(2, 2, 16, 1078), true, 2, 2, ""},
      {"truncated.bmp", truncated, false, 0, 0, "Immagine danneggiata: 10 x 10 pixel chiedono 320 byte, il file ne ha 100"},
      {"absurd.bmp", absurd, false, 0, 0,
       "Immagine danneggiata: 2000000000 x 2000000000 pixel chiedono 12000000000000000000 byte, il file ne ha 6"},
      {"widest.bmp", widest, false, 0, 0,
       "Immagine danneggiata: 2147483647 x 64 pixel chiedono 412316860416 byte, il file ne ha 6"},
      {"huge.bmp", huge, false, 0, 0,
       "Immagine danneggiata: 60000 x 60000 pixel chiedono 10800000000 byte, il file ne ha 6"},
      {"topdown.bmp", topDown, false, 0, 0, "Formato non supportato: righe dall'alto in basso (altezza -4)"},
      {"zerowidth.bmp", zeroWidth, false, 0, 0, "Immagine danneggiata: dimensioni 0 x 5"},
      {"negativewidth.bmp", negativeWidth, false, 0, 0, "Immagine danneggiata: dimensioni -3 x 5"},
      {"short.bmp", headerOnly, false, 0, 0, "Immagine danneggiata: il file ha solo 30 byte, meno delle sue intestazioni"},
      {"zip.bmp", noSignature, false, 0, 0, "Immagine danneggiata: non è un file BMP (manca la firma \"BM\")"},
      {"palette.bmp", palette, false, 0, 0, "Formato non supportato: 8 bit per pixel"},
      {"compressed.bmp", compressed, false, 0, 0, "Formato non supportato: immagine compressa"},
      {"core.bmp", coreHeader, false, 0, 0, "Formato non supportato: intestazione di 12 byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.file);
    headless::recorded.messages.clear();
    BITMAP header;
    PicArray2D pic;
    ShowFaults(LoadPicArray2D(c.name, header, pic));
    EXPECT_EQ(header.bmWidth, c.width);
    EXPECT_EQ(header.bmHeight, c.height);
    // Holds for loaded and refused files alike: a picture is either empty or large enough for the
    // size its header gives, so drawing code can rely on the header.
    EXPECT_TRUE(PicBytes(pic) == 0 || PicHolds(pic, header.bmWidth, header.bmHeight));
    if (c.loads) {
      EXPECT_TRUE(headless::recorded.messages.empty());
      ASSERT_EQ(PicBytes(pic), size_t(WidthBytes(c.width)) * size_t(c.height));
      EXPECT_EQ(header.bmWidthBytes, WidthBytes(c.width));
      EXPECT_EQ(header.bmPlanes, 1);
      EXPECT_EQ(header.bmBitsPixel, 24);
      // Pixels come from offset 54 whatever bfOffBits says, first file row as row 0.
      for (size_t i = 0; i < PicBytes(pic); ++i) ASSERT_EQ((*pic.Bits)[i], uint8_t(i + 1));
    } else {
      EXPECT_EQ(PicBytes(pic), 0u);
      EXPECT_EQ(header.bmWidthBytes, 0);
      ASSERT_EQ(headless::recorded.messages.size(), 1u);
      EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 481");
      EXPECT_EQ(headless::recorded.messages[0].Text, c.text + (" (" + std::string(c.name) + ") in LoadPicArray2D"));
      EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
    }
  }
}

TEST_F(BitmapTest, MissingFileShowsOneMessageAndLeavesThePictureEmpty) {
  BITMAP header;
  PicArray2D pic;
  // Starts with 12 bytes in the picture, to show that a failed load empties it instead of leaving
  // the old pixels.
  pic.Bits = std::make_shared<std::vector<uint8_t>>(12, uint8_t(7));
  ShowFaults(LoadPicArray2D("data\\images\\nothere.bmp", header, pic));
  EXPECT_EQ(PicBytes(pic), 0u);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 53");
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Impossibile trovare il file: data\\images\\nothere.bmp in LoadPicArray2D");
}

TEST_F(BitmapTest, GamePathsWithBackslashesFindTheFile) {
  std::filesystem::create_directories(folder / "data" / "images");
  // Two pixels are 6 bytes, padded to 8. The file is written with forward slashes and loaded with
  // backslashes.
  Write("data/images/sky.bmp", Bmp(2, 1, 8));
  BITMAP header;
  PicArray2D pic;
  ShowFaults(LoadPicArray2D("data\\images\\sky.bmp", header, pic));
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(PicBytes(pic), 8u);
}

// Copies of a PicArray2D share one buffer through a shared_ptr, so b keeps its bytes after a lets
// go. Releasing an empty picture changes nothing.
TEST(PicArrayKill, DropsOneReferenceAndLeavesTheOthers) {
  PicArray2D a, b;
  a.Bits = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4});
  b = a;
  PicArrayKill(a);
  EXPECT_EQ(PicBytes(a), 0u);
  ASSERT_EQ(PicBytes(b), 4u);
  EXPECT_EQ((*b.Bits)[3], 4);
  PicArray2D empty;
  PicArrayKill(empty);
  EXPECT_EQ(PicBytes(empty), 0u);
}

// The loader itself shows nothing: it reports the failure, its number and the procedure, and
// reports nothing for a good file.
TEST_F(BitmapTest, ReportsAFailureWithoutShowingIt) {
  Write("good.bmp", Bmp(2, 2, 16));
  Write("truncated.bmp", Bmp(10, 10, 100));
  struct Case {
    const char* name;
    int32_t number;  // 0: no fault
    const char* description;
  };
  // The descriptions lack the " in LoadPicArray2D" seen in the shown messages, because the
  // procedure travels in its own field until the fault is shown.
  const Case cases[] = {
      {"good.bmp", 0, ""},
      {"truncated.bmp", errBadPicture,
       "Immagine danneggiata: 10 x 10 pixel chiedono 320 byte, il file ne ha 100 (truncated.bmp)"},
      {"absent.bmp", errFileNotFound, "Impossibile trovare il file: absent.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BITMAP header;
    PicArray2D pic;
    const Faults faults = LoadPicArray2D(c.name, header, pic);
    EXPECT_TRUE(headless::recorded.messages.empty());
    if (c.number == 0) {
      EXPECT_TRUE(faults.empty());
      // A good file returns an empty list, so faults[0] below must not be reached.
      continue;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Procedure, "LoadPicArray2D");
    EXPECT_EQ(faults[0].Error.Number, c.number);
    EXPECT_EQ(faults[0].Error.Description, c.description);
    EXPECT_EQ(PicBytes(pic), 0u);
  }
  // Allocation follows the same rule: a zero width comes back as one fault and records no message.
  BITMAPINFOHEADER info;
  info.biWidth = 0;
  info.biHeight = 3;
  PicArray2D pic;
  const Faults faults = MakePicArray2D(info, pic);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Procedure, "MakePicArray2D");
  EXPECT_EQ(faults[0].Error.Number, errSubscript);
  EXPECT_TRUE(headless::recorded.messages.empty());
}
