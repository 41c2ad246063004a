// Seeding the game's random generator.
#include "game/game_random.h"

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "doorkit/door.h"
#include "game/game_state.h"

namespace quill {

void SeedGameRandom(Game& game) {
  const std::string seed = EnvironmentValue(game.door, "QUILLMOOR_SEED");
  std::uint32_t value = 0;
  const char* end = seed.data() + seed.size();
  const auto [stop, status] = std::from_chars(seed.data(), end, value);
  if (!seed.empty() && status == std::errc() && stop == end) {
    game.random.seed(value);
  } else {
    // Not a whole number 0..4294967295: every start draws differently.
    std::random_device device;
    game.random.seed(device());
  }
}

}  // namespace quill
