// The loaders over thousands of damaged files: none may crash, and the store must stay sound.
#include <gtest/gtest.h>

#include <random>

#include "race/modOggetti.h"
#include "scene/TestFiles.h"
#include "shell/Form1.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

// An undamaged model with a texture, an object, spheres with links, two meshes and a polyline, so
// that random damage reaches many commands. The AddSfereLink lines stand before the EditObjMesh
// lines, so a damaged mesh size can clash with links already made.
const std::string modelSeed =
    "3DM - VER 1.0.0\r\n"
    "MakeTexture,\"<path>paint.bmp\"\r\n"
    "MakeObj,0,0.5,0,0,0,2,2,1,1000\r\nSetObjR,3.5\r\n"
    "EditObjSfere,0,0,0,1,1.5\r\nAddSfereLink,0,0,0,0\r\nAddSfereLink,0,1,1,1\r\n"
    "EditObjSfere,1,0,0,-1,1.5\r\nAddSfereLink,1,0,1,0\r\n"
    "EditObjMesh,0,2,2,16711680\r\n"
    "EditObjMeshPt,0,0,0,-1,0,-1,0,0\r\nEditObjMeshPt,0,0,1,1,0,-1,0,0\r\n"
    "EditObjMeshPt,0,1,0,-1,0,1,0,0\r\nEditObjMeshPt,0,1,1,1,0,1,0,0\r\n"
    "EditObjMesh,1,2,2,-1,\"<path>paint.bmp\"\r\n"
    "EditObjMeshPt,1,0,0,-1,1,-1,0,0\r\nEditObjMeshPt,1,1,1,1,1,1,3,3\r\n"
    "MakePoly,3,65280,1\r\nEditPolyPt,0,0,0,0\r\nEditPolyPt,2,1,1,1\r\n";

// One script with the ten commands used in the map tests. The five target lists share targets.txt,
// so damage to that single file reaches each of them.
const std::string mapSeed =
    "LoadMapTexture,\"<path>ground.bmp\",2\r\n"
    "Load3DM,\"<path>car.3dm\"\r\n"
    "LoadObject,\"<path>car.3dm\",1,0,2,0.5,0,1\r\n"
    "DuplicateLastObj,3,0,4,0,0,1\r\n"
    "LoadPlayer,\"<path>player.txt\",\"<path>car.3dm\",5,0,6,0,0,1\r\n"
    "LoadCheckpoints,\"<path>targets.txt\"\r\nLoadACheckpoints,\"<path>targets.txt\"\r\n"
    "LoadBox,\"<path>targets.txt\"\r\nLoadGrass,\"<path>targets.txt\"\r\nLoadWater,\"<path>targets.txt\"\r\n";

const std::string targetSeed = "10.5,0,20,4\r\n-3,0,7.25,2.5\r\n100,1,-40,12\r\n";
const std::string playerSeed = "0.05\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n1\r\n";

// One random damage: a flipped bit, a cut, an inserted separator, quote or huge number, a
// removed or doubled stretch.
std::string Mutate(std::string s, std::mt19937& rng) {
  // Separators, quotes and command names upset the splitting into fields. The numbers lie at or
  // beyond the 16-bit limits, or beyond a 32-bit float.
  static const char* inserts[] = {",",     "\"",   "\r\n",   "\n",      "99999999999", "1e300", "-32769", "65535", "-1",
                                  "32767", "1e39", "<path>", "MakeObj", "\"\"",        ",,,,",  "\t",     "-0.5"};
  int edits = 1 + int(rng() % 4);
  // The test for an empty string is needed because a cut at position 0 leaves nothing, and the
  // remainder by s.size() would then divide by zero.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t at = rng() % s.size();
    switch (rng() % 6) {
      case 0:
        s[at] = char(uint8_t(s[at]) ^ (1u << (rng() % 8)));
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, inserts[rng() % std::size(inserts)]);
        break;
      case 3:
        // Erasing or copying past the end is harmless here: both erase and substr shorten the
        // length to what is left.
        s.erase(at, 1 + rng() % 8);
        break;
      case 4:
        s.insert(at, s.substr(at, 1 + rng() % 40));
        break;
      default:
        s[at] = char(rng() % 256);
        break;
    }
  }
  return s;
}

