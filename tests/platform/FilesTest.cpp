#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "platform/Files.h"
#include "scene/TestFiles.h"
#include "platform/CleanPlatform.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

class FilesTest : public CleanPlatform {
 protected:
  fs::path root;
  void SetUp() override {
    CleanPlatform::SetUp();
    char name[] = "/tmp/torvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    SetBaseFolder(root.string());
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& relative, const std::string& content = "x") {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << content;
  }
};

}  // namespace

TEST_F(FilesTest, FindFilesMatchesIgnoringCaseSkipsHiddenFilesAndFoldersInNameOrder) {
  for (const char* f : {"music/b.MP3", "music/a.mp3", "music/C.mp3", "music/.hidden.mp3", "music/d.wma",
                        "music/e.mp3x", "music/f.txt"})
    Write(f);
  fs::create_directories(root / "music/folder.mp3");
  // The order ignores case too: by plain byte values C.mp3 would come first. The folder named
  // folder.mp3 and the longer ending .mp3x are left out.
  EXPECT_EQ(FindFiles("music\\", "*.mp3"), (std::vector<std::string>{"a.mp3", "b.MP3", "C.mp3"}));
  EXPECT_EQ(FindFiles("music", "*.WMA"), (std::vector<std::string>{"d.wma"}));
  EXPECT_TRUE(FindFiles("nowhere\\", "*.mp3").empty());
}

TEST_F(FilesTest, RealPathTurnsGamePathsIntoPathsUnderTheBaseFolder) {
  struct Case {
    std::string game, real;
  } cases[] = {
      {"data\\images\\sky.bmp", root.string() + "/data/images/sky.bmp"},
      {"soundtracks\\", root.string() + "/soundtracks/"},
      {"/etc/hostname", "/etc/hostname"},
      {"a/b\\c", root.string() + "/a/b/c"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealPath(c.game), c.real) << c.game;
}

TEST_F(FilesTest, RealPathFindsAFileWhoseNameDiffersOnlyInCase) {
  Write("Data/Images/Sky.BMP", "pic");
  EXPECT_EQ(RealPath("data\\images\\sky.bmp"), (root / "Data/Images/Sky.BMP").string());
  EXPECT_TRUE(FileExists("DATA\\IMAGES\\SKY.bmp"));
}

TEST_F(FilesTest, FileExistsOnlyForOrdinaryFiles) {
  Write("data/file.txt");
  EXPECT_TRUE(FileExists("data\\file.txt"));
  EXPECT_FALSE(FileExists("data"));
  EXPECT_FALSE(FileExists("data\\missing.txt"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FilesTest, ReadWholeFileReadsEveryByteOrTellsWhyNot) {
  // The length is given because the text contains a zero byte, at which a plain C string would
  // end.
  std::string content("a\0b\r\nc", 6);
  Write("data/bin.dat", content);
  Write("data/secret.dat", "no");
  fs::permissions(root / "data/secret.dat", fs::perms::none);
  // Starts with old content, so the checks show that a read replaces it and that a missing file
  // empties it.
  std::vector<uint8_t> bytes{1, 2, 3};
  ASSERT_EQ(ReadWholeFile("data\\bin.dat", bytes), FileStatus::Read);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  EXPECT_EQ(ReadWholeFile("data\\none.dat", bytes), FileStatus::Missing);
  EXPECT_TRUE(bytes.empty());
  // A folder counts as Missing, not as Denied.
  EXPECT_EQ(ReadWholeFile("data", bytes), FileStatus::Missing);
  const std::string forbidden = testfiles::BoundByFilePermissions([] {
    std::vector<uint8_t> b;
    std::string seen = std::to_string(int(ReadWholeFile("data\\secret.dat", b)));
    seen += "," + std::to_string(b.size());
    return seen + "," + std::to_string(int(ReadWholeFile("data\\bin.dat", b)));
  });
  EXPECT_EQ(forbidden, std::to_string(int(FileStatus::Denied)) + ",0," + std::to_string(int(FileStatus::Read)));
}

// A file beyond its kind's limit is refused from its size alone: a sparse 4 GB file costs no
// reading and no memory.
TEST_F(FilesTest, AFileLargerThanItsKindMayHoldIsRefusedUnread) {
  Write("data/small.txt", "12345");
  Write("data/huge.bmp", "");
  fs::resize_file(root / "data/huge.bmp", uint64_t(4) << 30);
  std::vector<uint8_t> bytes{1};
  uint64_t size = 0;
  EXPECT_EQ(ReadWholeFile("data\\small.txt", bytes, 5, size), FileStatus::Read);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(ReadWholeFile("data\\small.txt", bytes, 4, size), FileStatus::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadWholeFile("data\\huge.bmp", bytes, maxPictureFileBytes, size), FileStatus::TooLarge);
  EXPECT_EQ(size, uint64_t(4) << 30);
  try {
    ReadGameFile("data\\huge.bmp", bytes, maxPictureFileBytes);
    FAIL() << "read";
  } catch (const GameError& e) {
    EXPECT_EQ(e.Number, errBadFormat);
    EXPECT_EQ(e.Description, "File troppo grande: data\\huge.bmp (4294967296 byte, al massimo 67108864)");
  }
  std::vector<uint32_t> colours;
  int32_t width = 0, height = 0;
  EXPECT_FALSE(LoadPictureFile("data\\huge.bmp", colours, width, height));
}

// A name from a folder listing may hold a backslash, which a game path also uses between folders.
TEST_F(FilesTest, ABackslashInsideAFileNameIsKept) {
  // On Linux the backslash is an ordinary character, so this is a single file named back\slash.mp3
  // inside music.
  Write("music/back\\slash.mp3", "a");
  Write("music/Deep\\er/Song\\s.mp3", "b");
  EXPECT_EQ(RealPath("music\\back\\slash.mp3"), (root / "music/back\\slash.mp3").string());
  EXPECT_TRUE(FileExists("music\\back\\slash.mp3"));
  // Both the folder and the file name hold a backslash here, and the case differs as well, so
  // joining the parts and ignoring case must work together.
  EXPECT_TRUE(FileExists("MUSIC\\deep\\er\\song\\S.mp3"));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile("music\\back\\slash.mp3", bytes), FileStatus::Read);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a");
  // A folder and a file that both fit: the backslash is the separator the game means.
  Write("music/back/slash.mp3", "c");
  // The same game path gave the other file above; it changes only because the folder "back" now
  // exists with a matching file.
  EXPECT_EQ(RealPath("music\\back\\slash.mp3"), (root / "music/back/slash.mp3").string());
  // With no match on disk, each backslash becomes a separator.
  EXPECT_EQ(RealPath("music\\none\\such.mp3"), (root / "music/none/such.mp3").string());
}

TEST(BaseFolder, DefaultsToTheFolderOfTheRunningProgram) {
  Reset(platform);  // as the program starts
  EXPECT_EQ(BaseFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}
