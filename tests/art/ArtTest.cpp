// The generated pictures, font and engine sample, read from the data tree beside the build, checked
// for what the game relies on: sizes, transparency, seams, pure ink and a playable loop.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>
#include "platform/Files.h"

namespace {

using namespace torvane;

struct Picture {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Colours;  // red + 256 green + 65536 blue, top row first
  uint32_t At(int x, int y) const { return Colours[size_t(y) * size_t(Width) + size_t(x)]; }
};

int Red(uint32_t c) { return int(c & 255); }
int Green(uint32_t c) { return int((c >> 8) & 255); }
int Blue(uint32_t c) { return int((c >> 16) & 255); }
constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kMagenta = 0xFF00FF;

class GeneratedData : public ::testing::Test {
 protected:
  void SetUp() override { SetBaseFolder(TORVANE_DATA_DIR); }

  static Picture Load(const std::string& gamePath) {
    Picture p;
    EXPECT_TRUE(LoadPictureFile(gamePath, p.Colours, p.Width, p.Height)) << gamePath;
    return p;
  }
};

struct SizeCase {
  const char* Path;
  int Width, Height;
};

TEST_F(GeneratedData, EveryPictureHasItsSize) {
  const SizeCase cases[] = {
      {"data\\images\\logo.bmp", 289, 47},       {"data\\images\\cursor.bmp", 32, 32},
      {"data\\images\\cursor_empty.bmp", 32, 32}, {"data\\images\\icon.bmp", 64, 64},
      {"data\\images\\sky.bmp", 820, 300},        {"data\\images\\inside.bmp", 107, 80},
      {"data\\sprites\\smoke.bmp", 32, 32},       {"data\\sprites\\water.bmp", 32, 32},
      {"data\\sprites\\fireR.bmp", 32, 32},       {"data\\sprites\\fireY.bmp", 32, 32},
      {"data\\textures\\glass.bmp", 64, 64},      {"data\\textures\\glass_b.bmp", 64, 64},
      {"data\\textures\\window.bmp", 64, 16},
  };
  for (const SizeCase& c : cases) {
    Picture p = Load(c.Path);
    EXPECT_EQ(p.Width, c.Width) << c.Path;
    EXPECT_EQ(p.Height, c.Height) << c.Path;
  }
}

TEST_F(GeneratedData, TitlePicturesHaveTheirShape) {
  Picture splash = Load("data\\images\\splash.bmp");
  EXPECT_NEAR(splash.Width, 480, 60);
  EXPECT_NEAR(double(splash.Width) / splash.Height, 16.0 / 9, 0.05);
  // The menu stretches its background to 1.89 times its height: drawn at that shape it is undistorted.
  Picture menu = Load("data\\images\\menu_bg.bmp");
  EXPECT_NEAR(menu.Width, 756, 80);
  EXPECT_NEAR(double(menu.Width) / menu.Height, 1.89, 0.01);
}

// Mean colour distance between two columns of a picture.
double ColumnDistance(const Picture& p, int a, int b) {
  double sum = 0;
  for (int y = 0; y < p.Height; ++y) {
    uint32_t u = p.At(a, y), v = p.At(b, y);
    sum += std::abs(Red(u) - Red(v)) + std::abs(Green(u) - Green(v)) + std::abs(Blue(u) - Blue(v));
  }
  return sum / p.Height;
}

TEST_F(GeneratedData, SkyWrapsWithoutASeam) {
  Picture sky = Load("data\\images\\sky.bmp");
  ASSERT_EQ(sky.Width, 820);
  double neighbours = 0;
  for (int x = 0; x + 1 < sky.Width; ++x) neighbours = std::max(neighbours, ColumnDistance(sky, x, x + 1));
  EXPECT_LE(ColumnDistance(sky, 819, 0), neighbours);
  EXPECT_LT(ColumnDistance(sky, 819, 0), 12.0);
}

TEST_F(GeneratedData, SkyIsBlueAboveAndNeverBlack) {
  Picture sky = Load("data\\images\\sky.bmp");
  ASSERT_EQ(sky.Height, 300);
  for (uint32_t c : sky.Colours) ASSERT_NE(c, kBlack);
  for (int x = 0; x < sky.Width; x += 41) {
    uint32_t top = sky.At(x, 0);
    EXPECT_GT(Blue(top), Red(top) + 40) << "column " << x;
  }
  // The horizon haze, 55 to 65 % up from the bottom, is lighter than the sky's top.
  auto brightness = [&](int y) {
    double sum = 0;
    for (int x = 0; x < sky.Width; ++x) sum += Red(sky.At(x, y)) + Green(sky.At(x, y)) + Blue(sky.At(x, y));
    return sum / sky.Width;
  };
  EXPECT_GT(brightness(300 - 180), brightness(0) + 60);
}

double Luminance(uint32_t c) { return 0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c); }

