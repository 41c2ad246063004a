/*
 * Checks how UpdateTimeAccounting turns the fixture's clock and the CallerRecord into minutes used
 * and left, and how StatusLine and ToggleLegend paint rows 24 and 25 of the door's console from
 * that record and the caller's terminal facts. Each test builds a DoorFixture, usually through
 * StatusFixture, sets the clock and record fields, calls the drawing function and reads text and
 * attributes back from the ConsoleModel by row and column range. Where ShowCallerTerminalChanges
 * or ToggleLegend is tested, StatusLine has drawn the rows first, and later terminal changes are
 * read from the screen with no further StatusLine call.
 */
#include "doorkit/status_line.h"

#include <gtest/gtest.h>

#include "unit/doorkit/door_fixture.h"

namespace quill {
namespace {

// Minutes are minutes of the day, 0 to 1439, so 1430 is 23:50. In the first case the clock, 00:10,
// is below the door's start and comes back as 1450 (10 + 1440), giving 1450 - 1430 = 20 minutes in
// the door.
TEST(TimeAccounting, FollowsTheClockAcrossMidnight) {
  const struct {
    // adjust counts the other way from time: -5 gives five minutes, as the third case shows.
    int doorStart, logon, hour, minute, allowed, adjust;
    // The expected results: the clock minute as UpdateTimeAccounting leaves it, minutes in the
    // door, minutes since logon and minutes left.
    int clockMinute, inDoor, used, left;
  } cases[] = {
      {1430, 1430, 0, 10, 60, 0, 1450, 20, 20, 40},  // door started 23:50, clock 00:10
      {1, 1435, 0, 5, 60, 0, 5, 4, 10, 56},          // logon 23:55, door 00:01, clock 00:05
      {600, 600, 10, 12, 30, -5, 612, 12, 12, 23},   // the sysop added five minutes
      {600, 600, 10, 12, 30, 40, 612, 12, 12, 0},    // never below 0
  };
  // Left follows the door minutes, not the logon: case two gives 60 - 4 = 56 though 10 minutes are
  // used (5 + 1440 - 1435), and case three gives 30 - 12 - (-5) = 23.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.hour << ":" << c.minute << ", in the door since "
                                    << c.doorStart << ", allowed " << c.allowed);
    DoorFixture f;
    f.clock.Set({2026, 12, 12, c.hour, c.minute, 0});
    CallerRecord& r = f.door.caller;
    r.doorStartMinute = static_cast<std::int16_t>(c.doorStart);
    r.logonMinute = static_cast<std::int16_t>(c.logon);
    r.timeAllowed = static_cast<std::int16_t>(c.allowed);
    r.timeAdjust = static_cast<std::int16_t>(c.adjust);
    // Case four would reach 30 - 12 - 40 = -22; the expected 0 shows the result is held at zero.
    UpdateTimeAccounting(f.door);
    EXPECT_EQ(r.clockMinute, c.clockMinute);
    EXPECT_EQ(r.minutesInDoor, c.inDoor);
    EXPECT_EQ(r.minutesUsed, c.used);
    EXPECT_EQ(r.timeLeft, c.left);
  }
}

// One caller used by most status tests: at 10:30, on since 10:00 (minute 600) and in the door
// since 10:20 (minute 620), so 30 minutes are used and 45 - 10 = 35 are left.
DoorFixture StatusFixture() {
  DoorFixture f;
  f.clock.Set({2026, 12, 12, 10, 30, 0});
  CallerRecord& r = f.door.caller;
  r.nodeNumber = 3;
  r.baudText = "2400";
  r.errorCorrected = true;
  r.userName = "Jane Doe";
  r.programName = "Quillmoor";
  // The leading blank is part of the version, so title and version join as "Quillmoor 2.07W", 15
  // characters.
  r.programVersion = " 2.07W";
  r.logonTime = "10:00";
  r.logonMinute = 600;
  r.doorStartMinute = 620;
  r.timeAllowed = 45;
  r.lastCallDate = "12-01-26";
  r.securityLevel = 20;
  r.timesOn = 5;
  r.uploads = 2;
  r.downloads = 7;
  return f;
}

