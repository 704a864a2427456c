// The map script: ground texture, scenery, players and the target lists.
#include <algorithm>
#include <cfloat>
#include <string_view>

#include "platform/Files.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "scene/FieldReader.h"

namespace torvane {

namespace {

struct MapRun {
  FieldReader Reader;
  std::string Folder;
  int16_t LastObject = 0;  // -1 after a model that made nothing
  Faults Reported;         // what the script and the files it loads met, in order
  int16_t ObjectsBefore = 0;  // the objects there were before the script
  bool ObjectsFull = false;
};

// Room for one more object of the map; at the limit it is said once, on the first line refused.
bool RoomForObject(MapRun& run) {
  if (scene.ObjCount - run.ObjectsBefore < maxMapObjects) return true;
  if (!run.ObjectsFull)
    run.Reported.push_back({AtFieldPlace(run.Reader, GameError(errBadFormat, "troppi oggetti (massimo " +
                                                                                  std::to_string(maxMapObjects) +
                                                                                  "): da qui non ne vengono creati altri")),
                            "LoadMap"});
  run.ObjectsFull = true;
  return false;
}

struct Placement {
  float X = 0, Y = 0, Z = 0, Yaw = 0, Pitch = 0;
  uint8_t Visible = 0;
};

std::string ReadPath(MapRun& run) { return SubstitutePath(ReadString(run.Reader), run.Folder); }

Placement ReadPlacement(FieldReader& r) {
  Placement p;
  p.X = ReadSingle(r, "x"), p.Y = ReadSingle(r, "y"), p.Z = ReadSingle(r, "z");
  p.Yaw = ReadSingle(r, "imbardata"), p.Pitch = ReadSingle(r, "beccheggio");
  p.Visible = ReadByte(r, "visibile");
  return p;
}

void Place(int16_t object, const Placement& p) {
  Obj& o = LiveObj(object);
  o.X = p.X, o.Y = p.Y, o.Z = p.Z, o.Yaw = p.Yaw, o.Pitch = p.Pitch;
  o.Visible = p.Visible;
}

// Loads a model for the script. One that made nothing leaves nothing to place, drive or copy:
// said once (unless its own error said it already), and the script goes on.
bool LoadModel(MapRun& run, const std::string& modelPath) {
  if (!RoomForObject(run)) {
    run.LastObject = -1;
    return false;
  }
  bool failed = false;
  run.LastObject = LoadModelObject(modelPath, failed, run.Reported);
  if (run.LastObject >= 0) return true;
  if (!failed)
    run.Reported.push_back({AtFieldPlace(run.Reader, GameError(errBadFormat, "Il modello '" + ShownField(modelPath) +
                                                                                 "' non ha creato nessun oggetto")),
                            "LoadMap"});
  return false;
}

void DoLoadMapTexture(MapRun& run) {
  std::string path = ReadPath(run);
  scene.groundScale = ReadSingle(run.Reader, "scala");
  Append(run.Reported, LoadMapTexture(path));
}

void DoLoad3DM(MapRun& run) {
  std::string path = ReadPath(run);
  LoadModel(run, path);
}

void DoLoadObject(MapRun& run) {
  std::string path = ReadPath(run);
  Placement p = ReadPlacement(run.Reader);
  if (LoadModel(run, path)) Place(run.LastObject, p);
}

void DoLoadPlayer(MapRun& run) {
  std::string playerPath = ReadPath(run);
  std::string modelPath = ReadPath(run);
  Placement p = ReadPlacement(run.Reader);
  if (!LoadModel(run, modelPath)) return;
  MakePlayer(playerPath, run.LastObject, run.Reported);
  Place(run.LastObject, p);
}

void DoLoadCheckpoints(MapRun& run) { race.checkpointCount = LoadTargets(race.checkpoints, ReadPath(run), run.Reported); }
void DoLoadACheckpoints(MapRun& run) { LoadTargets(race.altCheckpoints, ReadPath(run), run.Reported); }
void DoLoadBox(MapRun& run) { race.boxCount = LoadTargets(race.boxAreas, ReadPath(run), run.Reported); }
void DoLoadGrass(MapRun& run) { race.grassCount = LoadTargets(race.grassAreas, ReadPath(run), run.Reported); }
void DoLoadWater(MapRun& run) { race.waterCount = LoadTargets(race.waterAreas, ReadPath(run), run.Reported); }

void DoDuplicateLastObj(MapRun& run) {
  Placement p = ReadPlacement(run.Reader);
  // The model that made nothing has been reported already; its copies are simply left out.
  if (run.LastObject < 0 || !RoomForObject(run)) return;
  DuplicateObj(run.LastObject, p.X, p.Y, p.Z, p.Yaw, p.Pitch, p.Visible);
}

struct MapCommand {
  std::string_view Word;
  void (*Run)(MapRun&);
};

constexpr MapCommand mapCommands[] = {
    {"LoadMapTexture", DoLoadMapTexture},
    {"Load3DM", DoLoad3DM},
    {"LoadObject", DoLoadObject},
    {"LoadPlayer", DoLoadPlayer},
    {"LoadCheckpoints", DoLoadCheckpoints},
    {"LoadACheckpoints", DoLoadACheckpoints},
    {"LoadBox", DoLoadBox},
    {"LoadGrass", DoLoadGrass},
    {"LoadWater", DoLoadWater},
    {"DuplicateLastObj", DoDuplicateLastObj},
};

void RunCommand(MapRun& run, const std::string& word) {
  for (const MapCommand& c : mapCommands)
    if (c.Word == word) return c.Run(run);
  RaiseError(errBadFormat, "'" + ShownField(word) + "' non è un'istruzione non valida");
}

// A line holds one command and its fields, no fewer and no more.
void RunLine(MapRun& run) {
  const std::string word = ReadString(run.Reader);
  try {
    RunCommand(run, word);
  } catch (const GameError& e) {
    if (e.Number != errInputPastEnd) throw;
    RaiseError(errBadFormat, "Mancano dei campi di '" + ShownField(word) + "'");
  }
  if (MoreFields(run.Reader))
    RaiseError(errBadFormat, "Campi in più dopo '" + ShownField(word) + "': '" + ShownField(ReadString(run.Reader)) + "'");
}

// The neighbour of index i toward step (-1 or +1) in 0..n-1; mirrored at the ends, and the
// index itself when there is nothing to mirror onto (n = 1).
int32_t Neighbour(int32_t i, int32_t step, int32_t n) {
  int32_t k = i + step;
  if (k >= 0 && k < n) return k;
  k = i - step;
  return k >= 0 && k < n ? k : i;
}

// Pixel x of one row from the three rows around it, the columns mirrored at the ends.
void SmoothPixel(const uint8_t* const rows[3], uint8_t* out, int32_t x, int32_t width) {
  size_t columns[3] = {size_t(Neighbour(x, -1, width)) * 3, size_t(x) * 3, size_t(Neighbour(x, 1, width)) * 3};
  for (size_t b = 0; b < 3; ++b) {
    uint32_t sum = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (r != 1 || c != 1) sum += rows[r][columns[c] + b];
    out[size_t(x) * 3 + b] = uint8_t(sum / 8);
  }
}

void SmoothGround(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, size_t stride) {
  const size_t rowBytes = size_t(width) * 3;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* const rows[3] = {src + size_t(Neighbour(y, -1, height)) * stride, src + size_t(y) * stride,
                                    src + size_t(Neighbour(y, 1, height)) * stride};
    const uint8_t *below = rows[0], *row = rows[1], *above = rows[2];
    uint8_t* out = dst + size_t(y) * stride;
    // Inside the row every byte's neighbours lie 3 bytes either side: one flat loop.
    for (size_t i = 3; i + 3 < rowBytes; ++i)
      out[i] = uint8_t(
          (below[i - 3] + below[i] + below[i + 3] + row[i - 3] + row[i + 3] + above[i - 3] + above[i] + above[i + 3]) >>
          3);
    SmoothPixel(rows, out, 0, width);
    SmoothPixel(rows, out, width - 1, width);
  }
}

// A driving value of a player file: one plain decimal number, not negative, and a top speed no
// faster than the engine sound can follow. Anything else (NaN, a hexadecimal number, a word that
// would read as 0) makes a car that never moves, so it is refused.
double ReadDrivingValue(FieldReader& r, double largest, const char* name) {
  const std::string field = ReadString(r);
  if (!IsDecimalNumber(field)) RaiseError(errBadFormat, "'" + ShownField(field) + "' non è un numero decimale");
  const double v = LeadingNumber(field);
  if (v < 0) RaiseError(errBadFormat, "Valore negativo per " + std::string(name) + ": " + ShownField(field));
  if (v > double(FLT_MAX))
    RaiseError(errOverflow, ErrorDescription(errOverflow) + ": " + name + " " + ShownField(field) +
                                " (oltre il limite di un numero a 32 bit)");
  if (v > largest)
    RaiseError(errOverflow, ErrorDescription(errOverflow) + ": " + name + " " + ShownField(field) +
                                " supera il limite di " + std::to_string(int64_t(largest)));
  return v;
}

void ReadDrivingValues(FieldReader& r, Player& p) {
  constexpr double any = FLT_MAX;
  p.WRS = float(ReadDrivingValue(r, any, "lo sterzo"));
  p.MaxSpeed = float(ReadDrivingValue(r, topSpeedLimit, "la velocità massima"));
  p.MaxSpeedR = float(ReadDrivingValue(r, topSpeedLimit, "la velocità massima in retromarcia"));
  p.Acceleration = float(ReadDrivingValue(r, any, "l'accelerazione"));
  p.Brake = float(ReadDrivingValue(r, any, "la frenata"));
  p.Deceleration = float(ReadDrivingValue(r, any, "la decelerazione"));
  p.Control = CByte(ReadDrivingValue(r, 255, "il guidatore"));
}

}  // namespace

