// The options panel on the right of the case screen (rows 2-20 from column 59, on red), the
// single-line refreshes of it, and the career title with the killer's patience it sets.
#pragma once

#include <array>
#include <string>

#include "platform/color.h"

namespace quill {

struct Door;
struct Game;

/// One panel line: the text as given to the display call, its colour and whether markup is on.
struct PanelLine {
  std::string text;
  Color fore;
  bool markup;
};

/// The 19 lines of rows 2..20 for the current state (entry 0 is row 2).
std::array<PanelLine, 19> PanelLines(const Game& game);

/// The panel's double frame (columns 58-80, rows 1-21), filled in its red, with a black shadow.
void DrawPanelFrame(Door& door);

/// Sets careerTitle and killerAllowance from the record's points, then draws the panel's lines.
void DrawPanel(Game& game);

/// Rows 2..20 as they stand, and which case of the day this is in the frame's top line.
void DrawPanelLines(Game& game);

/// The frame and the lines again, the title and the killer's patience unchanged (a reprint).
void RepaintPanel(Game& game);

/// Single-line refreshes: moves (row 5), main suspect (row 6), murder location (row 7), weapon
/// (row 8), search type (row 4). The three fields are padded with blanks to the panel's width;
/// the moves and search lines always have the same length.
void ShowMovesMade(Game& game);
/// The points on row 3 after the case earned some (location, weapon). The title beside them, and
/// the killer's patience that goes with it, change only when the panel is drawn whole.
void ShowPoints(Game& game);
void ShowWho(Game& game);
void ShowWhere(Game& game);
void ShowWeapon(Game& game);
void ShowSearchLine(Game& game);

/// The texts the refreshes write, for the current state (a field not yet known shows "?").
std::string MovesMadeText(int movesMade);
std::string WhoText(const Game& game);
std::string WhereText(const Game& game);
std::string WeaponText(const Game& game);

}  // namespace quill
