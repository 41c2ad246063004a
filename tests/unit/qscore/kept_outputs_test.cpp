// The Hall of Fame of a table of registers (sound, damaged, with odd numbers) compared byte for
// byte with the pages and work files kept in tests/fixtures/qscore/kept/. The kept files hold what
// qscore wrote for these registers when they were made, so a change to how the register is read
// that alters a single byte of either file shows here. QUILL_UPDATE_FIXTURES=1 writes them anew
// (read `git diff` before keeping the result).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qscore/hall_of_fame.h"
#include "qscore_files.h"

namespace quill::qscore {
namespace {

using testing::DetectiveRecord;
using testing::FreeRecord;
using testing::Left;
using testing::ReadBytes;
using testing::Register;
using testing::ScratchDirectory;
using testing::WriteBytes;

// A fixed clock reading for every case, so whatever the page or work file takes from the clock
// stays the same from run to run and the kept bytes can be compared.
const ClockReading kNow{2026, 12, 13, 21, 5, 9};
// The same five CR LF lines of top.qlr stand in every case, so the differences between kept
// outputs come from user.qlr alone.
const char kTop[] = "11-01-2026\r\nLast Leader\r\n 250.5\r\nStored Best\r\n500\r\n";

// A record whose points field holds exactly `points` (8 bytes, not aligned by the helper).
std::string WithPoints(const std::string& name, const std::string& points) {
  std::string record = DetectiveRecord("Owner " + name, name, "0", "1", "2", "3");
  // DetectiveRecord puts 20 bytes of owner, 20 of name and the 10-byte date first, so the points
  // field is bytes 50 to 57. Left pads without moving text, so "250     " stays left-aligned where
  // Right would realign it.
  record.replace(50, 8, Left(points, 8));
  return record;
}

// One register and the base name of its two kept files: <name>.txt for the page and <name>.fil for
// the work file.
struct KeptCase {
  const char* name;  // also the fixture's file name
  std::string userQlr;
};

std::vector<KeptCase> KeptCases() {
  // zeros and noise are each exactly 50 records of 101 bytes, 5050 bytes. noise comes from a fixed
  // formula, so its bytes are the same on every run.
  std::string zeros(50 * 101, '\0');
  std::string noise;
  for (int n = 0; n < 50 * 101; ++n) noise += static_cast<char>((n * 37 + 11) % 256);
  // 50 whole records followed by a 51st after slot 50, 5151 bytes in all.
  std::string longRegister = Register({{50, DetectiveRecord("Zed", "Last Slot", "90", "0", "1", "0")}});
  longRegister += DetectiveRecord("Extra", "Past Fifty", "9999", "0", "1", "0");
  // 50 whole records followed by only the first 60 bytes of another, 5110 bytes, so the file ends
  // part way through a record.
  std::string cutShort = Register({{1, DetectiveRecord("Ann", "Whole", "120", "0", "2", "0")}});
  cutShort += DetectiveRecord("Bea", "Cut Short", "800", "0", "2", "0").substr(0, 60);
  // In damaged, slot 4 is "NoneX" padded with blanks, and slot 5 keeps a "None" owner field but
  // has 81 Z bytes in place of every other field.
  return {
      {"sound",
       Register({{1, DetectiveRecord("Ann", "Alpha", "300", "2", "6", "0")},
                 {2, DetectiveRecord("Bea", "Bravo", "47.7", "1", "4", "2")},
                 {7, DetectiveRecord("Cy", "Charlie", "1600", "3", "30", "1")},
                 {8, DetectiveRecord("Di", "Delta", "-25", "0", "0", "3")},
                 {9, DetectiveRecord("Nonesuch", "Echo", "300", "1", "6", "1")},
                 {12, DetectiveRecord("Flo", "Foxtrot", "99.5", "0", "3", "0")},
                 {20, DetectiveRecord("Gus", "Golf", "0", "0", "0", "0")},
                 {33, DetectiveRecord("Hal", "Hotel", "799.9", "0", "9", "9")},
                 {40, DetectiveRecord("Ida", "India", "199.5", "0", "5", "0")},
                 {41, DetectiveRecord("Jo", "Juliet", "400", "0", "8", "0")},
                 {45, DetectiveRecord("Kit", "Kilo", "12", "0", "1", "0")},
                 {50, DetectiveRecord("Lu", "Lima", "5", "0", "1", "0")}})},
      {"odd_numbers",
       Register({{1, WithPoints("Half", "      .5")},
                 {2, WithPoints("Minus Half", "     -.5")},
                 {3, WithPoints("Plus", "    +150")},
                 {4, WithPoints("Leading Zero", "    0150")},
                 {5, WithPoints("Left Aligned", "250     ")},
                 {6, WithPoints("Tab", "\t   1599")},
                 {7, WithPoints("Point End", "    100.")},
                 {8, WithPoints("Exponent", "1.2E+08 ")},
                 {9, WithPoints("Two Points", "  1.2.3 ")},
                 {10, WithPoints("Negative Zero", "      -0")},
                 {11, WithPoints("Lone Point", "       .")},
                 {12, WithPoints("Ninety Nine", "   99.95")},
                 {13, WithPoints("Big", "99999999")},
                 {14, WithPoints("Signs", "    --40")}})},
      {"damaged",
       Register({{1, WithPoints("Letters", "     abc")},
                 {2, WithPoints("Number Then Text", "   75xyz")},
                 {3, DetectiveRecord("Ctl", std::string("Bell\aName\x1b[2J"), "60", "0", "1", "0")},
                 {4, Left("NoneX", 101)},
                 {5, Left("None", 20) + std::string(81, 'Z')},
                 {6, std::string(101, '\0')},
                 {7, std::string(101, '\xff')},
                 {8, DetectiveRecord("Hi", std::string("\xb0\xb1\xb2 Blocks"), "70", "0", "1", "0")}})},
      {"blanks_inside_numbers",
       Register({{1, WithPoints("Thousand", "   1 000")},
                 {2, WithPoints("Minus Blank", "    - 50")},
                 {3, WithPoints("Fraction", "  12 .5 ")}})},
      {"zeros", zeros},
      {"noise", noise},
      {"more_than_fifty", longRegister},
      {"cut_short", cutShort},
      {"empty", ""},
  };
}

std::string KeptPath(const std::string& name) {
  // Paths point into tests/fixtures/qscore/ in the source tree, so an update writes the very files
  // a later comparison reads.
  return testing::FixturePath("kept/" + name);
}

TEST(KeptOutputsTest, PageAndWorkFileOfEachRegisterAreAsKept) {
  // Only whether the variable is set counts, not its value.
  const bool update = std::getenv("QUILL_UPDATE_FIXTURES") != nullptr;
  for (const KeptCase& c : KeptCases()) {
    // All cases share one test, so each failure is tagged with its case name.
    SCOPED_TRACE(c.name);
    // A new directory for each case, removed at the end of the iteration, so no output of one case
    // reaches the next.
    ScratchDirectory game;
    WriteBytes(game.File("user.qlr"), c.userQlr);
    WriteBytes(game.File("top.qlr"), kTop);
    // The three input files are written alike for every case except for user.qlr.
    WriteBytes(game.File("swap.$"), "");

    // An ASSERT ends the whole test at the first case whose build fails, so later cases are
    // neither compared nor updated.
    ASSERT_EQ(BuildHallOfFame(game.Directory(), kNow), 0);

    const std::string page = ReadBytes(game.File("score.txt"));
    const std::string work = ReadBytes(game.File("score.fil"));
    // When updating, the outputs just made become the kept files and this case is not compared.
    if (update) {
      WriteBytes(KeptPath(std::string(c.name) + ".txt"), page);
      WriteBytes(KeptPath(std::string(c.name) + ".fil"), work);
      continue;
    }
    // Whole files are compared, so a single changed byte, line end or trailing blank fails the
    // case.
    EXPECT_EQ(page, ReadBytes(KeptPath(std::string(c.name) + ".txt")));
    EXPECT_EQ(work, ReadBytes(KeptPath(std::string(c.name) + ".fil")));
  }
}

}  // namespace
}  // namespace quill::qscore
