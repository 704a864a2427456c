/*
 * Exercises the map script loader and the loaders it calls for models, players, target lists and
 * the ground texture. A typical test writes small files into a fresh folder, runs LoadMap or a
 * single loader, then checks the shared scene and race stores and the recorded messages. Loaders
 * collect faults in a list, and nothing is displayed until ShowFaults or a ShowAfter argument
 * passes them on, so tests can look at the list or at the shown text. The expected texts name the
 * file, the line and the procedure, which makes line counting part of what is checked. Both stores
 * must be reset before a test, since indices and counts start from what they hold.
 */
#include <gtest/gtest.h>

#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/TestFiles.h"
#include "shell/Form1.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

const std::string box = "3DM - VER 1.0.0\r\nMakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,0,2,2,255\r\n";
// The field order is WRS, MaxSpeed, MaxSpeedR, Acceleration, Brake, Deceleration, Control, as
// PlayersInScriptOrder verifies field by field.
const std::string fast = "0.05,2.5,0.8,0.04,0.08,0.01,1\r\n";

class MapScript : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    // Must come before the WriteFile calls below, which put the common files into the folder it
    // prepares.
    UseFreshFolder();
    InitSceneStore();
    InitRaceTables();
    WriteFile("maps\\m\\box.3dm", box);
    WriteFile("maps\\m\\car.3dm", box);
    // A header and nothing else: the file is valid but creates no object, which the script loader
    // has to tell apart from a missing model.
    WriteFile("maps\\m\\empty.3dm", "3DM - VER 1.0.0\r\n");
    WriteFile("maps\\m\\fast.txt", fast);
  }
  // Writes the script next to the common files, so "<path>" in it resolves to maps\m\, and shows
  // the faults at once so that a test can count messages.
  static void Run(const std::string& script) {
    WriteFile("maps\\m\\map.loader", script);
    ShowFaults(LoadMap("maps\\m\\map.loader"));
  }
};

std::string Records(int n) {
  std::string s;
  // Record k holds X, Y, Z and R; for k = 9 the line is "9.5,0,-9,3".
  for (int k = 0; k < n; ++k) s += std::to_string(k) + ".5,0," + std::to_string(-k) + ",3\r\n";
  return s;
}

TEST_F(MapScript, PlacesModelsAndCopies) {
  // Load3DM makes object 0 and leaves it where the model put it, LoadObject makes and places
  // object 1, and the three copies become objects 2 to 4. The six values after the name are X, Y,
  // Z, yaw, pitch and visible.
  Run("Load3DM,\"<path>box.3dm\"\r\n"
      "LoadObject,\"<path>box.3dm\",10,1,20,0.5,0.25,0\r\n"
      "DuplicateLastObj,1,2,3,0,0,1\r\nDuplicateLastObj,4,5,6,0,0,1\r\nDuplicateLastObj,7,8,9,1,0,0\r\n");
  // The streamed Shown()[0] is evaluated just when the check fails, that is, when there is a
  // message to index.
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  ASSERT_EQ(scene.ObjCount, 5);
  EXPECT_FLOAT_EQ(scene.objects[1].X, 10);
  EXPECT_FLOAT_EQ(scene.objects[1].Z, 20);
  EXPECT_FLOAT_EQ(scene.objects[1].Pitch, 0.25f);
  EXPECT_EQ(scene.objects[1].Visible, 0);
  EXPECT_FLOAT_EQ(scene.objects[2].X, 1);
  EXPECT_FLOAT_EQ(scene.objects[3].Y, 5);
  EXPECT_FLOAT_EQ(scene.objects[4].Yaw, 1);
  EXPECT_EQ(scene.objects[4].Visible, 0);
  // The copy brings the meshes and their colour along, not just the position.
  EXPECT_EQ(scene.objects[4].Meshes[0].Red, 255);
}

TEST_F(MapScript, DuplicateBeforeAnyModelCopiesObjectZero) {
  MakeObj(5, 5, 5, 0, 0, 1, 0, 1, 1);  // the direction arrow made at start-up
  // No model has been loaded by this script, so the copy falls back on object 0. That differs from
  // a model line that failed, after which the copy is dropped.
  Run("DuplicateLastObj,1,2,3,0,0,1\r\n");
  ASSERT_EQ(scene.ObjCount, 2);
  EXPECT_FLOAT_EQ(scene.objects[1].X, 1);
  EXPECT_EQ(scene.objects[1].Meshes.size(), 1u);
}

