/*
 * Types lines into the running game's console and checks the answer, whether the console stays
 * open, and what the line did to the race, camera and renderer. The fixture starts a race with the
 * console visible; its helper puts a line into the console text, runs it and hands back the text
 * that stands there afterwards. Errors, readings, listings and help replace the typed text and
 * leave the console open, while a successful set keeps the text and closes it. The tests use both
 * signs, so a changed text means an answer and a closed console means the command was carried out.
 * The language variables of the environment choose the decimal sign of the answers, so they are
 * fixed before each fixture test.
 */
#include <clocale>
#include <cstdlib>
#include "console/Console.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/GameFixture.h"
#include "shell/HudScreen.h"
#include "vehicles/modDinamica.h"

namespace torvane::test {

// Gives each test a started race with an open console, so a test can type its first line at once.
class ConsoleTest : public GameTest {
 protected:
  // The environment belongs to the whole process and outlasts a test, so LC_ALL is overwritten
  // here each time; a machine set to Italian would otherwise answer "2,5" where the tests expect
  // "2.5".
  void SetUp() override {
    setenv("LC_ALL", "C", 1);
    GameTest::SetUp();
    StartRace();
    HudText(console.hudConsole).Visible = 1;
  }
  // Runs a line; the console line afterwards.
  std::string Run(const std::string& line) {
    HudText(console.hudConsole).Text = line;
    // The line before may have closed the console. Opening it again makes Open() tell what this
    // line did, not an earlier one.
    HudText(console.hudConsole).Visible = 1;
    RunConsoleLine(line);
    return ConsoleLine();
  }
  bool Open() { return HudText(console.hudConsole).Visible; }
};

// A typed line and the exact console text expected after it.
struct Answer {
  const char* line;
  const char* text;
};

TEST_F(ConsoleTest, ErrorsKeepTheConsoleOpen) {
  // Indices count from 0, so the player count itself is the first index out of range: with 4
  // players, 0 to 3 are valid and 4 is refused.
  const std::string last = std::to_string(race.playerCount);
  // The cases follow the order in which a line is read: command, object, index, property, value. A
  // doubled space counts as an empty word, so "maxspeed  2" has a value, but an unreadable one.
  // "Parametro non valido" means the text is no number; "Overflow" means it is one that doesn't
  // fit its target: 1e39 exceeds a 32-bit float (about 3.4e38), 40000 a 16-bit integer (32767),
  // 3000000000 a 32-bit one (2147483647), and control takes neither 256 nor -1. Index 70000 is
  // therefore an overflow, while -1 is merely an invalid index.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\\foo", "Comando non valido"},
      {"\\", "Comando non valido"},
      {"\\set", "Oggetto non specificato"},
      {"\\get", "Oggetto non specificato"},
      {"\\set foo", "Oggetto non valido"},
      {"\\get userplayer", "Oggetto non valido"},
      {"\\get  player 0 speed", "Oggetto non valido"},
      {"\\set userplayer", "Indice non specificato"},
      {"\\set userplayer x", "Parametro non valido"},
      {"\\set userplayer " + last, "Indice non valido"},
      {"\\set player", "Indice non specificato"},
      {"\\set player a maxspeed 1", "Parametro non valido"},
      {"\\set player " + last + " maxspeed 2", "Indice non valido"},
      {"\\get player " + last + " speed", "Indice non valido"},
      {"\\get player -1 speed", "Indice non valido"},
      {"\\set player 0", "Proprietà non specificata"},
      {"\\get player 0", "Proprietà non specificata"},
      {"\\set player 0 speed 3", "Proprietà non valida"},
      {"\\set player 0 laptime 3", "Proprietà non valida"},
      {"\\set player 0 lastlap 3", "Proprietà non valida"},
      {"\\set player 0 bestlap 3", "Proprietà non valida"},
      {"\\set player 0 racetime 3", "Proprietà non valida"},
      {"\\set player 0 colour 3", "Proprietà non valida"},
      {"\\get player 0 colour", "Proprietà non valida"},
      {"\\set player 0 maxspeed", "Valore non specificato"},
      {"\\set player 0 maxspeed  2", "Parametro non valido"},
      {"\\set player 0 maxspeed inf", "Parametro non valido"},
      {"\\set player 0 maxspeed nan", "Parametro non valido"},
      {"\\set player 0 maxspeed 1e", "Parametro non valido"},
      {"\\set player 0 maxspeed e5", "Parametro non valido"},
      {"\\set player 0 maxspeed 1e5.5", "Parametro non valido"},
      {"\\set player 0 maxspeed 1e39", "Overflow"},
      {"\\set player 0 maxspeed -1e39", "Overflow"},
      {"\\set player 0 maxspeed 1e99999", "Overflow"},
      {"\\set game time 1e10", "Overflow"},
      {"\\set player 0 position 10", "Valore non specificato"},
      {"\\set player 0 position 10 a", "Parametro non valido"},
      {"\\set player 0 position a 10", "Parametro non valido"},
      {"\\set camera", "Proprietà non specificata"},
      {"\\get camera", "Proprietà non specificata"},
      {"\\set camera target 1", "Proprietà non valida"},
      {"\\get camera foo", "Proprietà non valida"},
      {"\\set camera zoom", "Valore non specificato"},
      {"\\set camera zoom x", "Parametro non valido"},
      {"\\set camera txtfilter x", "Parametro non valido"},
      {"\\set game", "Proprietà non specificata"},
      {"\\get game", "Proprietà non specificata"},
      {"\\set game speed 1", "Proprietà non valida"},
      {"\\get game speed", "Proprietà non valida"},
      {"\\set game time", "Valore non specificato"},
      {"\\set game time soon", "Parametro non valido"},
      {"\\lst foo", "Oggetto non valido"},
      {"\\help foo", "Comando non trovato"},
      {"\\help \\set", "Comando non trovato"},
      {"\\set player 70000 maxspeed 1", "Overflow"},
      {"\\set player 0 control 256", "Overflow"},
      {"\\set player 0 control -1", "Overflow"},
      {"\\set player 0 maxspeed " + std::string(60, '9'), "Overflow"},
      {"\\set game time 3000000000", "Overflow"},
      {"\\set camera txtfilter 40000", "Overflow"},
  };
  // A copy, not a reference, so that it still holds the old values after the whole table has run.
  const Player before = race.players[0];
  for (const auto& [line, error] : cases) {
    EXPECT_EQ(Run(line), error) << line;
    EXPECT_TRUE(Open()) << line;
  }
  EXPECT_EQ(race.players[0].MaxSpeed, before.MaxSpeed) << "errors change nothing";
  EXPECT_EQ(race.players[0].Control, before.Control);
  EXPECT_EQ(scene.objects[size_t(race.players[0].CarObj)].X, scene.objects[size_t(before.CarObj)].X);
}

