/*
 * Runs one typed command line and shows its outcome in a HUD label. RunConsoleLine cuts the line
 * into lower-case tokens and RunTokens picks a handler by the first of them; the handlers read or
 * write the shared race, camera, render and scene state directly. Helpers that fetch a token or
 * convert a number end the command by throwing, so the handlers pass no error codes along, and
 * RunConsoleLine turns whatever was thrown into the label's text. A successful set hides the
 * label, while a get, a listing or a help text leaves its answer there.
 */
#include "console/Console.h"
#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <vector>
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "core/Core.h"
#include "vehicles/modDinamica.h"

namespace torvane {

void Reset(ConsoleState& state) { state = ConsoleState{}; }

namespace {

// An error of the command line: its text becomes the console line.
struct ConsoleError {
  std::string Text;
};

using Tokens = std::vector<std::string>;

// ConsoleError does not derive from std::exception, so only its own handler in RunConsoleLine
// takes it. Being noreturn, Fail may also end a function that returns a value, as in GetPlayer.
[[noreturn]] void Fail(const char* text) { throw ConsoleError{text}; }

// Every single space separates, so two in a row give an empty token: "\set  camera" becomes
// "\set", "", "camera" and is refused for its empty object. Even an empty line gives one token,
// which is why RunTokens may read t[0] unchecked.
Tokens SplitLine(const std::string& line) {
  std::string lower = line;
  // Only ASCII letters are lowered; the bytes of a UTF-8 character pass through unchanged.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  Tokens tokens;
  size_t start = 0;
  for (;;) {
    size_t space = lower.find(' ', start);
    // Without a further space the length is far beyond the text, and substr stops at the end of
    // the line.
    tokens.push_back(lower.substr(start, space - start));
    if (space == std::string::npos) return tokens;
    start = space + 1;
  }
}

bool Has(const Tokens& t, size_t i) { return t.size() > i; }

// An optional sign must be followed by at least one digit, so "1e" and "1e+" are not numbers.
bool IsExponent(const std::string& text) {
  const size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A plain decimal (a point or a comma), optionally with a decimal exponent: "1e38", "2,5e-3".
// "inf" and "nan" are no values a car or the camera can take, so they are not numbers here.
bool ConsoleNumber(const std::string& token, double& v) {
  const size_t e = token.find('e');  // the line is in lower case
  if (e == std::string::npos) return ParsePlainDecimal(token, v);
  std::string mantissa = token.substr(0, e);
  // This also leaves the mantissa's value in v, whose sign is needed below when the whole number
  // is out of range.
  if (!ParsePlainDecimal(mantissa, v) || !IsExponent(token.substr(e + 1))) return false;
  // from_chars knows only the point as separator and takes no leading plus, so "+2,5e3" is read as
  // "2.5e3", giving 2500.
  std::replace(mantissa.begin(), mantissa.end(), ',', '.');
  const std::string text = mantissa + token.substr(e);
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  // On a range error from_chars leaves v as it was, so the sign still comes from the mantissa:
  // "-1e999" gives minus infinity and "1e-999" gives 0.
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), v);
  // Beyond a double: far too large for any value (reported as an overflow), or as good as zero.
  if (error == std::errc::result_out_of_range) v = token[e + 1] == '-' ? 0.0 : std::copysign(HUGE_VAL, v);
  return error == std::errc() || error == std::errc::result_out_of_range;
}

double Number(const std::string& token) {
  double v = 0;
  if (!ConsoleNumber(token, v)) Fail("Parametro non valido");
  return v;
}

// The test is written so that infinity fails it along with finite values beyond a float: "1e39"
// raises the overflow error instead of storing an infinity in the game's state.
float FloatValue(const std::string& token) {
  const double v = Number(token);
  if (!(std::fabs(v) <= FLT_MAX)) RaiseError(errOverflow);
  return float(v);
}

// Returns a reference into t, valid as long as the token list of the running command.
const std::string& Value(const Tokens& t, size_t i) {
  if (!Has(t, i)) Fail("Valore non specificato");
  return t[i];
}

// The player index of t2, checked against the players of the race.
int16_t PlayerIndex(const Tokens& t) {
  if (!Has(t, 2)) Fail("Indice non specificato");
  // CInt rounds halves to even, so "2.5" means player 2, and "40000" ends as an overflow before
  // the range check is reached.
  const int16_t n = CInt(Number(t[2]));
  // The index must lie below both playerCount and the size of the vector, since callers use it on
  // race.players without a further check.
  if (n < 0 || n >= race.playerCount || size_t(n) >= race.players.size()) Fail("Indice non valido");
  return n;
}

const std::string& Property(const Tokens& t, size_t i) {
  if (!Has(t, i)) Fail("Proprietà non specificata");
  return t[i];
}

// The label index goes through at(), so one outside the HUD's labels throws instead of writing
// past them.
void ShowLine(const std::string& text) {
  Label& line = scene.labels.at(size_t(console.hudConsole));
  line.Text = text;
  line.Visible = 1;
}

void CloseConsole() { scene.labels.at(size_t(console.hudConsole)).Visible = 0; }

// The first line is recognised by its address, not its text, so empty strings still count as
// lines: {"INF", "", "x"} gives "INF", a blank line and "x".
std::string Joined(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (&line != lines.begin()) text += "\r\n";
    text += line;
  }
  return text;
}

