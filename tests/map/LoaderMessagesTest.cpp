// What the loaders say about a file they cannot use: which file, and on which line.
#include <gtest/gtest.h>

#include "race/modOggetti.h"
#include "render/ModBitmap.h"
#include "scene/TestFiles.h"
#include "shell/Form1.h"

namespace torvane {
namespace {

using namespace testfiles;

const std::string model = "3DM - VER 1.0.0\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\n";
// Steering comes first, then top speed, reverse speed, acceleration, brake and deceleration, with
// the driver last. The refusals below name the line of the value at fault.
const std::string player = "0.05\r\n2.5\r\n0.8\r\n0.04\r\n0.08\r\n0.01\r\n1\r\n";

class LoaderMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshFolder();
    InitSceneStore();
    InitRaceTables();
  }
};

// One bad number on a known line of each kind of text file.
TEST_F(LoaderMessages, EveryLoaderNamesTheFileAndLineOfABadNumber) {
  struct Case {
    const char* Path;
    std::string Text;
    void (*Load)(const std::string& path);
    const char* Message;
  } cases[] = {
      {"m\\map.loader", "Load3DM,\"<path>car.3dm\"\r\n\r\nLoadObject,\"<path>car.3dm\",1,2,1e39,0,0,1\r\n",
       [](const std::string& p) { LoadMap(p); }, "Overflow (m\\map.loader, riga 3) in LoadMap"},
      {"m\\bad.3dm", model + "SetObjR,2\r\nEditObjSfere,0,\r\n  1e40,0,0,1\r\n",
       [](const std::string& p) { LoadObject(p); }, "Overflow (m\\bad.3dm, riga 5) in LoadObject"},
      {"m\\targets.txt", "1,2,3,4\n5,6,7,8\n9,10,1e99,12\n", [](const std::string& p) { LoadTargets(checkpoints, p); },
       "Overflow (m\\targets.txt, riga 3) in LoadTargets"},
      {"m\\player.txt", "0.05\r2.5\r0.8\r0.04\r0.08\r0.01\r300\r", [](const std::string& p) { MakePlayer(p, 0); },
       "Overflow (m\\player.txt, riga 7) in MakePlayer"},
  };
  // The map script loads this model before it reaches its bad number; without it the first message
  // would be another one.
  WriteFile("m\\car.3dm", model);
  for (const Case& c : cases) {
    // All cases run in one fixture, so the messages of the previous case must go before counting.
    headless::messages.clear();
    WriteFile(c.Path, c.Text);
    c.Load(c.Path);
    ASSERT_EQ(headless::messages.size(), 1u) << c.Path;
    EXPECT_EQ(headless::messages[0].Title, "Errore 6") << c.Path;
    EXPECT_EQ(headless::messages[0].Text, c.Message);
  }
}

// The failed command ends the script as before: what came before it stays, nothing after it runs.
TEST_F(LoaderMessages, ABadNumberInTheMapStillStopsTheScriptThere) {
  WriteFile("m\\car.3dm", model);
  WriteFile("m\\p.txt", player);
  WriteFile("m\\map.loader",
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,2,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,x2,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",1,0,1e39,0,0,1\r\n"
            "LoadPlayer,\"<path>p.txt\",\"<path>car.3dm\",4,0,2,0,0,1\r\n");
  LoadMap("m\\map.loader");
  ASSERT_EQ(headless::messages.size(), 1u);
  EXPECT_EQ(headless::messages[0].Text, "Overflow (m\\map.loader, riga 3) in LoadMap");
  EXPECT_EQ(playerCount, 2);  // "x2" reads as 0, as every other text field of the game
  // One car for each of the two loaded players: the failed line leaves no object behind.
  EXPECT_EQ(ObjCount, 2);
}

// Values that would leave car 0 standing for ever, or the engine sound beyond its range.
TEST_F(LoaderMessages, APlayerFileWithAValueNoCarCanUseIsRefused) {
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
       "Overflow (p.txt, riga 4) in MakePlayer"},
  };
  for (const Case& c : cases) {
    headless::messages.clear();
    WriteFile("p.txt", c.Text);
    // 0 is also the index of a first player loaded successfully, so the result alone proves
    // nothing; the player count below shows that none was added.
    EXPECT_EQ(MakePlayer("p.txt", 3), 0) << c.Name;
    EXPECT_EQ(playerCount, 0) << c.Name;
    ASSERT_EQ(headless::messages.size(), 1u) << c.Name;
    EXPECT_EQ(headless::messages[0].Title, c.Title) << c.Name;
    EXPECT_EQ(headless::messages[0].Text, c.Message) << c.Name;
  }
}

TEST_F(LoaderMessages, PlainDecimalValuesUpToTheLimitsAreRead) {
  // Accepted spellings: a leading plus, a missing digit before or after the point, an exponent, a
  // negative zero and surrounding spaces. 1305 itself is still allowed for both speeds, and the
  // limit does not apply to acceleration, which takes 1e30.
  WriteFile("p.txt", "+.5\r\n1305\r\n1305.\r\n1e30\r\n0\r\n-0\r\n  2  \r\n");
  ASSERT_EQ(MakePlayer("p.txt", 3), 0);
  EXPECT_TRUE(headless::messages.empty()) << Shown()[0];
  const Player& p = players[0];
  EXPECT_FLOAT_EQ(p.WRS, 0.5f);
  EXPECT_FLOAT_EQ(p.MaxSpeed, 1305);
  EXPECT_FLOAT_EQ(p.CurMaxSpeedR, 1305);
  EXPECT_FLOAT_EQ(p.Acceleration, 1e30f);
  EXPECT_EQ(p.Control, 2);
  // The object index passed in becomes the player's car.
  EXPECT_EQ(p.CarObj, 3);
}

// A file that is there but may not be read is not "missing": each loader says so, naming it.
TEST_F(LoaderMessages, AFileThatMayNotBeReadSaysSo) {
  WriteFile("m\\map.loader", "Load3DM,\"<path>car.3dm\"\r\n");
  WriteFile("m\\car.3dm", model);
  WriteFile("m\\p.txt", player);
  WriteFile("m\\targets.txt", "1,2,3,4\r\n");
  WritePlainBmp("m\\ground.bmp");
  for (const char* file : {"m\\map.loader", "m\\car.3dm", "m\\p.txt", "m\\targets.txt", "m\\ground.bmp"})
    ForbidReading(file);
  // Run without privileges because root may read a file whatever its permission bits say, and no
  // loader would then be refused.
  const std::string seen = AsUnprivileged([] {
    // The script itself cannot be opened, so its Load3DM line does not run and the model is
    // reported once, by the direct call below.
    LoadMap("m\\map.loader");
    LoadObject("m\\car.3dm");
    MakePlayer("m\\p.txt", 0);
    LoadTargets(checkpoints, "m\\targets.txt");
    LoadMapTexture("m\\ground.bmp");
    std::string all;
    for (const std::string& m : Shown()) all += m + "\n";
    return all;
  });
  // One line per loader, in the order of the calls. The ground texture is reported under
  // LoadPicArray2D, the picture reader, and not under LoadMapTexture, which was called.
  EXPECT_EQ(seen,
            "Errore 70|Permesso negato: m\\map.loader in LoadMap\n"
            "Errore 70|Permesso negato: m\\car.3dm in LoadObject\n"
            "Errore 70|Permesso negato: m\\p.txt in MakePlayer\n"
            "Errore 70|Permesso negato: m\\targets.txt in LoadTargets\n"
            "Errore 70|Permesso negato: m\\ground.bmp in LoadPicArray2D\n");
}

}  // namespace
}  // namespace torvane