TEST_F(MapScript, PlayersInScriptOrder) {
  // The same seven fields as in fast.txt, one to a line: commas and line breaks both separate
  // values.
  WriteFile("maps\\m\\cpu.txt", "0.04\r\n2\r\n0.7\r\n0.03\r\n0.07\r\n0.02\r\n2\r\n");
  Run("LoadPlayer,\"<path>fast.txt\",\"<path>car.3dm\",1,0,2,3.1,0,1\r\n"
      "LoadPlayer,\"<path>cpu.txt\",\"<path>car.3dm\",5,0,6,0,0,1\r\n");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  ASSERT_EQ(race.playerCount, 2);
  const Player& user = race.players[0];
  EXPECT_EQ(user.CarObj, 0);
  EXPECT_FLOAT_EQ(user.WRS, 0.05f);
  EXPECT_FLOAT_EQ(user.MaxSpeed, 2.5f);
  EXPECT_FLOAT_EQ(user.MaxSpeedR, 0.8f);
  EXPECT_FLOAT_EQ(user.Acceleration, 0.04f);
  EXPECT_FLOAT_EQ(user.Brake, 0.08f);
  EXPECT_FLOAT_EQ(user.Deceleration, 0.01f);
  EXPECT_EQ(user.Control, 1);
  // The working values are already filled in after loading. With no damage they equal the base
  // values.
  EXPECT_FLOAT_EQ(user.CurMaxSpeed, 2.5f);
  EXPECT_FLOAT_EQ(user.CurDeceleration, 0.01f);
  EXPECT_FLOAT_EQ(user.CornerFactor, 1.0f);
  EXPECT_EQ(race.players[1].CarObj, 1);
  EXPECT_EQ(race.players[1].Control, 2);
  EXPECT_FLOAT_EQ(scene.objects[0].Yaw, 3.1f);
  EXPECT_FLOAT_EQ(scene.objects[1].X, 5);
}

TEST_F(MapScript, TargetListsAndTheirCounts) {
  WriteFile("maps\\m\\cp.txt", Records(10));
  WriteFile("maps\\m\\acp.txt", Records(10));
  WriteFile("maps\\m\\box.txt", Records(1));
  WriteFile("maps\\m\\grass.txt", Records(3));
  WriteFile("maps\\m\\water.txt", Records(2));
  Run("LoadCheckpoints,\"<path>cp.txt\"\r\nLoadACheckpoints,\"<path>acp.txt\"\r\nLoadBox,\"<path>box.txt\"\r\n"
      "LoadGrass,\"<path>grass.txt\"\r\nLoadWater,\"<path>water.txt\"\r\n");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  // The count and the size of the list agree when records were read. They differ for an empty
  // file, where the list keeps one zeroed slot and the count is 0.
  EXPECT_EQ(race.checkpointCount, 10);
  EXPECT_EQ(race.checkpoints.size(), 10u);
  EXPECT_FLOAT_EQ(race.checkpoints[9].X, 9.5f);
  EXPECT_FLOAT_EQ(race.checkpoints[9].Z, -9);
  EXPECT_FLOAT_EQ(race.checkpoints[9].R, 3);
  EXPECT_EQ(race.altCheckpoints.size(), 10u);
  EXPECT_EQ(race.boxCount, 1);
  EXPECT_EQ(race.grassCount, 3);
  EXPECT_EQ(race.waterCount, 2);
}

TEST_F(MapScript, GroundTextureAndScale) {
  WriteBmp("maps\\m\\ground.bmp", 2, 2, {0x000008, 0x000010, 0x000018, 0x000020});
  Run("LoadMapTexture,\"<path>ground.bmp\",2.5\r\n");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  EXPECT_FLOAT_EQ(scene.groundScale, 2.5f);
  EXPECT_EQ(scene.groundHeader.bmWidth, 2);
  ASSERT_EQ(PicBytes(scene.groundImageSmooth), PicBytes(scene.groundImage));
}

TEST_F(MapScript, AnUnknownCommandIsReportedAndTheScriptGoesOn) {
  Run("LoadPlayer,\"<path>fast.txt\",\"<path>car.3dm\",1,0,2,0,0,1\r\nloadobject,\"<path>box.3dm\",0,0,0,0,0,1\r\n"
      "Load3DM,\"<path>box.3dm\"\r\n");
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 514");
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "'loadobject' non è un'istruzione non valida (maps\\m\\map.loader, riga 2) in LoadMap");
  EXPECT_EQ(race.playerCount, 1);
  EXPECT_EQ(scene.ObjCount, 2);
}

TEST_F(MapScript, ModelErrorsDoNotStopTheScript) {
  WriteFile("maps\\m\\bad.3dm", "3DM - VER 1.0.0\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\nOops\r\n");
  Run("LoadObject,\"<path>bad.3dm\",3,0,0,0,0,1\r\nLoad3DM,\"<path>box.3dm\"\r\n");
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "'Oops' non è un'istruzione non valida (maps\\m\\bad.3dm, riga 3) in LoadObject");
  EXPECT_EQ(scene.ObjCount, 2);
  EXPECT_FLOAT_EQ(scene.objects[0].X, 3);  // what the model made is still placed
}

