/*
 * Checks qsysop's new-game command, which copies the register to a dated name, writes a register
 * of 50 free slots and runs qscore to rebuild the Hall of Fame. A shell script named qscore is
 * written into the game directory and records which register it read, so the tests can tell the
 * fresh register from the old one. Other tests check that the command is refused while a node
 * holds the game or the register is damaged, and that a door waits while qsysop holds the game
 * alone.
 */
#include "qsysop/new_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "unit/qsysop/register_tool.h"

namespace quill::qsysop {
namespace {

const ClockReading kToday{2026, 3, 10, 12, 0, 0};

// The fixed kToday gives the dated copy the name user-2026-03-10.qlr.
Said NewGame() {
  return Capture([](std::ostream& out, std::ostream& err) {
    return NewGameCommand(GameDirectory(), kToday, out, err);
  });
}

std::string FreshRegister() {
  std::string bytes;
  // 50 encoded free records, 5050 bytes: what a fresh register must hold byte for byte.
  for (int slot = 1; slot <= 50; ++slot) bytes += EncodeDetective(FreeDetective());
  return bytes;
}

// A qscore in the game directory (where the game looks first) that makes a page of the register
// it was handed, so the test sees which register the Hall of Fame was built from.
void InstallScoreProgram() {
  // The script exits 9 unless swap.$ exists, so a successful run shows the command provided it. It
  // writes to score.txt the count of lines in user.qlr containing Holmes, which is 0 for a fresh
  // register and 1 for the old one.
  WriteText("qscore",
            "#!/bin/sh\n"
            "test -f swap.\\$ || exit 9\n"
            "rm swap.\\$\n"
            "grep -c Holmes user.qlr > score.txt\n"
            "echo built >> score.fil\n"
            "exit 0\n");
  ::chmod("qscore", 0755);
}

TEST(NewGame, KeepsTheOldRegisterWritesAFreshOneAndRebuildsTheHallOfFame) {
  TemporaryGameDirectory directory;
  InstallScoreProgram();
  WriteFreeRegister();
  PutRecord(4, Detective("John Caller", "Holmes", "03-01-2026"));
  // A register longer than its records is the game's still: the copy keeps every byte.
  const std::string old = ReadText("user.qlr") + "trailing";
  WriteText("user.qlr", old);
  WriteText("score.fil", "an earlier run\n");

  Said said = NewGame();
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out,
            "Kept the old register (1 detective) as user-2026-03-10.qlr.\n"
            "Wrote a new register user.qlr with 50 free slots.\n"
            "Rebuilt the Hall of Fame (score.txt).\n");
  EXPECT_EQ(ReadText("user-2026-03-10.qlr"), old);
  EXPECT_EQ(ReadText("user.qlr"), FreshRegister());
  EXPECT_EQ(ReadText("score.txt"), "0\n");  // built from the fresh register
  // The earlier line is gone and only the script's line remains, so score.fil is not carried into
  // the qscore run.
  EXPECT_EQ(ReadText("score.fil"), "built\n");

  // A second new game the same day keeps its own copy.
  said = NewGame();
  EXPECT_EQ(said.status, 0) << said.err;
  // The first copy's name is taken, so the second gets the suffix -2 and holds the fresh register
  // written by the first run.
  EXPECT_EQ(ReadText("user-2026-03-10-2.qlr"), FreshRegister());
  EXPECT_EQ(ReadText("user-2026-03-10.qlr"), old);
}

TEST(NewGame, WithoutARegisterMakesOne) {
  TemporaryGameDirectory directory;
  InstallScoreProgram();
  const Said said = NewGame();
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out,
            "There was no register user.qlr.\n"
            "Wrote a new register user.qlr with 50 free slots.\n"
            "Rebuilt the Hall of Fame (score.txt).\n");
  EXPECT_EQ(ReadText("user.qlr"), FreshRegister());
}

TEST(NewGame, RefusedWhileANodeRunsOrTheRegisterIsDamaged) {
  TemporaryGameDirectory directory;
  InstallScoreProgram();
  WriteFreeRegister();
  PutRecord(4, Detective("John Caller", "Holmes"));
  {
    // The node holds the game open until the end of this block, so the command finds the game in
    // use and refuses.
    VisitLocks node{GameDirectory()};  // a door between its start and the register, no slot yet
    ASSERT_EQ(node.HoldGameOpen(), 0);
    const Said said = NewGame();
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.err,
              "qsysop: the game is in use (a node is running, or another qsysop is at work); no "
              "new game was started. Try again when nobody is playing.\n");
  }
  std::string damaged = ReadText("user.qlr");
  // Slot 7 starts at 101 * 6 = 606 and its points field at 606 + 50 = 656. Putting text there
  // damages only that slot.
  damaged.replace(101 * 6 + 50, 8, "garbage!");  // slot 7's points
  WriteText("user.qlr", damaged);
  const Said said = NewGame();
  EXPECT_EQ(said.status, 1);
  EXPECT_NE(said.err.find("slot 7 holds bytes that are not a record"), std::string::npos);
  EXPECT_NE(said.err.find("no new game was started"), std::string::npos);
  EXPECT_EQ(ReadText("user.qlr"), damaged);
  // A refused new game leaves no dated copy and no page behind.
  EXPECT_FALSE(FileExistsNoCase("user-2026-03-10.qlr"));
  EXPECT_FALSE(FileExistsNoCase("score.txt"));
}

TEST(NewGame, AFailedHallOfFameIsReported) {
  TemporaryGameDirectory directory;
  WriteText("qscore", "#!/bin/sh\nexit 70\n");
  ::chmod("qscore", 0755);
  WriteFreeRegister();
  const Said said = NewGame();
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.err, "qsysop: the Hall of Fame was not rebuilt: qscore ended with status 70\n");
  // The fresh register is already in place when qscore fails, so a failed rebuild does not restore
  // the old register.
  EXPECT_EQ(ReadText("user.qlr"), FreshRegister());
}

TEST(NewGame, ADoorThatStartsMeanwhileWaitsForIt) {
  TemporaryGameDirectory directory;
  // The optional lets the test release the sysop's locks with reset while the door thread is still
  // waiting.
  std::optional<VisitLocks> sysop(std::in_place, GameDirectory());
  bool alone = false;
  ASSERT_EQ(sysop->TryHoldGameAlone(alone), 0);
  ASSERT_TRUE(alone);
  std::atomic<bool> started{false};
  std::thread door([&started] {
    VisitLocks visit{GameDirectory()};
    EXPECT_EQ(visit.HoldGameOpen(), 0);
    started = true;
  });
  // After 200 ms the door thread must still be blocked in HoldGameOpen. Without the reset below,
  // join would never return.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(started);
  sysop.reset();
  door.join();
  EXPECT_TRUE(started);
}

TEST(NewGame, DatedNames) {
  // Number 1 adds no suffix and any other number is appended after a dash, as in
  // user-2027-12-01-12.qlr.
  EXPECT_EQ(DatedRegisterName({2026, 3, 10, 0, 0, 0}, 1), "user-2026-03-10.qlr");
  EXPECT_EQ(DatedRegisterName({2027, 12, 1, 0, 0, 0}, 12), "user-2027-12-01-12.qlr");
}

}  // namespace
}  // namespace quill::qsysop
