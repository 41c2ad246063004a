// A game on a headless door for the case-play tests: a fake clock, a remote ANSI caller whose
// bytes are recorded, an empty house closed by walls, and a detective with given points.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "doorkit/door.h"
#include "game/game_state.h"
#include "gamedir/detective_record.h"
#include "platform/console_model.h"
#include "unit/doorkit/door_fixture.h"
#include "unit/doorkit/line_fixture.h"

namespace quill {

/// A case in an empty house of plain floor closed by walls; Nadia (10) is the victim, Cyril (3)
/// the killer, the murder was done in room 4 with the Gun (2). The detective stands at (20, 10).
inline void PrepareTestCase(Game& game) {
  game.record = NewDetective(OwnerKey("Test Caller"), "Sam Spade");
  game.record.detectiveName = "Sam Spade           ";  // the 20-character field
  game.recordNumber = 1;
  for (int x = 1; x <= kMapColumns; ++x) {
    for (int y = 1; y <= kMapRows; ++y) {
      const bool border = x == 1 || x == kMapColumns || y == 1 || y == kMapRows;
      game.houseMap.Set(x, y, border ? cell::kWall : cell::kFloor);
    }
  }
  CaseData& data = game.caseData;
  data.victim = 10;
  data.killer = 3;
  data.murderRoom = 4;
  data.murderWeapon = 2;
  // Everybody names the next suspect and room i; the killer claims Ambrose in the Hall.
  for (int i = 1; i <= 10; ++i) {
    data.alibiPartner[i] = i % 10 + 1;
    data.alibiRoom[i] = i;
  }
  data.alibiPartner[3] = 0;
  data.alibiPartner[0] = 1;
  for (int r = 1; r <= 30; ++r) game.roomName[r] = "Room" + std::to_string(r);
  game.roomName[3] = "Hall";
  game.roomName[4] = "Library";
  game.detX = 20;
  game.detY = 10;
  game.killerAllowance = 350;
}

// The caller's screen at the first moment `row` reads exactly `text` (blanks after it), the
// bytes sent fed to the screen model one escape sequence at a time.
inline std::optional<ConsoleModel> FirstScreenShowing(const std::string& sent, int row,
                                                      const std::string& text) {
  ConsoleModel screen;
  size_t from = 0;
  while (from < sent.size()) {
    size_t to = sent.find('\x1b', from + 1);
    if (to == std::string::npos) to = sent.size();
    screen.Write(std::string_view(sent).substr(from, to - from));
    std::string shown = screen.RowText(row);
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (shown == text) return screen;
    from = to;
  }
  return std::nullopt;
}

struct PlayFixture : DoorFixture {
  PlayFixture() : game(door) { PrepareTestCase(game); }

  /// Characters from..to of a row of the local screen.
  std::string Row(int row, int from = 1, int to = 80) const {
    return door.console.RowText(row, from, to);
  }

  Game game;
};

}  // namespace quill

namespace quill {

/// A case played by a caller through a fake link, in a game directory of its own (the register
/// of 50 free records, a one-line house picture and alibi frame).
struct LivePlayFixture : LineFixture {
  LivePlayFixture() : game(door) {
    PrepareTestCase(game);
    char pattern[] = "/tmp/quill-play-XXXXXX";
    directory = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    std::string registerBytes;
    for (int slot = 1; slot <= kMaxDetectives; ++slot)
      registerBytes += EncodeDetective(FreeDetective());
    WriteBytes("user.qlr", registerBytes);
    WriteBytes("alibi.ans", "\x1b[1;1H\x1b[0;37;44mALIBIS\x1b[0m\x1a");
    WriteBytes("murder1.ans", "\x1b[1;1H\x1b[0;37;40mHOUSE\x1b[0m\x1a");
    WriteBytes("murder2.ans", "\x1b[1;1H\x1b[0;37;40mHOUSE\x1b[0m\x1a");
  }
  ~LivePlayFixture() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }

  static void WriteBytes(const std::string& name, const std::string& bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  /// A stand-in for the Hall of Fame builder, so a visit's end can run here: it leaves a page
  /// and takes the swap file away as qscore does.
  static void StandInHallOfFame() {
    WriteBytes("qscore", "#!/bin/sh\nrm -f 'swap.$'\necho HALL > score.txt\n");
    ::chmod("qscore", 0755);
  }

  /// Row `row` of the caller's screen, columns from..to.
  std::string CallerRow(int row, int from = 1, int to = 80) const {
    return CallerScreen().RowText(row, from, to);
  }

  Game game;
  std::filesystem::path directory;
  std::filesystem::path previous;
};

}  // namespace quill
