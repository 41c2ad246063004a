#include "game/daily_maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "doorkit/process_end.h"
#include "fakes/fake_link.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "unit/game/game_directory.h"

namespace quill {
namespace {

// A stand-in for the day's program in the game directory (where the game looks first): it logs
// each run with the case limit it was handed, slowly enough that two nodes would overlap.
void InstallLoggingDaily() {
  WriteText("daily",
            "#!/bin/sh\n"
            "limit=$(tr -d ' \\r\\n' < caselim.fil)\n"
            "sleep 0.3\n"
            "echo \"run $limit\" >> daily.log\n");
  ::chmod("daily", 0755);
}

int Runs() {
  const std::string log = ReadText("daily.log");
  int runs = 0;
  for (size_t at = log.find("run"); at != std::string::npos; at = log.find("run", at + 1)) ++runs;
  return runs;
}

TEST(DailyMaintenance, RunsOnceADayWithTheCaseLimit) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  WriteText("Daily.fil", "12-11-2026\r\n");
  GameFixture first;
  first.game.casesPerDay = 4;
  DailyMaintenance(first.game);
  EXPECT_EQ(ReadText("daily.log"), "run 4\n");
  EXPECT_NE(first.door.console.RowText(22).find("Performing Daily Maintenance, please wait."),
            std::string::npos);
  EXPECT_EQ(ReadText("Daily.fil"), "12-12-2026\r\n");
  EXPECT_FALSE(FileExistsNoCase("caselim.fil"));

  GameFixture second;
  DailyMaintenance(second.game);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(second.door.console.RowText(22).find("Performing"), std::string::npos);
  EXPECT_EQ(ReadText("Daily.fil"), "12-12-2026\r\n");

  // Any other date, also an earlier one, is another day.
  GameFixture dayBefore({2026, 12, 11, 9, 0, 0});
  DailyMaintenance(dayBefore.game);
  EXPECT_EQ(Runs(), 2);
  EXPECT_EQ(ReadText("Daily.fil"), "12-11-2026\r\n");
}

TEST(DailyMaintenance, NamesAreMatchedWithoutRegardToCase) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  WriteText("daily.fil", " 12-12-2026 \r\n");
  GameFixture node;
  DailyMaintenance(node.game);
  EXPECT_EQ(Runs(), 0);
  EXPECT_EQ(ReadText("daily.fil"), " 12-12-2026 \r\n");
  EXPECT_EQ(LastStartDate("12-12-2026\r\n"), "12-12-2026");
  EXPECT_EQ(LastStartDate(""), "");
}

TEST(DailyMaintenance, TwoFirstCallersTogetherRunItOnce) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  WriteText("Daily.fil", "01-01-2026\r\n");
  GameFixture nodeA;
  GameFixture nodeB;
  std::thread a([&] { DailyMaintenance(nodeA.game); });
  std::thread b([&] { DailyMaintenance(nodeB.game); });
  a.join();
  b.join();
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(ReadText("Daily.fil"), "12-12-2026\r\n");
}

// Later starts of a day neither wait for the lock (another node may hold it long, running the
// day's program or just rewriting) nor replace "Daily.fil".
TEST(DailyMaintenance, DayAlreadyDoneTakesNoLockAndKeepsTheFile) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  WriteText("Daily.fil", "12-12-2026\r\n");
  struct stat before{};
  ASSERT_EQ(::stat("Daily.fil", &before), 0);
  LockedFile otherNode;
  ASSERT_EQ(otherNode.Open("daily.lck", LockMode::Exclusive, true), 0);
  GameFixture node;
  auto done = std::async(std::launch::async, [&] { DailyMaintenance(node.game); });
  const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  otherNode.Close();  // lets a start that did wait finish, so the test ends either way
  done.get();
  EXPECT_TRUE(finished) << "the start waited for daily.lck";
  struct stat after{};
  ASSERT_EQ(::stat("Daily.fil", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Runs(), 0);
}

TEST(DailyMaintenance, NoticeReachesTheCallerBeforeTheLockIsTaken) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  WriteText("Daily.fil", "12-11-2026\r\n");
  GameFixture node;
  FakeLink link(node.clock);
  node.door.caller.localMode = false;
  node.door.link = &link;
  int sendsUnderLock = 0;
  link.onSend = [&](std::string_view) { sendsUnderLock += LockHeld("daily.lck") ? 1 : 0; };
  DailyMaintenance(node.game);
  EXPECT_EQ(Runs(), 1);
  EXPECT_NE(link.sent.find("Performing Daily Maintenance"), std::string::npos);
  EXPECT_EQ(sendsUnderLock, 0);
}

TEST(DailyMaintenance, MissingDailyFileIsFatal) {
  TemporaryGameDirectory directory;
  InstallLoggingDaily();
  GameFixture node;
  EXPECT_THROW(DailyMaintenance(node.game), ProcessEnd);
  EXPECT_NE(node.door.console.RowText(21).find("Daily.fil"), std::string::npos);
  EXPECT_EQ(Runs(), 0);
}

}  // namespace
}  // namespace quill
