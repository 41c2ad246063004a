/*
 * Checks that league.lck serialises league runs: while one holder keeps the turn, take, send,
 * install and publish each reach the lock-wait watcher, give up when it declines to wait, exit
 * with 1 and a fault naming the holder, and change no files. Once the holder's block ends, the
 * same take and install commands succeed.
 */
#include "league/league_turn.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "fakes/fake_clock.h"
#include "league/league_commands.h"
#include "league/maintenance.h"
#include "league_fixture.h"
#include "platform/lock_wait.h"

namespace quill::league {
namespace {

using testing::BoardDirectory;
using testing::FilesIn;
using testing::League;
using testing::ReadBytes;
using testing::WriteBytes;

// One fixed reading puts every run on the league day of the packet written below.
const FakeClock kClock(ClockReading{2026, 12, 14, 10, 0, 0});

// While one run holds the league's turn (the mailer's take, say), every other run waits for it;
// one that gives up waiting does nothing at all and says who held the turn. Once the turn is
// free, the same run goes ahead.
TEST(LeagueTurn, EveryRunWaitsForTheTurnAndOneThatGivesUpDoesNothing) {
  const League league;
  BoardDirectory here(league, 0);
  // A take that went ahead would move this packet out of the inbound into league/held; both
  // folders are checked below.
  WriteBytes(here.Inbound(PacketFileName(league.Packet(1, "2026-12-14", 1))),
             SignedPacket(league.Packet(1, "2026-12-14", 1), league.keys[1].secretKey));
  // A signed revision 2 for install and publish; league.fil still equal to the revision 1 text
  // shows neither went ahead.
  WriteBytes(here.Game("next.qlf"), [&] {
    League next = league;
    next.file.revision = 2;
    return AppendSignature(LeagueFileBody(next.file), league.keys[0].secretKey);
  }());
  const GameDirectory& game = here.board.directory;
  std::ostringstream out, err;
  const struct {
    const char* name;
    std::function<int()> run;
    const char* fault;
  } runs[] = {
      {"take", [&] { return TakeCommand(game, kClock, out, err); },
       "qleague: another league run holds league.lck (held by the mailer's take, process "},
      {"send", [&] { return SendCommand(game, kClock, false, out, err); },
       "qleague: another league run holds league.lck (held by the mailer's take, process "},
      {"install", [&] { return InstallCommand(game, here.Game("next.qlf"), kClock, out, err); },
       "qleague: another league run holds league.lck (held by the mailer's take, process "},
      {"publish", [&] { return PublishCommand(game, here.Game("next.qlf"), kClock, out, err); },
       "qleague: another league run holds league.lck (held by the mailer's take, process "},
  };
  int asked = 0;
  // Returning false makes each run give up at its first wait, so asked counts the runs that met
  // the held lock: four, one per run.
  SetLockWaitWatcher([&asked](const LockWait& wait) {
    ++asked;
    EXPECT_EQ(wait.lockName, "league.lck");
    return false;
  });
  {
    // The turn is held only inside this block; the runs after it succeed once holder is gone.
    LockedFile holder;
    std::string fault;
    ASSERT_EQ(TakeLeagueTurn(game, "the mailer's take", holder, fault), 0) << fault;
    for (const auto& r : runs) {
      err.str("");
      EXPECT_EQ(r.run(), 1) << r.name;
      // The fault must begin with the expected text; the holder's process number follows it and
      // differs from run to run.
      EXPECT_EQ(err.str().rfind(r.fault, 0), 0u) << r.name << ": " << err.str();
    }
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(FilesIn(here.Inbound()).size(), 1u);
    EXPECT_TRUE(FilesIn(here.Game("league/held")).empty());
    EXPECT_EQ(ReadBytes(here.Game("league.fil")), league.text);
  }
  SetLockWaitWatcher(nullptr);
  err.str("");
  EXPECT_EQ(TakeCommand(game, kClock, out, err), 0) << err.str();
  // The take that now goes ahead holds the one inbound packet.
  EXPECT_EQ(FilesIn(here.Game("league/held")).size(), 1u);
  EXPECT_EQ(InstallCommand(game, here.Game("next.qlf"), kClock, out, err), 0) << err.str();
}

}  // namespace
}  // namespace quill::league
