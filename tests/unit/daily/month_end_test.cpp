// The monthly record kept by the daily program: the first run of a month names last month's
// leader, raises the best to date only when beaten and starts every month count afresh.
#include "daily/month_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "qscore/hall_of_fame.h"
#include "unit/qscore/qscore_files.h"

namespace quill::qscore {
namespace {

using testing::DetectiveRecord;
using testing::ReadBytes;
using testing::Register;
using testing::ScratchDirectory;
using testing::WriteBytes;

// The register is a run of 101-byte records.
constexpr std::size_t kRecord = 101;
// Each record's month case count is 4 characters, right-aligned, starting at byte 58.
constexpr std::size_t kMonthCasesAt = 58;

// The register with every monthCases set to "   0", all other bytes as they were.
std::string WithMonthCasesReset(std::string reg) {
  // Stops before any trailing partial record, so a register shorter than one record comes back
  // unchanged.
  for (std::size_t at = 0; at + kRecord <= reg.size(); at += kRecord)
    reg.replace(at + kMonthCasesAt, 4, "   0");
  return reg;
}

// topBefore holds the whole top.qlr text, topAfter the exact bytes expected afterwards, and reset
// whether every month count must be zeroed.
struct MonthCase {
  const char* name;
  std::optional<std::string> topBefore;  // empty: no "top.qlr"
  ClockReading today;
  std::string topAfter;
  bool reset;
};

// top.qlr holds five CR LF lines: the date written month-day-year, last month's leader and points,
// then the best to date and points. A run in a new month or year writes today's date and the
// register's leader. It replaces the best only when strictly beaten and zeroes the month counts. A
// date of zeros counts as a new month. A missing top.qlr is created with today's date and "None"
// entries, leaving the register alone.
TEST(MonthEndTest, KeepsTheMonthlyRecord) {
  // The fixture register's leader is Hercule Poirot with 3500 points; its month counts are not 0.
  const std::string reg = testing::FixtureRegister();
  // Without this guard a fixture already at zero would make every reset expectation pass
  // trivially.
  ASSERT_NE(reg, WithMonthCasesReset(reg));

  const MonthCase cases[] = {
      {"same month: nothing changes",
       "12-01-2026\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n5000\r\n",
       {2026, 12, 31, 6, 0, 0},
       "12-01-2026\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n5000\r\n",
       false},
      {"new month, best not beaten",
       "12-01-2026\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n5000\r\n",
       {2027, 1, 3, 6, 0, 0},
       "01-03-2027\r\nHercule Poirot\r\n3500\r\nSherlock Holmes\r\n5000\r\n",
       true},
      {"new month, best beaten",
       "11-02-2026\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n3000\r\n",
       {2026, 12, 1, 0, 0, 5},
       "12-01-2026\r\nHercule Poirot\r\n3500\r\nHercule Poirot\r\n3500\r\n",
       true},
      {"equal to the best is not beating it",
       "11-02-2026\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n3500\r\n",
       {2026, 12, 1, 0, 0, 5},
       "12-01-2026\r\nHercule Poirot\r\n3500\r\nSherlock Holmes\r\n3500\r\n",
       true},
      {"same month of another year is a new month",
       "12-20-2025\r\nOld Leader\r\n900\r\nSherlock Holmes\r\n5000\r\n",
       {2026, 12, 12, 0, 0, 0},
       "12-12-2026\r\nHercule Poirot\r\n3500\r\nSherlock Holmes\r\n5000\r\n",
       true},
      {"no date yet: the first run resets",
       "00/00/0000\r\nNone\r\n0\r\nNone\r\n0\r\n",
       {2026, 12, 12, 0, 0, 0},
       "12-12-2026\r\nHercule Poirot\r\n3500\r\nHercule Poirot\r\n3500\r\n",
       true},
      {"no record: started today, counts kept",
       std::nullopt,
       {2026, 12, 12, 0, 0, 0},
       "12-12-2026\r\nNone\r\n0\r\nNone\r\n0\r\n",
       false},
  };
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory game;
    WriteBytes(game.File("user.qlr"), reg);
    // A nullopt topBefore leaves top.qlr absent.
    if (c.topBefore) WriteBytes(game.File("top.qlr"), *c.topBefore);

    // 0 is success.
    ASSERT_EQ(UpdateMonthlyTop(game.Directory(), c.today), 0);

    EXPECT_EQ(ReadBytes(game.File("top.qlr")), c.topAfter);
    EXPECT_EQ(ReadBytes(game.File("user.qlr")), c.reset ? WithMonthCasesReset(reg) : reg);

    // A second run the same day finds the month already kept.
    const std::string topOnce = ReadBytes(game.File("top.qlr"));
    const std::string regOnce = ReadBytes(game.File("user.qlr"));
    // The rewritten date now matches today, so the second run must change neither file.
    ASSERT_EQ(UpdateMonthlyTop(game.Directory(), c.today), 0);
    EXPECT_EQ(ReadBytes(game.File("top.qlr")), topOnce);
    EXPECT_EQ(ReadBytes(game.File("user.qlr")), regOnce);
  }
}

// Ranks as the Hall of Fame does. Record 7 beats record 2 at equal points, and the leader's points
// are copied as written, "99.5".
TEST(MonthEndTest, LeaderIsWhomTheHallOfFamePutsFirst) {
  // Equal points: the higher record number leads; negative points never lead.
  ScratchDirectory game;
  WriteBytes(game.File("user.qlr"),
             Register({{2, DetectiveRecord("Ann", "Second Slot", "99.5", "4", "3", "0")},
                       {7, DetectiveRecord("Bea", "Seventh Slot", "99.5", "2", "3", "1")}}));
  WriteBytes(game.File("top.qlr"), "11-30-2026\r\nOld\r\n10\r\nOld\r\n10\r\n");
  ASSERT_EQ(UpdateMonthlyTop(game.Directory(), {2026, 12, 1, 0, 0, 0}), 0);
  EXPECT_EQ(ReadBytes(game.File("top.qlr")),
            "12-01-2026\r\nSeventh Slot\r\n99.5\r\nSeventh Slot\r\n99.5\r\n");

  // The Hall of Fame built afterwards shows the month's leader on its closing lines.
  WriteBytes(game.File("swap.$"), "");
  // Building the Hall of Fame for the same day reads the record just written.
  ASSERT_EQ(BuildHallOfFame(game.Directory(), {2026, 12, 1, 0, 0, 0}), 0);
  const std::vector<std::string> lines = testing::CrLfLines(ReadBytes(game.File("score.txt")));
  // The month's leader appears on the 16th line and the best to date on the 17th of the 18 lines.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[15], "           Last Month's high score by:Seventh Slot with 99.5 points.");
  EXPECT_EQ(lines[16], "               Best Score to date:Seventh Slot with 99.5 points.");
}

// A detective with negative points is not ranked. The month gets "None" with 0 and the best stays,
// but the month counts are still reset.
TEST(MonthEndTest, NobodyToRankLeavesTheBestAlone) {
  ScratchDirectory game;
  WriteBytes(game.File("user.qlr"),
             Register({{1, DetectiveRecord("Ann", "Unlucky", "-25", "6", "0", "6")}}));
  WriteBytes(game.File("top.qlr"), "11-30-2026\r\nOld\r\n10\r\nBest\r\n700\r\n");
  ASSERT_EQ(UpdateMonthlyTop(game.Directory(), {2026, 12, 1, 0, 0, 0}), 0);
  EXPECT_EQ(ReadBytes(game.File("top.qlr")), "12-01-2026\r\nNone\r\n0\r\nBest\r\n700\r\n");
  // The first record's month count, at byte 58 of the file.
  EXPECT_EQ(ReadBytes(game.File("user.qlr")).substr(kMonthCasesAt, 4), "   0");
}

TEST(MonthEndTest, NoRegisterMeansNoLeader) {
  ScratchDirectory game;
  WriteBytes(game.File("top.qlr"), "11-30-2026\r\nOld\r\n10\r\nBest\r\n700\r\n");
  ASSERT_EQ(UpdateMonthlyTop(game.Directory(), {2026, 12, 1, 0, 0, 0}), 0);
  // With no register the month is still turned over, naming "None".
  EXPECT_EQ(ReadBytes(game.File("top.qlr")), "12-01-2026\r\nNone\r\n0\r\nBest\r\n700\r\n");
  // The run does not create a register.
  EXPECT_FALSE(std::filesystem::exists(game.File("user.qlr")));
}

}  // namespace
}  // namespace quill::qscore
