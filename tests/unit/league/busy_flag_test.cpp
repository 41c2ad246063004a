/*
 * Tests the busy flag kept beside a board's outbound stem. TakeBusyFlag writes this process's id
 * and "qleague" to the .bsy file, ReleaseBusyFlag removes it, and AddressBusy reports whether
 * someone else holds the address. A flag of qleague's own is removed as stale when its process is
 * gone or it is older than ten minutes, and any other flag is left alone. AttachOutgoing must not
 * be blocked by a stale flag nor leave one behind.
 */
#include "league/busy_flag.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fakes/fake_clock.h"
#include "league/packet_sending.h"
#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::BoardDirectory;
using testing::League;
using testing::ReadBytes;
using testing::WriteBytes;

// A fixed clock keeps every log time the same on each run.
const FakeClock kClock(ClockReading{2026, 12, 14, 10, 0, 0});

TEST(BusyFlag, AQleagueKilledWhileHoldingTheFlagDoesNotBlockTheNextRun) {
  const League league;
  BoardDirectory here(league, 0);
  std::string fault;
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  const std::string stem = here.Outbound("00640002");
  // A child takes the flag as qleague does and is killed with SIGKILL inside its window.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child takes the flag, reports through the pipe, then waits in pause until killed. SIGKILL
  // gives it no chance to release the flag.
  if (child == 0) {
    const char taken = TakeBusyFlag(stem) ? 'y' : 'n';
    (void)!::write(ready[1], &taken, 1);
    ::pause();
    ::_exit(0);
  }
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(taken, 'y');
  EXPECT_EQ(ReadBytes(stem + ".bsy"), std::to_string(child) + " qleague\n");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  // The flag names a dead process, so AttachOutgoing clears it, writes the flow files and counts
  // 2.
  EXPECT_EQ(AttachOutgoing(here.board, kClock), 2);
  EXPECT_FALSE(std::filesystem::exists(stem + ".bsy"));
  EXPECT_NE(ReadBytes(stem + ".flo").find("^/"), std::string::npos);
}

TEST(BusyFlag, OnlyFlagsQleagueLeftAreRemoved) {
  const std::string folder = std::filesystem::temp_directory_path() / "quill-flags-XXXXXX";
  std::string pattern = folder;
  const std::string root = ::mkdtemp(pattern.data());
  // Eleven minutes back is past the ten-minute limit for a qleague flag.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11);
  struct {
    const char* text;
    bool old;
    bool removed;
  } const cases[] = {
      {"1 qleague\n", false, false},        // alive, or another user's (EPERM): kept
      {"1 qleague\n", true, true},          // older than ten minutes
      {"99999999 qleague\n", false, true},  // no such process
      {"99999999\n", true, false},          // a mailer's flag, however old
      {"", false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string stem = root + "/flag" + std::to_string(++n);
    WriteBytes(stem + ".bsy", c.text);
    if (c.old) std::filesystem::last_write_time(stem + ".bsy", old);
    // The address is busy exactly when the flag is kept. A take succeeds only after a stale flag
    // is removed, and it leaves this process's own text.
    EXPECT_EQ(AddressBusy(stem), !c.removed) << c.text;
    EXPECT_EQ(TakeBusyFlag(stem), c.removed) << c.text;
    if (c.removed) {
      EXPECT_EQ(ReadBytes(stem + ".bsy"), OwnFlagText());
      ReleaseBusyFlag(stem);
      EXPECT_FALSE(std::filesystem::exists(stem + ".bsy"));
    } else {
      EXPECT_EQ(ReadBytes(stem + ".bsy"), c.text);
    }
  }
  std::filesystem::remove_all(root);
}

TEST(BusyFlag, AFlowFileThatIsAFifoIsRefusedWithoutWaitingOrKeepingTheFlag) {
  const League league;
  BoardDirectory here(league, 0);
  std::string fault;
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  // Opening a FIFO for reading would wait for a writer. AttachOutgoing returns instead, logs the
  // read error and leaves no flag.
  ASSERT_EQ(::mkfifo(here.Outbound("00640002.flo").c_str(), 0600), 0);
  EXPECT_EQ(AttachOutgoing(here.board, kClock), 1);  // board 3's flow file only
  EXPECT_FALSE(std::filesystem::exists(here.Outbound("00640002.bsy")));
  EXPECT_NE(ReadBytes(here.Game("league.log"))
                .find("00640002.flo cannot be read: Bad File Mode (error 54)"),
            std::string::npos);
}

}  // namespace
}  // namespace quill::league
