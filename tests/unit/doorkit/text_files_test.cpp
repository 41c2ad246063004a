// Text files paged for the caller, ANSI-animation text, and ANSI pictures sent whole.
#include "doorkit/text_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "line_fixture.h"

namespace quill {
namespace {

// Each test gets its own temporary directory, named by process id and test name, created in SetUp
// and removed with everything in it in TearDown.
class TextFiles : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("quill-text-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Binary mode keeps the CRLF line ends and the end-of-file byte as written.
  std::string Write(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }

  static std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "This is line " + std::to_string(i) + "\r\n";
    return text;
  }

  std::filesystem::path directory_;
};

// A page holds 21 lines, so 50 lines pause after 21 and 42; the third Enter answers the pause at
// the end of the file, leaving no typed input unread.
TEST_F(TextFiles, FiftyLinesPauseAfterLines21And42) {
  LineFixture f;
  const std::string path = Write("fifty.txt", NumberedLines(50));
  f.link.Type("\r\r\r");
  ShowTextFile(f.door, path, 1, 1);
  EXPECT_EQ(f.SentCount("to Exit"), 2);
  const size_t first = f.link.sent.find("to Exit");
  const size_t second = f.link.sent.find("to Exit", first + 1);
  EXPECT_LT(f.link.sent.find("This is line 21\0"), first);
  EXPECT_GT(f.link.sent.find("This is line 22"), first);
  EXPECT_LT(f.link.sent.find("This is line 42"), second);
  EXPECT_GT(f.link.sent.find("This is line 43"), second);
  EXPECT_NE(f.link.sent.find("This is line 50"), std::string::npos);
  EXPECT_EQ(f.link.Unread(), 0u);
}

// After the clear between pages the sysop sees the caller's page row for row, from row 1.
TEST_F(TextFiles, TheNextPageStartsOnRowOneOnBothScreens) {
  LineFixture f;
  const std::string path = Write("thirty.txt", NumberedLines(30));
  f.link.Type("\r\r");
  ShowTextFile(f.door, path, 1, 1);
  const ConsoleModel caller = f.CallerScreen();
  for (int row = 1; row <= 9; ++row) {
    const std::string line = "This is line " + std::to_string(21 + row);
    EXPECT_EQ(caller.RowText(row, 1, static_cast<int>(line.size())), line) << row;
    EXPECT_EQ(f.door.console.RowText(row, 1, static_cast<int>(line.size())), line) << row;
  }
}

// (The test's name is short: a file name is used to its 79th character.)
TEST_F(TextFiles, ExitEndsTheFileThere) {
  LineFixture f;
  const std::string path = Write("fifty.txt", NumberedLines(50));
  f.link.Type("e");
  ShowTextFile(f.door, path, 1, 1);
  EXPECT_EQ(f.SentCount("to Exit"), 1);
  EXPECT_EQ(f.link.sent.find("This is line 22"), std::string::npos);
  // E was the caller's answer to the file: no "Press (ENTER) to Continue" follows it.
  ASSERT_FALSE(f.terminal.pictures.empty());
  // No picture the sysop's terminal showed holds the end-of-file pause prompt.
  for (const auto& picture : f.terminal.pictures)
    EXPECT_EQ(picture.find("Press (ENTER) to Continue  "), std::string::npos);
  // Without E the file still ends with the pause.
  LineFixture g;
  g.link.Type("\r\r\r");
  ShowTextFile(g.door, path, 1, 1);
  EXPECT_NE(g.link.sent.find("This is line 50"), std::string::npos);
  EXPECT_EQ(g.link.Unread(), 0u);
}

// Without ANSI the pause prompt is indented with 27 blanks.
TEST_F(TextFiles, APlainCallerGetsThePlainPrompts) {
  LineFixture f;
  f.door.callerTerminal.TakeAnsi(false, FactSource::kProbe);
  const std::string path = Write("short.txt", NumberedLines(3));
  f.link.Type("\r");
  ShowTextFile(f.door, path, 1, 1);
  EXPECT_NE(f.link.sent.find(std::string(27, ' ') + "Press (ENTER) to Continue"),
            std::string::npos);
}

// Both text and ANSI files report a missing file to the caller once each and return.
TEST_F(TextFiles, AMissingFileIsToldNotFatal) {
  LineFixture f;
  ShowTextFile(f.door, (directory_ / "nothing.txt").string(), 1, 1);
  ShowAnsiFile(f.door, (directory_ / "nothing.ans").string(), 0, 1);
  EXPECT_EQ(f.SentCount("File not found!"), 2);
}

// The file was written as Player.INS and looked up as player.ins, so the lookup ignores case; an
// empty path is not found.
TEST_F(TextFiles, FileExistsWhateverTheCase) {
  Write("Player.INS", "x");
  LineFixture f;
  EXPECT_TRUE(FileExists(f.door, (directory_ / "player.ins").string()));
  EXPECT_FALSE(FileExists(f.door, (directory_ / "player.txt").string()));
  EXPECT_FALSE(FileExists(f.door, ""));
}

// The escapes A, D, s, S and b count as animation; H with coordinates, C with a count, text with
// no escape and a bare introducer do not.
TEST(AnsiAnimation, RecognisedByTheCursorMoves) {
  struct {
    const char* line;
    bool animation;
  } cases[] = {
      {"\x1b[2;1Hplain", false}, {"\x1b[s saved", true},  {"up\x1b[A", true},
      {"\x1b[b", true},          {"\x1b[5C", false},      {"no escape [A", false},
      {"\x1b[D", true},          {"\x1b[0m\x1b[S", true}, {"\x1b[", false},
  };
  for (const auto& k : cases) EXPECT_EQ(IsAnsiAnimationLine(k.line), k.animation) << k.line;
}

// A file with an animation line is sent with its line ends dropped and without page pauses.
TEST_F(TextFiles, AnimationFilesGoOutInOnePiece) {
  LineFixture f;
  const std::string path = Write("anim.txt", "one\x1b[A\r\ntwo\r\nthree\r\n");
  f.link.Type("\r");
  ShowTextFile(f.door, path, 1, 1);
  EXPECT_NE(f.link.sent.find(std::string("one\x1b[Atwothree") + '\0'), std::string::npos);
  EXPECT_EQ(f.SentCount("to Exit"), 0);
}

// Everything after the end-of-file byte, here the SAUCE record, is left unsent, and the bytes
// before it are sent exactly as they are.
TEST_F(TextFiles, AnAnsiPictureIsSentWholeUpToTheEndOfFileMark) {
  LineFixture f;
  std::string picture;
  for (int i = 0; i < 40; ++i)
    picture += "\x1b[1;3" + std::to_string(i % 8) + "m" + "row" + std::to_string(i) + "\r\n";
  picture += "LAST";  // the last byte of the picture must arrive
  const std::string path = Write("pic.ans", picture + '\x1a' + "SAUCE00 title and author");
  ShowAnsiFile(f.door, path, 0, 1);
  EXPECT_EQ(f.link.sent, picture);
  // The scroll window ends at row 24 after the picture.
  EXPECT_EQ(f.door.console.WindowBottom(), 24);  // the caller's last row
}

// With no end-of-file byte the whole file is sent, its last byte included.
TEST_F(TextFiles, AnAnsiPictureWithoutAMarkIsSentToItsLastByte) {
  LineFixture f;
  const std::string picture(1000, 'x');
  const std::string path = Write("plain.ans", picture + "Z");
  ShowAnsiFile(f.door, path, 0, 0);
  EXPECT_EQ(f.link.sent, picture + "Z");
}

// A caller's q, X or blank stops the 2000-byte picture before its end; a lower-case a does not.
TEST_F(TextFiles, TheCallerStopsAPictureWithQOrABlank) {
  struct {
    const char* typed;
    bool stops;
  } cases[] = {{"q", true}, {"X", true}, {" ", true}, {"a", false}};
  for (const auto& k : cases) {
    LineFixture f;
    const std::string path = Write("big.ans", std::string(2000, 'p'));
    f.link.Type(k.typed);
    ShowAnsiFile(f.door, path, 0, 1);
    EXPECT_EQ(f.link.sent.size() < 2000, k.stops) << k.typed;
  }
}

// Any key from the sysop stops the picture.
TEST_F(TextFiles, TheSysopStopsAPictureWithAnyKey) {
  LineFixture f;
  const std::string path = Write("big.ans", std::string(2000, 'p'));
  f.terminal.Press('z');
  ShowAnsiFile(f.door, path, 0, 1);
  EXPECT_LT(f.link.sent.size(), 2000u);
}

// A lost carrier during the file ends the session with status 0 and tells the sysop's terminal.
TEST_F(TextFiles, AHangUpDuringAFileEndsTheSession) {
  LineFixture f;
  const std::string path = Write("fifty.txt", NumberedLines(50));
  f.link.HangUp();
  EXPECT_EQ(f.ExpectEnd([&] { ShowTextFile(f.door, path, 1, 1); }), 0);
  EXPECT_TRUE(f.terminal.EverShowed("Carrier lost ..."));
}

}  // namespace
}  // namespace quill
