/*
 * Checks qsysop's list command: the taken slots of the register shown as a table or as CSV, with
 * slots a door is playing marked, names shown as printable text, and damage reported on error
 * output while the readable slots are still listed. Each test builds its register with the
 * register_tool helpers and reads ListCommand's status and output through Capture.
 */
#include "qsysop/list_command.h"

#include <gtest/gtest.h>

#include "unit/qsysop/register_tool.h"

namespace quill::qsysop {
namespace {

Said List(bool csv) {
  return Capture([csv](std::ostream& out, std::ostream& err) {
    return ListCommand(GameDirectory(), csv, out, err);
  });
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFreeRegister();
    // The last argument is the stored points, shown divided by ten: 477 lists as 47.7 and -25 as
    // -2.5.
    DetectiveRecord spade = Detective("John Caller", "Sam Spade", "12-01-2026", 477);
    spade.casesSolved = NumberField(12, 4);
    spade.timesMurdered = NumberField(3, 4);
    PutRecord(3, spade);
    PutRecord(17, Detective("Ann, the Reader", "Miss \"M\"", "00/00/0000", -25));
  }
  TemporaryGameDirectory directory;
};

TEST_F(ListTest, ShowsEveryTakenSlotInColumns) {
  // The door holds slot 17, which the table marks with a star after the slot number.
  const PlayingDoor door("Ann, the Reader");
  const Said said = List(false);
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err, "");
  EXPECT_EQ(said.out,
            "Slot Owner                Detective             Points Solved Killed Played\n"
            "  3  John Caller          Sam Spade               47.7     12      3 12-01-2026\n"
            " 17* Ann, the Reader      Miss \"M\"                -2.5      0      0 00/00/0000\n"
            "2 slots of 50 taken, 48 free. * being played right now.\n");
}

TEST_F(ListTest, TheTableFitsAnEightyColumnTerminal) {
  // Names that fill their whole 20-byte fields and the widest negative points, -99999 shown as
  // -9999.9, give the longest row the table can have.
  PutRecord(50, Detective(std::string(20, 'O'), std::string(20, 'D'), "12-31-2026", -99999));
  const Said said = List(false);
  EXPECT_EQ(said.status, 0);
  size_t start = 0;
  // The check walks every line ending in a newline and needs each one shorter than 80 characters.
  for (size_t end; (end = said.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LT(end - start, 80u) << said.out.substr(start, end - start);
  EXPECT_NE(said.out.find(" 50  " + std::string(20, 'O') + " " + std::string(20, 'D') +
                          " -9999.9      0      0 12-31-2026\n"),
            std::string::npos)
      << said.out;
}

TEST_F(ListTest, CsvQuotesWhatNeedsQuoting) {
  const Said said = List(true);
  EXPECT_EQ(said.status, 0);
  // No door plays here, so both rows say no. Fields holding a comma or a quote are quoted, with
  // inner quotes doubled.
  EXPECT_EQ(said.out,
            "slot,owner,detective,points,solved,murdered,last_played,playing\n"
            "3,John Caller,Sam Spade,47.7,12,3,12-01-2026,no\n"
            "17,\"Ann, the Reader\",\"Miss \"\"M\"\"\",-2.5,0,0,00/00/0000,no\n");
}

TEST_F(ListTest, NamesAreShownAsTextNeverAsTerminalCodes) {
  // The escape byte must appear as U+2190 and the byte 0x82 as U+00E9, so no control code reaches
  // the terminal.
  PutRecord(5, Detective("Evil\x1b[2J", "Caf\x82"));
  const Said said = List(true);
  EXPECT_NE(said.out.find("5,Evil\u2190[2J,Caf\u00e9,"), std::string::npos) << said.out;
  EXPECT_EQ(said.status, 0);  // such names leave the register sound
  EXPECT_EQ(said.err, "");
}

TEST(ListDamage, DamageIsReportedTheReadableSlotsListedAndNothingWritten) {
  TemporaryGameDirectory directory;
  const struct {
    const char* what;
    int records;
    int zeroedSlot;
    const char* reported;
  } cases[] = {
      {"short", 49, 0, "user.qlr is 4949 bytes long; its 50 records need 5050"},
      {"zeros", 50, 8, "slot 8 holds bytes that are not a record"},
  };
  for (const auto& c : cases) {
    // WriteFreeRegister writes each case's register anew; 49 records give the 4949 bytes named in
    // the report.
    WriteFreeRegister(c.records);
    PutRecord(2, Detective("Someone", "Holmes"));
    if (c.zeroedSlot != 0) {
      std::string bytes = ReadText("user.qlr");
      // Slot 8 becomes 101 NUL bytes while the file keeps its full length of 5050 bytes.
      bytes.replace(101 * (c.zeroedSlot - 1), 101, std::string(101, '\0'));
      WriteText("user.qlr", bytes);
    }
    const std::string before = ReadText("user.qlr");
    const Said said = List(false);
    EXPECT_EQ(said.status, 1) << c.what;
    EXPECT_NE(said.err.find(c.reported), std::string::npos) << c.what << ": " << said.err;
    // Status 1 and an error report, yet slot 2, which can still be read, must still appear on
    // standard output.
    EXPECT_NE(said.out.find("Holmes"), std::string::npos) << c.what;
    EXPECT_EQ(ReadText("user.qlr"), before) << c.what;
  }
}

TEST(ListMissing, NoRegisterSaysWhereToRunTheTool) {
  TemporaryGameDirectory directory;
  const Said said = List(false);
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.out, "");
  EXPECT_EQ(said.err,
            "qsysop: there is no register user.qlr here; run qsysop in the game directory or name "
            "it with -d DIR\n");
}

}  // namespace
}  // namespace quill::qsysop
