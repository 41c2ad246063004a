// Seeding the game's random generator.
#include "game/game_random.h"

#include <charconv>
#include <functional>
#include <random>
#include <string>

#include "doorkit/door.h"
#include "game/game_state.h"

namespace quill {

void SeedGameRandom(Game& game) {
  const std::string seed = EnvironmentValue(game.door, "QUILLMOOR_SEED");
  if (!seed.empty()) {
    // Any text seeds the generator; a number seeds it with its value.
    unsigned long long value = std::hash<std::string>{}(seed);
    const size_t first = seed.find_first_not_of(' ');
    if (first != std::string::npos) {
      unsigned long long number = 0;
      const char* end = seed.data() + seed.size();
      const auto [stop, status] = std::from_chars(seed.data() + first, end, number);
      if (status == std::errc() && (stop == end || *stop == ' ')) value = number;
    }
    game.random.seed(static_cast<std::mt19937::result_type>(value));
  } else {
    std::random_device device;
    game.random.seed(device());
  }
}

}  // namespace quill
