// Every property the console sets, given in turn the values at the edges of what the game's
// numbers hold, while the race runs: after each, ten seconds of race go on as a player would
// expect them to, in every camera view, whatever the game makes of the value.
#include <charconv>
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane::robust {

namespace {

// 0, negative, the largest and smallest 32-bit integers, the largest and the smallest positive
// 32-bit float either way, 1e30 either way, 40 digits; written out, as the console reads numbers.
const std::string largestFloat = "340282346638528859811704183484516925440";
const std::string smallestFloat = "0." + std::string(44, '0') + "1401298464324817";
const std::string e30 = "1" + std::string(30, '0');
const std::string extremes[] = {"0",           "-1",           "2147483647",        "-2147483648",
                                largestFloat,  "-" + largestFloat, smallestFloat,  "-" + smallestFloat,
                                e30,           "-" + e30,      "1234567890123456789012345678901234567890"};

// The user's car (driven from the keyboard, followed by the camera) and a computer car get each
// player value; they are left out of the check that the computer cars keep moving.
const std::vector<int16_t> tuned = {0, 1};

struct Property {
  const char* name;
  std::string object;    // the console line up to the value: "\set player {n} maxspeed"
  bool twoValues;        // the position takes the value for x and for z
};

const Property properties[] = {
    {"MaxSpeed", "\\set player {n} maxspeed", false},
    {"MaxSpeedR", "\\set player {n} maxspeedr", false},
    {"Acceleration", "\\set player {n} acceleration", false},
    {"Brake", "\\set player {n} brake", false},
    {"Deceleration", "\\set player {n} deceleration", false},
    {"WRS", "\\set player {n} wrs", false},
    {"Damage", "\\set player {n} damage", false},
    {"Control", "\\set player {n} control", false},
    {"Position", "\\set player {n} position", true},
    {"UserPlayer", "\\set userplayer", false},
    {"MinZoom", "\\set camera minzoom", false},
    {"Zoom", "\\set camera zoom", false},
    {"Radius", "\\set camera radius", false},
    {"TxtFilter", "\\set camera txtfilter", false},
    {"GameTime", "\\set game time", false},
};

std::string Shortest(float v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string Line(const Property& p, int16_t player, const std::string& value) {
  std::string line = p.object;
  const size_t at = line.find("{n}");
  if (at != std::string::npos) line.replace(at, 3, std::to_string(player));
  return line + " " + value + (p.twoValues ? " " + value : "");
}

void Type(const std::string& line) {
  TypeConsoleLine(line);
  if (ConsoleOpen()) headless::TapKey(keyEscape);  // a refused value leaves the console open
}

// What the lines of the test change, as it was before: typed back after each value.
struct Saved {
  Player players[2];
  Obj cars[2];
  float minZoom = camera.MinZoom, zoom = camera.Zoom, radius = camera.Radius;
  int16_t filter = render.TxtFilter, user = race.userPlayer;
  Saved() {
    for (int16_t p : tuned) {
      players[p] = ::torvane::race.players.at(size_t(p));
      cars[p] = scene.objects.at(size_t(players[p].CarObj));
    }
  }
  void Restore() const {
    for (int16_t p : tuned) {
      const std::string n = std::to_string(p);
      const Player& was = players[p];
      Type("\\set player " + n + " control " + std::to_string(was.Control));
      for (const auto& [name, value] : {std::pair{"maxspeed", was.MaxSpeed}, {"maxspeedr", was.MaxSpeedR},
                                        {"acceleration", was.Acceleration}, {"brake", was.Brake},
                                        {"deceleration", was.Deceleration}, {"wrs", was.WRS}, {"damage", 0.0f}})
        Type("\\set player " + n + " " + name + " " + Shortest(value));
      Type("\\set player " + n + " position " + Shortest(cars[p].X) + " " + Shortest(cars[p].Z));
      Obj& car = scene.objects.at(size_t(was.CarObj));
      car.Yaw = cars[p].Yaw, car.Pitch = cars[p].Pitch;
      ::torvane::race.players.at(size_t(p)).Speed = 0;
    }
    Type("\\set userplayer " + std::to_string(user));
    Type("\\set camera minzoom " + Shortest(minZoom));
    Type("\\set camera zoom " + Shortest(zoom));
    Type("\\set camera radius " + Shortest(radius));
    Type("\\set camera txtfilter " + std::to_string(filter));
    Type("\\set game time 5000");
  }
};

class ConsoleExtreme : public ::testing::TestWithParam<Property> {};

TEST_P(ConsoleExtreme, TheRaceGoesOn) {
  const Property& property = GetParam();
  ASSERT_TRUE(StartGame()) << MessageList();
  settings.frameRate = 5;  // the lowest the video options allow: the frames cost the most time here
  shell.RenderT.interval = 1000 / settings.frameRate;
  headless::Click(menu.cSTART);
  headless::AdvanceTime(3500);
  const Saved saved;
  for (const std::string& value : extremes) {
    SCOPED_TRACE(Line(property, 0, value));
    const bool perPlayer = property.object.find("{n}") != std::string::npos;
    for (int16_t p : perPlayer ? tuned : std::vector<int16_t>{0}) Type(Line(property, p, value));
    const std::string answer = ConsoleLineText();
    ASSERT_TRUE(race.GameT.enabled) << "the race runs on";
    headless::KeyDown(settings.keyBinding[actAccelerate]);
    int quarter = 0;
    const int64_t frames = headless::recorded.lastFrame.Count;
    const CarPaths paths = RunRace(10000, [&] {
      if (++quarter % 6 == 0) headless::TapKey(settings.keyBinding[actChangeView]);  // the views in turn
      if (quarter % 8 == 0) headless::KeyDown(settings.keyBinding[actSteerLeft]);
      if (quarter % 8 == 4) headless::KeyUp(settings.keyBinding[actSteerLeft]);
    });
    headless::KeyUp(settings.keyBinding[actSteerLeft]);
    headless::KeyUp(settings.keyBinding[actAccelerate]);
    ExpectRaceWentOn(paths, tuned);
    EXPECT_GE(headless::recorded.lastFrame.Count, frames + 45) << "frames were drawn; console: " << answer;
    for (int16_t p : tuned) {
      const Player& car = race.players.at(size_t(p));
      const Obj& body = scene.objects.at(size_t(car.CarObj));
      for (float v : {car.Speed, car.CurMaxSpeed, car.CurMaxSpeedR, car.CurAcceleration, car.CurBrake, body.X, body.Z,
                      body.Yaw})
        EXPECT_TRUE(std::isfinite(v)) << "player " << p << " value " << v;
    }
    saved.Restore();
  }
  EXPECT_TRUE(headless::recorded.messages.empty()) << MessageList();
}

std::string PropertyName(const ::testing::TestParamInfo<Property>& info) { return info.param.name; }
void PrintTo(const Property& p, std::ostream* os) { *os << p.object; }

INSTANTIATE_TEST_SUITE_P(AtTheExtremes, ConsoleExtreme, ::testing::ValuesIn(properties), PropertyName);

}  // namespace

}  // namespace torvane::robust
