// The refusals the door server logs, on the fake clock: an address's first refusals of a minute
// are logged as they happen and the rest told in one line when the minute is over; addresses are
// kept apart, and beyond the table's room the rest share one line.
#include "server/refusal_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"

namespace quill {
namespace {

class RefusalLogTest : public testing::Test {
 protected:
  // Refuses `address` `times` times at the clock's time; the lines logged at once.
  std::vector<std::string> Refuse(const std::string& address, int times,
                                  const std::string& why = "wrong secret for MOOR") {
    std::vector<std::string> told;
    for (int i = 0; i < times; ++i) {
      if (auto line = log_.Refused(address, address, why, clock_.MonotonicMillis()))
        told.push_back(*line);
    }
    return told;
  }
  std::vector<std::string> Summaries() { return log_.Summaries(clock_.MonotonicMillis()); }

  FakeClock clock_;
  RefusalLog log_;
};

TEST_F(RefusalLogTest, AFewRefusalsAreEachLogged) {
  EXPECT_EQ(Refuse("10.0.0.1", 1),
            std::vector<std::string>{"refused 10.0.0.1: wrong secret for MOOR"});
  clock_.Advance(kRefusalMinuteMillis);
  EXPECT_EQ(Refuse("10.0.0.1", static_cast<int>(kRefusalsToldPerMinute)).size(),
            kRefusalsToldPerMinute);
  clock_.Advance(kRefusalMinuteMillis);
  EXPECT_EQ(Summaries(), std::vector<std::string>{});
}

TEST_F(RefusalLogTest, AFloodIsToldInOneLineWhenItsMinuteIsOver) {
  const struct {
    int refusals;
    std::vector<std::string> summaries;
  } cases[] = {
      {static_cast<int>(kRefusalsToldPerMinute), {}},
      {static_cast<int>(kRefusalsToldPerMinute) + 1,
       {"refused 10.0.0.1 1 more time in the same minute, the last: a guest's garbled opening"}},
      {5000,
       {"refused 10.0.0.1 4980 more times in the same minute, the last: a guest's garbled "
        "opening"}},
  };
  for (const auto& c : cases) {
    RefusalLog log;
    const Millis start = clock_.MonotonicMillis();
    size_t told = 0;
    for (int i = 0; i < c.refusals; ++i) {
      const std::string why = i + 1 == c.refusals ? "a guest's garbled opening" : "wrong PIN";
      told += log.Refused("10.0.0.1", "10.0.0.1", why, start + i % 1000).has_value();
    }
    EXPECT_EQ(told, std::min<size_t>(c.refusals, kRefusalsToldPerMinute)) << c.refusals;
    // Nothing is summed up before the minute is over, and it is summed up once.
    EXPECT_EQ(log.Summaries(start + kRefusalMinuteMillis - 1), std::vector<std::string>{})
        << c.refusals;
    EXPECT_EQ(log.Summaries(start + kRefusalMinuteMillis), c.summaries) << c.refusals;
    EXPECT_EQ(log.Summaries(start + 2 * kRefusalMinuteMillis), std::vector<std::string>{});
    // The next minute begins with lines of its own.
    EXPECT_TRUE(log.Refused("10.0.0.1", "10.0.0.1", "wrong PIN", start + 2 * kRefusalMinuteMillis));
  }
}

TEST_F(RefusalLogTest, AnAddressUnderAttackLeavesOthersTheirLines) {
  Refuse("10.0.0.1", 500);
  EXPECT_EQ(Refuse("10.0.0.2", 1).size(), 1u);
  clock_.Advance(kRefusalMinuteMillis);
  EXPECT_EQ(Summaries(), std::vector<std::string>{"refused 10.0.0.1 480 more times in the same "
                                                  "minute, the last: wrong secret for MOOR"});
}

TEST_F(RefusalLogTest, AddressesBeyondTheTablesRoomShareOneLine) {
  for (size_t i = 0; i < kMostRefusedAddresses; ++i) Refuse("10.1." + std::to_string(i), 1);
  // Each newcomer is still logged while the shared minute has lines left; then they are summed.
  const int newcomers = static_cast<int>(kRefusalsToldPerMinute) + 3;
  size_t told = 0;
  for (int i = 0; i < newcomers; ++i) told += Refuse("10.2." + std::to_string(i), 1).size();
  EXPECT_EQ(told, kRefusalsToldPerMinute);
  clock_.Advance(kRefusalMinuteMillis);
  EXPECT_EQ(Summaries(),
            std::vector<std::string>{"refused other addresses 3 more times in the same "
                                     "minute, the last: wrong secret for MOOR"});
  // The table is empty again: each address has its own minute.
  EXPECT_EQ(Refuse("10.2.0", static_cast<int>(kRefusalsToldPerMinute) + 2).size(),
            kRefusalsToldPerMinute);
}

}  // namespace
}  // namespace quill
