// Data that made the collision step's cost grow without bound: a model with thousands of spheres
// copied along the track, and a map making tens of thousands of objects. The game refuses what
// goes past the limits with a message naming the file and the line, and races with the rest.
#include "WholeGame.h"

namespace torvane::robust {

namespace {

size_t LineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

bool MakesAnObject(const std::string& line) {
  for (const char* command : {"LoadObject,", "LoadPlayer,", "Load3DM,", "DuplicateLastObj,"})
    if (line.rfind(command, 0) == 0) return true;
  return false;
}

// The objects the map's lines make, each of its models making one.
int MapObjectLines(const std::string& script) {
  int lines = 0;
  for (size_t at = 0; at < script.size(); at = script.find('\n', at) + 1) {
    lines += MakesAnObject(script.substr(at, script.find('\n', at) - at));
    if (script.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

TEST(CollisionLimits, AModelWithTooManySpheresIsLeftOutAndTheRaceRuns) {
  const int16_t counts[] = {int16_t(maxModelSferes + 1), 4000, 32767};
  for (int16_t count : counts) {
    ResetGame();
    const fs::path copy = CopyOfData("spheres");
    const fs::path model = InCopy(copy, "data\\models\\scenery\\tyres.3dm");
    std::string text = ReadText(model);
    const std::string made = "MakeObj,0,0,0,0,0,3,3,";
    const size_t at = text.find(made);
    ASSERT_NE(at, std::string::npos) << "the tyre stack's MakeObj line";
    text.replace(at, made.size(), "MakeObj,0,0,0,0,0,3," + std::to_string(count) + ",");
    WriteText(model, text);
    StartRace(copy.string());
    const std::string expected = "troppe sfere: " + std::to_string(count) + " (massimo " +
                                 std::to_string(maxModelSferes) + ") (data\\models\\scenery\\tyres.3dm, riga 2) in LoadObject";
    ASSERT_EQ(headless::recorded.messages.size(), size_t(1)) << MessageList();
    EXPECT_EQ(headless::recorded.messages[0].Text, expected);
    EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 514");
    for (const Obj& o : scene.objects)
      EXPECT_TRUE(o.Free != 0 || o.SfereCount <= maxModelSferes);
    ExpectRaceWentOn(RunRace(2000));
    fs::remove_all(copy);
  }
}

TEST(CollisionLimits, TheMapsObjectsPastTheLimitAreLeftOutAndTheRestOfTheMapLoads) {
  const fs::path copy = CopyOfData("objects");
  const fs::path map = InCopy(copy, "data\\maps\\map_01\\map.loader");
  std::string script = ReadText(map);
  // Copies of the last car of the grid, well apart, far from the track, before the target lists.
  const size_t targets = script.find("LoadCheckpoints,");
  ASSERT_NE(targets, std::string::npos);
  std::string copies;
  for (int n = 0; n < 32767; ++n)
    copies += "DuplicateLastObj," + std::to_string(3000 + 10 * (n % 200)) + ",0," + std::to_string(3000 + 10 * (n / 200)) +
              ",0,0,1\n";
  const size_t firstCopyLine = LineCount(script.substr(0, targets)) + 1;
  const int before = MapObjectLines(script);
  script.insert(targets, copies);
  WriteText(map, script);
  StartRace(copy.string());
  const size_t refusedLine = firstCopyLine + size_t(maxMapObjects - before);
  const std::string expected = "troppi oggetti (massimo " + std::to_string(maxMapObjects) +
                               "): da qui non ne vengono creati altri (data\\maps\\map_01\\map.loader, riga " +
                               std::to_string(refusedLine) + ") in LoadMap";
  ASSERT_EQ(headless::recorded.messages.size(), size_t(1)) << MessageList();
  EXPECT_EQ(headless::recorded.messages[0].Text, expected);
  EXPECT_EQ(headless::recorded.messages[0].Title, "Errore 514");
  int16_t onTheLine = 0;
  for (const Obj& o : scene.objects) onTheLine += o.Free == 0 && o.X >= 3000 && o.Z >= 3000;
  EXPECT_EQ(onTheLine, maxMapObjects - before);
  EXPECT_EQ(race.playerCount, 6);
  EXPECT_GT(race.checkpointCount, 2) << "the lines after the limit still load";
  ExpectRaceWentOn(RunRace(1000));
  fs::remove_all(copy);
}

}  // namespace

}  // namespace torvane::robust