// Sets each writable property of player 1 and reads it back. A point and a comma are both accepted
// as decimal sign, while the answer uses the sign of the environment, here a point; position takes
// two numbers and answers them as a pair.
TEST_F(ConsoleTest, SetAndGetEveryPlayerProperty) {
  struct Case {
    const char* property;
    const char* value;
    const char* answer;
  };
  const Case cases[] = {{"maxspeed", "2,5", "Player(1).MaxSpeed = 2.5"},
                        {"maxspeedr", "0.75", "Player(1).MaxSpeedR = 0.75"},
                        {"acceleration", "0.0125", "Player(1).Acceleration = 0.0125"},
                        {"brake", "0,05", "Player(1).Brake = 0.05"},
                        {"deceleration", "0,02", "Player(1).Deceleration = 0.02"},
                        {"wrs", "1.5", "Player(1).WRS = 1.5"},
                        {"damage", "1", "Player(1).Damage = 1"},
                        {"control", "1", "Player(1).Control = 1"},
                        {"position", "10.5 -20,25", "Player(1).Position = (10.5; -20.25)"}};
  for (const Case& c : cases) {
    const std::string set = std::string("\\set player 1 ") + c.property + " " + c.value;
    EXPECT_EQ(Run(set), set) << "the typed text stays";
    EXPECT_FALSE(Open()) << set;
    EXPECT_EQ(Run(std::string("\\get player 1 ") + c.property), c.answer);
    EXPECT_TRUE(Open());
  }
  // Relies on the first case of the table, which left MaxSpeed at 2.5.
  EXPECT_EQ(Run("\\GET Player 01 MaxSpeed"), "Player(1).MaxSpeed = 2.5") << "read in lower case, 01 is 1";
}

