// Whole visits through the register and the end of the visit, on a fake caller's link: the
// detective's look-up or creation, the day's end, the Hall of Fame hand-over and the goodbye.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "doorkit/caller_record.h"
#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"
#include "fakes/remote_caller.h"
#include "game/end_game.h"
#include "game/register.h"
#include "gamedir/detective_record.h"
#include "platform/files.h"
#include "unit/game/case_fixture.h"
#include "unit/game/game_directory.h"

namespace quill {
namespace {

// Writes the script into the game directory and makes it executable, so the game can run it under
// the tool's name.
void InstallScript(const std::string& name, const std::string& body) {
  WriteText(name, "#!/bin/sh\n" + body);
  ::chmod(name.c_str(), 0755);
}

// A stand-in for qscore: logs what it found and makes a page of the register's slot `slot`
// (detective name, date, points as stored).
void InstallPageMaker(int slot) {
  // Records are 101 bytes long, and the copy starts 20 bytes into slot `slot`; for example, slot 4
  // starts at 101 × 3 + 20 = 323. The log gains a line only when score.fil is still present or
  // swap.$ is missing, so a clean run logs just "ran".
  InstallScript("qscore",
                "[ -e score.fil ] && echo 'score.fil left' >> qscore.log\n"
                "[ -e 'swap.$' ] || echo 'no swap' >> qscore.log\n"
                "rm -f 'swap.$'\n"
                "printf 'HALL OF FAME\\r\\n' > score.txt\n"
                "dd if=user.qlr bs=1 skip=" +
                    std::to_string(101 * (slot - 1) + 20) +
                    " count=38 2>/dev/null >> score.txt\n"
                    "printf '\\r\\n' >> score.txt\n"
                    "echo ran >> qscore.log\n");
}

struct VisitFixture {
  // The door and the link share the fake clock, so the times of typed input and the game's waits
  // are measured on one timeline.
  VisitFixture() : door(clock), link(clock), game(door) {
    CallerRecord& c = door.caller;
    SetRemoteAnsiCaller(door, 600);
    c.userName = "New Caller";
    c.programName = "Quillmoor";
    c.programVersion = " 2.07W";
    c.dropFileKind = DropFileKind::kDoorSys;
    c.dropFilePath = "DOOR.SYS";
    door.link = &link;
    door.console.SetWindow(1, 23);
    game.casesPerDay = 3;
    WriteFreeRegister();
    // A stale score.fil lets the tests check that it is gone before qscore runs and after the
    // visit ends.
    WriteText("score.fil", "left by the last run");
  }

  /// Runs `stage`, which must end the process; returns the exit status.
  int Visit(void (*stage)(Game&)) {
    // Stages end the process by throwing ProcessEnd, and catching it turns that exit into a status
    // the test can check. A stage that simply returns counts as a failure.
    try {
      stage(game);
    } catch (const ProcessEnd& end) {
      return end.exitStatus;
    }
    ADD_FAILURE() << "the visit did not end";
    return -1;
  }

  int SentCount(const std::string& text) const {
    int count = 0;
    // Each search restarts one character past the last hit, so overlapping occurrences are counted
    // too.
    for (size_t at = link.sent.find(text); at != std::string::npos;
         at = link.sent.find(text, at + 1))
      ++count;
    return count;
  }
  bool Sent(const std::string& text) const { return SentCount(text) > 0; }

  static bool PrivateCopiesLeft() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().filename().string().rfind("hof", 0) == 0) return true;
    return false;
  }

  // Members are built in the order they are declared, so the directory exists before the
  // constructor writes files, and the clock exists before the door and the link take it.
  TemporaryGameDirectory directory;
  FakeClock clock;
  Door door;
  FakeLink link;
  Game game;
};

// All 50 slots belong to other callers, so the caller cannot register. The visit still shows the
// Hall of Fame, ends with status 0 and leaves the register's bytes unchanged.
TEST(Visit, FullRegisterShowsTheHallOfFameAndWritesNothing) {
  VisitFixture visit;
  for (int slot = 1; slot <= 50; ++slot)
    PutRecord(slot, NewDetective(OwnerKey("Caller " + std::to_string(slot)),
                                 "Det " + std::to_string(slot)));
  const std::string before = ReadText("user.qlr");
  InstallPageMaker(4);
  visit.link.Type("\r\r");
  EXPECT_EQ(visit.Visit(FindDetective), 0);
  EXPECT_TRUE(visit.Sent("This game is full, ask your "));
  // The message waits for Enter before the Hall of Fame clears it.
  const size_t full = visit.link.sent.find("This game is full");
  // Searching from the full message proves that the ENTER prompt comes after it and before the
  // wait notice.
  EXPECT_LT(visit.link.sent.find("ENTER", full), visit.link.sent.find("wait while making"));
  EXPECT_TRUE(visit.Sent("wait while making the "));
  EXPECT_TRUE(visit.Sent("HALL OF FAME"));
  EXPECT_TRUE(visit.Sent("Det 4"));
  EXPECT_TRUE(visit.Sent("Thank you for using "));
  EXPECT_FALSE(visit.Sent("Enter the name of your Detective:"));
  // A log of only "ran" means score.fil had been removed and swap.$ existed when qscore started.
  EXPECT_EQ(ReadText("qscore.log"), "ran\n");
  EXPECT_EQ(ReadText("user.qlr"), before);
  EXPECT_FALSE(VisitFixture::PrivateCopiesLeft());
}

