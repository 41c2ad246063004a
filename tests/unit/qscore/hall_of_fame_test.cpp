// A whole qscore run in a scratch game directory: the page and the work file compared with files
// written by hand, and the cases where the choice of places or the closing lines get tricky.
#include "qscore/hall_of_fame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "qscore_files.h"

namespace quill::qscore {
namespace {

using testing::CrLfLines;
using testing::DetectiveRecord;
using testing::FixturePath;
using testing::ReadBytes;
using testing::Register;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Every run is given this same clock reading.
const ClockReading kNow{2026, 12, 12, 10, 0, 0};

TEST(HallOfFameTest, PageAndWorkFileMatchTheHandWrittenOnes) {
  ScratchDirectory game;
  WriteBytes(game.File("user.qlr"), testing::FixtureRegister());
  WriteBytes(game.File("top.qlr"), ReadBytes(FixturePath("top.qlr")));
  // An empty swap.$ must be present for qscore to write anything, as the no-swap edge case shows.
  // It must be gone after the run.
  WriteBytes(game.File("swap.$"), "");

  ASSERT_EQ(BuildHallOfFame(game.Directory(), kNow), 0);

  // Both outputs are compared byte for byte with the fixtures, so spacing, CR LF endings and
  // record padding all count.
  EXPECT_EQ(ReadBytes(game.File("score.txt")), ReadBytes(FixturePath("score.txt")));
  EXPECT_EQ(ReadBytes(game.File("score.fil")), ReadBytes(FixturePath("score.fil")));
  EXPECT_FALSE(std::filesystem::exists(game.File("swap.$")));
}

// Each case builds a game directory, runs qscore once and checks lines of "score.txt" (0-based,
// without CR LF) and records of "score.fil" (0-based, 36 bytes).
struct EdgeCase {
  const char* name;
  // nullopt writes no user.qlr at all, which is not the same as writing an empty file.
  std::optional<std::string> userQlr;  // empty: no register at all
  std::optional<std::string> topQlr;   // empty: no monthly record
  // When false, no swap.$ is created, and the planted old page and work file must come through
  // untouched.
  bool swap = true;
  // Pairs of a 0-based line index and that line's expected text; lines not listed are not checked.
  // The places field below works the same way for work-file records.
  std::vector<std::pair<int, std::string>> lines;
  std::vector<std::pair<int, std::string>> places;
  int lineCount = 0;  // checked when not 0
};

// Five CR LF lines. The second and third are last month's leader and points; the fourth and fifth
// are the best to date and its points, as the closing-line cases below show.
const char kTop[] = "11-01-2026\r\nLast Leader\r\n250\r\nStored Best\r\n500\r\n";
const char kOldPage[] = "old page\r\n";
const char kOldPlace[] = "Old Detective           100   1   0";

std::vector<EdgeCase> EdgeCases() {
  return {
      {"equal points: the higher record number first",
       Register({{4, DetectiveRecord("Ann", "Detective Four", "150", "1", "3", "0")},
                 {9, DetectiveRecord("Bea", "Detective Nine", "150", "2", "4", "1")}}),
       kTop,
       true,
       {{4, "Detective Nine        Amateur              150.0        4             1"},
        {5, "Detective Four        Amateur              150.0        3             0"}},
       {{0, "Detective Nine           150   4   1"}, {1, "Detective Four           150   3   0"}}},
      {"three detectives: the other places are blank rows",
       Register({{1, DetectiveRecord("Ann", "Alpha", "300", "0", "6", "0")},
                 {2, DetectiveRecord("Bea", "Bravo", "200", "0", "4", "0")},
                 {3, DetectiveRecord("Cy", "Charlie", "100", "0", "2", "0")}}),
       kTop,
       true,
       {{6, "Charlie               Amateur              100.0        2             0"},
        {7, " "},
        {13, " "}},
       {{3, "None                       0   0   0"}, {9, "None                       0   0   0"}}},
      {"3500 points: Master",
       Register({{5, DetectiveRecord("Ann", "Top Dog", "3500", "0", "70", "2")}}),
       kTop,
       true,
       {{4, "Top Dog               Master              3500.0       70             2"}},
       {}},
      {"99.5 points: shown as stored, Amateur",
       Register({{5, DetectiveRecord("Ann", "Nearly There", "99.5", "0", "3", "0")}}),
       kTop,
       true,
       {{4, "Nearly There          Amateur               99.5        3             0"}},
       {{0, "Nearly There            99.5   3   0"}}},
      {"last month's points 0: the line ends after the name and a blank",
       Register({{1, DetectiveRecord("Ann", "Alpha", "300", "0", "6", "0")}}),
       "11-01-2026\r\nNobody\r\n0\r\nStored Best\r\n500\r\n",
       true,
       {{15, "                       Last Month's high score by:Nobody "}},
       {}},
      {"leader below the best to date: the stored detective",
       Register({{1, DetectiveRecord("Ann", "Leader", "300", "0", "6", "0")}}),
       kTop,
       true,
       {{15, "            Last Month's high score by:Last Leader with 250 points."},
        {16, "                Best Score to date:Stored Best with 500 points."}},
       {}},
      {"leader above the best to date: the leader",
       Register({{1, DetectiveRecord("Ann", "Leader", "600", "0", "6", "0")}}),
       kTop,
       true,
       {{16, "                   Best Score to date:Leader with 600 points."}},
       {}},
      {"best score 0: the line ends after the name and a blank",
       Register({{2, DetectiveRecord("Ann", "Zero Hero", "0", "0", "0", "1")}}),
       "11-01-2026\r\nNobody\r\n0\r\nNobody\r\n0\r\n",
       true,
       {{4, "Zero Hero             Beginner               0.0        0             1"},
        {16, "                         Best Score to date:Zero Hero "}},
       {{0, "Zero Hero                  0   0   1"}}},
      {"one point is a point",
       Register({{1, DetectiveRecord("Ann", "Uno", "1", "0", "1", "0")}}),
       "11-01-2026\r\nNobody\r\n0\r\nNobody\r\n0\r\n",
       true,
       {{16, std::string(22, ' ') + "Best Score to date:Uno with 1 point."}},
       {}},
      {"negative points are never placed",
       Register({{2, DetectiveRecord("Ann", "Unlucky", "-25", "0", "0", "3")}}),
       kTop,
       true,
       {{4, " "}},
       {{0, "None                       0   0   0"}}},
      {"an owner whose name begins with None is ranked like anybody else",
       Register({{3, DetectiveRecord("Nonesuch", "Odd Name", "40", "0", "1", "0")}}),
       kTop,
       true,
       {{4, "Odd Name              Beginner              40.0        1             0"}},
       {{0, "Odd Name                  40   1   0"}}},
      {"no register: ten empty places",
       std::nullopt,
       kTop,
       true,
       {{4, " "},
        {16, "                Best Score to date:Stored Best with 500 points."}},
       {{9, "None                       0   0   0"}},
       18},
      {"no monthly record: the two closing lines left out",
       Register({{1, DetectiveRecord("Ann", "Alpha", "300", "0", "6", "0")}}),
       std::nullopt,
       true,
       {{14, " "}, {15, " "}},
       {},
       16},
      {"no swap.$: nothing written",
       Register({{1, DetectiveRecord("Ann", "Alpha", "300", "0", "6", "0")}}),
       kTop,
       false,
       {{0, "old page"}},
       {{0, kOldPlace}},
       1},
  };
}

TEST(HallOfFameTest, EdgeCases) {
  for (const EdgeCase& c : EdgeCases()) {
    SCOPED_TRACE(c.name);
    ScratchDirectory game;
    if (c.userQlr) WriteBytes(game.File("user.qlr"), *c.userQlr);
    if (c.topQlr) WriteBytes(game.File("top.qlr"), *c.topQlr);
    if (c.swap) WriteBytes(game.File("swap.$"), "");
    // The old page and record are planted in every case, so a case that writes nothing can show
    // they were left as they were.
    WriteBytes(game.File("score.txt"), kOldPage);
    WriteBytes(game.File("score.fil"), kOldPlace);

    ASSERT_EQ(BuildHallOfFame(game.Directory(), kNow), 0);

    // This must hold in every case, including the one that never created swap.$.
    EXPECT_FALSE(std::filesystem::exists(game.File("swap.$")));
    const std::vector<std::string> lines = CrLfLines(ReadBytes(game.File("score.txt")));
    if (c.lineCount != 0) {
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.lineCount));
    }
    for (const auto& [index, text] : c.lines) {
      // ASSERT stops the case on an index past the end, before the vector is indexed.
      ASSERT_LT(static_cast<std::size_t>(index), lines.size());
      EXPECT_EQ(lines[static_cast<std::size_t>(index)], text) << "line " << index;
    }
    const std::string work = ReadBytes(game.File("score.fil"));
    // The 360 bytes (ten places of 36) are only checked when swap.$ existed; otherwise the work
    // file is still the planted record.
    if (c.swap) {
      EXPECT_EQ(work.size(), 360u);
    }
    // Place i is compared with bytes i*36 onward; for example, place 9 is bytes 324 to 359, the
    // last of the ten.
    for (const auto& [index, bytes] : c.places)
      EXPECT_EQ(work.substr(static_cast<std::size_t>(index) * 36, 36), bytes) << "place " << index;
  }
}