TEST_F(MapScript, ModelThatMadeNothingIsNotPlacedDrivenOrCopied) {
  // Object 0 stands ready to be hit by mistake: if the empty model's result were taken for a valid
  // index, or the copy fell back on object 0, its X or the object count would change.
  MakeObj(0, 0, 0, 0, 0, 1, 0, 1, 1);
  Run("LoadObject,\"<path>empty.3dm\",9,9,9,0,0,1\r\n"
      "LoadPlayer,\"<path>fast.txt\",\"<path>empty.3dm\",9,9,9,0,0,1\r\n"
      "DuplicateLastObj,1,1,1,0,0,1\r\n"
      "LoadObject,\"<path>box.3dm\",4,0,0,0,0,1\r\n");
  ASSERT_EQ(headless::recorded.messages.size(), 2u);  // the copy of nothing is left out without a word
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 514");
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Il modello 'maps\\m\\empty.3dm' non ha creato nessun oggetto (maps\\m\\map.loader, riga 1) in LoadMap");
  // The player line is refused as a whole, because a player without a car object would have
  // nothing to drive.
  EXPECT_EQ(race.playerCount, 0);
  ASSERT_EQ(scene.ObjCount, 2);
  EXPECT_FLOAT_EQ(scene.objects[0].X, 0);
  EXPECT_FLOAT_EQ(scene.objects[1].X, 4);
}

TEST_F(MapScript, MissingModelIsReportedOnce) {
  // LoadObject reports the missing file, and LoadMap does not add its own complaint that the model
  // created nothing. The copy that follows is dropped silently, as after an empty model.
  Run("LoadObject,\"<path>absent.3dm\",9,9,9,0,0,1\r\nDuplicateLastObj,1,1,1,0,0,1\r\n");
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text, "Impossibile trovare il file: maps\\m\\absent.3dm in LoadObject");
  EXPECT_EQ(scene.ObjCount, 0);
}

TEST_F(MapScript, ModelEndingWithAPolylinePlacesItsObject) {
  MakeObj(0, 0, 0, 0, 0, 1, 0, 1, 1);  // the arrow: its index equals the polyline's
  WriteFile("maps\\m\\lined.3dm", box + "MakePoly,2,255,1\r\n");
  // The model's last command makes polyline 0, while its object has index 1. Placing must go by
  // the object: using the polyline's index would move the arrow to X = 8 and leave the model at
  // the origin. The copy must likewise take the model, which its red mesh proves.
  Run("LoadObject,\"<path>lined.3dm\",8,0,0,0,0,1\r\nDuplicateLastObj,9,0,0,0,0,1\r\n");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  ASSERT_EQ(scene.ObjCount, 3);
  EXPECT_FLOAT_EQ(scene.objects[0].X, 0);
  EXPECT_FLOAT_EQ(scene.objects[1].X, 8);
  EXPECT_FLOAT_EQ(scene.objects[2].X, 9);
  EXPECT_EQ(scene.objects[2].Meshes[0].Red, 255);
}

TEST_F(MapScript, MissingArgumentAtTheEnd) {
  // The second line gives two of the six placement values. It is refused before the model is
  // loaded, so the one object comes from Load3DM.
  Run("Load3DM,\"<path>box.3dm\"\r\nLoadObject,\"<path>box.3dm\",1,2\r\n");
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Mancano dei campi di 'LoadObject' (maps\\m\\map.loader, riga 2) in LoadMap");
  EXPECT_EQ(scene.ObjCount, 1);
}

TEST_F(MapScript, MissingScript) {
  ShowFaults(LoadMap("maps\\none\\map.loader"));
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 53");
  EXPECT_EQ(headless::recorded.messages[0].Text, "Impossibile trovare il file: maps\\none\\map.loader in LoadMap");
}

