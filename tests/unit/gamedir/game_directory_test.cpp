// The game directory as every program opens it: its files named from its absolute path, so the
// working directory may change afterwards, and the error of a directory that cannot be opened.
#include "gamedir/game_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace quill {
namespace {

class GameDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-dir-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "game");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

TEST_F(GameDirectoryTest, ARelativePathIsReadOnceAndTheWorkingDirectoryMayMoveOn) {
  GameDirectory directory;
  ASSERT_EQ(GameDirectory::Open("game", directory), 0);
  const std::string game = std::filesystem::canonical(root_ / "game").string();
  EXPECT_EQ(directory.Folder(), game);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(directory.Register(), game + "/user.qlr");
  EXPECT_EQ(directory.LeagueHeld(), game + "/league/held");
  EXPECT_EQ(directory.LeagueHeld("qm-1.qsp"), game + "/league/held/qm-1.qsp");
  EXPECT_EQ(directory.LeagueOutgoing("00640001"), game + "/league/outgoing/00640001");
  EXPECT_EQ(directory.LeagueClaim(), game + "/league/claim");
  EXPECT_EQ(directory.File("case1.mas"), game + "/case1.mas");
  EXPECT_EQ(directory.File("/etc/hostname"), "/etc/hostname");  // a path of its own
  // Files are still found whatever the case of their names.
  std::ofstream(root_ / "game" / "daily.fil") << "12-14-2026\r\n";
  std::string text;
  EXPECT_EQ(ReadWholeFile(directory.DailyDate(), text), 0);
  EXPECT_EQ(text, "12-14-2026\r\n");
}

TEST_F(GameDirectoryTest, ADirectoryThatCannotBeOpenedSaysWhyAndKeepsItsName) {
  std::ofstream(root_ / "plain") << "not a folder";
  const struct {
    const char* path;
    int error;
  } cases[] = {{"nowhere", error::kFileNotFound},
               {"", error::kFileNotFound},
               {"plain", error::kPathNotFound},
               {"plain/game", error::kPathNotFound}};
  for (const auto& c : cases) {
    GameDirectory directory;
    EXPECT_EQ(GameDirectory::Open(c.path, directory), c.error) << c.path;
    // A program that reads on regardless fails at its first file, with that file's error.
    const std::string expected = *c.path == '\0' ? "user.qlr" : std::string(c.path) + "/user.qlr";
    EXPECT_EQ(directory.Register(), expected) << c.path;
  }
}

TEST(GameDirectoryDefault, IsTheWorkingDirectoryNamedRelatively) {
  const GameDirectory directory;
  EXPECT_EQ(directory.Folder(), ".");
  EXPECT_EQ(directory.ScorePage(), "score.txt");
}

}  // namespace
}  // namespace quill