void Reset(RaceState& state) { state = RaceState{}; }

void InitRaceTables() {
  race.players.assign(1, Player{});
  race.particles.assign(1, Particle{});
  race.playerCount = 0;
  race.particleCount = 0;
}

// One command per line: a bad line is reported with its own number and the lines after it still
// load. The first bad line is reported, with how many more there were, so that a file of garbage
// asks the player to click one message away, not hundreds.
Faults LoadMap(const std::string& path) {
  MapRun run;
  run.Folder = FolderOf(path);
  run.ObjectsBefore = scene.ObjCount;
  FieldReader script;
  if (!Attempt(run.Reported, "LoadMap", [&] { OpenFieldFile(script, path, maxScriptFileBytes); }))
    return std::move(run.Reported);
  size_t firstBad = 0;
  int64_t moreBad = 0;
  ForEachLine(script, [&](FieldReader& line) {
    run.Reader = std::move(line);
    if (!MoreFields(run.Reader)) return;
    Faults bad;
    if (Attempt(bad, "LoadMap", [&] { WithFieldPlace(run.Reader, [&] { RunLine(run); }); })) return;
    if (moreBad++ == 0) {
      firstBad = run.Reported.size();
      Append(run.Reported, std::move(bad));
    }
  });
  if (moreBad > 1)
    run.Reported[firstBad].Error.Description += ", e altre " + std::to_string(moreBad - 1) + " righe non valide";
  return std::move(run.Reported);
}