TEST(Visit, HallOfFameIsShownFromMemoryWithNoLockHeldWhileSending) {
  VisitFixture visit;
  InstallPageMaker(1);
  int sendsUnderLock = 0;
  bool copyWhileShown = false;
  // Runs on every send: it counts sends made while score.lck is held and checks for leftover
  // copies at the moment the page goes out.
  visit.link.onSend = [&](std::string_view bytes) {
    sendsUnderLock += LockHeld("score.lck") ? 1 : 0;
    if (bytes.find("HALL OF FAME") != std::string_view::npos)
      copyWhileShown = VisitFixture::PrivateCopiesLeft();
  };
  visit.link.Type("\r");
  EXPECT_EQ(visit.Visit(EndGame), 0);
  EXPECT_TRUE(visit.Sent("wait while making the "));
  EXPECT_TRUE(visit.Sent("HALL OF FAME"));
  EXPECT_EQ(sendsUnderLock, 0);
  EXPECT_FALSE(copyWhileShown);
}

// Both a non-zero exit and an interpreter that cannot start lead to "File not found!". The stale
// score.txt is never shown, and score.fil is removed either way.
TEST(Visit, FailedHallOfFameStillEndsTheSessionNormally) {
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"qscore fails", "#!/bin/sh\nexit 1\n"},
      {"qscore cannot start", "#!/nonexistent/interpreter\n"},
  };
  for (const auto& c : cases) {
    VisitFixture visit;
    WriteText("score.txt", "AN OLD PAGE\r\n");
    WriteText("qscore", c.script);
    ::chmod("qscore", 0755);
    visit.link.Type("\r");
    EXPECT_EQ(visit.Visit(EndGame), 0) << c.what;
    EXPECT_TRUE(visit.Sent("File not found!")) << c.what;
    EXPECT_FALSE(visit.Sent("AN OLD PAGE")) << c.what;
    EXPECT_TRUE(visit.Sent("Thank you for using ")) << c.what;
    EXPECT_FALSE(FileExistsNoCase("score.fil")) << c.what;
  }
}

// The caller owns slots 7 and 9, and the visit takes slot 7. The record's last-played day matches
// the fake clock's, and its case number 4 is beyond the 3 cases allowed per day, so the day is
// over.
TEST(Visit, ReturningCallerPlaysHisOwnSlotAndTheDayCanBeOver) {
  VisitFixture visit;
  visit.door.caller.userName = "Ann Reader";
  PutRecord(1, NewDetective(OwnerKey("Someone"), "Other"));
  DetectiveRecord mine = NewDetective(OwnerKey("Ann Reader"), "Marple");
  mine.lastPlayed = "12-12-2026";
  SetCaseNumber(mine, 4);
  SetPointsTenths(mine, 477);
  PutRecord(7, mine);
  PutRecord(9, NewDetective(OwnerKey("Ann Reader"), "Second"));
  const std::string before = ReadText("user.qlr");
  InstallPageMaker(7);
  visit.link.Type("\r");
  const std::int64_t start = visit.clock.MonotonicMillis();
  EXPECT_EQ(visit.Visit(FindDetective), 0);
  EXPECT_EQ(visit.game.recordNumber, 7);
  EXPECT_EQ(visit.door.caller.userName, "Ann Reader");
  EXPECT_FALSE(visit.Sent("Enter the name of your Detective:"));
  EXPECT_TRUE(visit.Sent("You've played all the cases for today."));
  // The message is held for at least five seconds, measured on the fake clock.
  EXPECT_GE(visit.clock.MonotonicMillis() - start, 5000);
  // The 477 tenths stored in slot 7 appear on the page as 47.7, under the detective's padded name.
  EXPECT_TRUE(visit.Sent("Marple              12-12-2026    47.7"));
  EXPECT_EQ(ReadText("user.qlr"), before);
}

// Slots 1, 2 and 7 are taken, so the new detective lands in slot 3. The later typed input is timed
// by the fake clock, and the name prompt must appear three times before the name is accepted.
TEST(Visit, NewCallerNamesHisDetectiveAndQuitsTheFirstCase) {
  VisitFixture visit;
  PutRecord(1, NewDetective(OwnerKey("Someone"), "Other"));
  PutRecord(2, NewDetective(OwnerKey("Someone Else"), "Other"));
  PutRecord(7, NewDetective(OwnerKey("A Third"), "Other"));
  WriteMasters(3);
  InstallPageMaker(3);
  // Enter alone, then the answer's time-out: neither is a name.
  visit.link.Type("\r");
  visit.link.Type("Sam Spade\r", 130'000);
  visit.link.Type("q", 135'000);
  visit.link.Type("\r", 140'000);
  EXPECT_EQ(visit.Visit(FindDetective), 0);
  EXPECT_EQ(visit.SentCount("Enter the name of your Detective:"), 3);
  EXPECT_EQ(visit.game.recordNumber, 3);
  const DetectiveRecord stored = DecodeDetective(RecordBytes(3));
  EXPECT_EQ(stored.ownerName, OwnerKey("New Caller"));
  // Stored fields are fixed-width text, so the name is padded to 20 characters and the numbers are
  // right-aligned.
  EXPECT_EQ(stored.detectiveName, "Sam Spade           ");
  EXPECT_EQ(stored.lastPlayed, "12-12-2026");
  EXPECT_EQ(stored.points, "       1");
  EXPECT_EQ(stored.caseNumber, " 1");
  EXPECT_EQ(stored.movesSaved, "  0");
  EXPECT_EQ(stored.savedX, " 28");
  EXPECT_EQ(stored.savedY, " 21");
  // The Hall of Fame was made after the save: it shows the bonus point.
  EXPECT_TRUE(visit.Sent("Sam Spade           12-12-2026       1"));
  EXPECT_TRUE(FileExistsNoCase("case1.3"));
  EXPECT_TRUE(FileExistsNoCase("cord3.3"));
}

}  // namespace
}  // namespace quill