// The sky holds no sun disc: the renderer stretches the panorama's rows to the frame's height but
// not its columns, and repeats it in frames wider than 820, so a disc would be an oval at most
// sizes and could be seen twice. Nothing above the horizon is as bright as a sun: the lit tops of
// the clouds stay below 240, where a white disc on the blue would be above 250.
TEST_F(GeneratedData, SkyHasNoSunDisc) {
  Picture sky = Load("data\\images\\sky.bmp");
  ASSERT_EQ(sky.Height, 300);
  double brightest = 0;
  for (int y = 0; y < 300 * 42 / 100; ++y)
    for (int x = 0; x < sky.Width; ++x) brightest = std::max(brightest, Luminance(sky.At(x, y)));
  EXPECT_LT(brightest, 240);
  EXPECT_GT(brightest, 200) << "the clouds' lit tops";
}

struct SpriteCase {
  const char* Path;
  int MinRed, MinGreen, MinBlue;  // of the brightest pixel
  bool Grey;                      // channels close together
};

TEST_F(GeneratedData, ParticleSpritesFadeToTransparentBlack) {
  const SpriteCase cases[] = {
      {"data\\sprites\\smoke.bmp", 160, 160, 160, true},
      {"data\\sprites\\water.bmp", 180, 200, 230, false},
      {"data\\sprites\\fireR.bmp", 220, 60, 0, false},
      {"data\\sprites\\fireY.bmp", 240, 200, 0, false},
  };
  for (const SpriteCase& c : cases) {
    Picture p = Load(c.Path);
    ASSERT_EQ(p.Width, 32) << c.Path;
    int ink = 0;
    uint32_t brightest = 0;
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) {
        uint32_t v = p.At(x, y);
        bool border = x == 0 || y == 0 || x == p.Width - 1 || y == p.Height - 1;
        if (border) {
          EXPECT_EQ(v, kBlack) << c.Path << " at " << x << "," << y;
        }
        int top = std::max({Red(v), Green(v), Blue(v)});
        // A pixel too dark to see but not black would draw a dark speck instead of nothing.
        EXPECT_FALSE(top > 0 && top < 8) << c.Path << " at " << x << "," << y;
        if (v != kBlack) ++ink;
        if (Red(v) + Green(v) + Blue(v) > Red(brightest) + Green(brightest) + Blue(brightest)) brightest = v;
        if (c.Grey && v != kBlack) {
          EXPECT_LE(std::abs(Red(v) - Blue(v)), 24) << c.Path;
        }
      }
    EXPECT_GT(ink, 120) << c.Path;
    EXPECT_LT(ink, 32 * 32 - 124) << c.Path;  // the black border and more around the particle
    EXPECT_GE(Red(brightest), c.MinRed) << c.Path;
    EXPECT_GE(Green(brightest), c.MinGreen) << c.Path;
    EXPECT_GE(Blue(brightest), c.MinBlue) << c.Path;
  }
}

// Nothing but the seal is opaque on the intact glass: from the driver's seat a texel of the
// windscreen covers ten pixels or more, and anything painted on it would cross the sky in steps. The
// side and rear windows are sealed along their long edges only.
TEST_F(GeneratedData, GlassIsClearInsideItsSealAndTheWindscreenCracks) {
  struct GlassCase {
    const char* Path;
    int SealX, SealY;
  };
  for (const GlassCase c :
       {GlassCase{"data\\textures\\glass.bmp", 2, 2}, GlassCase{"data\\textures\\window.bmp", 0, 1}}) {
    Picture glass = Load(c.Path);
    ASSERT_GT(glass.Height, 2 * c.SealY) << c.Path;
    for (int y = 0; y < glass.Height; ++y)
      for (int x = 0; x < glass.Width; ++x) {
        const bool seal = x < c.SealX || y < c.SealY || x >= glass.Width - c.SealX || y >= glass.Height - c.SealY;
        ASSERT_EQ(glass.At(x, y) != kBlack, seal) << c.Path << " at " << x << ", " << y;
      }
  }
  Picture intact = Load("data\\textures\\glass.bmp"), cracked = Load("data\\textures\\glass_b.bmp");
  ASSERT_EQ(intact.Colours.size(), cracked.Colours.size());
  int changed = 0;
  for (size_t i = 0; i < intact.Colours.size(); ++i) changed += intact.Colours[i] != cracked.Colours[i];
  EXPECT_GT(changed, 200) << "the crack shows";
}