// A set changes the base value, and the Cur value the car drives with must follow at once, without
// a frame in between. Damage 1 halves speed, acceleration and brake: MaxSpeed 4 gives CurMaxSpeed
// 2. Deceleration and WRS are not reduced, so 0.02 and 0.5 arrive whole although the damage is
// still 1.
TEST_F(ConsoleTest, WorkingValuesFollowEverySet) {
  Player& p = race.players[0];
  Run("\\set player 0 maxspeed 4");
  Run("\\set player 0 acceleration 0.06");  // well above the crawl floor at this damage
  Run("\\set player 0 damage 1");
  EXPECT_FLOAT_EQ(p.CurMaxSpeed, 2);
  EXPECT_FLOAT_EQ(p.CurMaxSpeedR, p.MaxSpeedR / 2);
  EXPECT_FLOAT_EQ(p.CurAcceleration, p.Acceleration / 2);
  EXPECT_FLOAT_EQ(p.CurBrake, p.Brake / 2);
  EXPECT_EQ(Run("\\get player 0 damage"), "Player(0).Damage = 1");
  Run("\\set player 0 deceleration 0,02");
  const float comma = p.CurDeceleration;
  Run("\\set player 0 deceleration 0.02");
  // Exact equality is right here: "0,02" and "0.02" must be read as the very same float.
  EXPECT_EQ(p.CurDeceleration, comma);
  EXPECT_FLOAT_EQ(p.CurDeceleration, 0.02f);
  Run("\\set player 0 wrs 0.5");
  EXPECT_FLOAT_EQ(p.CurWRS, 0.5f);
  // Position sets X and Z only; the height Y must stay as it was.
  const float y = scene.objects[size_t(p.CarObj)].Y;
  Run("\\set player 0 position 1 2");
  EXPECT_EQ(scene.objects[size_t(p.CarObj)].X, 1);
  EXPECT_EQ(scene.objects[size_t(p.CarObj)].Z, 2);
  EXPECT_EQ(scene.objects[size_t(p.CarObj)].Y, y);
}

// The speed is written straight into the record, since the console refuses to set it. Answers
// carry seven significant digits, so a third reads 0.3333333.
TEST_F(ConsoleTest, SpeedIsReadOnlyAndSigned) {
  race.players[0].Speed = -1.25f;
  EXPECT_EQ(Run("\\get player 0 speed"), "Player(0).Speed = -1.25");
  race.players[0].Speed = 1.0f / 3;
  EXPECT_EQ(Run("\\get player 0 speed"), "Player(0).Speed = 0.3333333");
}

