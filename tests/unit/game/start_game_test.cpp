/*
 * Tests the start-of-game steps that depend on the game directory and the environment: which
 * opening screen a node shows, how many cases a day allows, and how the game's random generator is
 * seeded. Each case builds a fresh TemporaryGameDirectory and GameFixture, writes the input it
 * needs, and then calls the function under test. A fatal configuration problem surfaces as a
 * thrown ProcessEnd, with a message on console row 21 that names the file. Environment variables
 * are supplied by replacing the door's environment lookup with a lambda.
 */
#include "game/start_game.h"

#include <gtest/gtest.h>

#include "doorkit/process_end.h"
#include "game/game_random.h"
#include "unit/game/game_directory.h"

namespace quill {
namespace {

// open.fil holds the number of the next screen to show, and 1 and 2 alternate. Any other number,
// such as 7, shows open1.ans but stores 1, not 2. The file is always rewritten in the " n \r\n"
// form, even when it held a bare "2".
TEST(StartGame, OpeningScreensAlternateThroughOpenFil) {
  const struct {
    const char* stored;
    const char* shown;
    const char* next;
  } cases[] = {{" 1 \r\n", "open1.ans", " 2 \r\n"},
               {" 2 \r\n", "open2.ans", " 1 \r\n"},
               {" 7 \r\n", "open1.ans", " 1 \r\n"},
               {"2", "open2.ans", " 1 \r\n"}};
  for (const auto& c : cases) {
    TemporaryGameDirectory directory;
    GameFixture node;
    WriteText("open.fil", c.stored);
    EXPECT_EQ(TakeOpeningScreen(node.door), c.shown) << c.stored;
    EXPECT_EQ(ReadText("open.fil"), c.next) << c.stored;
  }
}

// An empty file and non-numeric text both end the process. After the loop, the same check runs
// with no open.fil at all.
TEST(StartGame, MissingOpenFilIsFatal) {
  for (const char* contents : {"", "none"}) {
    TemporaryGameDirectory directory;
    GameFixture node;
    WriteText("open.fil", contents);
    EXPECT_THROW(TakeOpeningScreen(node.door), ProcessEnd);
    EXPECT_NE(node.door.console.RowText(21).find("open.fil"), std::string::npos);
  }
  TemporaryGameDirectory directory;
  GameFixture node;
  EXPECT_THROW(TakeOpeningScreen(node.door), ProcessEnd);
}

TEST(StartGame, CasesPerDayOutsideOneToEightIsAConfigurationError) {
  // Read by the board's BASIC number rule: the digits up to the first other character ("8x",
  // "1e3"), a fraction cut off ("8.99").
  const struct {
    const char* line;
    int cases;  // 0: the error trap
  } cases[] = {{"1", 1},    {" 8 ", 8}, {"3", 3},   {"0", 0},  {"-2", 0},         {"9", 0},
               {"99", 0},   {"abc", 0}, {"", 0},    {"8x", 8}, {"2147483648", 0}, {"1e3", 1},
               {"8.99", 8}, {"0.5", 0}, {"NaN", 0}, {"inf", 0}};
  for (const auto& c : cases) {
    TemporaryGameDirectory directory;
    GameFixture node;
    WriteText("door.cfg", std::string("DOOR.SYS\rBoard\rSally\rSysop\rx\ry\rz\r") + c.line + "\r");
    ASSERT_EQ(node.door.configuration.Open("door.cfg"), 0);
    for (int i = 0; i < 4; ++i) node.door.configuration.NextLine();  // the session's own lines
    // Rows expecting 0 take the error path. "2147483648" overflows an int and counts as an error
    // rather than wrapping, while "1e3" gives 1 because reading stops at the "e".
    if (c.cases != 0) {
      EXPECT_EQ(ReadCasesPerDay(node.door), c.cases) << c.line;
      continue;
    }
    EXPECT_THROW(ReadCasesPerDay(node.door), ProcessEnd) << c.line;
    // The message must cite both the file and the line number, so the operator can find the bad
    // value.
    EXPECT_NE(node.door.console.RowText(21).find("door.cfg line 8"), std::string::npos)
        << node.door.console.RowText(21);
  }
}

// A local run reads QUILLMOOR_CASES instead. Values that are out of range or unreadable fall back
// to 3 rather than ending the process, but a leading number, as in "5x", still counts.
TEST(StartGame, LocalCasesPerDayOutsideOneToEightTakeTheDefault) {
  const struct {
    const char* value;
    int cases;
  } cases[] = {{"5", 5},  {"8", 8}, {"1", 1}, {"0", 3},  {"9", 3},
               {"-1", 3}, {"x", 3}, {"", 3},  {"5x", 5}, {"2147483648", 3}};
  for (const auto& c : cases) {
    GameFixture node;
    node.door.environment = [&c](const std::string& name) -> std::optional<std::string> {
      if (name == "QUILLMOOR_CASES") return std::string(c.value);
      return std::nullopt;
    };
    EXPECT_EQ(ReadCasesPerDay(node.door), c.cases) << c.value;
  }
}

// The largest unsigned 32-bit value is still taken as a seed. A negative value, trailing text or
// an empty value is not used, so the two generators differ.
TEST(StartGame, SeedReplaysTheGamesDice) {
  const struct {
    const char* seed;
    bool replayed;
  } cases[] = {{"42", true}, {"4294967295", true}, {"-1", false}, {"12x", false}, {"", false}};
  for (const auto& c : cases) {
    GameFixture first;
    GameFixture second;
    for (GameFixture* node : {&first, &second})
      node->door.environment = [&c](const std::string& name) -> std::optional<std::string> {
        if (name == "QUILLMOOR_SEED") return std::string(c.seed);
        return std::nullopt;
      };
    SeedGameRandom(first.game);
    SeedGameRandom(second.game);
    std::vector<std::uint32_t> a;
    std::vector<std::uint32_t> b;
    // Comparing four draws from each generator is enough to tell a shared seed from two separate
    // ones.
    for (int i = 0; i < 4; ++i) {
      a.push_back(first.game.random());
      b.push_back(second.game.random());
    }
    EXPECT_EQ(a == b, c.replayed) << c.seed;
  }
}

}  // namespace
}  // namespace quill
