#include "doorkit/caller_wire.h"

#include <algorithm>

namespace quill {
namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::uint8_t kNormal = 0x07;
// A difference this short is never beaten by clearing the screen and sending it whole.
constexpr size_t kWorthTryingAClear = 400;

}  // namespace

void CallerWire::Start(bool lean, int rows) {
  started_ = true;
  lean_ = lean;
  rows_ = std::clamp(rows, 1, kScreenRows);
  model_ = ConsoleModel();
  model_.SetWindow(1, rows_);
  sent_.assign(static_cast<size_t>(rows_) * kScreenColumns, Cell{});
  known_ = false;
  forgotten_ = false;
}

std::string CallerWire::Take(std::string_view bytes, bool ansi) {
  if (!lean_) return std::string(bytes);
  model_.Write(bytes);
  if (known_ && ansi) return "";
  known_ = false;
  if (ansi && bytes.find(kClearScreen) != std::string_view::npos) {
    // Whatever the caller's screen held before, the clear and what followed it in these bytes
    // leave it as the model: from here on only differences are sent.
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column)
        sent_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)] =
            model_.CellAt(row, column);
    }
    // Terminals differ on where ESC[2J leaves the cursor and the colours the model may not know
    // alike: the first difference places and colours from scratch.
    sentState_ = TerminalState{};
    sentCursorVisible_ = model_.CursorVisible();
    sentBells_ = model_.BellCount();
    known_ = true;
  }
  return std::string(bytes);
}

std::string CallerWire::Patch(bool cleared, TerminalState& state) const {
  std::string bytes;
  if (cleared) {
    bytes = AttributeChange(state.attribute, kNormal) + std::string(kClearScreen) + "\x1b[H";
    state = TerminalState{1, 1, false, kNormal};
  }
  ScreenPatch patch(rows_, rows_);
  patch.AllowErase(true);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      patch.Want(row, column, model_.CellAt(row, column));
      patch.Know(row, column,
                 cleared ? Cell{' ', kNormal}
                         : sent_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)]);
    }
  }
  const int row = std::min(model_.CursorRow(), rows_);
  return bytes + patch.Encode(state, row, model_.CursorColumn(), model_.WrapPending());
}

std::string CallerWire::Flush() {
  if (!lean_ || !known_) return "";
  TerminalState state = sentState_;
  std::string bytes = Patch(forgotten_, state);
  if (!forgotten_ && bytes.size() > kWorthTryingAClear) {
    TerminalState clearState = sentState_;
    std::string cleared = Patch(true, clearState);
    if (cleared.size() < bytes.size()) {
      bytes = std::move(cleared);
      state = clearState;
    }
  }
  if (model_.CursorVisible() != sentCursorVisible_) {
    sentCursorVisible_ = model_.CursorVisible();
    bytes += sentCursorVisible_ ? "\x1b[?25h" : "\x1b[?25l";
  }
  if (const int bells = model_.BellCount() - sentBells_; bells > 0) {
    bytes += std::string(static_cast<size_t>(bells), '\a');
    sentBells_ = model_.BellCount();
  }
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column)
      sent_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)] =
          model_.CellAt(row, column);
  }
  sentState_ = state;
  forgotten_ = false;
  return bytes;
}

}  // namespace quill