// Fields have fixed columns except the title, which is centred on a 79-column row unless the name
// pushes it right.
TEST(StatusLine, DrawsTheCallersDetailsOnRows24And25) {
  DoorFixture f = StatusFixture();
  StatusLine(f.door);
  const ConsoleModel& screen = f.door.console;
  EXPECT_EQ(screen.RowText(24, 1, 2), "3 ");
  EXPECT_EQ(screen.CellAt(24, 1).attribute, 0x4E);  // yellow on red
  // E follows the baud rate because errorCorrected is set; the local-mode test shows it dropped.
  EXPECT_EQ(screen.RowText(24, 3, 18), "(2400E) Jane Doe");
  EXPECT_EQ(screen.RowText(24, 32, 46), "Quillmoor 2.07W");  // (79 - 15) / 2 = 32
  // What the door decided about the caller's terminal, and how it learned it (defaults here).
  EXPECT_EQ(screen.RowText(24, 47, 60), "  437d 80x24d ");
  // Minutes used, 630 - 600, right-aligned in three columns ahead of the logon time.
  EXPECT_EQ(screen.RowText(24, 71, 73), " 30");
  EXPECT_EQ(screen.RowText(24, 75, 79), "10:00");
  // The last-call field is 14 columns wide: "G (", the 8-character date, ")" and two blanks.
  EXPECT_EQ(screen.RowText(25, 1, 14), "G (12-01-26)  ");
  EXPECT_EQ(screen.RowText(25, 15, 24), "Sec(0)=20 ");
  EXPECT_EQ(screen.RowText(25, 27, 50), "Times On= 5   Up:Dn=2:7 ");
  EXPECT_EQ(screen.RowText(25, 60, 68), "HOME=Help");
  EXPECT_EQ(screen.RowText(25, 71, 73), " 35");  // 45 - 10 minutes in the door
  EXPECT_EQ(screen.RowText(25, 75, 79), "10:30");
  // Text scrolls where the caller's 24-row screen scrolls.
  EXPECT_EQ(screen.WindowBottom(), 24);
}

// The terminal field is the character set, then columns x rows, each followed by a letter for its
// source: d for the defaults, p for a probe, n for telnet, t (later test) for the pseudo terminal.
TEST(StatusLine, ShowsTheCallersTerminalWhereTheTitleLeavesRoom) {
  DoorFixture f = StatusFixture();
  f.door.callerTerminal.TakeCharset(CharacterSet::kUtf8, FactSource::kProbe);
  f.door.callerTerminal.SizeChanged(132, 43, FactSource::kTelnet);
  StatusLine(f.door);
  // With the default 80x24d the field starts at column 49 after two blanks; a longer size runs to
  // column 61.
  EXPECT_EQ(f.door.console.RowText(24, 49, 61), "UTF8p 132x43n");
  // A long name pushes the title right: the terminal is cut before the minutes used.
  f.door.caller.userName = std::string(30, 'N');
  StatusLine(f.door);
  // 30 letters after "3 (2400E) " leave the cursor at column 41, so the title starts at 43 and
  // ends at 57.
  EXPECT_EQ(f.door.console.RowText(24, 43, 57), "Quillmoor 2.07W");
  // The terminal field must stop at column 70, so only "UTF8p 132" fits between the blanks.
  EXPECT_EQ(f.door.console.RowText(24, 58, 70), "  UTF8p 132  ");
}

// ShowCallerTerminalChanges makes later SizeChanged calls redraw the terminal field without
// another StatusLine.
TEST(StatusLine, ShowsALaterSizeOfTheCallersTerminalAtOnceUnlessTheLegendStandsThere) {
  DoorFixture f = StatusFixture();
  f.door.callerTerminal.SizeChanged(80, 25, FactSource::kProbe);
  StatusLine(f.door);
  ShowCallerTerminalChanges(f.door);
  EXPECT_EQ(f.door.console.RowText(24, 49, 59), "437d 80x25p");
  f.door.callerTerminal.SizeChanged(100, 40, FactSource::kTelnet);
  // The new size appears at once, one column wider than 80x25.
  EXPECT_EQ(f.door.console.RowText(24, 49, 60), "437d 100x40n");
  ToggleLegend(f.door);
  // This change comes while the legend covers row 24, so it must not be drawn there; the second
  // ToggleLegend shows it.
  f.door.callerTerminal.SizeChanged(90, 30, FactSource::kPseudoTerminal);
  EXPECT_TRUE(f.door.caller.legendShown);
  EXPECT_EQ(f.door.console.RowText(24, 3, 18), " \x18 = Add Time   ");
  ToggleLegend(f.door);
  EXPECT_EQ(f.door.console.RowText(24, 49, 59), "437d 90x30t");
}

