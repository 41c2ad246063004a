// The case loop and its command table.
#include "game/run_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/text_files.h"
#include "game/alibi_screen.h"
#include "game/arrest.h"
#include "game/case_files.h"
#include "game/encounters.h"
#include "game/end_game.h"
#include "game/game_state.h"
#include "game/house_map_view.h"
#include "game/killer.h"
#include "game/message_rows.h"
#include "game/movement.h"
#include "game/panel.h"
#include "game/search_type.h"
#include "gamedir/detective_record.h"
#include "platform/text.h"

namespace quill {
namespace {

// A move command: the detective walks one way (north is up the screen).
template <int dx, int dy>
void Move(Game& game) {
  MoveDetective(game, dx, dy);
}

// A caller reprints to repair a screen garbled by line noise (or cut by a window made smaller
// for a while): all of it is sent again, the panel too.
void ReprintScreen(Game& game) {
  RedrawCaller(game.door);
  RedrawMap(game);
  RepaintPanel(game);
}

// The moves sit on the key pad's digits: 7 8 9 / 4 6 / 1 2 3.
constexpr std::array<CaseCommand, 15> kCommands = {{
    {'8', "North", Move<0, -1>},
    {'2', "South", Move<0, 1>},
    {'6', "East", Move<1, 0>},
    {'4', "West", Move<-1, 0>},
    {'7', "North/West", Move<-1, -1>},
    {'9', "North/East", Move<1, -1>},
    {'1', "South/West", Move<-1, 1>},
    {'3', "South/East", Move<1, 1>},
    {'S', "Select Killer", SelectSuspect},
    {'A', "Arrest", Arrest},
    {'C', "Compare", CompareAlibis},
    {'Q', "Quit", QuitGame},
    {'R', "Reprint Screen", ReprintScreen, false},
    {'T', "Type of Search", ChooseSearchType},
    {'P', "Players Docs", PlayersDocs},
}};

// A saved square outside the playing area (a damaged record) would leave the detective walled
// in off the map; such a case starts again from the house's door instead.
void PlaceDetective(Game& game) {
  game.detX = FieldNumber(game.record.savedX);
  game.detY = FieldNumber(game.record.savedY);
  if (game.detX < 1 || game.detX > kMapColumns || game.detY < 1 || game.detY > kMapRows) {
    game.detX = 28;
    game.detY = 21;
  }
}

void ShowMurder(Game& game) {
  Door& door = game.door;
  const int victim = game.caseData.victim;
  const std::string name = victim >= 1 && victim <= 10 ? SuspectName[victim] : "";
  Display(door, name, {.fore = LightCyan, .row = kMessageRow, .col = 1});
  Display(door, " was just brutally ^MURDERED!^  }Your assignment:} @Solve the Murder.@",
          {.row = kMessageRow, .col = static_cast<int>(name.size()) + 1, .markup = true});
}

// The case is on the screen (the detective's "*" on the map, the murder on the message row)
// before anything he sees from where he stands is reported; the murder is told again after
// the reports, so it is the row's text when the first command is asked.
void OpenCase(Game& game) {
  game.searchType = SearchType::Move1Search7;
  game.searchRange = SearchRangeOf(game.searchType);
  PlaceDetective(game);
  ShowMurder(game);
  DrawDetective(game);
  game.encounterKind = EncounterKind::None;
  game.declinedBeside = 0;
  ScanSurroundings(game);
  if (game.encounterKind != EncounterKind::None) {
    ClearMessageRow(game.door, kMessageRow);
    ShowMurder(game);
  }
  KeepCaseAtSessionEnd(game);
}

// Reads keys until one is a command; time-outs and other keys are passed over silently.
const CaseCommand& ReadCommand(Game& game) {
  Door& door = game.door;
  while (true) {
    const std::string key = UpperCase(GetInput(door, SelectionKey()));
    if (key.empty()) continue;
    if (const CaseCommand* command = FindCaseCommand(key)) return *command;
  }
}

}  // namespace

const CaseCommand* FindCaseCommand(std::string_view key) {
  if (key.size() != 1) return nullptr;
  for (const CaseCommand& command : kCommands) {
    if (command.key == key[0]) return &command;
  }
  return nullptr;
}

bool PlayCommand(Game& game, const CaseCommand& command) {
  Display(game.door, command.name, {.fore = LightMagenta, .row = kPromptRow, .col = 12});
  command.perform(game);
  if (!command.killerTurn) return false;
  if (!game.caseOver) KillerTurn(game);
  return game.caseOver;
}

void RunCase(Game& game) {
  Door& door = game.door;
  OpenCase(game);
  while (true) {
    ClearMessageRow(door, kPromptRow);
    Display(door, "Selection:", {.fore = Yellow, .row = kPromptRow, .col = 1});
    if (PlayCommand(game, ReadCommand(game))) break;
  }
  game.caseOver = false;
  StartCase(game);
}

void PlayersDocs(Game& game) {
  Door& door = game.door;
  ClearScreen(door, Black);
  // The plan of the day's house names every room, so the rooms of the alibis can be found. A
  // game directory set up before the plans were made goes straight on to the instructions.
  const std::string plan = "plan" + std::to_string(HouseNumberToday(game)) + ".ans";
  if (FileExists(door, plan)) {
    ShowAnsiFile(door, plan, 0, 0);
    PressEnter(door);
  }
  ShowTextFile(door, "player.ins", 1, 1);
  ClearScreen(door, Black);
  RedrawMap(game);
  DrawPanelFrame(door);
  DrawPanel(game);
}

void QuitGame(Game& game) {
  SaveCase(game);
  CloseCaseAtSessionEnd(game);
  EndGame(game);
}

}  // namespace quill
