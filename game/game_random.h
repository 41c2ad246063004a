// The seed of the game's random generator: QUILLMOOR_SEED when set (a game can be replayed),
// otherwise a fresh one from the system.
#pragma once

namespace quill {

struct Game;

/// Seeds game.random.
void SeedGameRandom(Game& game);

}  // namespace quill
