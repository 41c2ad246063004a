// Drawing the house map: the house picture of the day, the trail, the digits of seen suspects
// and objects, the murder location once found and the detective's mark.
#pragma once

namespace quill {

struct Game;

/// The house of the visit's day: 1 on even days of the month, 2 on odd days.
int HouseNumberToday(const Game& game);

/// Shows the house picture of the visit's day and keeps what it writes on the map area, so the
/// trail can leave the room names standing.
void ShowHousePicture(Game& game, int interruptible);

/// The "Reprint Screen" command: the picture, the trail, seen items and the detective again.
void RedrawMap(Game& game);

/// Draws the digit of the suspect or object standing at map square (x, y).
void DrawMarker(Game& game, int x, int y);

/// Draws the murder location's mark "!" at map square (x, y).
void DrawMurderLocation(Game& game, int x, int y);

/// Draws the trail, the suspects and objects already noticed and the murder location once
/// found, square by square.
void DrawMapMarks(Game& game);

/// The detective's mark "*" at his square.
void DrawDetective(Game& game);

/// The trail mark "." at a square; on a letter of a room name the letter stays (drawn again, as
/// the detective's mark may stand on it).
void DrawTrail(Game& game, int x, int y);

}  // namespace quill
