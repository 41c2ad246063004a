// Seeding the game's dice. A sysop or a test sets QUILLMOOR_SEED to replay a game exactly; an
// unset or unreadable value leaves the dice to the system's entropy, so each start differs.
#include "game/game_random.h"

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "doorkit/door.h"
#include "game/game_state.h"

namespace quill {

void SeedGameRandom(Game& game) {
  const std::string text = EnvironmentValue(game.door, "QUILLMOOR_SEED");
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, seed);
  if (!text.empty() && error == std::errc() && rest == end) {
    game.random.seed(seed);
    return;
  }
  std::random_device entropy;
  std::seed_seq sequence{entropy(), entropy(), entropy(), entropy()};
  game.random.seed(sequence);
}

}  // namespace quill
