/*
 * Checks how LoadFont turns a folder of bitmaps named by character code into scene.glyphs, and
 * which faults it hands back. Each test writes its bitmaps into a fresh folder, loads them, then
 * reads the global scene and the messages recorded by the headless platform. LoadFont only returns
 * faults, so the tests wrap it in ShowFaults when they want the message text. Both globals outlive
 * a test, which is why the fixture resets them first.
 */
#include <gtest/gtest.h>

#include "platform/Window.h"
#include "scene/TestFiles.h"
#include "scene/modPrimitive.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

// Pixel values carry red in the low byte, so 0x0000FF is red.
constexpr uint32_t black = 0, white = 0xFFFFFF;

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset(scene);
    Reset(platform);
    UseFreshFolder();
  }
};

TEST_F(Font, OnlyTheGlyphFilesPresentAreLoaded) {
  // Pixels are listed row by row from the top: 2 x 3 needs six values.
  WriteBmp("fonts\\F\\65.bmp", 2, 3, {black, white, white, black, black, black});
  WriteBmp("fonts\\F\\66.bmp", 4, 3, std::vector<uint32_t>(12, black));
  ShowFaults(LoadFont("fonts\\F", -1));
  EXPECT_TRUE(headless::recorded.messages.empty());
  // Walks the whole range of loadable codes, so a glyph marked present by mistake is caught too.
  for (int c = firstGlyph; c <= lastGlyph; ++c)
    EXPECT_EQ(scene.glyphs[size_t(c)].Present, c == 65 || c == 66 ? 1 : 0) << c;
  EXPECT_EQ(scene.glyphs[65].Width, 2);
  EXPECT_EQ(scene.glyphs[65].Height, 3);
  EXPECT_EQ(scene.glyphs[66].Width, 4);
  EXPECT_EQ(scene.glyphs[66].Mask.size(), 12u);
}

// No glyph at all is said once, whether the folder is missing, empty, a file, or holds other files.
TEST_F(Font, AFolderWithoutAnyGlyphIsReportedOnce) {
  WriteFile("fonts\\G", "a file where the folder should be");
  WriteFile("fonts\\H\\readme.txt", "glyphs elsewhere");
  WriteBmp("fonts\\H\\A.bmp", 1, 1, {black});
  for (const char* folder : {"fonts\\F", "fonts\\G", "fonts\\H"}) {
    // Messages pile up across loads, so the list is emptied to count one folder at a time.
    headless::recorded.messages.clear();
    ShowFaults(LoadFont(folder, -1));
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << folder;
    EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 53");
    EXPECT_EQ(headless::recorded.messages[0].Text,
              "Carattere mancante: nessun glifo (da 32.bmp a 249.bmp) in " + std::string(folder) + " in LoadFont");
  }
}

TEST_F(Font, FolderWithOrWithoutTrailingBackslash) {
  WriteBmp("fonts\\F\\65.bmp", 1, 1, {black});
  ShowFaults(LoadFont("fonts\\F\\", -1));
  EXPECT_EQ(scene.glyphs[65].Present, 1);
  // Blanks the slot, otherwise the second load could pass on what the first one left.
  scene.glyphs[65] = Glyph{};
  ShowFaults(LoadFont("fonts\\F", -1));
  EXPECT_EQ(scene.glyphs[65].Present, 1);
  EXPECT_EQ(scene.glyphs[65].Mask, std::vector<uint8_t>{255});
  EXPECT_TRUE(headless::recorded.messages.empty());
}

TEST_F(Font, MaskRowsCountFromTheBottom) {
  WriteBmp("f\\72.bmp", 3, 2, {black, white, black, white, white, white});
  ShowFaults(LoadFont("f", -1));
  const Glyph& g = scene.glyphs[72];
  ASSERT_EQ(g.Mask.size(), 6u);
  // Row j starts at j * Width, with row 0 at the bottom: mask(2, 1) reads byte 1 * 3 + 2 = 5, the
  // right end of the top row.
  auto mask = [&g](int k, int j) { return g.Mask[size_t(j) * size_t(g.Width) + size_t(k)]; };
  EXPECT_EQ(mask(0, 1), 255);
  EXPECT_EQ(mask(2, 1), 255);
  EXPECT_EQ(mask(1, 1), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mask(k, 0), 0);
}

