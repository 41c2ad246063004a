#include "doorkit/caller_wire.h"

#include <algorithm>
#include <map>
#include <optional>

namespace quill {
namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
// The terminal's own colours (ESC[0m), the colour a screen is cleared in unless most of its
// blanks are black.
constexpr int kClearedColour = 0x07 | ((kDefaultFore | kDefaultBack) << 8);
// A cell the door has never written: no write leaves the character 0 in a cell.
constexpr Cell kUnknown{0, 0};
// A difference this short is never beaten by clearing the screen and sending it whole.
constexpr size_t kWorthTryingAClear = 400;

size_t Index(int row, int column) {
  return static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
}

}  // namespace

void CallerWire::Start(bool lean, int rows) {
  started_ = true;
  lean_ = lean;
  tooTall_ = rows > kScreenRows;
  rows_ = std::clamp(rows, 1, kScreenRows);
  model_ = ConsoleModel();
  model_.KeepDefaultColours();
  model_.SetWindow(1, rows_);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      model_.PutCell(row, column, kUnknown.character, kUnknown.attribute);
  sent_.assign(static_cast<size_t>(rows_) * kScreenColumns, kUnknown);
  sentState_ = TerminalState{};
  forgotten_ = false;
}

void CallerWire::SetSize(int columns, int rows) {
  tooTall_ = rows > kScreenRows;
  rows = std::clamp(rows, 1, kScreenRows);
  columns = std::clamp(columns, 1, kScreenColumns);
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  model_.SetWindow(1, rows_);
  sent_.assign(static_cast<size_t>(rows_) * kScreenColumns, kUnknown);
  sentState_ = TerminalState{};
}

void CallerWire::TerminalAsked(std::string_view bytes) {
  if (!lean_) return;
  model_.Write(bytes);
  RecordSent();
  sent_.assign(sent_.size(), kUnknown);
  sentState_ = TerminalState{};
}

void CallerWire::RecordSent() {
  for (int row = 1; row <= rows_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      sent_[Index(row, column)] = model_.CellAt(row, column);
  sentCursorVisible_ = model_.CursorVisible();
  sentBells_ = model_.BellCount();
}

std::string CallerWire::Take(std::string_view bytes, bool ansi) {
  if (!lean_) return std::string(bytes);
  model_.Write(bytes);
  if (ansi && !tooTall_) return "";
  // Without ANSI the bytes go as written and the model follows them, but what the caller's
  // terminal made of them is taken as unknown: terminals differ on a form feed (a clear screen
  // on some, a line feed on others), so the blanks the model cleared are cells the door never
  // wrote, left alone as an exact line leaves them.
  if (bytes.find('\f') != std::string_view::npos) {
    for (int row = 1; row <= rows_; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        if (model_.CellAt(row, column).character == ' ')
          model_.PutCell(row, column, kUnknown.character, kUnknown.attribute);
  }
  RecordSent();
  sent_.assign(sent_.size(), kUnknown);
  sentState_ = TerminalState{};
  return std::string(bytes);
}

bool CallerWire::AnyCellUnknown() const {
  for (int row = 1; row <= rows_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (model_.CellAt(row, column) == kUnknown) return true;
  return false;
}

int CallerWire::ClearColour() const {
  // The look most blanks have, when ESC[2J may leave it (the terminal's own background or a
  // black one, without blink); the terminal's own colours otherwise.
  std::map<int, int> counts;
  for (int row = 1; row <= rows_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = model_.CellAt(row, column);
      const bool ownBack = (cell.defaults & kDefaultBack) != 0;
      if (cell.character == ' ' && (cell.attribute & 0x80) == 0 &&
          (ownBack || (cell.attribute & 0x70) == 0))
        ++counts[ownBack ? kClearedColour : 0x07 | (kDefaultFore << 8)];
    }
  int best = kClearedColour;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      best = colour;
      most = count;
    }
  return best;
}

std::string CallerWire::Patch(Send send, TerminalState& state) const {
  std::string bytes;
  Cell cleared;
  if (send == Send::kClearedScreen) {
    const int colour = ClearColour();
    cleared = Cell{' ', static_cast<std::uint8_t>(colour & 0xFF),
                   static_cast<std::uint8_t>(colour >> 8)};
    bytes = AttributeChange(state.attribute, colour) + std::string(kClearScreen) + "\x1b[H";
    state = TerminalState{1, 1, false, colour};
  }
  ScreenPatch patch(rows_, rows_);
  patch.AllowErase(true);
  patch.AllowShortCuts(true);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (const Cell want = model_.CellAt(row, column); !(want == kUnknown) && column <= columns_)
        patch.Want(row, column, want);
      if (send == Send::kClearedScreen) {
        patch.Know(row, column, cleared);
      } else if (const Cell known = sent_[Index(row, column)];
                 send == Send::kDifference && !(known == kUnknown)) {
        patch.Know(row, column, known);
      }
    }
  }
  const int row = std::min(model_.CursorRow(), rows_);
  return bytes + patch.Encode(state, row, model_.CursorColumn(), model_.WrapPending());
}

std::string CallerWire::Flush(bool ansi) {
  if (!lean_ || !ansi || tooTall_) return "";
  // Clearing the screen would also clear what the board left where the door never wrote, which
  // an exact line leaves standing.
  const bool mayClear = !AnyCellUnknown();
  TerminalState state = sentState_;
  std::string bytes;
  if (forgotten_) {
    // A repair: nothing of the caller's terminal is trusted, not even its cursor and colour.
    // Every cell, or a clear and every cell that is not its blank, whichever is shorter.
    state = TerminalState{};
    bytes = Patch(Send::kEveryCell, state);
    if (mayClear) {
      TerminalState clearState;
      std::string cleared = Patch(Send::kClearedScreen, clearState);
      if (cleared.size() < bytes.size()) {
        bytes = std::move(cleared);
        state = clearState;
      }
    }
  } else {
    bytes = Patch(Send::kDifference, state);
    if (mayClear && bytes.size() > kWorthTryingAClear) {
      TerminalState clearState = sentState_;
      std::string cleared = Patch(Send::kClearedScreen, clearState);
      if (cleared.size() < bytes.size()) {
        bytes = std::move(cleared);
        state = clearState;
      }
    }
  }
  if (model_.CursorVisible() != sentCursorVisible_)
    bytes += model_.CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
  if (const int bells = model_.BellCount() - sentBells_; bells > 0)
    bytes += std::string(static_cast<size_t>(bells), '\a');
  RecordSent();
  sentState_ = state;
  forgotten_ = false;
  return bytes;
}

}  // namespace quill