TEST_F(MapScript, FailedPlayerIsNotCountedAndItsSlotIsReused) {
  WriteFile("maps\\m\\short.txt", "0.05,2.5,0.8\r\n");
  int16_t car = MakeObj(0, 0, 0, 0, 0, 1, 0, 1, 1);
  // MakePlayer returns 0 both for a failure and for the first player, so the result alone says
  // nothing; playerCount tells the two apart.
  EXPECT_EQ(MakePlayer("maps\\m\\short.txt", car, ShowAfter()), 0);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Input oltre la fine del file (maps\\m\\short.txt, riga 1) in MakePlayer");
  EXPECT_EQ(race.playerCount, 0);
  EXPECT_EQ(MakePlayer("maps\\m\\missing.txt", car, ShowAfter()), 0);
  EXPECT_EQ(headless::recorded.messages[1].Title, "Errore 53");
  EXPECT_EQ(race.playerCount, 0);
  // The failed attempts left the count at 0, so this player takes slot 0 and the next one slot 1.
  // The car number 7 is stored as given, though the test made a single object.
  EXPECT_EQ(MakePlayer("maps\\m\\fast.txt", 7, ShowAfter()), 0);
  EXPECT_EQ(race.playerCount, 1);
  EXPECT_EQ(race.players[0].CarObj, 7);
  EXPECT_FLOAT_EQ(race.players[0].MaxSpeed, 2.5f);
  EXPECT_EQ(MakePlayer("maps\\m\\fast.txt", 8, ShowAfter()), 1);
  EXPECT_EQ(race.players.size(), 2u);
}

TEST_F(MapScript, ControlFieldChoosesTheDriver) {
  WriteFile("p0.txt", "1,1,1,1,1,1,0");
  WriteFile("p300.txt", "1,1,1,1,1,1,300");
  // The index is worked out before the element is fetched, so it does not matter that MakePlayer
  // may enlarge the list during the call.
  EXPECT_EQ(race.players[size_t(MakePlayer("p0.txt", 0, ShowAfter()))].Control, 0);
  EXPECT_EQ(race.players[size_t(MakePlayer("maps\\m\\fast.txt", 0, ShowAfter()))].Control, 1);
  EXPECT_EQ(race.playerCount, 2);
  // Control has an upper limit of 255. The value is refused instead of being cut down to fit, and
  // the player is not counted.
  MakePlayer("p300.txt", 0, ShowAfter());
  EXPECT_EQ(headless::recorded.messages.back().Text,
            "Overflow: il guidatore 300 supera il limite di 255 (p300.txt, riga 1) in MakePlayer");
  EXPECT_EQ(race.playerCount, 2);
}

TEST_F(MapScript, TargetFilesOfEveryShape) {
  // Count is the expected return value and Shown the number of messages. A count of 0 goes with a
  // message when the file is bad and without one when it is merely empty.
  struct Case {
    const char* Name;
    std::string Text;
    int16_t Count;
    size_t Shown;
  } cases[] = {
      {"empty", "", 0, 0},
      {"only blank lines", "\r\n\r\n  \r\n", 0, 0},
      {"one record, one per line", "1\r\n2\r\n3\r\n4", 1, 0},
      {"trailing line break", Records(3), 3, 0},
      {"trailing blank lines and spaces", Records(3) + "\r\n\r\n   \t", 3, 0},
      {"LF line breaks", "1,2,3,4\n5,6,7,8\n", 2, 0},
      {"record cut short", Records(2) + "1,2\r\n", 0, 1},
      {"huge value", "1e39,0,0,1\r\n", 0, 1},
  };
  for (const Case& c : cases) {
    headless::recorded.messages.clear();
    WriteFile("t.txt", c.Text);
    // One fault spoils the whole file: two good records followed by "1,2" give 0, not 2. Blank
    // lines and spaces after the last record do not start another one, and a record may be spread
    // over four lines.
    EXPECT_EQ(LoadTargets(race.checkpoints, "t.txt", ShowAfter()), c.Count) << c.Name;
    EXPECT_EQ(headless::recorded.messages.size(), c.Shown) << c.Name;
    EXPECT_GE(race.checkpoints.size(), 1u) << c.Name;
    // An empty file is no fault. The list is cut back to one zeroed slot, whatever the case before
    // it left there, so it still has a first element.
    if (c.Count == 0 && c.Shown == 0) {
      EXPECT_EQ(race.checkpoints.size(), 1u) << c.Name;
      EXPECT_FLOAT_EQ(race.checkpoints[0].R, 0) << c.Name;
    }
  }
  EXPECT_EQ(headless::recorded.messages.back().Text,
            "Overflow: x 1e39 (oltre il limite di un numero a 32 bit) (t.txt, riga 1) in LoadTargets");
  EXPECT_EQ(LoadTargets(race.waterAreas, "absent.txt", ShowAfter()), 0);
  EXPECT_EQ(headless::recorded.messages.back().Title, "Errore 53");
}

