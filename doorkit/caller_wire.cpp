#include "doorkit/caller_wire.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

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
// The row of the sent state after a question moved the caller's cursor where the model cannot
// follow it (a move to 999;999 stops at his terminal's corner): unknown, and nothing has been
// sent since.
constexpr int kCursorWhereAsked = -1;

size_t Index(int row, int column) {
  return static_cast<size_t>((row - 1) * kScreenColumns + column - 1);
}

// A cell of the model (of the caller's rows and columns) that his screen does not show yet.
bool AnyCellToSend(const ConsoleModel& model, const std::vector<Cell>& sent, int rows,
                   int columns) {
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column) {
      const Cell want = model.CellAt(row, column);
      const Cell known = sent[Index(row, column)];
      if (!(want == kUnknown) && (known == kUnknown || !LooksAlike(known, want))) return true;
    }
  return false;
}

}  // namespace

void CallerWire::Start(bool lean, CallerTerminal& terminal) {
  started_ = true;
  lean_ = lean;
  terminal_ = &terminal;
  terminal.ListenForSizeChanges(
      [this](const CallerTerminal& changed) { SetSize(changed.Columns(), changed.Rows()); });
  tall_ = terminal.Rows() > kScreenRows;
  rows_ = std::clamp(terminal.Rows(), 1, kScreenRows);
  columns_ = std::clamp(terminal.Columns(), 1, kScreenColumns);
  model_ = ConsoleModel();
  model_.KeepDefaultColours();
  model_.SetWindow(1, rows_);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      model_.PutCell(row, column, kUnknown.character, kUnknown.attribute);
  sent_.assign(static_cast<size_t>(rows_) * kScreenColumns, kUnknown);
  sentState_ = TerminalState{};
  sentScrolls_ = 0;
  forgotten_ = false;
}

void CallerWire::SetSize(int columns, int rows) {
  const bool tall = rows > kScreenRows;
  rows = std::clamp(rows, 1, kScreenRows);
  columns = std::clamp(columns, 1, kScreenColumns);
  if (rows == rows_ && columns == columns_ && tall == tall_) return;
  tall_ = tall;
  rows_ = rows;
  columns_ = columns;
  model_.SetWindow(1, rows_);
  sent_.assign(static_cast<size_t>(rows_) * kScreenColumns, kUnknown);
  sentState_ = TerminalState{};
  // Scrolls in a window of the old size cannot be repeated on the new screen.
  sentScrolls_ = model_.ScrollCount();
}

bool CallerWire::WouldDraw(std::string_view bytes) const {
  if (!lean_) return true;
  ConsoleModel after = model_;
  after.Write(bytes);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (!(after.CellAt(row, column) == model_.CellAt(row, column))) return true;
  return after.ScrollCount() != model_.ScrollCount();
}

void CallerWire::TerminalAsked(std::string_view bytes) {
  if (!lean_) return;
  if (!WouldDraw(bytes)) {
    model_.Write(bytes);
    NoteAskedCursor();
    // Where the question left the terminal's cursor is its own (a move to 999;999 stops at its
    // corner): the next send places it anew.
    sentState_.row = kCursorWhereAsked;
    sentState_.wrapPending = false;
    return;
  }
  const ConsoleModel before = model_;
  model_.Write(bytes);
  // What the question drew is the terminal's own (a test character is one glyph on one
  // terminal, three on another), as it is on the exact line: those cells are left alone until
  // the door writes them.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (!(model_.CellAt(row, column) == before.CellAt(row, column)))
        model_.PutCell(row, column, kUnknown.character, kUnknown.attribute);
  RecordSent();
  sent_.assign(sent_.size(), kUnknown);
  sentState_ = TerminalState{};
  sentState_.row = kCursorWhereAsked;
  NoteAskedCursor();
}

