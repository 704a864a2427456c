/*
 * Checks the soundtrack from the folder listing to the track title on screen. ListFiles fills the
 * track list, and NextTrack moves the index on, closes the old track, opens and plays the new one
 * and shows its title. The music control reports results as codes through platform.onMusicDone,
 * which a test either records or feeds back into NextTrack so that one track leads to the next.
 * NextTrack decides from the code together with the last command given, so tests set that command
 * before calling it.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "scene/modPrimitive.h"
#include "shell/Form1.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "sound/Music.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// A game folder with soundtracks/ holding the given files.
class MusicFolder : public ::testing::Test {
 protected:
  // The process id and the test name give each test a folder of its own, so files left by one
  // can't appear in the listing of another.
  fs::path root = fs::temp_directory_path() / ("music_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::vector<int16_t> codes;

  void SetUp() override {
    Reset(sound);
    Reset(scene);
    Reset(platform);
    sound.onTrackStarted = ShowTrackTitle;  // as the start-up wires it
    fs::create_directories(root / "soundtracks");
    SetBaseFolder(root.string());
    // Two labels are made so that index 1, which hudTrackTitle points to, exists. Title() reads
    // the same index.
    scene.labels.assign(2, Label{});
    hud.hudTrackTitle = 1;
    codes.clear();
    // Only records the codes, so the list does not advance by itself. Tests of the automatic
    // advance replace this handler.
    platform.onMusicDone = [this](int16_t code) { codes.push_back(code); };
  }
  void TearDown() override {
    // The handler is removed before the close, because the close sends a code of its own and the
    // handler captures this fixture.
    platform.onMusicDone = nullptr;
    MusicCommand("close");
    fs::remove_all(root);
  }
  void Touch(const std::string& name) { std::ofstream(root / "soundtracks" / name) << "tune"; }
  const Label& Title() { return scene.labels[1]; }
};

}  // namespace

// The order of the patterns comes before the order of the names. The files are created in a
// different order from the one expected, and the text file, the dot file and the folder are left
// out.
TEST_F(MusicFolder, ListsMp3FilesBeforeWmaFilesEachInDirectoryOrder) {
  for (const char* name : {"c.wma", "b.mp3", "a.mp3", "notes.txt", ".hidden.mp3"}) Touch(name);
  fs::create_directories(root / "soundtracks" / "d.mp3");  // a folder is no track
  std::vector<std::string> list;
  EXPECT_EQ(ListFiles("soundtracks\\", "*.mp3|*.wma", list), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"a.mp3", "b.mp3", "c.wma"}));
}

// The return value is 0 although the list holds one entry, so the size of the list can't be used
// as the number of tracks. Earlier contents are replaced.
TEST_F(MusicFolder, EmptyOrMissingFolderGivesOneEmptyEntry) {
  std::vector<std::string> list = {"old"};
  EXPECT_EQ(ListFiles("soundtracks\\", "*.mp3|*.wma", list), 0);
  EXPECT_EQ(list, std::vector<std::string>{""});
  EXPECT_EQ(ListFiles("nowhere\\", "*.mp3|*.wma", list), 0);
  EXPECT_EQ(list, std::vector<std::string>{""});
}

TEST(StripExtension, KeepsEverythingBeforeTheLastDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Song.Name.mp3", "Song.Name"}, {"Luci della sera.mp3", "Luci della sera"}, {"plain", "plain"}, {"", ""}, {".mp3", ""}};
  for (const auto& [name, title] : cases) EXPECT_EQ(StripExtension(name), title) << name;
}

TEST_F(MusicFolder, FirstTrackIsTheOneAfterTheRandomIndexWrappingAround) {
  for (const char* name : {"a.mp3", "b.mp3", "c.wma"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  sound.trackIndex = 2;
  race.gameTime = 1234;
  // An empty last command together with code 1 lets NextTrack start the list. The index moves
  // before playing, so with three tracks a start at 2 plays track 0.
  MusicCommand("");
  NextTrack(1);
  EXPECT_EQ(sound.trackIndex, 0);
  EXPECT_EQ(MusicLastCommand(), "play");
  EXPECT_EQ(hud.trackStartTime, 1234);
  EXPECT_EQ(Title().Text, "a");
  EXPECT_EQ(Title().Opacity, 0);
  EXPECT_EQ(Title().Visible, 1);
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 1}));  // the close and the open
}

TEST_F(MusicFolder, OnlyAFinishedPlayAdvancesTheList) {
  for (const char* name : {"a.mp3", "b.mp3"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  struct Case {
    std::string lastCommand;
    int16_t code;
  };
  // Code 1 is ignored after an open or a close, because those report success as well. Any other
  // code is ignored even after a play.
  const std::vector<Case> ignored = {{"open", 1}, {"close", 1}, {"play", 2}, {"play", 8}, {"", 4}};
  for (const Case& c : ignored) {
    sound.trackIndex = 0;
    MusicCommand(c.lastCommand);
    NextTrack(c.code);
    EXPECT_EQ(sound.trackIndex, 0) << c.lastCommand << " " << c.code;
    // An unchanged last command shows that NextTrack gave no command of its own.
    EXPECT_EQ(MusicLastCommand(), c.lastCommand);
  }
  MusicCommand("play");
  NextTrack(1);
  EXPECT_EQ(sound.trackIndex, 1);
}

TEST_F(MusicFolder, EmptyListClosesTheControlAndShowsNoTitle) {
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  sound.trackIndex = 0;
  MusicCommand("");
  NextTrack(1);
  // The close stays the last command, and NextTrack ignores code 1 after a close, so the list
  // can't start again this way.
  EXPECT_EQ(MusicLastCommand(), "close");
  EXPECT_EQ(Title().Visible, 0);
  NextTrack(1);  // the change-music key now does nothing
  EXPECT_EQ(MusicLastCommand(), "close");
}

TEST_F(MusicFolder, TracksFollowOneAnotherAtTheEndOfEachPlayAndLoop) {
  for (const char* name : {"a.mp3", "b.mp3", "c.wma"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  headless::SetMusicTrackLength(1000);
  // NextTrack is entered again from within itself here, since the close and the open it issues
  // send code 1 at once. They find "close" or "open" as the last command and are dropped;
  // otherwise each change would skip tracks.
  platform.onMusicDone = [](int16_t code) { NextTrack(code); };
  sound.trackIndex = 0;
  MusicCommand("");
  NextTrack(1);
  // Each end starts the next; the close and open notifications of a change advance nothing.
  std::vector<std::string> titles = {Title().Text};
  // The start at index 0 plays b first. Four ends then give c, a, b and c, passing the end of the
  // list once.
  for (int i = 0; i < 4; ++i) {
    headless::AdvanceTime(1000);
    titles.push_back(Title().Text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"b", "c", "a", "b", "c"}));
  EXPECT_EQ(MusicLastCommand(), "play");
}

// A name from the folder listing keeps its backslash: the track is found, plays and is followed.
TEST_F(MusicFolder, ATrackWhoseNameHoldsABackslashPlaysToItsEnd) {
  // Each name holds a single backslash at most. The folder prefix is also written with a
  // backslash, so a name treated the same way would be looked up in a folder that does not exist.
  for (const char* name : {"back\\slash.mp3", "plain.mp3"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  ASSERT_EQ(sound.trackList, (std::vector<std::string>{"back\\slash.mp3", "plain.mp3"}));
  headless::SetMusicTrackLength(1000);
  platform.onMusicDone = [](int16_t code) { NextTrack(code); };
  sound.trackIndex = 1;
  MusicCommand("");
  NextTrack(1);
  EXPECT_EQ(Title().Text, "back\\slash");
  headless::AdvanceTime(1000);
  EXPECT_EQ(Title().Text, "plain");
}

TEST_F(MusicFolder, AFileThatCannotBeOpenedStopsTheList) {
  Touch("a.mp3");
  // The list is set by hand so that it names a file missing from the folder.
  sound.trackList = {"a.mp3", "gone.mp3"};
  sound.trackIndex = 0;
  headless::SetMusicTrackLength(100);
  MusicCommand("");
  NextTrack(1);
  // The play is still tried after the failed open and fails too. Neither code is 1, so a handler
  // that feeds NextTrack would stop here and not move on to a.mp3.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 8, 8}));  // close, failed open, failed play
  headless::AdvanceTime(1000);
  EXPECT_EQ(codes.size(), 3u);
  EXPECT_EQ(sound.trackIndex, 1);
}

TEST_F(MusicFolder, ChangingTrackSupersedesThePlayAndShowsTheTitleAgain) {
  for (const char* name : {"a.mp3", "b.mp3"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  sound.trackIndex = 1;
  MusicCommand("");
  NextTrack(1);
  // Set to a value other than 0 so that the later check proves the title was started afresh.
  scene.labels[1].Opacity = 1;
  codes.clear();
  NextTrack(1);  // the change-music key while a track plays
  EXPECT_EQ(codes, (std::vector<int16_t>{2, 1, 1}));  // the play superseded, the close, the open
  EXPECT_EQ(Title().Text, "b");
  EXPECT_EQ(Title().Opacity, 0);
}

// Reads the real data folder instead of a temporary one, and is skipped when the soundtracks have
// not been generated.
TEST(GeneratedSoundtrack, HoldsMp3TracksTheListFinds) {
  SetBaseFolder(TORVANE_DATA_DIR);
  if (!fs::is_directory(fs::path(TORVANE_DATA_DIR) / "soundtracks")) GTEST_SKIP() << "data not generated yet";
  std::vector<std::string> list;
  ASSERT_GE(ListFiles("soundtracks\\", "*.mp3|*.wma", list), 1);
  for (const std::string& name : list) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile("soundtracks\\" + name, bytes), FileStatus::Read) << name;
    // Also guarantees that the first three bytes exist before they are read below.
    ASSERT_GT(bytes.size(), 100000u) << name;  // a minute or more of music
    const bool id3 = bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
    // An MP3 file without a leading ID3 tag starts with a frame header, whose first 11 bits are
    // all set: 0xFF and the top three bits of the next byte.
    const bool frame = bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frame) << name;
    EXPECT_FALSE(StripExtension(name).empty());
  }
}

// A game started again in the same process hears no track of the one before.
TEST_F(MusicFolder, TheSoundsResetClosesTheMusicStillPlaying) {
  for (const char* name : {"a.mp3", "b.mp3"}) Touch(name);
  ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
  headless::SetMusicTrackLength(1000);
  SwitchMusic(true);
  ASSERT_EQ(MusicLastCommand(), "play");
  Reset(sound);
  EXPECT_EQ(MusicLastCommand(), "close");
  EXPECT_FALSE(sound.musicOn);
  // Cleared after the reset because the close itself sends a code. The 2000 ms that follow are
  // twice the track length, so an end still pending would show up.
  codes.clear();
  headless::AdvanceTime(2000);
  EXPECT_TRUE(codes.empty()) << "no end of a closed play is announced";
  Reset(sound);  // nothing playing: nothing to close
  EXPECT_TRUE(codes.empty());
}