// The base values divided by 1 + Damage, a negative damage counting as none; the acceleration
// never below three times the friction in force (nor above its base value).
TEST_F(MapScript, WorkingValuesFollowDamage) {
  // With a base of 0.5, damage 0.5 gives 0.5 / 1.5 = 0.33, above the floor of 3 * 0.04 = 0.12.
  // Friction 0.4 lifts the floor to 1.2, which the base value caps at 0.5. Damage 9 gives 0.05,
  // raised to 0.12. Damage -1 would make the divisor 0 if negative damage were not counted as
  // none.
  struct Case { float damage, friction, divisor, acceleration; } cases[] = {
      {0.5f, 0.04f, 1.5f, 0.5f / 1.5f}, {0.5f, 0.4f, 1.5f, 0.5f},  {9, 0.04f, 10, 0.12f}, {0, 0.04f, 1, 0.5f},
      {-0.5f, 0.04f, 1, 0.5f},         {-1, 0.04f, 1, 0.5f},       {-1e30f, 0.04f, 1, 0.5f}};
  for (const Case& c : cases) {
    Player p;
    p.MaxSpeed = 3, p.MaxSpeedR = 1, p.Acceleration = 0.5f, p.Brake = 0.25f, p.WRS = 0.1f, p.Deceleration = 0.2f;
    // These two differ from their base values of 0.1 and 0.2, so the last checks show that
    // recomputing leaves them alone; the second is also the friction that sets the floor for
    // acceleration.
    p.CurWRS = 0.3f, p.CurDeceleration = c.friction;
    p.Damage = c.damage;
    RecomputeWorkingValues(p);
    EXPECT_FLOAT_EQ(p.CurMaxSpeed, 3 / c.divisor) << c.damage;
    EXPECT_FLOAT_EQ(p.CurMaxSpeedR, 1 / c.divisor) << c.damage;
    EXPECT_FLOAT_EQ(p.CurAcceleration, c.acceleration) << c.damage << ", friction " << c.friction;
    EXPECT_FLOAT_EQ(p.CurBrake, 0.25f / c.divisor) << c.damage;
    EXPECT_FLOAT_EQ(p.CurWRS, 0.3f);
    EXPECT_FLOAT_EQ(p.CurDeceleration, c.friction);
  }
}

TEST_F(MapScript, InitRaceTablesLeavesOneZeroedSlot) {
  // Puts real values into slot 0, so the checks below prove that the reset clears them and does
  // not merely find a new table. The counts are 0 although each list keeps one element.
  MakePlayer("maps\\m\\fast.txt", 0, ShowAfter());
  InitRaceTables();
  EXPECT_EQ(race.players.size(), 1u);
  EXPECT_EQ(race.particles.size(), 1u);
  EXPECT_EQ(race.playerCount, 0);
  EXPECT_FLOAT_EQ(race.players[0].MaxSpeed, 0);
  EXPECT_EQ(race.particleCount, 0);
}

// One bad number on a known line of each kind of text file.
TEST_F(MapScript, EveryLoaderNamesTheFileAndLineOfABadNumber) {
  struct Case {
    const char* Path;
    std::string Text;
    void (*Load)(const std::string& path);
    const char* Message;
  } cases[] = {
      {"m\\map.loader", "Load3DM,\"<path>car.3dm\"\r\n\r\nLoadObject,\"<path>car.3dm\",1,2,1e39,0,0,1\r\n",
       [](const std::string& p) { ShowFaults(LoadMap(p)); },
       "Overflow: z 1e39 (oltre il limite di un numero a 32 bit) (m\\map.loader, riga 3) in LoadMap"},
      {"m\\bad.3dm", box + "SetObjR,2\r\nEditObjSfere,0,\r\n  1e40,0,0,1\r\n",
       [](const std::string& p) { LoadObject(p, ShowAfter()); },
       "Overflow: x 1e40 (oltre il limite di un numero a 32 bit) (m\\bad.3dm, riga 6) in LoadObject"},
      {"m\\targets.txt", "1,2,3,4\n5,6,7,8\n9,10,1e99,12\n",
       [](const std::string& p) { LoadTargets(race.checkpoints, p, ShowAfter()); },
       "Overflow: z 1e99 (oltre il limite di un numero a 32 bit) (m\\targets.txt, riga 3) in LoadTargets"},
      {"m\\player.txt", "0.05\r2.5\r0.8\r0.04\r0.08\r0.01\r300\r", [](const std::string& p) { MakePlayer(p, 0, ShowAfter()); },
       "Overflow: il guidatore 300 supera il limite di 255 (m\\player.txt, riga 7) in MakePlayer"},
  };
  WriteFile("m\\car.3dm", box);
  for (const Case& c : cases) {
    headless::recorded.messages.clear();
    WriteFile(c.Path, c.Text);
    c.Load(c.Path);
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << c.Path;
    EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 6") << c.Path;
    EXPECT_EQ(headless::recorded.messages[0].Text, c.Message);
  }
}