// Node numbers take two columns padded on the right, times on gains thousands separators, and
// minutes take four columns only when they pass 999.
TEST(StatusLine, NodeTimesOnAndMinuteFieldsTakeTheirWidths) {
  const struct {
    int node;
    const char* nodeText;  // columns 1-2
    int timesOn;
    const char* timesOnText;  // from column 36, after "Times On="
    int allowed;
    const char* usedText;  // row 24, columns 70-73
    const char* leftText;  // row 25, columns 70-73
  } cases[] = {
      {3, "3 ", 5, " 5   Up:", 45, "  30", "  35"},
      {12, "12", 42, "42  Up:", 45, "  30", "  35"},
      {1, "1 ", 999, "999  Up:", 1200, "  30", "1190"},
      {1, "1 ", 1234, "1,234  Up:", 45, "  30", "  35"},
      {1, "1 ", 12345, "12,345  Up:", 45, "  30", "  35"},
      {1, "1 ", -3, "-3   Up:", 45, "  30", "  35"},
  };
  for (const auto& c : cases) {
    DoorFixture f = StatusFixture();
    f.door.caller.nodeNumber = static_cast<std::int16_t>(c.node);
    f.door.caller.timesOn = static_cast<std::int16_t>(c.timesOn);
    f.door.caller.timeAllowed = static_cast<std::int16_t>(c.allowed);
    StatusLine(f.door);
    const ConsoleModel& screen = f.door.console;
    const std::string timesOn = c.timesOnText;
    EXPECT_EQ(screen.RowText(24, 1, 2), c.nodeText) << c.node;
    // The attribute covers column 2 even when it only holds the node's padding blank.
    EXPECT_EQ(screen.CellAt(24, 2).attribute, 0x4E) << c.node;
    // The expected text starts right after "Times On=" and runs just as far as the expected string
    // does, so each case checks its own width.
    EXPECT_EQ(screen.RowText(25, 36, 35 + static_cast<int>(timesOn.size())), timesOn) << c.timesOn;
    // Used stays 30 whatever is allowed; with 1200 allowed, left is 1200 - 10 = 1190 and takes all
    // four columns.
    EXPECT_EQ(screen.RowText(24, 70, 73), c.usedText) << c.allowed;
    EXPECT_EQ(screen.RowText(25, 70, 73), c.leftText) << c.allowed;
  }
}

// Whatever the board wrote is kept between the parentheses, cut to 10 characters, and the field
// stays 14 columns so Sec(0) still starts at column 15.
TEST(StatusLine, ALastCallThatIsNoDateIsShownAsTheBoardWroteItWithinItsField) {
  const struct {
    const char* lastCall;
    const char* shown;
  } cases[] = {{"Never.", "G (Never.)    Sec(0)=20"},
               {"Never called before", "G (Never call)Sec(0)=20"}};
  for (const auto& c : cases) {
    DoorFixture f = StatusFixture();
    f.door.caller.lastCallDate = c.lastCall;
    StatusLine(f.door);
    EXPECT_EQ(f.door.console.RowText(25, 1, 23), c.shown) << c.lastCall;
  }
}

// At 17:00 with logon and door start at minute 0, used is 1020 and left 3000 - 1020 = 1980, both
// four wide from column 70, while the clock keeps columns 75 to 79.
TEST(StatusLine, MoreThan999MinutesMoveOneColumnLeft) {
  DoorFixture f = StatusFixture();
  f.clock.Set({2026, 12, 12, 17, 0, 0});
  f.door.caller.logonMinute = 0;  // on since midnight: 1020 minutes used
  f.door.caller.doorStartMinute = 0;
  f.door.caller.timeAllowed = 3000;  // 1980 left
  StatusLine(f.door);
  EXPECT_EQ(f.door.console.RowText(24, 70, 73), "1020");
  EXPECT_EQ(f.door.console.RowText(25, 70, 73), "1980");
  EXPECT_EQ(f.door.console.RowText(25, 75, 79), "17:00");
}