TEST_F(Font, OnlyPureBlackIsInk) {
  // The first three pixels miss black by one step in a single channel, which is enough to leave
  // them out of the mask.
  WriteBmp("f\\80.bmp", 4, 1, {0x000001, 0x000100, 0x010000, black});
  ShowFaults(LoadFont("f", -1));
  EXPECT_EQ(scene.glyphs[80].Mask, (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(Font, ScratchSurfaceShowsTheLastGlyph) {
  // The second argument of LoadFont is the widget to draw on; the other tests pass -1 for none.
  int16_t surface = MakeWidget(wkPictureBox, -1, "scratch");
  WriteBmp("f\\90.bmp", 2, 1, {0x0000FF, black});
  ShowFaults(LoadFont("f", surface));
  const Widget& box = platform.widgets[size_t(surface)];
  EXPECT_EQ(box.PicWidth, 2);
  EXPECT_EQ(box.PicHeight, 1);
  // Two pixels take 6 bytes, and rows are padded to a multiple of four, giving 8.
  ASSERT_EQ(box.PicBits.size(), 8u);
  EXPECT_EQ(box.PicBits[2], 255);  // red of the first pixel
}

// A damaged glyph costs only its own character: one message names it, the rest of the font loads.
TEST_F(Font, ABadGlyphLosesOnlyThatCharacter) {
  WriteBmp("f\\65.bmp", 1, 1, {black});
  WriteFile("f\\70.bmp", "not a picture");
  WriteBmp("f\\75.bmp", 1, 1, {black});
  ShowFaults(LoadFont("f", -1));
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 481");
  EXPECT_EQ(headless::recorded.messages[0].Text, "Immagine non valida: f\\70.bmp in LoadFont");
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
  EXPECT_EQ(scene.glyphs[65].Present, 1);
  EXPECT_EQ(scene.glyphs[70].Present, 0);
  EXPECT_EQ(scene.glyphs[75].Present, 1);
}

TEST_F(Font, ManyBadGlyphsAreOneMessage) {
  // Three empty files give one fault that names the first, 48, and counts the other 2.
  for (int c : {48, 49, 50}) WriteFile("f\\" + std::to_string(c) + ".bmp", "");
  WriteBmp("f\\51.bmp", 1, 1, {black});
  ShowFaults(LoadFont("f", -1));
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Immagine non valida: f\\48.bmp, e altri 2 file in LoadFont");
  EXPECT_EQ(scene.glyphs[51].Present, 1);
}

TEST_F(Font, AGlyphThatMayNotBeReadSaysSo) {
  WriteBmp("f\\65.bmp", 1, 1, {black});
  WriteBmp("f\\66.bmp", 1, 1, {black});
  ForbidReading("f\\65.bmp");
  // The lambda packs the message and both Present flags into one string; the closing 01 means 65
  // was lost and 66 loaded.
  const std::string seen = BoundByFilePermissions([] {
    ShowFaults(LoadFont("f", -1));
    return Shown().at(0) + "|" + std::to_string(scene.glyphs[65].Present) + std::to_string(scene.glyphs[66].Present);
  });
  EXPECT_EQ(seen, "Errore 70|Permesso negato: f\\65.bmp in LoadFont|01");
}

// The loader shows nothing itself: the lost glyphs come back as one fault for the caller to show.
TEST_F(Font, ReportsTheLostGlyphsWithoutShowingThem) {
  WriteBmp("f\\65.bmp", 1, 1, {black});
  EXPECT_TRUE(LoadFont("f", -1).empty());
  WriteFile("f\\66.bmp", "");
  // Loads the same folder again, now with a bad file beside the good one.
  const Faults faults = LoadFont("f", -1);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Procedure, "LoadFont");
  EXPECT_EQ(faults[0].Error.Number, 481);
  EXPECT_EQ(faults[0].Error.Description, "Immagine non valida: f\\66.bmp");
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(scene.glyphs[65].Present, 1);
}

}  // namespace
}  // namespace torvane