int16_t MakePlayer(const std::string& path, int16_t object, Faults& faults) {
  int16_t i = race.playerCount;
  bool made = Attempt(faults, "MakePlayer", [&] {
    if (i < 0 || i == std::numeric_limits<int16_t>::max()) RaiseError(errOverflow);
    if (race.players.size() <= size_t(i)) race.players.resize(size_t(i) + 1);
    Player& p = race.players[size_t(i)];
    p = Player{};
    FieldReader r;
    OpenFieldFile(r, path, maxPlayerFileBytes);
    WithFieldPlace(r, [&] { ReadDrivingValues(r, p); });
    p.CurMaxSpeed = p.MaxSpeed, p.CurMaxSpeedR = p.MaxSpeedR, p.CurWRS = p.WRS;
    p.CurAcceleration = p.Acceleration, p.CurBrake = p.Brake, p.CurDeceleration = p.Deceleration;
    p.NextCheckpoint = 0;
    p.CornerFactor = 1.0f;
    p.CarObj = object;
  });
  if (!made) return 0;
  race.playerCount = int16_t(i + 1);
  return i;
}

int16_t LoadTargets(std::vector<Sfere>& table, const std::string& path, Faults& faults) {
  int16_t n = 0;
  bool read = Attempt(faults, "LoadTargets", [&] {
    table.assign(1, Sfere{});
    FieldReader r;
    OpenFieldFile(r, path, maxScriptFileBytes);
    WithFieldPlace(r, [&] {
      for (; MoreFields(r); ++n) {
        if (n == std::numeric_limits<int16_t>::max()) RaiseError(errOverflow);
        if (table.size() <= size_t(n)) table.resize(size_t(n) + 1);
        Sfere& s = table[size_t(n)];
        s.X = ReadSingle(r, "x"), s.Y = ReadSingle(r, "y"), s.Z = ReadSingle(r, "z"), s.R = ReadSingle(r, "raggio");
      }
    });
  });
  return read ? n : int16_t(0);
}

