// Encounters: what the detective sees around him after a move. Suspects, objects and the murder
// location within his search range and line of sight are drawn and, the first time, reported.
#pragma once

namespace quill {

struct Game;
class HouseMap;

/// Whether the square at offset (dx, dy) from (detX, detY) can be seen: only walls (code 1)
/// block. Along a row or column the squares strictly between are tested; for a diagonal offset
/// the whole rectangle from the detective (his row and column excluded) to the target
/// (included), so a diagonal neighbour is always visible.
bool LineOfSightClear(const HouseMap& map, int detX, int detY, int dx, int dy);
bool LineOfSightClear(const Game& game, int dx, int dy);

/// Looks at every square within the search range (rows 2..20, columns 2..58) and notices each
/// visible suspect, object or murder location, in column-then-row order.
void ScanSurroundings(Game& game);

/// Handles one visible square holding a suspect, object or the murder location: draws its mark,
/// reports it the first time, offers questioning or inspection when close enough, and counts
/// the murder location as found.
void NoticeCell(Game& game, int dx, int dy);

}  // namespace quill
