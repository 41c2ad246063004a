// What the news keeps of each detective: lines read back as written, a note never keeps a control
// byte (typed, or edited into the file), and one line per detective as names are compared.
#include "gamedir/news_detectives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace quill {
namespace {

// CleanNote turns each control byte, DEL included, into a blank, then trims blanks from both ends
// and cuts the note to kNoteLength. The ESC in the middle of the third case shows up as a blank.
// Bytes of 128 and up are kept.
TEST(NewsDetectivesTest, NotesAreKeptWithoutControlBytesTrimmedAndCut) {
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"Look in the library", "Look in the library"},
      {"  spaced  ", "spaced"},
      {"\x1b[2J\x1b[31mred\x07", "[2J [31mred"},
      {std::string("a\0b\r\nc\x7f", 7), "a b  c"},
      {"\x1b\x1b", ""},
      {std::string(100, 'x'), std::string(kNoteLength, 'x')},
      {"\xb0\xdb cp437 art", "\xb0\xdb cp437 art"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanNote(c.typed), c.kept) << c.typed;
}

TEST(NewsDetectivesTest, LinesReadBackAsWrittenAndAHandEditedNoteIsCleaned) {
  NewsDetective d;
  d.name = "Sam|%\x01";
  d.seen = 42;
  d.bestPointsTenths = 412;
  d.bestMoves = 44;
  d.bestDate = "03-14-2026";
  d.streak = 2;
  d.bestStreak = 5;
  d.hidden = true;
  d.noteNumber = 40;
  d.note = "Try the cellar";
  NewsDetective back;
  ASSERT_TRUE(DecodeNewsDetective(EncodeNewsDetective(d), back));
  EXPECT_EQ(EncodeNewsDetective(back), EncodeNewsDetective(d));
  EXPECT_TRUE(back.hidden);
  EXPECT_EQ(back.name, d.name);
  // A line edited by hand can carry %-escaped control bytes. The decoded note goes through the
  // same cleaning, so %1B and %07 vanish at its ends.
  ASSERT_TRUE(DecodeNewsDetective("Nora|1|0|0||0|0|0|3|%1B[2Jhi%07", back));
  EXPECT_EQ(back.note, "[2Jhi");
  // The fields are name, seen, best points, best moves, best date, streak, best streak, hidden,
  // note number and note. A hidden flag of 2, a missing or extra field, or an empty name is
  // refused.
  for (const std::string_view bad : {"Nora|1|0|0||0|0|2|3|x", "Nora|1|0|0||0|0|0|3", "|1|0|0||0|0|0|3|x",
                                     "Nora|1|0|0||0|0|0|3|x|y"})
    EXPECT_FALSE(DecodeNewsDetective(bad, back)) << bad;
}

TEST(NewsDetectivesTest, OneLinePerDetectiveAsNamesAreCompared) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-newsd-XXXXXX").string();
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  GameDirectory directory;
  ASSERT_EQ(GameDirectory::Open(root.string(), directory), 0);
  // "SAM SPADE  " matches "Sam Spade" regardless of case and trailing blanks, so its update lands
  // on the same line. That line keeps the first spelling, which leaves two lines and a streak of 2
  // for Sam.
  for (const char* name : {"Sam Spade", "SAM SPADE  ", "Nora"}) {
    ASSERT_EQ(UpdateNewsDetective(directory, name,
                                  [](NewsDetective& d) {
                                    ++d.streak;
                                    return true;
                                  }),
              0);
  }
  std::vector<NewsDetective> detectives;
  ASSERT_EQ(ReadNewsDetectives(directory, detectives), 0);
  ASSERT_EQ(detectives.size(), 2u);
  EXPECT_EQ(detectives[0].name, "Sam Spade");
  EXPECT_EQ(detectives[0].streak, 2);
  // FindNewsDetective matches the lower-case "nora" the same way.
  EXPECT_EQ(FindNewsDetective(detectives, "nora")->streak, 1);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quill