Faults LoadMapTexture(const std::string& path) {
  Faults faults = LoadPicArray2D(path, scene.groundHeader, scene.groundImage);
  int32_t width = scene.groundHeader.bmWidth, height = scene.groundHeader.bmHeight;
  size_t stride = size_t(scene.groundHeader.bmWidthBytes > 0 ? scene.groundHeader.bmWidthBytes : 0);
  bool whole =
      width > 0 && height > 0 && stride >= size_t(width) * 3 && PicBytes(scene.groundImage) >= stride * size_t(height);
  if (!scene.groundImage.Bits) {
    scene.groundImageSmooth.Bits.reset();  // unreadable: the loader has said so
    return faults;
  }
  scene.groundImageSmooth.Bits = std::make_shared<std::vector<uint8_t>>(*scene.groundImage.Bits);
  if (whole) SmoothGround(PicData(scene.groundImage), PicData(scene.groundImageSmooth), width, height, stride);
  return faults;
}

int16_t PlayersInTable() {
  return int16_t(std::min(size_t(std::max<int16_t>(race.playerCount, 0)), race.players.size()));
}

Obj* CarOf(const Player& p) {
  return p.CarObj >= 0 && size_t(p.CarObj) < scene.objects.size() ? &scene.objects[size_t(p.CarObj)] : nullptr;
}

std::optional<std::array<uint8_t, 3>> CarPaint(const Player& p) {
  const Obj* car = CarOf(p);
  if (!car || car->Meshes.empty() || car->Meshes[0].Color < 0) return std::nullopt;
  const Mesh& bonnet = car->Meshes[0];
  return std::array<uint8_t, 3>{bonnet.Red, bonnet.Green, bonnet.Blue};
}

// However wrecked, a car keeps enough acceleration to beat friction and the computer driver's
// turning friction together, so that it can always crawl on to a service box.
constexpr float crawlAccelerationOverFriction = 3;

void RecomputeWorkingValues(Player& p) {
  // Damage below zero (the console allows it) counts as none: no car is better than new, and the
  // divisor never reaches zero.
  const float factor = 1.0f + (p.Damage > 0 ? p.Damage : 0.0f);
  p.CurMaxSpeed = p.MaxSpeed / factor;
  p.CurMaxSpeedR = p.MaxSpeedR / factor;
  p.CurAcceleration = p.Acceleration / factor;
  p.CurBrake = p.Brake / factor;
  const float crawl = std::min(p.Acceleration, crawlAccelerationOverFriction * p.CurDeceleration);
  p.CurAcceleration = std::max(p.CurAcceleration, crawl);
}

}  // namespace torvane