TEST_F(ConsoleTest, CameraValues) {
  // An assertion that stops the test, because the steps below are worked out from this starting
  // bound.
  ASSERT_FLOAT_EQ(camera.MinZoom, 156);
  Run("\\set camera zoom 1");
  EXPECT_FLOAT_EQ(camera.Zoom, 156) << "not below MinZoom";
  EXPECT_FALSE(Open());
  // Raising the bound above the current zoom pulls the zoom along, from 156 to 400, so that Zoom
  // never lies below MinZoom. Lowering it to 100 needs no such correction.
  Run("\\set camera minzoom 400");
  EXPECT_FLOAT_EQ(camera.Zoom, 400);
  Run("\\set camera minzoom 100");
  EXPECT_FLOAT_EQ(camera.Zoom, 400) << "a lower MinZoom leaves Zoom";
  Run("\\set camera radius 3.14159265");
  const Answer answers[] = {{"\\get camera minzoom", "Camera.MinZoom = 100"},
                            {"\\get camera zoom", "Camera.Zoom = 400"},
                            {"\\get camera radius", "Camera.Radius = 3.141593"},
                            {"\\get camera target", "Camera.Target = 0"},
                            {"\\get camera txtfilter", "Camera.TxtFilter = 2"}};
  for (const Answer& a : answers) EXPECT_EQ(Run(a.line), a.text);
  // Seven digits before the point still fit, so the value is rounded to a whole number and shown
  // without an exponent.
  Run("\\set camera radius 1234567.8");
  EXPECT_EQ(Run("\\get camera radius"), "Camera.Radius = 1234568");
}

// A value may carry a decimal exponent, so that every 32-bit float can be typed short.
TEST_F(ConsoleTest, NumbersWithAnExponent) {
  // A number too small for a float becomes 0 and is no overflow, unlike one too large. The 7
  // stands before 1e-99999 so that the last 0 can't be left over from 1e-50.
  const std::pair<const char*, float> cases[] = {
      {"1e38", 1e38f},     {"1E38", 1e38f},   {"3,4e38", 3.4e38f}, {"-2.5e-3", -2.5e-3f}, {"+1e+2", 100.0f},
      {"1e-50", 0.0f},     {".5e1", 5.0f},    {"7e0", 7.0f},       {"1e-99999", 0.0f},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_NE(Run(std::string("\\set camera radius ") + text), "Parametro non valido") << text;
    EXPECT_EQ(camera.Radius, value) << text;
  }
  // Whole-number fields and indices accept an exponent too: 4e3 is 4000 ms, and player 1e0 is
  // player 1. The unchanged text shows that the second line succeeded.
  Run("\\set game time 4e3");
  EXPECT_EQ(race.GameT.elapsed, 4000);
  EXPECT_EQ(Run("\\set player 1e0 maxspeed 2"), "\\set player 1e0 maxspeed 2");
  EXPECT_EQ(race.players[1].MaxSpeed, 2.0f);
}

// Without a value the command moves to the next of three filters, (current + 1) % 3, so three
// calls come back to the start. A given value is stored as it is, even 7, and the next step brings
// it back into range: (7 + 1) % 3 = 2.
TEST_F(ConsoleTest, TextureFilterCycleAndStoredValue) {
  const int16_t start = render.TxtFilter;
  for (int i = 0; i < 3; ++i) Run("\\set camera txtfilter");
  EXPECT_EQ(render.TxtFilter, start);
  Run("\\set camera txtfilter");
  EXPECT_EQ(render.TxtFilter, (start + 1) % 3);
  Run("\\set camera txtfilter 7");
  EXPECT_EQ(render.TxtFilter, 7);
  EXPECT_EQ(Run("\\get camera txtfilter"), "Camera.TxtFilter = 7");
  headless::AdvanceTime(100);  // a frame with an unknown filter draws without fault
  Run("\\set camera txtfilter");
  EXPECT_EQ(render.TxtFilter, 2);
}

// After a jump the clock must go on from the new time: 5000 ms have passed, yet 1000 ms after the
// jump to 0 it reads about 1000, not 6000. The 25 ms of tolerance allow for the step in which time
// advances.
TEST_F(ConsoleTest, GameTimeJumps) {
  headless::AdvanceTime(5000);
  Run("\\set game time 0");
  EXPECT_EQ(race.GameT.elapsed, 0);
  EXPECT_EQ(Run("\\get game time"), "Game.Time = 0");
  headless::AdvanceTime(1000);
  EXPECT_NEAR(race.gameTime, 1000, 25);
  Run("\\set game time 2500");
  headless::AdvanceTime(25);
  EXPECT_EQ(Run("\\get game time"), "Game.Time = 2525");
}

