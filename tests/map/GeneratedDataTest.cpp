// The generated data tree loads without a single message.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Headless.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "shell/Form1.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

// Runs the loaders over the data tree at TORVANE_DATA_DIR. The tests each look for one generated
// file first and skip when it is absent, so a build without the gamedata target reports skips
// instead of failures.
class GeneratedData : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    SetBaseFolder(TORVANE_DATA_DIR);
    InitSceneStore();
    InitRaceTables();
    // Cleared last, so a message recorded during the set-up itself is not counted against the load
    // under test.
    headless::recorded.messages.clear();
  }
  // Skips the test while the generator has not written the file yet.
  static bool Generated(const std::string& gamePath) { return FileExists(gamePath); }
  static std::string FirstMessage() {
    return headless::recorded.messages.empty()
               ? ""
               : headless::recorded.messages[0].Title + ": " + headless::recorded.messages[0].Text;
  }
};

TEST_F(GeneratedData, FixedModelsLoad) {
  if (!Generated("data\\models\\gps.3dm")) GTEST_SKIP() << "no generated models (build the gamedata target)";
  int16_t gps = LoadObject("data\\models\\gps.3dm", ShowAfter());
  int16_t cup = LoadObject("data\\models\\cup.3dm", ShowAfter());
  EXPECT_TRUE(headless::recorded.messages.empty()) << FirstMessage();
  ASSERT_GE(gps, 0);
  // Both results are indices into scene.objects. A gps of at least 0 and a cup above it make both
  // safe to cast to size_t in the loop below.
  ASSERT_GT(cup, gps);
  for (int16_t o : {gps, cup}) {
    EXPECT_GT(scene.objects[size_t(o)].MeshCount, 0);
    EXPECT_GT(scene.objects[size_t(o)].BoundRadius, 0);
  }
}

TEST_F(GeneratedData, MapLoadsPlayersSceneryAndTargets) {
  if (!Generated("data\\maps\\map_01\\map.loader")) GTEST_SKIP() << "no generated map (build the gamedata target)";
  LoadObject("data\\models\\gps.3dm", ShowAfter());
  LoadObject("data\\models\\cup.3dm", ShowAfter());
  ShowFaults(LoadMap("data\\maps\\map_01\\map.loader"));
  EXPECT_TRUE(headless::recorded.messages.empty()) << FirstMessage();
  EXPECT_GT(race.playerCount, 0);
  for (int16_t p = 0; p < race.playerCount; ++p) {
    const Player& player = race.players[size_t(p)];
    // These two asserts bound CarObj before it is used as an index; a plain EXPECT would carry on
    // and read outside the store.
    ASSERT_GE(player.CarObj, 0);
    ASSERT_LT(size_t(player.CarObj), scene.objects.size());
    EXPECT_EQ(scene.objects[size_t(player.CarObj)].Free, 0);
    EXPECT_GT(player.MaxSpeed, 0);
  }
  EXPECT_GT(race.checkpointCount, 2);
  EXPECT_GE(race.altCheckpoints.size(), size_t(race.checkpointCount));
  EXPECT_GT(PicBytes(scene.groundImage), 0u);
  EXPECT_EQ(PicBytes(scene.groundImageSmooth), PicBytes(scene.groundImage));
  // Allows one object for each player's car and two for the models loaded before the map, so a
  // larger count means that the map brought scenery too.
  EXPECT_GT(scene.ObjCount, race.playerCount + 2);
}

TEST_F(GeneratedData, FontHasTheLettersDigitsAndAccents) {
  if (!Generated("data\\fonts\\Font_01\\65.bmp")) GTEST_SKIP() << "no generated font (build the gamedata target)";
  ShowFaults(LoadFont("data\\fonts\\Font_01", -1));
  EXPECT_TRUE(headless::recorded.messages.empty()) << FirstMessage();
  // The cast to uint8_t keeps the index from going negative where char is signed. The accented
  // letters below are given as numbers, so they do not depend on how this source is encoded.
  for (char c : std::string("AZaz09 !%:/\\")) EXPECT_EQ(scene.glyphs[uint8_t(c)].Present, 1) << c;
  for (int code : {0xE0, 0xE8, 0xE9, 0xEC, 0xF2, 0xF9}) EXPECT_EQ(scene.glyphs[size_t(code)].Present, 1) << code;
}

}  // namespace
}  // namespace torvane