// The float properties of a player, by their typed names.
float* PlayerFloat(Player& p, const std::string& name) {
  const std::pair<const char*, float*> fields[] = {
      {"maxspeed", &p.MaxSpeed},   {"maxspeedr", &p.MaxSpeedR},       {"acceleration", &p.Acceleration},
      {"brake", &p.Brake},         {"deceleration", &p.Deceleration}, {"wrs", &p.WRS},
      {"damage", &p.Damage}};
  for (const auto& [field, value] : fields)
    if (name == field) return value;
  return nullptr;
}

// Handles "\set player n property value". Values are converted before anything is stored, so a bad
// number throws and leaves the player as it was.
void SetPlayer(const Tokens& t) {
  const int16_t n = PlayerIndex(t);
  Player& p = race.players[size_t(n)];
  const std::string& prop = Property(t, 3);
  if (float* field = PlayerFloat(p, prop)) {
    *field = FloatValue(Value(t, 4));
  } else if (prop == "control") {
    // The value is rounded to a byte: "256" or "-1" raises the overflow error.
    p.Control = CByte(Number(Value(t, 4)));
  } else if (prop == "position") {
    // Called only for its check: with token 5 present token 4 is too, so both can be read by index
    // on the next line.
    Value(t, 5);
    // Both coordinates are converted before the car is touched, so a bad z cannot leave it moved
    // along x alone.
    const float x = FloatValue(t[4]), z = FloatValue(t[5]);
    Obj* car = CarOf(p);
    if (!car) RaiseError(errSubscript);
    car->X = x;
    car->Z = z;
  } else {
    Fail("Proprietà non valida");
  }
  // The current steering and friction are copied from the base values after every successful set,
  // even of another property, so any temporary difference between them ends here.
  p.CurWRS = p.WRS;
  p.CurDeceleration = p.Deceleration;
  RecomputeWorkingValues(p);  // after the friction: the crawling floor follows it
}

void SetCamera(const Tokens& t) {
  const std::string& prop = Property(t, 2);
  if (prop == "minzoom") {
    camera.MinZoom = FloatValue(Value(t, 3));
    // Keeps Zoom at or above MinZoom: raising the minimum to 5 while the zoom is 3 moves the zoom
    // to 5 as well.
    if (camera.Zoom < camera.MinZoom) camera.Zoom = camera.MinZoom;
  } else if (prop == "zoom") {
    // The same rule from the other side: a zoom below the minimum is raised to it, not refused.
    camera.Zoom = std::max(FloatValue(Value(t, 3)), camera.MinZoom);
  } else if (prop == "radius") {
    camera.Radius = FloatValue(Value(t, 3));
  } else if (prop == "txtfilter") {
    // The value is optional here alone: without one the command steps to the next filter.
    render.TxtFilter = Has(t, 3) ? CInt(Number(t[3])) : NextTxtFilter(render.TxtFilter);
  } else {
    Fail("Proprietà non valida");
  }
}