// The race clock counts from 0 and stops at its 32-bit end instead of wrapping to a negative time.
TEST_F(ConsoleTest, GameTimeStaysWithinTheClock) {
  // Starts exactly at the largest 32-bit value, where any further step would wrap.
  Run("\\set game time 2147483647");
  headless::AdvanceTime(1000);
  EXPECT_EQ(Run("\\get game time"), "Game.Time = 2147483647");
  // Starts 647 ms below the end, so 1000 ms would pass it by 353; the clock has to stop on the end
  // value.
  Run("\\set game time 2147483000");
  headless::AdvanceTime(1000);
  EXPECT_EQ(race.gameTime, 2147483647);
  EXPECT_FALSE(HudText(hud.hudCountdown).Visible);
  Run("\\set game time -2147483648");
  EXPECT_EQ(race.GameT.elapsed, 0) << "a time before the start starts the countdown again";
  headless::AdvanceTime(100);
  EXPECT_EQ(HudText(hud.hudCountdown).Text, "3");
}

// Index 2 is the third player, so the started race must hold at least three.
TEST_F(ConsoleTest, UserPlayerChanges) {
  Run("\\set userplayer 2");
  EXPECT_EQ(race.userPlayer, 2);
  EXPECT_FALSE(Open());
}

// Names and descriptions are parted by tabs, and listing an object's properties sets the tab width
// to suit them: 8 for the player, 5 for the camera, 1 for the game. Words after the object are
// ignored.
TEST_F(ConsoleTest, Listings) {
  const int16_t before = HudText(console.hudConsole).TabWidth;
  EXPECT_EQ(Run("\\lst"), "UserPlayer\r\nPlayer x\r\nCamera\r\nGame");
  EXPECT_EQ(HudText(console.hudConsole).TabWidth, before);
  EXPECT_EQ(Run("\\lst userplayer"), "Giocatore controllato dall'utente");
  const std::string player = Run("\\lst player");
  EXPECT_EQ(player,
            "MaxSpeed\tVelocità massima\r\nMaxSpeedR\tVelocità massima retromarcia\r\nAcceleration\tAccelerazione\r\n"
            "Brake\tDecelerazione frenata\r\nDeceleration\tDecelerazione attrito\r\nWRS\tFattore di sterzata\r\n"
            "Damage\tDanno\r\nControl\tControllo user/cpu\r\nPosition\tPosizione (x z)\r\nSpeed\tVelocità (sola lettura)\r\n"
            "LapTime\tTempo del giro in corso in ms (sola lettura)\r\nLastLap\tTempo dell'ultimo giro in ms (sola "
            "lettura)\r\nBestLap\tTempo del giro migliore in ms (sola lettura)\r\nRaceTime\tTempo di gara in ms (sola "
            "lettura)\r\nGap\tDistacco in s da chi precede e da chi segue (sola lettura)");
  EXPECT_EQ(HudText(console.hudConsole).TabWidth, 8);
  // Run again after the width has become 8, which shows that the plain listing leaves the width
  // alone and doesn't put back a default.
  Run("\\lst");
  EXPECT_EQ(HudText(console.hudConsole).TabWidth, 8) << "the plain listing keeps the tab width";
  EXPECT_EQ(Run("\\lst camera extra tokens"),
            "MinZoom\tZoom minimo\r\nZoom\tZoom corrente\r\nRadius\tDistanza dall'oggetto osservato\r\n"
            "Target\tGiocatore osservato\r\nTxtFilter\tFiltro texture");
  EXPECT_EQ(HudText(console.hudConsole).TabWidth, 5);
  EXPECT_EQ(Run("\\lst game"), "Time\tTempo di gioco in millisecondi");
  EXPECT_EQ(HudText(console.hudConsole).TabWidth, 1);
  EXPECT_TRUE(Open());
}