// Every table of the store stays as its counts and grids say.
void ExpectSoundStore() {
  for (const Obj& o : scene.objects) {
    // Freed entries are skipped, as their tables need not match their counts.
    if (o.Free != 0) continue;
    // A negative count stands for no elements; cast directly, it would become a huge size.
    ASSERT_EQ(o.Sferes.size(), size_t(o.SfereCount < 0 ? 0 : o.SfereCount));
    for (const Mesh& m : o.Meshes)
      if (m.Freed == 0) {
        ASSERT_EQ(m.Points.size(), size_t(m.CountI) * size_t(m.CountJ));
      }
    for (const Sfere& s : o.Sferes) {
      // Unlike points, the link table may be longer than its count, so just the first LinkCount
      // entries are checked.
      ASSERT_LE(size_t(s.LinkCount), s.Links.size());
      for (int16_t k = 0; k < s.LinkCount; ++k) {
        const SfereLink& l = s.Links[size_t(k)];
        // The mesh index is checked before the next line uses it. A failed assert leaves this
        // function alone, not the test, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(l.Mesh >= 0 && size_t(l.Mesh) < o.Meshes.size());
        ASSERT_TRUE(InsideGrid(o.Meshes[size_t(l.Mesh)], l.I, l.J));
      }
    }
  }
  for (const Poly& p : scene.polys)
    if (p.Free == 0) {
      ASSERT_EQ(p.Points.size(), size_t(p.PointCount));
    }
  ASSERT_GE(race.playerCount, 0);
  ASSERT_LE(size_t(race.playerCount), race.players.size());
}

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    UseFreshFolder();
    WritePlainBmp("m\\paint.bmp", 4, 4, 0x336699);
    WritePlainBmp("m\\ground.bmp", 3, 2, 0x224422);
    WriteFile("m\\car.3dm", modelSeed);
    WriteFile("m\\player.txt", playerSeed);
    WriteFile("m\\targets.txt", targetSeed);
  }
  // Gives each round empty stores and no messages, so a failure comes from that round's files and
  // not from leftovers. The files on disk stay as they are.
  static void Fresh() {
    InitSceneStore();
    InitRaceTables();
    headless::recorded.messages.clear();
  }
};

TEST_F(Robustness, DamagedModels) {
  // The fixed seed makes the damage the same on each run, so the round number printed on failure
  // is enough to reproduce it.
  std::mt19937 rng(1);
  for (int n = 0; n < 2000; ++n) {
    Fresh();
    WriteFile("m\\bad.3dm", Mutate(modelSeed, rng));
    int16_t made = LoadObject("m\\bad.3dm", ShowAfter());
    // -1 is the lowest result allowed and means that the model made no object; a damaged file may
    // give either.
    ASSERT_GE(made, -1);
    ASSERT_NO_FATAL_FAILURE(ExpectSoundStore()) << n;
  }
}

TEST_F(Robustness, DamagedMapsAndTheirFiles) {
  std::mt19937 rng(2);
  for (int n = 0; n < 600; ++n) {
    Fresh();
    WriteFile("m\\map.loader", Mutate(mapSeed, rng));
    // The script is damaged in each round, the model in every third, the player file in even
    // rounds and the targets in odd ones. Round 0 thus damages script, model and player, and round
    // 3 script, model and targets.
    WriteFile("m\\car.3dm", n % 3 == 0 ? Mutate(modelSeed, rng) : modelSeed);
    WriteFile("m\\player.txt", n % 2 == 0 ? Mutate(playerSeed, rng) : playerSeed);
    WriteFile("m\\targets.txt", n % 2 == 1 ? Mutate(targetSeed, rng) : targetSeed);
    ShowFaults(LoadMap("m\\map.loader"));
    ASSERT_NO_FATAL_FAILURE(ExpectSoundStore()) << n;
    ASSERT_GE(race.checkpointCount, 0);
    // Code that walks the list up to the count relies on this, also when the file was refused.
    ASSERT_LE(size_t(race.checkpointCount), race.checkpoints.size());
  }
}

TEST_F(Robustness, DamagedTargetAndPlayerFiles) {
  std::mt19937 rng(3);
  for (int n = 0; n < 1500; ++n) {
    Fresh();
    WriteFile("t.txt", Mutate(targetSeed, rng));
    int16_t count = LoadTargets(race.grassAreas, "t.txt", ShowAfter());
    ASSERT_GE(count, 0);
    ASSERT_LE(size_t(count), race.grassAreas.size());
    WriteFile("p.txt", Mutate(playerSeed, rng));
    MakePlayer("p.txt", 0, ShowAfter());
    ASSERT_NO_FATAL_FAILURE(ExpectSoundStore()) << n;
  }
}

TEST_F(Robustness, DamagedGlyphPictures) {
  std::mt19937 rng(4);
  std::string glyph = BmpBytes(3, 4, {0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0});
  for (int n = 0; n < 300; ++n) {
    headless::recorded.messages.clear();
    // Empties the table, so a glyph found below comes from this round's picture.
    scene.glyphs.assign(size_t(lastGlyph) + 1, Glyph{});
    WriteFile("font\\65.bmp", Mutate(glyph, rng));
    ShowFaults(LoadFont("font", -1));
    const Glyph& g = scene.glyphs[65];
    // A refused picture is a fair outcome; once a glyph is marked present, its mask must hold
    // exactly Width * Height entries.
    if (g.Present) {
      ASSERT_EQ(g.Mask.size(), size_t(g.Width) * size_t(g.Height));
    }
  }
}

}  // namespace
}  // namespace torvane