void SetGame(const Tokens& t) {
  if (Property(t, 2) != "time") Fail("Proprietà non valida");
  // The race clock counts from 0: a time before it starts the countdown again.
  const int32_t ms = std::max(CLng(Number(Value(t, 3))), 0);
  // The timer's elapsed time and the game time get the same value, so the two agree after the
  // jump.
  race.GameT.elapsed = ms;
  race.gameTime = ms;
}

void RunSet(const Tokens& t) {
  if (!Has(t, 1)) Fail("Oggetto non specificato");
  if (t[1] == "userplayer") {
    race.userPlayer = PlayerIndex(t);
  } else if (t[1] == "player") {
    SetPlayer(t);
  } else if (t[1] == "camera") {
    SetCamera(t);
  } else if (t[1] == "game") {
    SetGame(t);
  } else {
    Fail("Oggetto non valido");
  }
  // Reached only when the command succeeded; a failure throws past it, and the error text stays
  // visible.
  CloseConsole();
}

// Seven significant digits hide the noise of widening a float: 0.1f is answered as 0.1, not
// 0.100000001490116.
std::string Num(float v) { return FormatConsoleNumber(v, 7); }

// Rounds to thousandths first, then allows 15 digits so that a large coordinate keeps its
// decimals: the float nearest 12345.6789 gives 12345.679, where Num would give 12345.68.
std::string Coordinate(float v) { return FormatConsoleNumber(std::nearbyint(double(v) * 1000) / 1000, 15); }

// The race clock of a player in milliseconds, read only, with the typed names and answer pieces.
struct ClockValue {
  const char* Name;
  const char* Piece;
  int32_t Value;
};
// Works out all four values at the time of the call; GetPlayer then picks one by name.
std::array<ClockValue, 4> ClockValues(const Player& p) {
  return {{{"laptime", ").LapTime = ", LapTime(p)},
           {"lastlap", ").LastLap = ", p.LastLap},
           {"bestlap", ").BestLap = ", p.BestLap},
           {"racetime", ").RaceTime = ", RaceTime(p)}}};
}

// The gaps to the cars just ahead and just behind, as the HUD shows them, "nessuno" for none.
std::string GapsText(int16_t player) {
  const auto ahead = GapAhead(player), behind = GapBehind(player);
  const char point = UserDecimalPoint();
  return "(" + (ahead ? GapText(*ahead, true, point) : "nessuno") + "; " +
         (behind ? GapText(*behind, false, point) : "nessuno") + ")";
}

std::string GetPlayer(const Tokens& t) {
  const int16_t n = PlayerIndex(t);
  Player& p = race.players[size_t(n)];
  const std::string& prop = Property(t, 3);
  // The bracket is left open because each answer piece starts by closing it: "Player(2" and
  // ").Brake = " make "Player(2).Brake = ".
  const std::string head = "Player(" + std::to_string(n);
  // Each name in this table must also be in PlayerFloat, because the pointer it returns is
  // dereferenced below without a null test.
  const std::pair<const char*, const char*> names[] = {
      {"maxspeed", ").MaxSpeed = "},         {"maxspeedr", ").MaxSpeedR = "}, {"acceleration", ").Acceleration = "},
      {"brake", ").Brake = "},               {"deceleration", ").Deceleration = "}, {"wrs", ").WRS = "},
      {"damage", ").Damage = "}};
  for (const auto& [name, piece] : names)
    if (prop == name) return head + piece + Num(*PlayerFloat(p, prop));
  if (prop == "control") return head + ").Control = " + std::to_string(p.Control);
  if (prop == "speed") return head + ").Speed = " + Num(p.Speed);
  for (const ClockValue& clock : ClockValues(p))
    if (prop == clock.Name) return head + clock.Piece + std::to_string(clock.Value);
  if (prop == "gap") return head + ").Gap = " + GapsText(n);
  if (prop == "position") {
    const Obj* car = CarOf(p);
    if (!car) RaiseError(errSubscript);
    return head + ").Position = (" + Coordinate(car->X) + "; " + Coordinate(car->Z) + ")";
  }
  Fail("Proprietà non valida");
}