// The first call shows the diagnostics and the second hides them, so the test needs them hidden at
// the start. Extra words after the command don't matter.
TEST_F(ConsoleTest, InfTogglesTheDiagnosticsAndClosesTheConsole) {
  Run("\\inf");
  EXPECT_TRUE(HudText(console.hudDebug).Visible);
  EXPECT_FALSE(Open());
  Run("\\inf more");
  EXPECT_FALSE(HudText(console.hudDebug).Visible);
  EXPECT_FALSE(Open());
}

// The command is named without its backslash and in either case; "\\help \\set" is among the
// errors above.
TEST_F(ConsoleTest, HelpTexts) {
  const Answer cases[] = {
      {"\\help",
       "SET Imposta il valore di una proprietà di un oggetto\r\nGET Visualizza il valore di una proprietà di un "
       "oggetto\r\nLST Visualizza la lista degli oggetti e delle proprietà\r\nINF Visualizza informazioni "
       "generiche\r\n\r\nDigitare help seguito dal nome del comando per\r\nvisualizzarne la descrizione dettagliata"},
      {"\\help set", "SET oggetto prop valore\r\n\r\nimposta il valore di prop di oggetto"},
      {"\\HELP GET",
       "GET oggetto prop\r\n\r\nvisualizza il valore di prop di oggetto\r\ntempi di player in ms: laptime, lastlap, "
       "bestlap, racetime"},
      {"\\help lst", "LST [oggetto]\r\n\r\nvisualizza gli oggetti o le proprietà di oggetto"},
      {"\\help inf", "INF\r\n\r\nvisualizza/nasconde informazioni"}};
  for (const Answer& c : cases) {
    EXPECT_EQ(Run(c.line), c.text) << c.line;
    EXPECT_TRUE(Open());
  }
}

TEST_F(ConsoleTest, EnterInTheConsoleRunsTheLine) {
  // The fixture leaves the console open, so it is hidden first. The line then goes through Submit
  // instead of Run, which covers the way from the player's input to the command, including the
  // typed line kept in lastCommand.
  HudText(console.hudConsole).Visible = 0;
  Submit("\\set camera radius 20");
  EXPECT_FLOAT_EQ(camera.Radius, 20);
  EXPECT_EQ(console.lastCommand, "\\set camera radius 20");
  EXPECT_FALSE(Open());
}

// The decimal sign is looked up from the environment for each answer, so a change takes effect
// without a restart. The values are set beforehand, and only their display changes from 2.5 to
// 2,5.
TEST_F(ConsoleTest, ItalianLocaleAnswersWithADecimalComma) {
  Run("\\set player 0 position 10.5 -20.25");
  Run("\\set camera radius 2.5");
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(Run("\\get camera radius"), "Camera.Radius = 2,5");
  EXPECT_EQ(Run("\\get player 0 position"), "Player(0).Position = (10,5; -20,25)");
  // A null locale only asks for the current setting and changes nothing.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process locale is left alone";
  // LC_ALL outranks LC_NUMERIC, which outranks LANG. Each stronger variable has to be removed
  // before the next one can show its effect.
  unsetenv("LC_ALL");
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  EXPECT_EQ(UserDecimalPoint(), ',');
  unsetenv("LC_NUMERIC");
  setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(UserDecimalPoint(), '.');
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(Run("\\get camera radius"), "Camera.Radius = 2.5");
}

// Runs without the fixture, so it must fix the decimal sign itself. The number is cut to seven
// significant digits without trailing zeros, which hides the float error in 0.1f; 123456789 has
// nine digits before the point and therefore switches to the exponent form.
TEST(ConsoleNumberTest, GeneralFormat) {
  setenv("LC_ALL", "C", 1);
  const std::pair<double, const char*> cases[] = {{0, "0"},        {1, "1"},           {-2.5, "-2.5"},
                                                  {0.1f, "0.1"},   {123456789, "1.234568e+08"},
                                                  {156, "156"},    {1.0f / 3, "0.3333333"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatConsoleNumber(value, 7), text) << value;
}

}  // namespace torvane::test