TEST_F(GeneratedData, PointersUseMagentaForTransparency) {
  Picture cursor = Load("data\\images\\cursor.bmp");
  EXPECT_NE(cursor.At(0, 0), kMagenta) << "the hot spot is the arrow's tip";
  EXPECT_EQ(cursor.At(31, 0), kMagenta);
  EXPECT_EQ(cursor.At(31, 31), kMagenta);
  EXPECT_EQ(cursor.At(0, 31), kMagenta);
  Picture empty = Load("data\\images\\cursor_empty.bmp");
  for (uint32_t c : empty.Colours) ASSERT_EQ(c, kMagenta);
  Picture icon = Load("data\\images\\icon.bmp");
  EXPECT_EQ(icon.At(0, 0), kMagenta);
  EXPECT_EQ(icon.At(63, 63), kMagenta);
  EXPECT_NE(icon.At(32, 32), kMagenta);
}

TEST_F(GeneratedData, InteriorAndTitlesAreNotBlank) {
  const char* paths[] = {"data\\images\\inside.bmp", "data\\images\\splash.bmp", "data\\images\\logo.bmp",
                         "data\\images\\menu_bg.bmp"};
  for (const char* path : paths) {
    Picture p = Load(path);
    std::vector<uint32_t> distinct = p.Colours;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 200u) << path;
  }
}

// A song's title fades in at the bottom left as it starts, at the start of the race too: no word of
// it may read as a message of the race.
TEST_F(GeneratedData, SongTitlesShareNoWordWithTheRace) {
  const std::vector<std::string> raceWords = {"giro", "giri", "via", "pausa", "arrivato", "primo", "secondo",
                                              "terzo", "ultimo", "box", "traguardo", "partenza", "rettilineo",
                                              "curva", "sorpasso", "pole", "bandiera", "danno"};
  int songs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TORVANE_DATA_DIR) + "/soundtracks")) {
    std::string title = entry.path().stem().string();
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (char& c : title)
      if (!std::isalpha(static_cast<unsigned char>(c))) c = ' ';
    title = " " + title + " ";
    for (const std::string& word : raceWords)
      EXPECT_EQ(title.find(" " + word + " "), std::string::npos) << entry.path().filename() << " reads '" << word << "'";
    ++songs;
  }
  EXPECT_GE(songs, 2);
}

// The font: one file per code, every glyph a full line high, pure black ink on pure white.
class GeneratedFont : public GeneratedData {
 protected:
  static std::string GlyphPath(int code) { return "data\\fonts\\Font_01\\" + std::to_string(code) + ".bmp"; }
  static int LowestInkRow(const Picture& p) {
    for (int y = p.Height - 1; y >= 0; --y)
      for (int x = 0; x < p.Width; ++x)
        if (p.At(x, y) == kBlack) return y;
    return -1;
  }
};

TEST_F(GeneratedFont, HasEveryCharacterTheGameWrites) {
  std::vector<int> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(c);
  for (int c : {176, 192, 200, 201, 204, 210, 217, 224, 232, 233, 236, 242, 249}) codes.push_back(c);
  for (int c : codes) EXPECT_TRUE(FileExists(GlyphPath(c))) << c;
}

TEST_F(GeneratedFont, GlyphsShareOneHeightAndUsePureInk) {
  int height = 0;
  for (int c = 32; c <= 249; ++c) {
    if (!FileExists(GlyphPath(c))) continue;
    Picture p = Load(GlyphPath(c));
    if (height == 0) height = p.Height;
    EXPECT_EQ(p.Height, height) << c;
    EXPECT_GE(p.Width, 1) << c;
    for (uint32_t v : p.Colours) ASSERT_TRUE(v == kBlack || v == kWhite) << c;
  }
  EXPECT_GE(height, 28);
  EXPECT_LE(height, 36);
}

TEST_F(GeneratedFont, LettersStandOnOneBaseline) {
  int baseline = LowestInkRow(Load(GlyphPath('H')));
  for (char c : std::string("AEIKMNTZaemxz0123456789")) EXPECT_EQ(LowestInkRow(Load(GlyphPath(c))), baseline) << c;
  for (char c : std::string("gjpqy")) EXPECT_GT(LowestInkRow(Load(GlyphPath(c))), baseline + 3) << c;
  Picture space = Load(GlyphPath(' '));
  EXPECT_GE(space.Width, 4);
  EXPECT_EQ(LowestInkRow(space), -1);
}

// Width of a text as the game measures it: each glyph's width times the scale plus one pixel.
int MeasuredWidth(const std::vector<Picture>& glyphs, double scale) {
  double pen = 0;
  for (const Picture& g : glyphs) pen = std::nearbyint(g.Width * scale + pen + 1);
  return int(pen);
}

// Columns a right-aligned text takes left of x, walking the pen back from its last character.
int RightAlignedWidth(const std::vector<Picture>& glyphs, double scale, int x) {
  double pen = x;
  for (auto g = glyphs.rbegin(); g != glyphs.rend(); ++g) pen = std::nearbyint(pen - g->Width * scale - 1);
  return x - int(pen);
}