// A bad line is reported on its own line and the lines after it still load; of several bad lines
// the first is reported, with how many more there were.
TEST_F(MapScript, ABadLineIsReportedOnItsOwnLineAndTheLinesAfterItStillLoad) {
  WriteFile("m\\car.3dm", box);
  WriteFile("m\\p.txt", fast);
  WriteFile("m\\map.loader",
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,2,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,x2,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,1e39,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",4,0,2,0,0,1\r\n");
  ShowFaults(LoadMap("m\\map.loader"));
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  EXPECT_EQ(headless::recorded.messages[0].Text,
            "Overflow: z 1e39 (oltre il limite di un numero a 32 bit) (m\\map.loader, riga 3) in LoadMap");
  EXPECT_EQ(race.playerCount, 3);  // "x2" reads as 0, as every other text field of the game
  EXPECT_EQ(scene.objects[size_t(race.players[2].CarObj)].X, 4);
  struct Case {
    const char* Name;
    std::string Script;
    const char* Title;
    const char* Message;
    int16_t Objects;  // loaded in all
  } cases[] = {
      {"fields missing", "LoadObject,\"<path>car.3dm\",1,2,3\r\nLoadObject,\"<path>car.3dm\",1,0,2,0,0,1\r\n",
       "Errore 514", "Mancano dei campi di 'LoadObject' (m\\map.loader, riga 1) in LoadMap", 1},
      {"fields to spare", "\r\nLoad3DM,\"<path>car.3dm\",5\r\nLoad3DM,\"<path>car.3dm\"\r\n", "Errore 514",
       "Campi in più dopo 'Load3DM': '5' (m\\map.loader, riga 2) in LoadMap", 2},
      {"several bad lines", "Loadobject\nLoad3DM,\"<path>car.3dm\"\nfoo,1\r\nLoadBox\n", "Errore 514",
       "'Loadobject' non è un'istruzione non valida (m\\map.loader, riga 1), e altre 2 righe non valide in LoadMap", 1},
  };
  for (const Case& c : cases) {
    headless::recorded.messages.clear();
    // Object counts are compared from zero, so the store is emptied between cases.
    InitSceneStore();
    WriteFile("m\\map.loader", c.Script);
    ShowFaults(LoadMap("m\\map.loader"));
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << c.Name;
    EXPECT_EQ(headless::recorded.messages[0].Title, c.Title) << c.Name;
    EXPECT_EQ(headless::recorded.messages[0].Text, c.Message) << c.Name;
    EXPECT_EQ(scene.ObjCount, c.Objects) << c.Name;
  }
}

// Values that would leave car 0 standing for ever, or the engine sound beyond its range.
TEST_F(MapScript, APlayerFileWithAValueNoCarCanUseIsRefused) {
  // Player files are read more strictly than scripts: text that is no plain decimal number is an
  // error here, while the script's "x2" reads as 0. The cases cover three kinds of refusal: not a
  // decimal, negative, and above a limit. The speeds have their own limit of 1305, far below what
  // a float can hold.
  struct Case {
    const char* Name;
    std::string Text;
    const char* Title;
    const char* Message;
  } cases[] = {
      {"not a number", "0.05\r\nNaN\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n0\r\n", "Errore 514",
       "'NaN' non è un numero decimale (p.txt, riga 2) in MakePlayer"},
      {"infinity", "0.05,2.5,inf,0.04,0.08,0.01,0", "Errore 514",
       "'inf' non è un numero decimale (p.txt, riga 1) in MakePlayer"},
      {"hexadecimal", "0.05\r\n2.5\r\n0.8\r\n0x10\r\n0.08\r\n0.01\r\n0\r\n", "Errore 514",
       "'0x10' non è un numero decimale (p.txt, riga 4) in MakePlayer"},
      {"hexadecimal as Basic writes it", "&H10\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n0\r\n", "Errore 514",
       "'&H10' non è un numero decimale (p.txt, riga 1) in MakePlayer"},
      {"word", "0.05\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\nuser\r\n", "Errore 514",
       "'user' non è un numero decimale (p.txt, riga 7) in MakePlayer"},
      {"negative brake", "0.05\r\n2.5\r\n0.8\r\n0.04\r\n-0.08\r\n0.01\r\n0\r\n", "Errore 514",
       "Valore negativo per la frenata: -0.08 (p.txt, riga 5) in MakePlayer"},
      {"negative steering", "-0.05\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n0\r\n", "Errore 514",
       "Valore negativo per lo sterzo: -0.05 (p.txt, riga 1) in MakePlayer"},
      {"negative driver", "0.05\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n-1\r\n", "Errore 514",
       "Valore negativo per il guidatore: -1 (p.txt, riga 7) in MakePlayer"},
      {"top speed the engine sound cannot follow", "0.05\r\n1306\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n0\r\n",
       "Errore 6", "Overflow: la velocità massima 1306 supera il limite di 1305 (p.txt, riga 2) in MakePlayer"},
      {"reverse speed the same", "0.05\r\n2.5\r\n1e30\r\n0.04\r\n0.08\r\n0.01\r\n0\r\n", "Errore 6",
       "Overflow: la velocità massima in retromarcia 1e30 supera il limite di 1305 (p.txt, riga 3) in MakePlayer"},
      {"beyond a float", "0.05\r\n2.5\r\n0.8\r\n1e39\r\n0.08\r\n0.01\r\n0\r\n", "Errore 6",
       "Overflow: l'accelerazione 1e39 (oltre il limite di un numero a 32 bit) (p.txt, riga 4) in MakePlayer"},
  };
  for (const Case& c : cases) {
    headless::recorded.messages.clear();
    WriteFile("p.txt", c.Text);
    EXPECT_EQ(MakePlayer("p.txt", 3, ShowAfter()), 0) << c.Name;
    // A refused player leaves the count at 0, so the cases can follow one another without
    // resetting the race tables.
    EXPECT_EQ(race.playerCount, 0) << c.Name;
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << c.Name;
    EXPECT_EQ(headless::recorded.messages[0].Title, c.Title) << c.Name;
    EXPECT_EQ(headless::recorded.messages[0].Text, c.Message) << c.Name;
  }
}