TEST(HallOfFameTest, FilesAreFoundWhateverTheirCase) {
  ScratchDirectory game;
  WriteBytes(game.File("USER.QLR"),
             Register({{3, DetectiveRecord("Ann", "Shouty", "120", "0", "2", "0")}}));
  WriteBytes(game.File("TOP.QLR"), kTop);
  WriteBytes(game.File("SWAP.$"), "");
  WriteBytes(game.File("SCORE.TXT"), kOldPage);

  ASSERT_EQ(BuildHallOfFame(game.Directory(), kNow), 0);

  EXPECT_FALSE(std::filesystem::exists(game.File("SWAP.$")));
  const std::vector<std::string> lines = CrLfLines(ReadBytes(game.File("SCORE.TXT")));
  ASSERT_GT(lines.size(), 16u);
  EXPECT_EQ(lines[4].substr(0, 20), "Shouty              ");
  EXPECT_EQ(lines[16], "                Best Score to date:Stored Best with 500 points.");
}

TEST(HallOfFameTest, AFileThatCannotBeWrittenIsAnError) {
  ScratchDirectory game;
  WriteBytes(game.File("swap.$"), "");
  // A directory in the page's place: the page cannot be put there.
  std::filesystem::create_directory(game.File("score.txt"));

  EXPECT_NE(BuildHallOfFame(game.Directory(), kNow), 0);
}

}  // namespace
}  // namespace quill::qscore
