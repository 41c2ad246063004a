// Saving the local screen before a chat or the shell and drawing it again for both sides after,
// so the game goes on exactly where it stood.
#pragma once

#include <array>
#include <cstdint>

namespace quill {

struct Door;

/// 80 × 25 cells, row-major: character in the low byte, PC attribute in the high byte.
using SavedScreen = std::array<std::uint16_t, 80 * 25>;

/// One row's 80 cells, kept as SavedScreen keeps them.
using SavedRow = std::array<std::uint16_t, 80>;

/// Copies the local screen's cells.
void SaveScreen(const Door& door, SavedScreen& buffer);

/// Clears both screens and redraws rows 1-23 of `buffer` through the display call (markup off),
/// one call per run of equal colours. Rows 24-25 (the status line) are redrawn by the clearing.
void RestoreScreen(Door& door, const SavedScreen& buffer);

/// Copies row `row` of the local screen.
void SaveRow(const Door& door, int row, SavedRow& buffer);

/// Draws row `row` (1-23) again from `buffer` on both screens through the display call, then
/// puts the shared cursor back where it was.
void RestoreRow(Door& door, int row, const SavedRow& buffer);

}  // namespace quill
