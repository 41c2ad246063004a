// The sysop's terminal driven by wide-character curses: a mirror of the console model (code
// page 437 in Unicode, 16 colours, blink, cursor, bell) that redraws only what changed, and the
// local keyboard decoded into PC key codes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/console_model.h"
#include "platform/local_terminal.h"
#include "platform/terminal_layout.h"

namespace quill {

class CursesTerminal final : public LocalTerminal {
 public:
  /// Takes over standard input and output. `unicode`: the locale's character set is UTF-8, so
  /// code page 437 is drawn as the Unicode characters; otherwise with stand-ins. Null when
  /// curses cannot drive the terminal (unknown TERM).
  static std::unique_ptr<CursesTerminal> Open(bool unicode);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const ConsoleModel& model) override;
  int PollKey() override;
  int Descriptor() const override;
  void Suspend() override;
  void Resume() override;

 private:
  struct Snapshot {
    std::array<Cell, kScreenColumns * kScreenRows> cells{};
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = true;
  };

  CursesTerminal(void* screen, bool unicode);
  void SetUpColors();
  void Relayout();
  void Draw(bool everything);
  void DrawCell(int row, int column, Cell cell);
  int AttributesOf(std::uint8_t attribute, short& pair) const;

  void* screen_;  // the curses SCREEN
  bool unicode_;
  bool colors_ = false;
  bool sixteenColors_ = false;
  bool suspended_ = false;
  MirrorMode mode_ = MirrorMode::Full;
  int lines_ = 0;
  int columns_ = 0;
  Snapshot model_;
  bool haveModel_ = false;
  std::uint64_t revision_ = 0;
  int bells_ = 0;
  // What the terminal shows, row by row (the mirror's rows, 80 cells each); a cell that may
  // differ from the terminal is marked by `shownValid_` false.
  std::vector<Cell> shown_;
  bool shownValid_ = false;
  std::deque<int> pendingKeys_;
};

}  // namespace quill