TEST_F(MapScript, PlainDecimalValuesUpToTheLimitsAreRead) {
  // Accepted forms: a leading plus, no digit before the point, none after it, an exponent, -0
  // (which does not count as negative) and spaces around a value. 1305 sits exactly on the speed
  // limit, and 1e30 passes as an acceleration though it is refused as a speed.
  WriteFile("p.txt", "+.5\r\n1305\r\n1305.\r\n1e30\r\n0\r\n-0\r\n  2  \r\n");
  ASSERT_EQ(MakePlayer("p.txt", 3, ShowAfter()), 0);
  // Needed next to the returned 0, which a refused file would give as well.
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  const Player& p = race.players[0];
  EXPECT_FLOAT_EQ(p.WRS, 0.5f);
  EXPECT_FLOAT_EQ(p.MaxSpeed, 1305);
  EXPECT_FLOAT_EQ(p.CurMaxSpeedR, 1305);
  EXPECT_FLOAT_EQ(p.Acceleration, 1e30f);
  EXPECT_EQ(p.Control, 2);
  EXPECT_EQ(p.CarObj, 3);
}

// A file that is there but may not be read is not "missing": each loader says so, naming it.
TEST_F(MapScript, AFileThatMayNotBeReadSaysSo) {
  WriteFile("m\\map.loader", "Load3DM,\"<path>car.3dm\"\r\n");
  WriteFile("m\\car.3dm", box);
  WriteFile("m\\p.txt", fast);
  WriteFile("m\\targets.txt", "1,2,3,4\r\n");
  WritePlainBmp("m\\ground.bmp");
  // Comes after the files have been written; from here on they exist but cannot be opened for
  // reading, which must give error 70 and not the 53 of a missing file.
  for (const char* file : {"m\\map.loader", "m\\car.3dm", "m\\p.txt", "m\\targets.txt", "m\\ground.bmp"})
    ForbidReading(file);
  // The lambda joins the shown messages into one string, so a single comparison outside it checks
  // their texts, number and order. The picture's fault carries the name LoadPicArray2D, the
  // procedure that opens the file, and not LoadMapTexture.
  const std::string seen = BoundByFilePermissions([] {
    ShowFaults(LoadMap("m\\map.loader"));
    LoadObject("m\\car.3dm", ShowAfter());
    MakePlayer("m\\p.txt", 0, ShowAfter());
    LoadTargets(race.checkpoints, "m\\targets.txt", ShowAfter());
    ShowFaults(LoadMapTexture("m\\ground.bmp"));
    std::string all;
    for (const std::string& m : Shown()) all += m + "\n";
    return all;
  });
  EXPECT_EQ(seen,
            "Errore 70|Permesso negato: m\\map.loader in LoadMap\n"
            "Errore 70|Permesso negato: m\\car.3dm in LoadObject\n"
            "Errore 70|Permesso negato: m\\p.txt in MakePlayer\n"
            "Errore 70|Permesso negato: m\\targets.txt in LoadTargets\n"
            "Errore 70|Permesso negato: m\\ground.bmp in LoadPicArray2D\n");
}

