/*
 * Tests which opening screen a node takes from open.fil and how QUILLMOOR_SEED seeds the game's
 * random generator. Each case runs in a fresh GameDirectory with a new GameFixture, and a fatal
 * problem ends the process by throwing ProcessEnd.
 */
#include "game/start_game.h"

#include <gtest/gtest.h>

#include "doorkit/process_end.h"
#include "game/game_random.h"
#include "unit/game_start/game_directory.h"

namespace quill {
namespace {

// The stored numbers 1 and 2 alternate. Any other number, such as 7, shows open1.ans and stores 1,
// and the file is always rewritten in the " n \r\n" form.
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
    GameDirectory directory;
    GameFixture node;
    WriteText("open.fil", c.stored);
    EXPECT_EQ(TakeOpeningScreen(node.door), c.shown) << c.stored;
    EXPECT_EQ(ReadText("open.fil"), c.next) << c.stored;
  }
}

// Empty and non-numeric contents are fatal, and a missing file is fatal too, with the message on
// row 21.
TEST(StartGame, MissingOpenFilIsFatal) {
  for (const char* contents : {"", "none"}) {
    GameDirectory directory;
    GameFixture node;
    WriteText("open.fil", contents);
    EXPECT_THROW(TakeOpeningScreen(node.door), ProcessEnd);
    EXPECT_NE(node.door.console.RowText(21).find("open.fil"), std::string::npos);
  }
  GameDirectory directory;
  GameFixture node;
  EXPECT_THROW(TakeOpeningScreen(node.door), ProcessEnd);
}

// Two fixtures given the same accepted seed must produce identical draws. A negative, partly
// numeric or empty seed is not used, so the two generators differ.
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
    for (int i = 0; i < 4; ++i) {
      a.push_back(first.game.random());
      b.push_back(second.game.random());
    }
    EXPECT_EQ(a == b, c.replayed) << c.seed;
  }
}

}  // namespace
}  // namespace quill