std::string GetCamera(const Tokens& t) {
  const std::string& prop = Property(t, 2);
  if (prop == "minzoom") return "Camera.MinZoom = " + Num(camera.MinZoom);
  if (prop == "zoom") return "Camera.Zoom = " + Num(camera.Zoom);
  if (prop == "radius") return "Camera.Radius = " + Num(camera.Radius);
  if (prop == "target") return "Camera.Target = " + std::to_string(race.cameraTarget);
  if (prop == "txtfilter") return "Camera.TxtFilter = " + std::to_string(render.TxtFilter);
  Fail("Proprietà non valida");
}

void RunGet(const Tokens& t) {
  if (!Has(t, 1)) Fail("Oggetto non specificato");
  std::string answer;
  if (t[1] == "player") {
    answer = GetPlayer(t);
  } else if (t[1] == "camera") {
    answer = GetCamera(t);
  } else if (t[1] == "game") {
    if (Property(t, 2) != "time") Fail("Proprietà non valida");
    answer = "Game.Time = " + std::to_string(race.gameTime);
  } else {
    Fail("Oggetto non valido");
  }
  ShowLine(answer);
}

// A tab width of 0 leaves the label's setting alone, for listings whose lines hold no tab.
void ShowListing(int16_t tabWidth, const std::string& text) {
  if (tabWidth > 0) scene.labels.at(size_t(console.hudConsole)).TabWidth = tabWidth;
  ShowLine(text);
}

void RunLst(const Tokens& t) {
  if (!Has(t, 1)) return ShowListing(0, Joined({"UserPlayer", "Player x", "Camera", "Game"}));
  const std::string& object = t[1];
  if (object == "userplayer") return ShowListing(0, "Giocatore controllato dall'utente");
  if (object == "player")
    return ShowListing(8, Joined({"MaxSpeed\tVelocità massima", "MaxSpeedR\tVelocità massima retromarcia",
                                  "Acceleration\tAccelerazione", "Brake\tDecelerazione frenata",
                                  "Deceleration\tDecelerazione attrito", "WRS\tFattore di sterzata", "Damage\tDanno",
                                  "Control\tControllo user/cpu", "Position\tPosizione (x z)",
                                  "Speed\tVelocità (sola lettura)",
                                  "LapTime\tTempo del giro in corso in ms (sola lettura)",
                                  "LastLap\tTempo dell'ultimo giro in ms (sola lettura)",
                                  "BestLap\tTempo del giro migliore in ms (sola lettura)",
                                  "RaceTime\tTempo di gara in ms (sola lettura)",
                                  "Gap\tDistacco in s da chi precede e da chi segue (sola lettura)"}));
  if (object == "camera")
    return ShowListing(5, Joined({"MinZoom\tZoom minimo", "Zoom\tZoom corrente",
                                  "Radius\tDistanza dall'oggetto osservato", "Target\tGiocatore osservato",
                                  "TxtFilter\tFiltro texture"}));
  if (object == "game") return ShowListing(1, "Time\tTempo di gioco in millisecondi");
  Fail("Oggetto non valido");
}

void RunInf() {
  Label& debug = scene.labels.at(size_t(console.hudDebug));
  debug.Visible = debug.Visible ? 0 : 1;
  // The typed line is hidden here too, as the outcome shows in the other label.
  CloseConsole();
}