TEST_F(GeneratedFont, HudUnitFitsBesideTheSpeed) {
  std::vector<Picture> unit;
  for (char c : std::string("Km/h")) unit.push_back(Load(GlyphPath(c)));
  EXPECT_LE(MeasuredWidth(unit, 0.4), 34);
  for (int right : {599, 639, 799, 1023, 1199}) EXPECT_LE(RightAlignedWidth(unit, 0.4, right), 34) << right;
  Picture h = Load(GlyphPath('H'));
  int capTop = 0;
  while (capTop < h.Height && std::none_of(h.Colours.begin() + capTop * h.Width,
                                           h.Colours.begin() + (capTop + 1) * h.Width,
                                           [](uint32_t v) { return v == kBlack; }))
    ++capTop;
  int cap = LowestInkRow(h) - capTop + 1;
  EXPECT_GE(cap, 18);
  EXPECT_LE(cap, 24);
}

class EngineSample : public GeneratedData {
 protected:
  std::vector<int> Samples() {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile("data\\sounds\\engine_01.pcm", bytes), FileStatus::Read);
    return std::vector<int>(bytes.begin(), bytes.end());
  }
};

TEST_F(EngineSample, IsLongEnoughAndAudibleWithoutClipping) {
  std::vector<int> s = Samples();
  ASSERT_GE(s.size(), 2048u);
  int peak = 0;
  double mean = 0;
  for (int k = 0; k < 1024; ++k) {
    peak = std::max(peak, std::abs(s[size_t(k)] - 128));
    mean += s[size_t(k)] / 1024.0;
  }
  EXPECT_GE(peak, 60);
  EXPECT_LE(peak, 100);
  EXPECT_NEAR(mean, 128, 4);
}

TEST_F(EngineSample, LoopSeamIsAsSmoothAsTheRest) {
  std::vector<int> s = Samples();
  ASSERT_GE(s.size(), 1024u);
  int steepest = 0;
  for (int k = 0; k + 1 < 1024; ++k) steepest = std::max(steepest, std::abs(s[size_t(k) + 1] - s[size_t(k)]));
  EXPECT_LE(std::abs(s[0] - s[1023]), steepest);
}

// Correlation of the loop with itself shifted by lag samples (wrapping, as the game plays it).
double LoopCorrelation(const std::vector<int>& s, int lag) {
  double num = 0, den = 0;
  for (int k = 0; k < 1024; ++k) {
    double a = s[size_t(k)] - 128, b = s[size_t((k + lag) % 1024)] - 128;
    num += a * b;
    den += a * a;
  }
  return num / den;
}

TEST_F(EngineSample, FiresRegularlyWithALittleRoughness) {
  std::vector<int> s = Samples();
  ASSERT_GE(s.size(), 1024u);
  double firing = LoopCorrelation(s, 32), half = LoopCorrelation(s, 16);
  EXPECT_GT(firing, 0.5) << "a steady firing rhythm of 32 pulses per loop";
  EXPECT_LT(firing, 0.99) << "not a pure tone: each firing differs a little";
  EXPECT_GT(firing, half);
}

// The generator is deterministic: a second run into a fresh folder writes the same bytes.
TEST(Generator, WritesTheSameDataEveryRun) {
  std::filesystem::path build(TORVANE_DATA_DIR), tool;
  for (const auto& candidate : {build / "tools" / "assetgen", build / "tools" / "assetgen" / "assetgen", build / "assetgen"})
    if (tool.empty() && std::filesystem::is_regular_file(candidate)) tool = candidate;
  if (tool.empty()) GTEST_SKIP() << "no generator binary in " << build;
  std::filesystem::path out = std::filesystem::temp_directory_path() / ("torvane_art_" + std::to_string(::getpid()));
  std::filesystem::remove_all(out);
  ASSERT_EQ(std::system((tool.string() + " " + out.string()).c_str()), 0);
  const char* files[] = {"data/images/sky.bmp", "data/images/splash.bmp", "data/sprites/smoke.bmp",
                         "data/textures/glass_b.bmp", "data/fonts/Font_01/65.bmp", "data/sounds/engine_01.pcm"};
  for (const char* f : files) {
    std::vector<uint8_t> a, b;
    SetBaseFolder(TORVANE_DATA_DIR);
    ASSERT_EQ(ReadWholeFile(f, a), FileStatus::Read) << f;
    SetBaseFolder(out.string());
    ASSERT_EQ(ReadWholeFile(f, b), FileStatus::Read) << f;
    EXPECT_EQ(a, b) << f;
  }
  std::filesystem::remove_all(out);
}

}  // namespace