// A player's car is its object in the scene store, or none when the number names no object.
TEST(CarOf, IsThePlayersObjectOrNoneOutsideTheStore) {
  InitSceneStore();
  for (int k = 0; k < 3; ++k) MakeObj(float(k), 0, 0, 0, 0, 1, 1, 1, 1);
  // Taken from the size of the store, so last and last + 1 test both sides of its real end.
  const int16_t last = int16_t(scene.objects.size() - 1);
  struct Case {
    int16_t CarObj;
    bool Exists;
  };
  for (const Case& c : {Case{0, true}, Case{last, true}, Case{-1, false}, Case{int16_t(last + 1), false},
                        Case{INT16_MIN, false}, Case{INT16_MAX, false}}) {
    Player p;
    p.CarObj = c.CarObj;
    const Obj* car = CarOf(p);
    EXPECT_EQ(car != nullptr, c.Exists) << c.CarObj;
    if (car) {
      // Compares addresses: the result must be the element in the store itself, so that changes
      // made through it reach the scene, and not a copy.
      EXPECT_EQ(car, &scene.objects[size_t(c.CarObj)]) << c.CarObj;
    }
  }
}


// The script's faults and those of the files it names come back in the order they happened, each
// with its procedure, and nothing is shown until the caller shows them.
TEST_F(MapScript, ReportsEveryFaultInOrderWithoutShowingOne) {
  WriteFile("maps\\m\\bad.3dm", "3DM - VER 1.0.0\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\nEditObjMesh,0,2,2,-1,\"nopaint.bmp\"\r\nOops\r\n");
  WriteFile("maps\\m\\short.txt", "0.05,2.5\r\n");
  WriteFile("maps\\m\\map.loader", "LoadMapTexture,\"<path>noground.bmp\",2\r\n"
                                   "LoadObject,\"<path>bad.3dm\",3,0,0,0,0,1\r\n"
                                   "LoadPlayer,\"<path>short.txt\",\"<path>car.3dm\",1,0,2,0,0,1\r\n"
                                   "LoadCheckpoints,\"<path>nocheck.txt\"\r\n"
                                   "Load3DM,\"<path>empty.3dm\"\r\n"
                                   "LoadPlayer,\"<path>fast.txt\",\"<path>car.3dm\",5,0,6,0,0,1\r\n"
                                   "Unknown\r\n"
                                   "Load3DM,\"<path>box.3dm\"\r\n");
  const Faults faults = LoadMap("maps\\m\\map.loader");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  const std::pair<const char*, int32_t> expected[] = {
      {"LoadPicArray2D", errFileNotFound}, {"LoadPicArray2D", errFileNotFound}, {"LoadObject", errBadFormat},
      {"MakePlayer", errInputPastEnd},     {"LoadTargets", errFileNotFound},   {"LoadMap", errBadFormat},
      {"LoadMap", errBadFormat}};
  // An assert, because the loop indexes expected by the number of faults found; a surplus one
  // would read past the array.
  ASSERT_EQ(faults.size(), std::size(expected));
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].Procedure, expected[i].first) << i << ": " << faults[i].Error.Description;
    EXPECT_EQ(faults[i].Error.Number, expected[i].second) << i << ": " << faults[i].Error.Description;
  }
  EXPECT_EQ(faults[1].Error.Description, "Impossibile trovare il file: nopaint.bmp");
  EXPECT_EQ(faults.back().Error.Description, "'Unknown' non è un'istruzione non valida (maps\\m\\map.loader, riga 7)");
  EXPECT_EQ(race.playerCount, 1);  // the good player after the bad one
  ShowFaults(faults);
  ASSERT_EQ(headless::recorded.messages.size(), faults.size());
  EXPECT_EQ(headless::recorded.messages[4].Title, "Errore 53");
  EXPECT_EQ(headless::recorded.messages[4].Text, "Impossibile trovare il file: maps\\m\\nocheck.txt in LoadTargets");
}

// A loader adds to the list it is given: what was there stays first.
TEST_F(MapScript, LoadersAddAfterWhatTheListHolds) {
  Faults faults = LoadMap("maps\\m\\absent.loader");
  ASSERT_EQ(faults.size(), 1u);
  // LoadMap returns a new list, while these loaders append to the one passed in. The two zeros
  // differ in meaning: no records read here, and object index 0 from the successful LoadObject
  // below, which adds no fault.
  EXPECT_EQ(LoadTargets(race.grassAreas, "maps\\m\\absent.txt", faults), 0);
  EXPECT_EQ(LoadObject("maps\\m\\box.3dm", faults), 0);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].Procedure, "LoadMap");
  EXPECT_EQ(faults[1].Procedure, "LoadTargets");
  EXPECT_TRUE(headless::recorded.messages.empty());
}

}  // namespace
}  // namespace torvane
