// The look-around after each move and what it finds.
#include "game/encounters.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "game/arrest.h"
#include "game/english.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/objects.h"
#include "game/panel.h"
#include "game/questioning.h"
#include "platform/number_text.h"

namespace quill {
namespace {

// The offsets from 0 (excluded) to `end` (included), walking towards `end`.
int Step(int end) {
  return end > 0 ? 1 : -1;
}

bool SquaresClear(const HouseMap& map, int detX, int detY, int fromK, int toK, int fromM, int toM) {
  const int stepK = fromK <= toK ? 1 : -1;
  const int stepM = fromM <= toM ? 1 : -1;
  for (int k = fromK;; k += stepK) {
    for (int m = fromM;; m += stepM) {
      if (map.At(detX + k, detY + m) == cell::kWall) return false;
      if (m == toM) break;
    }
    if (k == toK) break;
  }
  return true;
}

// The last character of a number text: suspect or object 10 is marked "0".
std::string LastDigit(int number) {
  const std::string text = NumberText(number);
  return text.substr(text.size() - 1);
}

// Clears the message line before a report, so a shorter report leaves nothing of a longer one
// (an offer to speak follows the notice at once when a suspect is first seen close by).
void ClearMessageLine(Game& game) {
  ClearMessageRow(game.door, kMessageRow);
}

void Report(Game& game, const std::string& text) {
  Display(game.door, text, {.row = kMessageRow, .col = 1, .markup = true});
}

}  // namespace

bool LineOfSightClear(const HouseMap& map, int detX, int detY, int dx, int dy) {
  if (dx == 0 && dy == 0) return true;
  if (dx == 0) {
    if (std::abs(dy) < 2) return true;
    return SquaresClear(map, detX, detY, 0, 0, Step(dy), dy - Step(dy));
  }
  if (dy == 0) {
    if (std::abs(dx) < 2) return true;
    return SquaresClear(map, detX, detY, Step(dx), dx - Step(dx), 0, 0);
  }
  return SquaresClear(map, detX, detY, Step(dx), dx, Step(dy), dy);
}

bool LineOfSightClear(const Game& game, int dx, int dy) {
  return LineOfSightClear(game.houseMap, game.detX, game.detY, dx, dy);
}

// True when suspect `item` stands on one of the eight squares around the detective.
bool Beside(const Game& game, int item) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if ((dx != 0 || dy != 0) && game.houseMap.At(game.detX + dx, game.detY + dy) == item + 10)
        return true;
  return false;
}

void ScanSurroundings(Game& game) {
  if (game.declinedBeside != 0 && !Beside(game, game.declinedBeside)) game.declinedBeside = 0;
  const int range = static_cast<int>(std::lround(static_cast<double>(game.searchRange)));
  for (int dx = -range; dx <= range; ++dx) {
    for (int dy = -range; dy <= range; ++dy) {
      const int column = game.detX + dx;
      const int row = game.detY + dy;
      if (row < 2 || row > 20 || column < 2 || column > 58) continue;
      if (game.houseMap.At(column, row) <= 10) continue;
      if (LineOfSightClear(game, dx, dy)) NoticeCell(game, dx, dy);
    }
  }
}

void NoticeCell(Game& game, int dx, int dy) {
  Door& door = game.door;
  CaseData& data = game.caseData;
  const int column = game.detX + dx;
  const int row = game.detY + dy;
  const int code = game.houseMap.At(column, row);
  if (code == data.victim + 10) return;  // the body is never drawn or reported

  std::string mark;
  Color markColor = White;
  if (code >= cell::kFirstSuspect && code <= cell::kLastSuspect) {
    game.encounterKind = EncounterKind::SuspectSeen;
    game.currentItem = code - 10;
    markColor = Yellow;
    mark = LastDigit(game.currentItem);
  } else if (code >= cell::kFirstObject && code <= cell::kLastObject) {
    game.encounterKind = EncounterKind::ObjectSeen;
    game.currentItem = code - 30;
    markColor = LightRed;
    mark = LastDigit(game.currentItem);
  } else if (code == cell::kMurderLocation) {
    game.encounterKind = EncounterKind::MurderLocationSeen;
    mark = "!";
  } else {
    return;  // the map loader admits no other codes above 10
  }
  // The detective's own square keeps his "*": the caller always sees where he stands.
  if (dx != 0 || dy != 0) Display(door, mark, {.fore = markColor, .row = row, .col = column});

  if (game.encounterKind == EncounterKind::MurderLocationSeen && data.foundRoom != 0) return;
  ClearMessageLine(game);
  const int item = game.currentItem;
  const std::string number = NumberText(item).substr(1);
  const bool adjacent = std::abs(dx) <= 1 && std::abs(dy) <= 1;

  if (game.encounterKind == EncounterKind::SuspectSeen) {
    bool noticed = false;
    if (data.suspectState[item] == SuspectState::Unseen) {
      Report(game, "You notice @" + std::string(SuspectName[item]) + "@ ({" + number +
                       "{) in the distance.");
      data.suspectState[item] = SuspectState::Seen;
      PressEnter(door);
      noticed = true;
    }
    if (adjacent && data.suspectState[item] == SuspectState::Seen &&
        item != game.declinedBeside) {
      game.encounterKind = EncounterKind::MayQuestion;
      if (noticed) ClearMessageLine(game);
      Report(game,
             "You may now speak to @" + std::string(SuspectName[item]) + "@ ({" + number + "{).");
      data.suspectState[item] = SuspectState::SpokenTo;
    }
  } else if (game.encounterKind == EncounterKind::ObjectSeen) {
    bool noticed = false;
    if (data.objectState[item] == ObjectState::Unseen) {
      const std::string name = WeaponName[item];
      Report(game, "You notice " + IndefiniteArticle(name) + " @" + name + "@ (^" + number +
                       "^) lying on the floor in the distance.");
      data.objectState[item] = ObjectState::Seen;
      PressEnter(door);
      noticed = true;
    }
    if (dx == 0 && dy == 0 && data.objectState[item] == ObjectState::Seen) {
      game.encounterKind = EncounterKind::MayInspect;
      if (noticed) ClearMessageLine(game);
      Report(game,
             "You may now inspect the @" + std::string(WeaponName[item]) + "@ (^" + number + "^).");
      data.objectState[item] = ObjectState::Inspected;
    }
  } else {
    Report(game, "You notice something odd about this area... It's the @murder location@!");
    // The find and its points go together before the pause, so a case kept at a hang-up there
    // never pays the location twice.
    AddPoints(game, 50);
    data.foundRoom = data.murderRoom;
    PressEnter(door);
    ShowWhere(game);
  }

  if (game.encounterKind == EncounterKind::MayQuestion) QuestionSuspect(game);
  if (game.encounterKind == EncounterKind::MayInspect) OfferPickUp(game);
}

}  // namespace quill
