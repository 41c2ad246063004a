// The killer's turn.
#include "game/killer.h"

#include <cstdint>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "game/arrest.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/news.h"
#include "game/panel.h"
#include "gamedir/detective_record.h"

namespace quill {
namespace {

constexpr int kQuietMoves = 199;
constexpr long long kMurderPenaltyTenths = 250;

// Floor division: the chance is negative (no risk) well before the allowance is reached.
int FloorDivide(int numerator, int denominator) {
  int quotient = numerator / denominator;
  if (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) --quotient;
  return quotient;
}

}  // namespace

int KillerChance(int movesMade, int killerAllowance) {
  return FloorDivide(movesMade - killerAllowance, 50);
}

std::string_view KillerWarning(int killerChance) {
  return killerChance <= 0 ? "The killer is getting nervous." : "The killer is stalking you!";
}

int DrawPercent(Game& game) {
  // floor(u × 100) for u = draw / 2^32: the same numbers from the same seed on every platform.
  const std::uint64_t draw = game.random() & 0xFFFFFFFFu;
  return static_cast<int>((draw * 100u) >> 32);
}

void KillerTurn(Game& game) {
  Door& door = game.door;
  ShowMovesMade(game);
  if (game.movesMade <= kQuietMoves) return;
  const int chance = KillerChance(game.movesMade, game.killerAllowance);
  const int roll = DrawPercent(game);
  if (chance > roll) {
    ClearMessageRow(door, kMessageRow);
    Display(door, "You've just become the latest victim!",
            {.back = Blue, .row = kMessageRow, .col = 1});
    DetectiveRecord& record = game.record;
    const long long pointsBefore = PointsTenths(record);
    record.monthCases = NumberField(FieldNumber(record.monthCases) + 1, 4);
    record.timesMurdered = NumberField(FieldNumber(record.timesMurdered) + 1, 4);
    SetPointsTenths(record, pointsBefore - kMurderPenaltyTenths);
    // The penalty is on record, and on the panel, before the pause: hanging up there changes
    // nothing. The news hears of it first (news.h says why).
    NoteMurder(game, pointsBefore);
    RecordFinishedCase(game);
    NoteLeader(game);
    ShowPoints(game);
    PressEnter(door);
    OfferAnotherCase(game);
    return;
  }
  ClearMessageRow(door, kMessageRow);
  Display(door, KillerWarning(chance), {.fore = LightRed, .row = kMessageRow, .col = 1});
}

}  // namespace quill