std::string CallerWire::ColourBeforeQuestion() {
  if (!lean_ || !CallerHasAnsi()) return "";
  const Cell pen = model_.Blank();
  const int colour = pen.attribute | (pen.defaults << 8);
  if (sentState_.attribute == colour) return "";
  std::string bytes = AttributeChange(sentState_.attribute, colour);
  sentState_.attribute = colour;
  return bytes;
}

void CallerWire::NoteAskedCursor() {
  askedRow_ = model_.CursorRow();
  askedColumn_ = model_.CursorColumn();
}

void CallerWire::RecordSent() {
  for (int row = 1; row <= rows_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      sent_[Index(row, column)] = model_.CellAt(row, column);
  sentCursorVisible_ = model_.CursorVisible();
  sentBells_ = model_.BellCount();
  sentScrolls_ = model_.ScrollCount();
}

std::string CallerWire::Take(std::string_view bytes) {
  if (!lean_) return std::string(bytes);
  model_.Write(bytes);
  if (CallerHasAnsi()) return "";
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
  // A cursor below the caller's last row stands on that row; a wrap pending down there is not
  // one of his screen's (repeating it would write over a cell of that row).
  const bool below = model_.CursorRow() > rows_;
  return bytes + patch.Encode(state, below ? rows_ : model_.CursorRow(), model_.CursorColumn(),
                              !below && model_.WrapPending());
}

// The model scrolled while it held cells the door never wrote (what the board left): an exact
// line would have scrolled them on the caller's screen too, and no patch can draw them, so the
// caller's screen is scrolled as often, from its last row, before the difference is sent.
std::string CallerWire::ScrollCaller(int lines, TerminalState& state) {
  lines = std::min(lines, rows_);
  // The lines scrolled in take the terminal's own colours.
  std::string bytes = AttributeChange(state.attribute, kClearedColour) + "\x1b[" +
                      std::to_string(rows_) + ";1H" + std::string(static_cast<size_t>(lines), '\n');
  state = TerminalState{rows_, 1, false, kClearedColour};
  const auto shift = static_cast<std::ptrdiff_t>(lines) * kScreenColumns;
  std::move(sent_.begin() + shift, sent_.end(), sent_.begin());
  std::fill(sent_.end() - shift, sent_.end(),
            Cell{' ', static_cast<std::uint8_t>(kClearedColour & 0xFF),
                 static_cast<std::uint8_t>(kClearedColour >> 8)});
  return bytes;
}

std::string CallerWire::Flush() {
  if (!lean_ || !CallerHasAnsi()) return "";
  // Clearing the screen would also clear what the board left where the door never wrote, which
  // an exact line leaves standing.
  const bool mayClear = !AnyCellUnknown();
  TerminalState state = sentState_;
  std::string bytes;
  // A taller screen does not scroll at the model's last row: what the board left there stays
  // where it stands, and the door's own cells are drawn where the model has them.
  if (const int scrolls = model_.ScrollCount() - sentScrolls_; scrolls > 0 && !mayClear && !tall_)
    bytes = ScrollCaller(scrolls, state);
  if (forgotten_) {
    // A repair: nothing of the caller's terminal is trusted, not even its cursor and colour.
    // Every cell, or a clear and every cell that is not its blank, whichever is shorter.
    state = TerminalState{};
    bytes += Patch(Send::kEveryCell, state);
    if (mayClear) {
      TerminalState clearState;
      std::string cleared = Patch(Send::kClearedScreen, clearState);
      if (cleared.size() < bytes.size()) {
        bytes = std::move(cleared);
        state = clearState;
      }
    }
  } else if (state.row == kCursorWhereAsked && !AnyCellToSend(model_, sent_, rows_, columns_) &&
             model_.CursorRow() == askedRow_ && model_.CursorColumn() == askedColumn_) {
    // Nothing drawn or moved since the question: the cursor stays where the caller's terminal
    // put it, as on the exact line.
  } else {
    bytes += Patch(Send::kDifference, state);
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