// The exit flag sits in column 74, between minutes used and the logon time.
TEST(StatusLine, PcboardSessionsShowTheExitFlagBlinking) {
  for (DropFileKind kind :
       {DropFileKind::kPcboardSys, DropFileKind::kUsersSys, DropFileKind::kDoorSys}) {
    // PCBOARD.SYS and USERS.SYS sessions count as PCBoard here; DOOR.SYS does not.
    const bool pcboard = kind != DropFileKind::kDoorSys;
    DoorFixture f = StatusFixture();
    f.door.caller.dropFileKind = kind;
    f.door.caller.exitFlag = "Y";
    StatusLine(f.door);
    const Cell flag = f.door.console.CellAt(24, 74);
    EXPECT_EQ(flag.character, pcboard ? 'Y' : ' ') << static_cast<int>(kind);
    // For DOOR.SYS the column is a blank with the plain attribute, even though exitFlag is set.
    EXPECT_EQ(flag.attribute, pcboard ? 0xF0 : 0x70) << static_cast<int>(kind);
    // The flag must not push the logon time out of columns 75 to 79.
    EXPECT_EQ(f.door.console.RowText(24, 75, 79), "10:00") << static_cast<int>(kind);
  }
}

TEST(StatusLine, LongNamePushesTheTitleAndLocalShowsNoE) {
  DoorFixture f = StatusFixture();
  f.door.caller.localMode = true;
  f.door.caller.userName = std::string(30, 'N');
  StatusLine(f.door);
  // "3 " + "(2400) " + 30 letters leave the cursor at column 40; the title goes to 40 + 2.
  EXPECT_EQ(f.door.console.RowText(24, 3, 9), "(2400) ");
  EXPECT_EQ(f.door.console.RowText(24, 40, 50), "  Quillmoor");
}

// ToggleLegend flips legendShown and swaps both rows between the legend and the status fields.
TEST(ToggleLegend, SwitchesBetweenLegendAndStatus) {
  DoorFixture f = StatusFixture();
  f.door.caller.pageBell = true;
  StatusLine(f.door);
  ToggleLegend(f.door);
  EXPECT_TRUE(f.door.caller.legendShown);
  // The bracketed letters show printerOn and pageBell as Y or N.
  EXPECT_EQ(f.door.console.RowText(25, 1, 26), "  F3=Print[N]  F4=Page[Y] ");
  EXPECT_EQ(f.door.console.RowText(24, 3, 18), " \x18 = Add Time   ");
  ToggleLegend(f.door);
  EXPECT_FALSE(f.door.caller.legendShown);
  EXPECT_EQ(f.door.console.RowText(25, 60, 68), "HOME=Help");

  // A PCBoard session gets a longer legend: the exit keys ALT-N and ALT-X on row 24, and F5, F7,
  // F8, F9 and F10 on row 25; this fixture calls ToggleLegend without a StatusLine first.
  DoorFixture pcboard = StatusFixture();
  pcboard.door.caller.dropFileKind = DropFileKind::kPcboardSys;
  pcboard.door.caller.nodeNumber = 12;
  pcboard.door.caller.printerOn = true;
  pcboard.door.caller.callerAlarm = true;
  ToggleLegend(pcboard.door);
  // The node number keeps columns 1 and 2 while the legend fills the rest of the row.
  EXPECT_EQ(pcboard.door.console.RowText(24, 1, 79),
            "12ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
            "\x1b = Level-");
  EXPECT_EQ(pcboard.door.console.RowText(25, 1, 79),
            "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat");

  // With the local display off the legend state still flips, but nothing is drawn.
  DoorFixture dark = StatusFixture();
  dark.door.caller.localDisplay = false;
  ToggleLegend(dark.door);
  EXPECT_TRUE(dark.door.caller.legendShown);
  EXPECT_EQ(dark.door.console.RowText(25, 1, 5), "     ");
}

}  // namespace
}  // namespace quill