void RunHelp(const Tokens& t) {
  if (!Has(t, 1))
    return ShowLine(Joined({"SET Imposta il valore di una proprietà di un oggetto",
                            "GET Visualizza il valore di una proprietà di un oggetto",
                            "LST Visualizza la lista degli oggetti e delle proprietà",
                            "INF Visualizza informazioni generiche", "",
                            "Digitare help seguito dal nome del comando per",
                            "visualizzarne la descrizione dettagliata"}));
  // The command name is expected without its backslash: "\help set" is answered, "\help \set" is
  // not found.
  const std::string& command = t[1];
  if (command == "set") return ShowLine(Joined({"SET oggetto prop valore", "", "imposta il valore di prop di oggetto"}));
  if (command == "get")
    return ShowLine(Joined({"GET oggetto prop", "", "visualizza il valore di prop di oggetto",
                            "tempi di player in ms: laptime, lastlap, bestlap, racetime"}));
  if (command == "lst")
    return ShowLine(Joined({"LST [oggetto]", "", "visualizza gli oggetti o le proprietà di oggetto"}));
  if (command == "inf") return ShowLine(Joined({"INF", "", "visualizza/nasconde informazioni"}));
  Fail("Comando non trovato");
}

// Commands carry the backslash with which the console line starts, so it is part of the names
// compared here.
void RunTokens(const Tokens& t) {
  const std::string& command = t[0];
  if (command == "\\set") return RunSet(t);
  if (command == "\\get") return RunGet(t);
  if (command == "\\lst") return RunLst(t);
  if (command == "\\inf") return RunInf();
  if (command == "\\help") return RunHelp(t);
  Fail("Comando non valido");
}

// The locale name the user chose for numbers, as the C library would pick it.
std::string NumericLocaleName() {
  // The first variable that is set and not empty wins, so LC_ALL overrides LC_NUMERIC, and that
  // overrides LANG.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

// For locales the system has not generated: the languages that write a decimal comma.
char DecimalPointByLanguage(const std::string& name) {
  static const char* const commaLanguages[] = {"it", "de", "fr", "es", "pt", "nl", "ru", "pl", "cs", "sk", "sl",
                                               "hr", "sr", "hu", "ro", "bg", "uk", "el", "tr", "da", "nb", "nn",
                                               "no", "sv", "fi", "et", "lv", "lt", "ca", "gl", "eu", "id", "vi"};
  // Cuts off territory, encoding and modifier: "it_IT.UTF-8" becomes "it" and gives a comma, while
  // "C" matches nothing and gives a point.
  const std::string language = name.substr(0, name.find_first_of("_.@"));
  for (const char* comma : commaLanguages)
    if (language == comma) return ',';
  return '.';
}

}  // namespace

char UserDecimalPoint() {
  const std::string name = NumericLocaleName();
  try {
    // Constructing the locale throws when the system lacks that name, which leads to the guess by
    // language. The temporary locale lives until the end of the statement, long enough for its
    // facet to be used.
    return std::use_facet<std::numpunct<char>>(std::locale(name.c_str())).decimal_point();
  } catch (const std::exception&) {
    return DecimalPointByLanguage(name);
  }
}

std::string FormatConsoleNumber(double value, int digits) {
  std::array<char, 64> buffer{};
  // The general format turns to an exponent when the digits do not suffice: 12345678 with 7 digits
  // gives "1.234568e+07". to_chars ignores the locale, so the point is replaced afterwards.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits);
  std::string text(buffer.data(), result.ptr);
  // A small negative value can round to minus zero: a coordinate of -0.0004 would otherwise be
  // answered as "-0".
  if (text == "-0") text = "0";
  const char point = UserDecimalPoint();
  for (char& c : text)
    if (c == '.') c = point;
  return text;
}

// No std::exception from a command leaves this function uncaught while it runs. GameError must be
// caught before std::exception, its base, so that its own description is shown without a
// conversion.
void RunConsoleLine(const std::string& line) {
  try {
    RunTokens(SplitLine(line));
  } catch (const ConsoleError& e) {
    ShowLine(e.Text);
  } catch (const GameError& e) {
    ShowLine(e.Description);
  } catch (const std::exception& e) {
    ShowLine(ToGameError(e).Description);
  }
}

}  // namespace torvane
