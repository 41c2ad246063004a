// Every wait a door server's connection is held to, driven on the fake clock: each is not yet due
// at its last quiet millisecond and is due one millisecond later.
#include "server/call_timer.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/fake_clock.h"

namespace quill {
namespace {

struct WaitCase {
  const char* wait;
  std::function<void(CallTimer&, AcceptPace&, Millis start)> begin;
  std::function<bool(const CallTimer&, const AcceptPace&, Millis now)> due;
  Millis lastQuiet;  // the last millisecond after the start at which the wait is not yet due
};

TEST(CallTimer, EachWaitFallsDueOneMillisecondAfterItsLast) {
  const auto none = [](CallTimer&, AcceptPace&, Millis) {};
  const WaitCase cases[] = {
      {"the opening", none,
       [](const CallTimer& t, const AcceptPace&, Millis now) { return t.OpeningOverdue(now); },
       5000},
      {"an rlogin caller's size",
       [](CallTimer& t, AcceptPace&, Millis start) { t.AwaitingSize(start); },
       [](const CallTimer& t, const AcceptPace&, Millis now) { return t.SizeWaitOver(now); }, 999},
      {"the connector's heartbeat", none,
       [](const CallTimer& t, const AcceptPace&, Millis now) {
         return t.Connector(now) != Keepalive::kNothing;
       },
       2000},
      {"the connector's silence",
       // Heartbeats keep going out; only the connector's own word keeps the call.
       [](CallTimer& t, AcceptPace&, Millis start) { t.Sent(start + 5000); },
       [](const CallTimer& t, const AcceptPace&, Millis now) {
         return t.Connector(now) == Keepalive::kSilent;
       },
       6000},
      {"the browser's ping", none,
       [](const CallTimer& t, const AcceptPace&, Millis now) {
         return t.Browser(now) == Keepalive::kSend;
       },
       10000},
      {"the browser's silence",
       [](CallTimer& t, AcceptPace&, Millis start) { t.Pinged(start + 25000); },
       [](const CallTimer& t, const AcceptPace&, Millis now) {
         return t.Browser(now) == Keepalive::kSilent;
       },
       30000},
      {"the call's minutes and two more",
       [](CallTimer& t, AcceptPace&, Millis start) { t.Playing(start, 10); },
       [](const CallTimer& t, const AcceptPace&, Millis now) { return t.MinutesOut(now); },
       12 * 60000},
      {"a line that takes nothing",
       [](CallTimer& t, AcceptPace&, Millis start) { t.OutputMoved(start); },
       [](const CallTimer& t, const AcceptPace&, Millis now) { return t.OutputStalled(now, 45); },
       45000},
      {"a hung-up door",
       [](CallTimer& t, AcceptPace&, Millis start) { t.HungUp(start); },
       [](const CallTimer& t, const AcceptPace&, Millis now) { return t.DoorOverdue(now); },
       10000},
      {"the listeners' rest after EMFILE",
       [](CallTimer&, AcceptPace& p, Millis start) { p.OutOfDescriptors(start); },
       [](const CallTimer&, const AcceptPace& p, Millis now) { return p.Listening(now); }, 999},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.wait);
    FakeClock clock;
    const Millis start = clock.MonotonicMillis();
    CallTimer timer(start);
    AcceptPace pace;
    c.begin(timer, pace, start);
    EXPECT_FALSE(c.due(timer, pace, start));
    clock.Advance(c.lastQuiet);
    EXPECT_FALSE(c.due(timer, pace, clock.MonotonicMillis()));
    clock.Advance(1);
    EXPECT_TRUE(c.due(timer, pace, clock.MonotonicMillis()));
  }
}

TEST(CallTimer, TheConnectorIsKeptByHisWordAndHeartbeatsAreSpaced) {
  FakeClock clock;
  CallTimer timer(clock.MonotonicMillis());
  // Every 1.5 s the connector sends keys and the server its screen: nothing more is due.
  for (int turn = 0; turn < 10; ++turn) {
    clock.Advance(1500);
    EXPECT_EQ(timer.Connector(clock.MonotonicMillis()), Keepalive::kNothing);
    timer.Heard(clock.MonotonicMillis());
    timer.Sent(clock.MonotonicMillis());
  }
  // He then falls quiet: a heartbeat every 2 s until 6 s of his silence.
  const Millis quietFrom = clock.MonotonicMillis();
  int heartbeats = 0;
  while (timer.Connector(clock.MonotonicMillis()) != Keepalive::kSilent) {
    if (timer.Connector(clock.MonotonicMillis()) == Keepalive::kSend) {
      ++heartbeats;
      timer.Sent(clock.MonotonicMillis());
    }
    clock.Advance(100);
  }
  EXPECT_EQ(heartbeats, 2);  // after 2.1 s and 4.2 s
  EXPECT_EQ(clock.MonotonicMillis() - quietFrom, 6100);
}

TEST(CallTimer, AQuietBrowserIsPingedOnceEachTenSecondsUntilHeIsGone) {
  FakeClock clock;
  CallTimer timer(clock.MonotonicMillis());
  int pings = 0;
  while (timer.Browser(clock.MonotonicMillis()) != Keepalive::kSilent) {
    if (timer.Browser(clock.MonotonicMillis()) == Keepalive::kSend) {
      ++pings;
      timer.Pinged(clock.MonotonicMillis());
    }
    clock.Advance(100);
  }
  EXPECT_EQ(pings, 2);  // after 10.1 s and 20.2 s; at 30.1 s he is gone
  // A pong (anything he sends) puts both waits off again.
  timer.Heard(clock.MonotonicMillis());
  EXPECT_EQ(timer.Browser(clock.MonotonicMillis() + kWebPingMillis), Keepalive::kNothing);
}

TEST(CallTimer, MinutesPlayedCountEveryMinuteBegunSinceTheDoorStarted) {
  const struct {
    Millis after;
    Millis minutes;
  } cases[] = {{0, 0},      {1, 1},      {59999, 1},     {60000, 1},
               {60001, 2},  {150000, 3}, {3600000, 60}};
  for (const auto& c : cases) {
    FakeClock clock;
    CallTimer timer(clock.MonotonicMillis());
    clock.Advance(30000);  // the opening took a while: it is not counted
    timer.Playing(clock.MonotonicMillis(), 60);
    clock.Advance(c.after);
    EXPECT_EQ(timer.MinutesPlayed(clock.MonotonicMillis()), c.minutes) << c.after;
  }
}

TEST(AcceptPace, TurnedAwayOpeningsAreToldAtMostEveryTenSeconds) {
  FakeClock clock;
  clock.Advance(kTurnedAwayLogMillis);
  AcceptPace pace;
  EXPECT_TRUE(pace.TakeLogTurn(clock.MonotonicMillis()));
  clock.Advance(kTurnedAwayLogMillis - 1);
  EXPECT_FALSE(pace.TakeLogTurn(clock.MonotonicMillis()));
  clock.Advance(1);
  EXPECT_TRUE(pace.TakeLogTurn(clock.MonotonicMillis()));
  EXPECT_FALSE(pace.TakeLogTurn(clock.MonotonicMillis()));
}

}  // namespace
}  // namespace quill
