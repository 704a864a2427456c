// Each data file of the game in turn removed or damaged: the game says what went wrong the way the
// loader in question reports it, then either goes on to a race that runs, or ends as it must.
#include <fstream>
#include <random>
#include "WholeGame.h"
#include "platform/Timer.h"
#include "render/Mod3D.h"
#include "shell/Faults.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane::robust {

namespace {

// What Apply does to the target before the game starts. None leaves the copy intact, as a control
// case. Truncate keeps five bytes, CutInHalf about half of them, and Huge keeps the content but
// stretches the file to hugeFileBytes.
enum class Harm { None, Remove, Empty, Truncate, CutInHalf, Garbage, Huge };
// Chosen per row from what the start-up does with the harm. EndsOrGoesOn accepts either result of
// StartGame, but whichever one comes is then checked in full.
enum class Outcome { GoesOn, Ends, EndsOrGoesOn };

// Compared whole, line break included, with the one message box that ExpectEnded allows.
const char* const audioFailure =
    "Si è verificato un errore durante l'inizializzazione del modulo audio\r\nL'applicazione verrà chiusa";
// A marker, not a title to compare: TitleMatches recognises this text and then accepts "Errore "
// followed by digits. It suits harms where the error number depends on how far the loader got.
const char* const anyErrorNumber = "Errore #";

// One row of the table: a single file or folder to harm, and what the player should then see.
// Apply uses path and harm, the test's switch uses outcome, and ExpectMessages uses text and title
// once the game has started.
struct Case {
  const char* name;
  // Written with backslashes and relative to the game folder, as the messages quote it; InCopy
  // turns it into the place inside the test's own copy.
  const char* path;  // game path of the file or folder harmed
  Harm harm;
  Outcome outcome;
  // Every message box shown: "" none at all; "...tail" a text ending in tail; otherwise this exact
  // text. A leading "?" allows no message at all (garbage that still reads as numbers).
  const char* text;
  // Its title: exact, or anyErrorNumber for "Errore " and any error number.
  const char* title;
};

// A tail for TextMatches: the loader's wording before it may vary, but the message must end with
// the name of the routine that failed.
const char* const inPic = "... in LoadPicArray2D";
// 4 x 2^30 = 4294967296, the byte count quoted in the "File troppo grande" texts below, so the two
// must change together. The cast comes before the shift because 4 << 30 does not fit a 32-bit int.
constexpr uint64_t hugeFileBytes = uint64_t(4) << 30;
const char* const inObject = "... in LoadObject";
// Without leading dots this is compared whole. The three FontFolder rows share it, since a
// missing, an emptied and a replaced folder must all read the same to the player.
const char* const noFont = "Carattere mancante: nessun glifo (da 32.bmp a 249.bmp) in data\\fonts\\Font_01 in LoadFont";

// Rows may repeat a name and even a name with the same harm, because CaseName adds the row's
// index. That index is part of the test name, so a row inserted in the middle renames the tests
// after it; filters that quote full names are affected.
const Case cases[] = {
    {"Intact", "data", Harm::None, Outcome::GoesOn, "", ""},
    // Pictures of the start-up and of the scene.
    {"Sky", "data\\images\\sky.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Sky", "data\\images\\sky.bmp", Harm::Truncate, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Sky", "data\\images\\sky.bmp", Harm::Garbage, Outcome::GoesOn,
     "Immagine danneggiata: non è un file BMP (manca la firma \"BM\") (data\\images\\sky.bmp) in LoadPicArray2D",
     "Errore 481"},
    {"Inside", "data\\images\\inside.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Inside", "data\\images\\inside.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Smoke", "data\\sprites\\smoke.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Smoke", "data\\sprites\\smoke.bmp", Harm::CutInHalf, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Water", "data\\sprites\\water.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Water", "data\\sprites\\water.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    {"FireRed", "data\\sprites\\fireR.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"FireRed", "data\\sprites\\fireR.bmp", Harm::Truncate, Outcome::GoesOn, inPic, anyErrorNumber},
    {"FireYellow", "data\\sprites\\fireY.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"FireYellow", "data\\sprites\\fireY.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Glass", "data\\textures\\glass.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Glass", "data\\textures\\glass.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    {"DamagedGlass", "data\\textures\\glass_b.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"DamagedGlass", "data\\textures\\glass_b.bmp", Harm::Truncate, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Ground", "data\\maps\\map_01\\ground.bmp", Harm::Remove, Outcome::GoesOn, inPic, "Errore 53"},
    {"Ground", "data\\maps\\map_01\\ground.bmp", Harm::CutInHalf, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Ground", "data\\maps\\map_01\\ground.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    {"ModelTexture", "data\\models\\scenery\\crowd.bmp", Harm::Garbage, Outcome::GoesOn, inPic, anyErrorNumber},
    // The menu art: the menu works without it.
    {"Splash", "data\\images\\splash.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Splash", "data\\images\\splash.bmp", Harm::Garbage, Outcome::GoesOn, "", ""},
    {"Logo", "data\\images\\logo.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Logo", "data\\images\\logo.bmp", Harm::Truncate, Outcome::GoesOn, "", ""},
    {"MenuBackground", "data\\images\\menu_bg.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"MenuBackground", "data\\images\\menu_bg.bmp", Harm::Garbage, Outcome::GoesOn, "", ""},
    {"Cursor", "data\\images\\cursor.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Cursor", "data\\images\\cursor.bmp", Harm::Garbage, Outcome::GoesOn, "", ""},
    {"EmptyCursor", "data\\images\\cursor_empty.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"EmptyCursor", "data\\images\\cursor_empty.bmp", Harm::Truncate, Outcome::GoesOn, "", ""},
    {"Icon", "data\\images\\icon.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Icon", "data\\images\\icon.bmp", Harm::Garbage, Outcome::GoesOn, "", ""},
    // Models.
    {"Arrow", "data\\models\\gps.3dm", Harm::Remove, Outcome::GoesOn, inObject, "Errore 53"},
    {"Arrow", "data\\models\\gps.3dm", Harm::Truncate, Outcome::GoesOn,
     "Formato file non supportato (data\\models\\gps.3dm, riga 1) in LoadObject", "Errore 514"},
    {"Arrow", "data\\models\\gps.3dm", Harm::CutInHalf, Outcome::GoesOn, inObject, anyErrorNumber},
    {"Cup", "data\\models\\cup.3dm", Harm::Remove, Outcome::GoesOn, inObject, "Errore 53"},
    {"Cup", "data\\models\\cup.3dm", Harm::Garbage, Outcome::GoesOn,
     "Formato file non supportato (data\\models\\cup.3dm, riga 1) in LoadObject", "Errore 514"},
    {"Cup", "data\\models\\cup.3dm", Harm::CutInHalf, Outcome::GoesOn, inObject, anyErrorNumber},
    {"FirstCar", "data\\models\\cars\\car_0.3dm", Harm::Remove, Outcome::GoesOn, inObject, "Errore 53"},
    {"FirstCar", "data\\models\\cars\\car_0.3dm", Harm::CutInHalf, Outcome::GoesOn, inObject, anyErrorNumber},
    {"FirstCar", "data\\models\\cars\\car_0.3dm", Harm::Garbage, Outcome::GoesOn,
     "Formato file non supportato (data\\models\\cars\\car_0.3dm, riga 1) in LoadObject", "Errore 514"},
    {"OtherCar", "data\\models\\cars\\car_3.3dm", Harm::Remove, Outcome::GoesOn, inObject, "Errore 53"},
    {"OtherCar", "data\\models\\cars\\car_3.3dm", Harm::Truncate, Outcome::GoesOn,
     "Formato file non supportato (data\\models\\cars\\car_3.3dm, riga 1) in LoadObject", "Errore 514"},
    {"Scenery", "data\\models\\scenery\\tyres.3dm", Harm::Remove, Outcome::GoesOn, "...", anyErrorNumber},
    {"Scenery", "data\\models\\scenery\\oak.3dm", Harm::Garbage, Outcome::GoesOn, "...", "Errore 514"},
    {"Scenery", "data\\models\\scenery\\pits.3dm", Harm::CutInHalf, Outcome::GoesOn, "...", anyErrorNumber},
    // The map script, its target lists and a player file.
    {"Map", "data\\maps\\map_01\\map.loader", Harm::Remove, Outcome::GoesOn, "... in LoadMap", "Errore 53"},
    {"Map", "data\\maps\\map_01\\map.loader", Harm::Truncate, Outcome::GoesOn,
     "'LoadM' non è un'istruzione non valida (data\\maps\\map_01\\map.loader, riga 1) in LoadMap", "Errore 514"},
    {"Map", "data\\maps\\map_01\\map.loader", Harm::CutInHalf, Outcome::GoesOn, "... in LoadMap", anyErrorNumber},
    {"Map", "data\\maps\\map_01\\map.loader", Harm::Garbage, Outcome::GoesOn, "... in LoadMap", anyErrorNumber},
    {"Checkpoints", "data\\maps\\map_01\\checkpoints.txt", Harm::Remove, Outcome::GoesOn, "... in LoadTargets",
     "Errore 53"},
    {"Checkpoints", "data\\maps\\map_01\\checkpoints.txt", Harm::Truncate, Outcome::GoesOn, "... in LoadTargets",
     anyErrorNumber},
    {"Checkpoints", "data\\maps\\map_01\\checkpoints.txt", Harm::Garbage, Outcome::GoesOn, "?... in LoadTargets",
     anyErrorNumber},
    {"AltCheckpoints", "data\\maps\\map_01\\acheckpoints.txt", Harm::Remove, Outcome::GoesOn, "... in LoadTargets",
     "Errore 53"},
    {"AltCheckpoints", "data\\maps\\map_01\\acheckpoints.txt", Harm::Truncate, Outcome::GoesOn,
     "... in LoadTargets", anyErrorNumber},
    {"Box", "data\\maps\\map_01\\box.txt", Harm::Remove, Outcome::GoesOn, "... in LoadTargets", "Errore 53"},
    {"Box", "data\\maps\\map_01\\box.txt", Harm::Garbage, Outcome::GoesOn, "?... in LoadTargets", anyErrorNumber},
    {"Grass", "data\\maps\\map_01\\grass.txt", Harm::Remove, Outcome::GoesOn, "... in LoadTargets", "Errore 53"},
    {"Grass", "data\\maps\\map_01\\grass.txt", Harm::Truncate, Outcome::GoesOn, "... in LoadTargets",
     anyErrorNumber},
    {"Water", "data\\maps\\map_01\\water.txt", Harm::Remove, Outcome::GoesOn, "... in LoadTargets", "Errore 53"},
    {"Water", "data\\maps\\map_01\\water.txt", Harm::Garbage, Outcome::GoesOn, "?... in LoadTargets",
     anyErrorNumber},
    {"FirstPlayer", "data\\maps\\map_01\\player_0.txt", Harm::Remove, Outcome::GoesOn, "... in MakePlayer",
     "Errore 53"},
    {"FirstPlayer", "data\\maps\\map_01\\player_0.txt", Harm::Truncate, Outcome::GoesOn, "... in MakePlayer",
     anyErrorNumber},
    {"OtherPlayer", "data\\maps\\map_01\\player_3.txt", Harm::Garbage, Outcome::GoesOn, "... in MakePlayer",
     anyErrorNumber},
    // Empty files: a list or a script with nothing in it is valid, the others are reported.
    {"Map", "data\\maps\\map_01\\map.loader", Harm::Empty, Outcome::GoesOn, "", ""},
    {"Checkpoints", "data\\maps\\map_01\\checkpoints.txt", Harm::Empty, Outcome::GoesOn, "", ""},
    {"AltCheckpoints", "data\\maps\\map_01\\acheckpoints.txt", Harm::Empty, Outcome::GoesOn, "", ""},
    {"Grass", "data\\maps\\map_01\\grass.txt", Harm::Empty, Outcome::GoesOn, "", ""},
    {"OtherPlayer", "data\\maps\\map_01\\player_4.txt", Harm::Empty, Outcome::GoesOn, "... in MakePlayer",
     anyErrorNumber},
    {"OtherCar", "data\\models\\cars\\car_2.3dm", Harm::Empty, Outcome::GoesOn, inObject, anyErrorNumber},
    {"Sky", "data\\images\\sky.bmp", Harm::Empty, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Ground", "data\\maps\\map_01\\ground.bmp", Harm::Empty, Outcome::GoesOn, inPic, anyErrorNumber},
    {"Glyph", "data\\fonts\\Font_01\\32.bmp", Harm::Empty, Outcome::GoesOn, "... in LoadFont", anyErrorNumber},
    // The font: a missing glyph is simply absent, an unreadable one is reported; a folder that gives
    // no glyph at all (missing, emptied, replaced by a file) is reported once.
    {"FontFolder", "data\\fonts\\Font_01", Harm::Remove, Outcome::GoesOn, noFont, "Errore 53"},
    {"FontFolder", "data\\fonts\\Font_01", Harm::Empty, Outcome::GoesOn, noFont, "Errore 53"},
    {"FontFolder", "data\\fonts\\Font_01", Harm::Garbage, Outcome::GoesOn, noFont, "Errore 53"},
    {"Glyph", "data\\fonts\\Font_01\\65.bmp", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Glyph", "data\\fonts\\Font_01\\65.bmp", Harm::Garbage, Outcome::GoesOn, "... in LoadFont", anyErrorNumber},
    {"Glyph", "data\\fonts\\Font_01\\48.bmp", Harm::Truncate, Outcome::GoesOn, "... in LoadFont", anyErrorNumber},
    // 4 GB files: refused from their size before anything is read.
    {"Sky", "data\\images\\sky.bmp", Harm::Huge, Outcome::GoesOn,
     "File troppo grande: data\\images\\sky.bmp (4294967296 byte, al massimo 67108864) in LoadPicArray2D",
     "Errore 514"},
    {"Inside", "data\\images\\inside.bmp", Harm::Huge, Outcome::GoesOn, inPic, "Errore 514"},
    {"Fire", "data\\sprites\\fireY.bmp", Harm::Huge, Outcome::GoesOn, inPic, "Errore 514"},
    {"Glass", "data\\textures\\glass.bmp", Harm::Huge, Outcome::GoesOn, inPic, "Errore 514"},
    {"Ground", "data\\maps\\map_01\\ground.bmp", Harm::Huge, Outcome::GoesOn, inPic, "Errore 514"},
    {"ModelTexture", "data\\models\\scenery\\crowd.bmp", Harm::Huge, Outcome::GoesOn, inPic, "Errore 514"},
    {"Glyph", "data\\fonts\\Font_01\\65.bmp", Harm::Huge, Outcome::GoesOn,
     "File troppo grande: data\\fonts\\Font_01\\65.bmp (4294967296 byte, al massimo 67108864) in LoadFont",
     "Errore 514"},
    {"Splash", "data\\images\\splash.bmp", Harm::Huge, Outcome::GoesOn, "", ""},
    {"MenuBackground", "data\\images\\menu_bg.bmp", Harm::Huge, Outcome::GoesOn, "", ""},
    {"Logo", "data\\images\\logo.bmp", Harm::Huge, Outcome::GoesOn, "", ""},
    {"Cursor", "data\\images\\cursor.bmp", Harm::Huge, Outcome::GoesOn, "", ""},
    {"Icon", "data\\images\\icon.bmp", Harm::Huge, Outcome::GoesOn, "", ""},
    {"Arrow", "data\\models\\gps.3dm", Harm::Huge, Outcome::GoesOn, inObject, "Errore 514"},
    {"FirstCar", "data\\models\\cars\\car_0.3dm", Harm::Huge, Outcome::GoesOn,
     "File troppo grande: data\\models\\cars\\car_0.3dm (4294967296 byte, al massimo 16777216) in LoadObject",
     "Errore 514"},
    {"Scenery", "data\\models\\scenery\\tyres.3dm", Harm::Huge, Outcome::GoesOn, "...", "Errore 514"},
    {"Map", "data\\maps\\map_01\\map.loader", Harm::Huge, Outcome::GoesOn,
     "File troppo grande: data\\maps\\map_01\\map.loader (4294967296 byte, al massimo 4194304) in LoadMap",
     "Errore 514"},
    {"Checkpoints", "data\\maps\\map_01\\checkpoints.txt", Harm::Huge, Outcome::GoesOn, "... in LoadTargets",
     "Errore 514"},
    {"Water", "data\\maps\\map_01\\water.txt", Harm::Huge, Outcome::GoesOn, "... in LoadTargets", "Errore 514"},
    {"FirstPlayer", "data\\maps\\map_01\\player_0.txt", Harm::Huge, Outcome::GoesOn,
     "File troppo grande: data\\maps\\map_01\\player_0.txt (4294967296 byte, al massimo 65536) in MakePlayer",
     "Errore 514"},
    {"EngineSample", "data\\sounds\\engine_01.pcm", Harm::Huge, Outcome::Ends, audioFailure, "Torvane"},
    // Sound and music.
    {"EngineSample", "data\\sounds\\engine_01.pcm", Harm::Remove, Outcome::Ends, audioFailure, "Torvane"},
    {"EngineSample", "data\\sounds\\engine_01.pcm", Harm::Empty, Outcome::EndsOrGoesOn, "", ""},
    {"EngineSample", "data\\sounds\\engine_01.pcm", Harm::Truncate, Outcome::GoesOn, "", ""},
    {"EngineSample", "data\\sounds\\engine_01.pcm", Harm::Garbage, Outcome::GoesOn, "", ""},
    {"Soundtracks", "soundtracks", Harm::Remove, Outcome::GoesOn, "", ""},
    {"Soundtrack", "soundtracks\\Vento d'estate.mp3", Harm::Garbage, Outcome::GoesOn, "", ""},
    {"Soundtrack", "soundtracks\\Luci della sera.mp3", Harm::Empty, Outcome::GoesOn, "", ""},
};

// The result goes into test names and folder names, so keep it to plain letters. None gives
// nothing, which makes the control case simply "Intact_0".
std::string HarmName(Harm harm) {
  switch (harm) {
    case Harm::None: return "";
    case Harm::Remove: return "Missing";
    case Harm::Empty: return "Empty";
    case Harm::Truncate: return "Truncated";
    case Harm::CutInHalf: return "CutInHalf";
    case Harm::Garbage: return "Garbage";
    case Harm::Huge: return "Huge";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that warns
  // about unhandled enumerators can point here when a new harm is added.
  return "";
}

// A cut that falls right after a line break of a text file would leave whole records only; move
// it back into the last record, so that the cut always breaks one.
size_t InsideARecord(const std::vector<char>& bytes, size_t cut) {
  // The test for zero comes first because bytes[cut - 1] would otherwise read before the start; an
  // empty file cut in half arrives here with cut 0. A cut that does not follow a line break
  // already lies inside a record or a binary block and stays as it is.
  if (cut == 0 || (bytes[cut - 1] != '\n' && bytes[cut - 1] != '\r')) return cut;
  while (cut > 0 && (bytes[cut - 1] == '\n' || bytes[cut - 1] == '\r')) --cut;
  while (cut > 0 && bytes[cut - 1] != ',') --cut;
  // For "1,2\r\n3,4\r\n" the half is 5, just after the first line break. The first loop steps back
  // to 3, the second to 2, and the file left is "1,": a record with its last field gone. If no
  // comma precedes the cut, the result is 0 and the file ends up empty.
  return cut;
}

// Binary mode keeps the line breaks and picture bytes exactly as given on every platform. The old
// content is dropped first, so a shorter vector leaves no tail of the former file behind.
void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Binary again, so that what is read can be written back byte for byte. A file that cannot be
// opened gives an empty vector rather than an error.
std::vector<char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Random bytes of the file's own length (at least 256), the same ones on every run.
std::vector<char> Garbage(size_t length) {
  // The seed is fixed and the standard prescribes the sequence of mt19937, so a row that expects a
  // certain message for garbage meets the same bytes wherever it runs. Changing the seed can
  // change which error a loader hits first.
  std::mt19937 generator(20261218u);
  // The lower bound also serves a folder replaced by a file: Apply passes length 0 for it and
  // still gets 256 bytes.
  std::vector<char> bytes(std::max<size_t>(length, 256));
  for (char& b : bytes) b = char(generator() & 0xFF);
  return bytes;
}

// Harms one file or folder in the test's copy, and must run before StartGame so that the loaders
// meet the damage. It returns void because ASSERT_TRUE needs that; a failed assertion leaves this
// function only, and the caller goes on to its next statement.
void Apply(Harm harm, const fs::path& target) {
  // Catches a mistyped path in the table. Without it a Remove row would find nothing to remove,
  // and WriteBytes might create a file the game never reads.
  ASSERT_TRUE(fs::exists(target)) << target;
  if (harm == Harm::None) return;
  const bool folder = fs::is_directory(target);
  // Read before anything is removed, because three of the harms are derived from the original
  // content. A folder has no bytes of its own and starts from an empty vector.
  std::vector<char> bytes = folder ? std::vector<char>() : ReadBytes(target);
  // The folder has to go before WriteBytes can put a file under the same name. Remove is left to
  // the switch, where remove_all handles files and folders alike.
  if (folder && harm != Harm::Remove) {  // emptied, or replaced by a file
    fs::remove_all(target);
    if (harm == Harm::Empty) fs::create_directory(target);
    // Stops here because the new empty folder is the finished result; going on would try to open
    // it as a file for writing.
    if (harm == Harm::Empty) return;
  }
  switch (harm) {
    case Harm::None: return;
    case Harm::Remove: fs::remove_all(target); return;
    case Harm::Empty: bytes.clear(); break;
    // Five bytes cut a text in mid-word: a script that begins with "LoadMap" or the like becomes
    // "LoadM", the word quoted in the message expected for the truncated map. A picture keeps its
    // "BM" signature but loses the rest of its header.
    case Harm::Truncate: bytes.resize(5); break;
    // The half is rounded down and then moved by InsideARecord if it falls just after a line
    // break, so a list does not come out merely shorter and still valid.
    case Harm::CutInHalf: bytes.resize(InsideARecord(bytes, bytes.size() / 2)); break;
    case Harm::Garbage: bytes = Garbage(bytes.size()); break;
    // The original bytes are written back unchanged, so the file still begins as a valid one and
    // its size is what the loader has to object to.
    case Harm::Huge: break;
  }
  WriteBytes(target, bytes);
  // Must follow WriteBytes, which truncates the file and would undo the new size.
  if (harm == Harm::Huge) fs::resize_file(target, hugeFileBytes);  // sparse: no disk, no time
}

// The pattern "..." alone has an empty tail and so matches whatever text is shown; the scenery
// rows use it where only the title matters. "... in LoadMap" requires the text to end in " in
// LoadMap", with the space.
bool TextMatches(const std::string& text, const std::string& expected) {
  if (expected.rfind("...", 0) != 0) return text == expected;
  const std::string tail = expected.substr(3);
  // The length is checked first: with a text shorter than the tail the unsigned subtraction would
  // wrap round, and compare would throw for a position past the end.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The marker is compared as text, not by address, since expected arrives as a std::string.
bool TitleMatches(const std::string& title, const std::string& expected) {
  if (expected != anyErrorNumber) return title == expected;
  // "Errore " is seven characters long, so "Errore 53" leaves "53" and passes. "Errore " with
  // nothing after it, "Errore 5a" and a title such as "Torvane" leave an empty or non-numeric rest
  // and fail.
  const std::string digits = title.rfind("Errore ", 0) == 0 ? title.substr(7) : "";
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

// Checks the messages recorded so far, so it belongs right after StartGame. The text is taken by
// value because a leading "?" is cut off it here.
void ExpectMessages(std::string text, const std::string& title) {
  // Adds the full list of messages to any failure below, which otherwise would show only the one
  // message that did not match.
  SCOPED_TRACE(MessageList());
  if (text.empty()) {
    EXPECT_TRUE(headless::recorded.messages.empty());
    return;
  }
  // With the mark the list may be empty, and the loop below then has nothing to check; without it
  // at least one message is required. Messages that do appear must match in both cases.
  if (text[0] == '?')
    text.erase(0, 1);
  else
    ASSERT_FALSE(headless::recorded.messages.empty());
  // The number of messages is left open, since a damaged file may be loaded and reported more than
  // once. Each one has to match, so a second, different error caused by the first still fails the
  // test.
  for (const headless::ShownMessage& m : headless::recorded.messages) {
    EXPECT_TRUE(TextMatches(m.Text, text)) << "expected " << text;
    EXPECT_TRUE(TitleMatches(m.Title, title)) << "expected title " << title;
    EXPECT_EQ(m.Icon, iconError);
  }
}

// The other way a case can finish: StartGame returned false, the main window is gone and one
// message explained why.
void ExpectEnded() {
  EXPECT_TRUE(headless::QuitRequested());
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
  // Fatal on purpose: the lines below index the first message, which an empty list does not have.
  ASSERT_EQ(headless::recorded.messages.size(), 1u) << MessageList();
  EXPECT_EQ(headless::recorded.messages[0].Text, audioFailure);
  EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
}

// The race as a player would see it: countdown, cars that smoke and burn, ten seconds of every
// camera view on every car in which the cars keep moving, the cup of the finish; then back to the
// menu and out. Nothing new is reported on the way.
void ExpectRaceRuns() {
  // Needs a game that has started and still shows its menu. It finishes by leaving the game
  // through the menu, so anything a test wants to know about the race or its lists must be checked
  // before this call.
  ASSERT_TRUE(IsShownNow(shell.Form1));
  ASSERT_TRUE(IsShownNow(menu.cSTART));
  // The same button reads "Continua" once a race is under way, as checked near the end; this
  // caption shows that none has begun yet.
  EXPECT_EQ(platform.widgets.at(size_t(menu.cSTART)).Caption, "Avvia partita");
  // Start-up messages are already counted here and have been judged by ExpectMessages. Taking the
  // count as a baseline lets the race be held to no new ones without clearing the list.
  const size_t reported = headless::recorded.messages.size();
  headless::Click(menu.cSTART);
  headless::AdvanceTime(3000);
  // An empty map script or one that cannot be read may leave no players, and at() would then
  // throw.
  if (race.playerCount > 0) race.players.at(size_t(race.userPlayer)).Control = 1;
  // Starts at 1, so the first car stays undamaged. Odd numbers get 8 and even ones 3: with six
  // players, cars 1, 3 and 5 are hit harder than 2 and 4, and both degrees of damage appear in one
  // race. With no players the loop does not run.
  for (int16_t p = 1; p < race.playerCount; ++p) SetDamage(p, p % 2 ? 8.0f : 3.0f);
  int quarter = 0;
  const CarPaths paths = RunRace(10000, [&] {
    // The count rises before the test, so the callback first acts on its sixth call, then on the
    // 12th, the 18th and so on. The calls between leave time for frames to be drawn in each view.
    if (++quarter % 6 != 0) return;
    headless::TapKey(settings.keyBinding[actChangeView]);  // every view, following each car in turn
    headless::TapKey(settings.keyBinding[actNextPlayer]);
  });
  ExpectRaceWentOn(paths);
  // Sets the end of the race directly instead of waiting for a car to complete it; the second that
  // follows gives the finish time to run and be drawn.
  race.raceOver = true;
  headless::AdvanceTime(1000);
  // The waits add up to 3000 + 10000 + 1000 = 14000 ms, so the game clock may lag by 100 ms at
  // most. A change to any of the waits has to be carried over to this figure.
  EXPECT_GE(race.gameTime, 13900);
  // Over those 14 seconds this is about 18 frames a second, a floor that shows drawing went on
  // rather than a measure of speed.
  EXPECT_GE(headless::recorded.lastFrame.Count, 250);
  EXPECT_EQ(StepFaultTotal(), 0) << FaultList();
  EXPECT_EQ(headless::recorded.messages.size(), reported) << MessageList();
  // A track of a single checkpoint is finished by now: Enter closes the results table first.
  if (ResultsTableShown()) headless::TapKey(keyEnter);
  headless::TapKey(keyEscape);
  EXPECT_TRUE(IsShownNow(menu.cSTART));
  EXPECT_EQ(platform.widgets.at(size_t(menu.cSTART)).Caption, "Continua");
  headless::Click(menu.cEXIT);
  EXPECT_FALSE(headless::WindowLoaded(shell.Form1));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.path << " " << HarmName(c.harm); }

class DamagedData : public ::testing::TestWithParam<Case> {};

// Each row works on a fresh copy of the data, harmed before the start. The outcome then selects
// the checks: the single closing message, or the start-up messages followed by a whole race.
TEST_P(DamagedData, IsReportedAndTheGameGoesOnOrEnds) {
  const Case& c = GetParam();
  // The harm is part of the folder's name, so rows that damage the same file in different ways do
  // not share a folder.
  const fs::path copy = CopyOfData(c.name + HarmName(c.harm));
  Apply(c.harm, InCopy(copy, c.path));
  headless::SetWebcamDeviceCount(1);  // the driver picture runs too, over the car interior
  // StartGame returns false when the game ended during start-up, which is the expected result for
  // some rows and is therefore kept rather than asserted at once.
  const bool started = StartGame(copy.string());
  switch (c.outcome) {
    case Outcome::Ends:
      EXPECT_FALSE(started);
      ExpectEnded();
      break;
    case Outcome::EndsOrGoesOn:
      if (!started) {
        ExpectEnded();
        // Leaves the switch, not just the if, so a game that ended does not go on to the race
        // below.
        break;
      }
      // The game did start, so from here this row is held to the same checks as GoesOn, including
      // its text and title.
      [[fallthrough]];
    case Outcome::GoesOn:
      // Fatal, because the race checks need a running game. Leaving here also skips the clean-up
      // at the end, so the harmed copy stays on disk.
      ASSERT_TRUE(started) << MessageList();
      ExpectMessages(c.text, c.title);
      ExpectRaceRuns();
      break;
  }
  fs::remove_all(copy);
}

// Files that read well but hold what the game was not made for: tiny pictures, cars off the map
// or on top of each other, a one-checkpoint track, absurd driving values.
struct Rewrite {
  // Serves as test name and as folder name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  const char* path;
  // Gets the whole original file and returns the whole new one. It is a plain function pointer, so
  // the lambdas in the table cannot capture anything.
  std::string (*content)(const std::string& original);
  const char* text;  // as in Case
  const char* title;
};

// A valid 24-bit BMP of width x height pixels, all of one grey.
std::string Bmp(int32_t width, int32_t height) {
  // BMP rows are padded to a multiple of four bytes: width 1 gives (3 + 3) & ~3 = 4, width 8 gives
  // 24 and width 64 gives 192.
  const int32_t stride = (width * 3 + 3) & ~3;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Filling everything with
  // 0x80 paints the pixels in one go, but it also means that every header byte has to be set
  // below.
  std::string file(size_t(54 + stride * height), char(0x80));
  // Writes a number lowest byte first, as BMP stores them whatever the machine's own order: 54 in
  // four bytes becomes 36 00 00 00 in hexadecimal.
  auto put = [&file](size_t at, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) file[at + size_t(b)] = char((v >> (8 * b)) & 0xFF);
  };
  file[0] = 'B', file[1] = 'M';
  put(2, uint32_t(file.size()), 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(width), 4);
  // A positive height means rows stored from the bottom up; TopDownInside gives a negative one to
  // get the other order refused.
  put(22, uint32_t(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, uint32_t(stride * height), 4);
  // Clears the resolution and palette counts, which would otherwise keep the grey filling and
  // claim a huge palette.
  for (size_t at = 38; at < 54; ++at) file[at] = 0;
  return file;
}

// A small BMP whose header then says another size or bit depth: what a damaged or foreign picture
// holds.
std::string BmpSaying(int32_t width, int32_t height, int16_t bits) {
  // The pixels stay those of 8 x 8, 24 x 8 = 192 bytes, whatever the header says. A claimed width
  // of 2147483647 needs padded rows of 6442450944 bytes, and eight of them make the 51539607552
  // quoted in the expected message.
  std::string file = Bmp(8, 8);
  auto put = [&file](size_t at, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) file[at + size_t(b)] = char((v >> (8 * b)) & 0xFF);
  };
  // The cast keeps the two's complement pattern, so -8 is stored as F8 FF FF FF and reads back as
  // -8 from a signed field.
  put(18, uint32_t(width), 4);
  put(22, uint32_t(height), 4);
  put(28, uint32_t(bits), 2);
  return file;
}

// The oak's model with its "MakeObj" fields replaced.
std::string OakMadeWith(const std::string& model, const std::string& fields) {
  // The 8 is the length of "MakeObj,", so the position is that of the first field. The model must
  // contain such a line, with a line break after it.
  const size_t at = model.find("MakeObj,") + 8;
  return model.substr(0, at) + fields + model.substr(model.find_first_of("\r\n", at));
}

// The map script with its n-th "LoadPlayer" line changed by edit (which gets the line without
// its line break and returns the text that replaces it).
template <class Edit>
std::string WithPlayerLine(const std::string& script, int n, Edit edit) {
  size_t at = 0;
  for (int found = 0; (at = script.find("LoadPlayer,", at)) != std::string::npos; at += 1) {
    // Counts only matches at the start of a line; one in the middle of a line is skipped without
    // using up a number. Counting starts at 0: with n = 1 the first real line raises found to 1
    // and is passed over, and the second is edited.
    if ((at != 0 && script[at - 1] != '\n') || found++ < n) continue;
    const size_t end = script.find_first_of("\r\n", at);
    const std::string line = script.substr(at, end - at);
    return script.substr(0, at) + edit(line) + script.substr(end);
  }
  // Reached when there are too few such lines. The unchanged script then trips the test's
  // ASSERT_NE instead of passing as a rewrite that did nothing.
  return script;
}

// A "LoadPlayer" line with the car placed at (x, z).
std::string PlacedAt(const std::string& line, const std::string& x, const std::string& z) {
  std::vector<std::string> fields;
  // The loop ends inside its body, after the last field has been stored. On that last round comma
  // is npos, and substr cuts the oversized length down to the end of the line.
  for (size_t from = 0, comma;; from = comma + 1) {
    comma = line.find(',', from);
    fields.push_back(line.substr(from, comma - from));
    if (comma == std::string::npos) break;
  }
  if (fields.size() < 6) return line;
  // Counting the command word as field 0, x is field 3 and z is field 5; the field between them
  // keeps its value.
  fields[3] = x, fields[5] = z;
  std::string placed = fields[0];
  for (size_t f = 1; f < fields.size(); ++f) placed += "," + fields[f];
  return placed;
}

// Each row replaces one file and leaves the rest of the data intact. Empty text and title mean the
// odd content must be accepted without a word; the other rows must be refused with a message, and
// the race has to run in either case.
const Rewrite rewrites[] = {
    {"OnePixelGround", "data\\maps\\map_01\\ground.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OneRowGround", "data\\maps\\map_01\\ground.bmp", [](const std::string&) { return Bmp(64, 1); }, "", ""},
    {"OnePixelSky", "data\\images\\sky.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OnePixelSmoke", "data\\sprites\\smoke.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OnePixelFire", "data\\sprites\\fireR.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OnePixelGlass", "data\\textures\\glass.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OnePixelInside", "data\\images\\inside.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    {"OnePixelGlyph", "data\\fonts\\Font_01\\48.bmp", [](const std::string&) { return Bmp(1, 1); }, "", ""},
    // Pictures that are damaged or of a format the loader does not read say which.
    {"PaletteSky", "data\\images\\sky.bmp", [](const std::string&) { return BmpSaying(8, 8, 8); },
     "Formato non supportato: 8 bit per pixel (data\\images\\sky.bmp) in LoadPicArray2D", "Errore 481"},
    {"WidestGround", "data\\maps\\map_01\\ground.bmp", [](const std::string&) { return BmpSaying(0x7FFFFFFF, 8, 24); },
     "Immagine danneggiata: 2147483647 x 8 pixel chiedono 51539607552 byte, il file ne ha 192 "
     "(data\\maps\\map_01\\ground.bmp) in LoadPicArray2D",
     "Errore 481"},
    {"FlatSmoke", "data\\sprites\\smoke.bmp", [](const std::string&) { return BmpSaying(8, 0, 24); },
     "Immagine danneggiata: dimensioni 8 x 0 (data\\sprites\\smoke.bmp) in LoadPicArray2D", "Errore 481"},
    {"NegativeGlass", "data\\textures\\glass.bmp", [](const std::string&) { return BmpSaying(-8, 8, 24); },
     "Immagine danneggiata: dimensioni -8 x 8 (data\\textures\\glass.bmp) in LoadPicArray2D", "Errore 481"},
    {"TopDownInside", "data\\images\\inside.bmp", [](const std::string&) { return BmpSaying(8, -8, 24); },
     "Formato non supportato: righe dall'alto in basso (altezza -8) (data\\images\\inside.bmp) in LoadPicArray2D",
     "Errore 481"},
    // Model counts and values beyond their fields name the file, the line and the field.
    {"MeshCountOak", "data\\models\\scenery\\oak.3dm", [](const std::string& t) { return OakMadeWith(t, "0,0,0,0,0,40000,1,1,60"); },
     "Overflow: numero di mesh 40000 (da -32768 a 32767) (data\\models\\scenery\\oak.3dm, riga 2) in LoadObject",
     "Errore 6"},
    {"VisibleOak", "data\\models\\scenery\\oak.3dm", [](const std::string& t) { return OakMadeWith(t, "0,0,0,0,0,2,1,300,60"); },
     "Overflow: visibile 300 (da 0 a 255) (data\\models\\scenery\\oak.3dm, riga 2) in LoadObject", "Errore 6"},
    {"FarOak", "data\\models\\scenery\\oak.3dm", [](const std::string& t) { return OakMadeWith(t, "1e39,0,0,0,0,2,1,1,60"); },
     "Overflow: x 1e39 (oltre il limite di un numero a 32 bit) (data\\models\\scenery\\oak.3dm, riga 2) in LoadObject",
     "Errore 6"},
    {"OneCheckpoint", "data\\maps\\map_01\\checkpoints.txt",
     [](const std::string&) { return std::string("300,0,200,12\r\n"); }, "", ""},
    {"CarOffTheMap", "data\\maps\\map_01\\map.loader",
     [](const std::string& t) {
       return WithPlayerLine(t, 0, [](const std::string& l) { return PlacedAt(l, "-3000", "-3000"); });
     },
     "", ""},
    {"CarFarAway", "data\\maps\\map_01\\map.loader",
     [](const std::string& t) {
       return WithPlayerLine(t, 0, [](const std::string& l) { return PlacedAt(l, "9000000", "9000000"); });
     },
     "", ""},
    {"TwoCarsOnOneSpot", "data\\maps\\map_01\\map.loader",
     [](const std::string& t) {
       // Repeats the second player line directly below itself, so both entries hold the same
       // position. The line break after the copy is the one already in the script.
       return WithPlayerLine(t, 1, [](const std::string& l) { return l + "\r\n" + l; });
     },
     "", ""},
    {"CarAtTheTopSpeedLimit", "data\\maps\\map_01\\player_1.txt",
     [](const std::string&) {
       const std::string huge = "1000000000000000000000000000000";
       // The second line is 1305, exactly the limit named in the message of the next row, so this
       // file must load silently: the limit itself is still allowed.
       return "0.045\r\n1305\r\n1305\r\n" + huge + "\r\n" + huge + "\r\n0.01\r\n1\r\n";
     },
     "", ""},
    // A top speed beyond what the engine sound can follow, or a negative value, is refused: the
    // race runs without that player.
    {"AbsurdlyFastCar", "data\\maps\\map_01\\player_1.txt",
     [](const std::string&) {
       const std::string huge = "1000000000000000000000000000000";
       // The excessive value stands on the second line, which is why the message must say "riga
       // 2". The later huge value is not the one reported.
       return "0.045\r\n" + huge + "\r\n1.2\r\n" + huge + "\r\n0.12\r\n0.01\r\n1\r\n";
     },
     "Overflow: la velocità massima 1000000000000000000000000000000 supera il limite di 1305 "
     "(data\\maps\\map_01\\player_1.txt, riga 2) in MakePlayer",
     "Errore 6"},
    {"CarThatSteersWildly", "data\\maps\\map_01\\player_2.txt",
     [](const std::string&) { return std::string("1000000\r\n5.5\r\n1.2\r\n0.06\r\n3\r\n0.01\r\n1\r\n"); }, "", ""},
    {"CarThatBrakesBackwards", "data\\maps\\map_01\\player_2.txt",
     [](const std::string&) { return std::string("1000000\r\n5.5\r\n1.2\r\n0.06\r\n-3\r\n-1\r\n1\r\n"); },
     "Valore negativo per la frenata: -3 (data\\maps\\map_01\\player_2.txt, riga 5) in MakePlayer", "Errore 514"},
};

class OddData : public ::testing::TestWithParam<Rewrite> {};

TEST_P(OddData, TheRaceRunsAllTheSame) {
  const Rewrite& r = GetParam();
  const fs::path copy = CopyOfData(r.name);
  const fs::path file = InCopy(copy, r.path);
  const std::vector<char> before = ReadBytes(file);
  // A string made from the raw bytes keeps the line breaks as they are, which the rewriting
  // functions rely on when they look for line ends.
  const std::string original(before.begin(), before.end());
  const std::string content = r.content(original);
  // The rewriting helpers return their input when they do not find their line. Without this check
  // such a row would run the race on untouched data and prove nothing.
  ASSERT_NE(content, original) << "the rewrite found what it changes";
  WriteBytes(file, std::vector<char>(content.begin(), content.end()));
  headless::SetWebcamDeviceCount(1);
  ASSERT_TRUE(StartGame(copy.string())) << MessageList();
  // Has to come before the race, which ends with the game closed and allows no further messages of
  // its own.
  ExpectMessages(r.text, r.title);
  ExpectRaceRuns();
  fs::remove_all(copy);
}

std::string RewriteName(const ::testing::TestParamInfo<Rewrite>& info) { return info.param.name; }
void PrintTo(const Rewrite& r, std::ostream* os) { *os << r.name; }

INSTANTIATE_TEST_SUITE_P(Rewritten, OddData, ::testing::ValuesIn(rewrites), RewriteName);

// Reporting a missing model once is enough: the copies of it that the script places cannot each
// ask the player to click a message away.
TEST(DamagedScenery, AMissingModelIsReportedOnceNotOncePerCopy) {
  const fs::path copy = CopyOfData("tyres-once");
  fs::remove(InCopy(copy, "data\\models\\scenery\\tyres.3dm"));
  ASSERT_TRUE(StartGame(copy.string()));
  // Up to two boxes pass; one box for each placed copy of the model would exceed that as soon as
  // there are three copies.
  EXPECT_LE(headless::recorded.messages.size(), 2u) << headless::recorded.messages.size() << " message boxes:\n"
                                                    << MessageList();
  fs::remove_all(copy);
}

// A "LoadObject" line with fields missing is reported on its own line; the lines after it, the
// players and the target lists among them, still load.
TEST(DamagedMap, ALoadObjectLineWithFieldsMissingIsReportedOnItsLineAndTheRestLoads) {
  const fs::path copy = CopyOfData("short-line");
  const fs::path map = InCopy(copy, "data\\maps\\map_01\\map.loader");
  const std::vector<char> before = ReadBytes(map);
  std::string script(before.begin(), before.end());
  const size_t at = script.find("LoadObject,\"data\\models\\scenery\\oak.3dm\"");
  // If the script no longer places this model, the test stops here rather than replacing text at
  // an invalid position.
  ASSERT_NE(at, std::string::npos);
  const int64_t line = std::count(script.begin(), script.begin() + std::ptrdiff_t(at), '\n') + 1;
  const size_t end = script.find_first_of("\r\n", at);
  // Only the text up to the line break is replaced, leaving the model's name and two fields. The
  // lines after it keep their numbers and must still be read.
  script.replace(at, end - at, "LoadObject,\"data\\models\\scenery\\oak.3dm\",24.9526,0");
  WriteBytes(map, std::vector<char>(script.begin(), script.end()));
  ASSERT_TRUE(StartGame(copy.string())) << MessageList();
  ASSERT_EQ(headless::recorded.messages.size(), 1u) << MessageList();
  EXPECT_EQ(headless::recorded.messages[0].Text, "Mancano dei campi di 'LoadObject' (data\\maps\\map_01\\map.loader, riga " +
                                                     std::to_string(line) + ") in LoadMap");
  // The players, checkpoints and water areas come from other lines of the script, so these counts
  // show that loading did not stop at the faulty one. They are read before ExpectRaceRuns, which
  // closes the game.
  EXPECT_EQ(race.playerCount, 6);
  EXPECT_GT(race.checkpointCount, 1);
  EXPECT_GT(race.waterCount, 0);
  ExpectRaceRuns();
  fs::remove_all(copy);
}

// GoogleTest requires unique names, and name plus harm is not enough: the water picture and the
// water list both give "WaterGarbage". The index tells them apart, as in "SkyMissing_1".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.name) + HarmName(info.param.harm) + "_" + std::to_string(info.index);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedData, ::testing::ValuesIn(cases), CaseName);

}  // namespace

}  // namespace torvane::robust
