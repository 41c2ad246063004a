// The options panel: the career rank, the 19 text lines and the single-line refreshes.
#include "game/panel.h"

#include <algorithm>
#include <string_view>

#include "doorkit/boxes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "game/day_cases.h"
#include "game/game_state.h"
#include "game/search_type.h"
#include "gamedir/detective_record.h"
#include "gamedir/ranks.h"
#include "platform/cp437.h"
#include "platform/number_text.h"

namespace quill {
namespace {

constexpr int kPanelColumn = 59;
constexpr Color kPanelBack = Red;
constexpr std::string_view kUnknown = "?          ";  // "?" and 10 blanks
// A field line of the panel ("Who: `...`") is 23 characters with its two colour markers: the 21
// columns from 59 up to the frame.
constexpr size_t kFieldLineLength = 23;
constexpr size_t kFieldColumns = 21;

// The first `length` characters; the cut counts colour markers like any other character.
std::string Cut(std::string text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// A name table entry, or "" for a number outside the table (a damaged case file).
std::string_view Entry(const char* const* table, size_t size, int index) {
  if (index < 0 || static_cast<size_t>(index) >= size) return "";
  return table[index];
}

std::string_view RoomAt(const Game& game, int room) {
  if (room < 0 || static_cast<size_t>(room) >= game.roomName.size()) return "";
  return game.roomName[room];
}

void PanelText(Game& game, int row, const std::string& text, Color fore, bool markup) {
  Display(game.door, text,
          {.fore = fore, .back = kPanelBack, .row = row, .col = kPanelColumn, .markup = markup});
}

// A field refreshed on its own is padded to the whole line, so a shorter value leaves nothing of
// the longer one before it ("Who: Emil" after "Who: Beryl"). A longer value is kept whole.
void RefreshField(Game& game, int row, std::string text) {
  if (text.size() < kFieldLineLength) text.resize(kFieldLineLength, ' ');
  PanelText(game, row, text, White, true);
}

// A field's value, or "?" while nothing is known, as the full panel shows it.
std::string ValueOrUnknown(std::string_view value) {
  return value.empty() ? "?" : std::string(value);
}

// "Label: `value`" kept inside the 21 columns before the panel's right frame. A value one
// character too long (a room such as "Gardener's Room") loses the blank after the colon, so it
// still shows whole; a longer one (a sysop's own plan allows 24 letters) is cut at the frame.
std::string FieldText(std::string_view label, std::string_view value) {
  const std::string_view separator = label.size() + 1 + value.size() <= kFieldColumns ? " " : "";
  value = value.substr(0, kFieldColumns - label.size() - separator.size());
  return std::string(label) + std::string(separator) + "`" + std::string(value) + "`";
}

// "Title, Pts: points" in the 21 columns before the frame (the three colour markers of "Pts:"
// do not take a column). A Professional's points (800 and more) leave no room for the label:
// the label goes rather than the last digits of the points.
std::string RankLine(std::string_view careerTitle, long long pointsTenths) {
  const std::string title = std::string(careerTitle) + ",";
  const std::string points = TenthsText(pointsTenths);
  const std::string label = " *~Pts:~";
  constexpr size_t kLabelMarkers = 3;
  if (title.size() + label.size() - kLabelMarkers + points.size() <= kFieldColumns) {
    return Cut(title + label + points + std::string(6, ' '), kFieldColumns + kLabelMarkers);
  }
  return Cut(title + points + std::string(6, ' '), kFieldColumns);
}

}  // namespace

std::string MovesMadeText(int movesMade) {
  const std::string number = " " + NumberText(movesMade);
  return "Moves made: `" + number.substr(number.size() - 3) + "`";
}

std::string WhoText(const Game& game) {
  const int who = game.caseData.selectedSuspect;
  return FieldText("Who:", ValueOrUnknown(Entry(SuspectName.data(), SuspectName.size(), who)));
}

std::string WhereText(const Game& game) {
  return FieldText("Where:", ValueOrUnknown(RoomAt(game, game.caseData.foundRoom)));
}

std::string WeaponText(const Game& game) {
  const int weapon = game.caseData.foundWeapon;
  return FieldText("Weapon:", ValueOrUnknown(Entry(WeaponName.data(), WeaponName.size(), weapon)));
}

std::array<PanelLine, 19> PanelLines(const Game& game) {
  const CaseData& data = game.caseData;
  const std::string blanks18(18, ' ');
  std::string who(kUnknown);
  if (data.selectedSuspect != 0) {
    who = Cut(std::string(Entry(SuspectName.data(), SuspectName.size(), data.selectedSuspect)) +
                  "       ",
              7);
  }
  const std::string where =
      data.foundRoom == 0 ? std::string(kUnknown) : std::string(RoomAt(game, data.murderRoom));
  const std::string weapon =
      data.foundWeapon == 0
          ? std::string(kUnknown)
          : std::string(Entry(WeaponName.data(), WeaponName.size(), data.murderWeapon));
  const CareerRank rank = CareerRankFor(PointsTenths(game.record));
  return {{
      {Cut(ControlCodesAsBlanks(game.record.detectiveName) + std::string(10, ' '), 21), Yellow,
       false},
      {RankLine(rank.title, PointsTenths(game.record)), LightGreen, true},
      {SearchTypeLabel(game.searchType) + "    ", White, true},
      {Cut(MovesMadeText(game.movesMade) + std::string(8, ' '), 23), White, true},
      {Cut(FieldText("Who:", who) + blanks18, kFieldLineLength), White, true},
      {Cut(FieldText("Where:", where) + blanks18, kFieldLineLength), White, true},
      {Cut(FieldText("Weapon:", weapon) + blanks18, kFieldLineLength), White, true},
      {"=====================", Black, false},
      {"      Options:       ", LightGreen, false},
      {"@1@}:} `SW`  @2@ }:}` S`  @3@}:} `SE`  ", LightCyan, true},
      {"@4@}:} ` W`  @6@ }:}` E`  @7@}:} `NW`  ", LightCyan, true},
      {"@8@}:} ` N`  @9@ }:}` NE`        ", LightCyan, true},
      {"@P@}:} `Players Docs`      ", LightGreen, true},
      {"@A@}:} `Arrest Suspect`    ", LightGreen, true},
      {"@C@}:} `Compare Alibis`    ", LightGreen, true},
      {"@S@}:} `Select Suspect`    ", LightGreen, true},
      {"@Q@}:} `Quit back to BBS`  ", LightGreen, true},
      {"@R@}:} `Reprint Screen`    ", LightGreen, true},
      {"@T@}:} `Type of Search`    ", LightGreen, true},
  }};
}

void DrawPanelFrame(Door& door) {
  DrawBox(door, {.top = 1, .left = 58, .bottom = 21, .right = 80},
          {.style = BoxStyle::Double,
           .frameFore = Black,
           .frameBack = kPanelBack,
           .fillFore = kPanelBack,
           .shadow = Black});
}

void DrawPanel(Game& game) {
  const CareerRank rank = CareerRankFor(PointsTenths(game.record));
  game.careerTitle = rank.title;
  game.killerAllowance = rank.killerAllowance;
  DrawPanelLines(game);
}

void RepaintPanel(Game& game) {
  DrawPanelFrame(game.door);
  DrawPanelLines(game);
}

void DrawPanelLines(Game& game) {
  const auto lines = PanelLines(game);
  for (size_t i = 0; i < lines.size(); ++i) {
    PanelText(game, static_cast<int>(i) + 2, lines[i].text, lines[i].fore, lines[i].markup);
  }
  // Which case of the day, in the frame's top line.
  const std::string title = " " + CaseOfTheDayText(DayCasesOf(game)) + " ";
  constexpr int kInside = 21;  // columns 59-79, between the frame's corners
  Display(game.door, title.substr(0, kInside),
          {.fore = Yellow,
           .back = kPanelBack,
           .row = 1,
           .col = 59 + std::max(0, kInside - static_cast<int>(title.size())) / 2});
}

void ShowPoints(Game& game) {
  const auto line = RankLine(game.careerTitle, PointsTenths(game.record));
  PanelText(game, 3, line, LightGreen, true);
}

void ShowSearchLine(Game& game) {
  PanelText(game, 4, SearchTypeLabel(game.searchType), White, true);
}
void ShowMovesMade(Game& game) {
  PanelText(game, 5, MovesMadeText(game.movesMade), White, true);
}
void ShowWho(Game& game) {
  RefreshField(game, 6, WhoText(game));
}
void ShowWhere(Game& game) {
  RefreshField(game, 7, WhereText(game));
}
void ShowWeapon(Game& game) {
  RefreshField(game, 8, WeaponText(game));
}

}  // namespace quill
