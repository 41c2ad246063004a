#include "platform/screen_patch.h"

namespace quill {
namespace {

// PC colour number -> ANSI colour digit (and back: the mapping is its own inverse).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;

int Fore(int attribute) {
  return attribute & 0x07;
}
int Back(int attribute) {
  return (attribute >> 4) & 0x07;
}

// The attribute ESC[K may erase with: a black background without blink looks the same on
// terminals that erase with the colour set and on those that erase with the normal one.
bool ErasesCleanly(int attribute) {
  return Back(attribute) == 0 && (attribute & kBlink) == 0;
}

bool IsBlankOnBlack(const std::optional<Cell>& cell) {
  return cell && cell->character == ' ' && ErasesCleanly(cell->attribute);
}

std::string Sequence(const std::string& parameters, char final) {
  return "\x1b[" + parameters + final;
}

std::string Count(int n) {
  return n == 1 ? "" : std::to_string(n);
}

}  // namespace

bool LooksAlike(Cell a, Cell b) {
  if (a.character != b.character) return false;
  if (a.character == ' ')
    return Back(a.attribute) == Back(b.attribute) &&
           (a.attribute & kBlink) == (b.attribute & kBlink);
  return a.attribute == b.attribute;
}

std::string AttributeChange(int from, std::uint8_t to) {
  if (from == to) return "";
  const bool bright = (to & kBright) != 0;
  const bool blink = (to & kBlink) != 0;
  // From a known attribute that keeps brightness and blink, only what differs is set.
  std::string delta;
  const bool canAdd = from >= 0 && (!(from & kBright) || bright) && (!(from & kBlink) || blink);
  auto add = [](std::string& list, const std::string& value) {
    list += (list.empty() ? "" : ";") + value;
  };
  if (canAdd) {
    if (bright && !(from & kBright)) add(delta, "1");
    if (blink && !(from & kBlink)) add(delta, "5");
    if (Fore(from) != Fore(to)) add(delta, "3" + std::to_string(kAnsiOfPc[Fore(to)]));
    if (Back(from) != Back(to)) add(delta, "4" + std::to_string(kAnsiOfPc[Back(to)]));
  }
  // Otherwise (or when shorter) a reset first. Both colours are named: after a reset a terminal
  // shows its own default colours, which are not white on black on every terminal.
  std::string reset = "0";
  if (bright) add(reset, "1");
  if (blink) add(reset, "5");
  add(reset, "3" + std::to_string(kAnsiOfPc[Fore(to)]));
  add(reset, "4" + std::to_string(kAnsiOfPc[Back(to)]));
  if (!canAdd || reset.size() < delta.size()) return Sequence(reset, 'm');
  return Sequence(delta, 'm');
}

ScreenPatch::ScreenPatch(int rows, int lastSafeRow)
    : rows_(rows), lastSafeRow_(lastSafeRow), lines_(static_cast<size_t>(rows), Line(80)) {}

void ScreenPatch::Want(int row, int column, Cell cell) {
  if (row >= 1 && row <= rows_ && column >= 1 && column <= 80)
    lines_[row - 1][column - 1].want = cell;
}

void ScreenPatch::Know(int row, int column, Cell cell) {
  if (row >= 1 && row <= rows_ && column >= 1 && column <= 80)
    lines_[row - 1][column - 1].known = cell;
}

std::string ScreenPatch::MoveTo(const TerminalState& state, int row, int column) const {
  std::string best;
  if (row == 1 && column == 1) {
    best = Sequence("", 'H');
  } else if (column == 1) {
    best = Sequence(std::to_string(row), 'H');
  } else {
    best = Sequence(std::to_string(row) + ";" + std::to_string(column), 'H');
  }
  if (state.row <= 0 || state.wrapPending) return best;
  if (state.row == row && state.column == column) return "";
  std::string relative;
  if (row == state.row + 1 && column == 1 && state.row < lastSafeRow_) {
    relative = "\r\n";
  } else {
    if (row > state.row) relative = Sequence(Count(row - state.row), 'B');
    if (row < state.row) relative = Sequence(Count(state.row - row), 'A');
    if (column > state.column) relative += Sequence(Count(column - state.column), 'C');
    if (column < state.column) relative += Sequence(Count(state.column - column), 'D');
  }
  return relative.size() < best.size() ? relative : best;
}

std::string ScreenPatch::WriteCell(TerminalState& state, Cell cell) const {
  std::string bytes;
  const bool blankInColour =
      cell.character == ' ' && state.attribute >= 0 &&
      LooksAlike(Cell{' ', static_cast<std::uint8_t>(state.attribute)}, cell);
  if (!blankInColour) {
    bytes = AttributeChange(state.attribute, cell.attribute);
    state.attribute = cell.attribute;
  }
  bytes += static_cast<char>(cell.character);
  if (state.column >= 80) {
    state.wrapPending = true;
  } else {
    ++state.column;
  }
  return bytes;
}

std::string ScreenPatch::EncodeRow(TerminalState& state, int row, Line line, int eraseFrom) const {
  std::string bytes;
  auto moveTo = [&](int column) {
    bytes += MoveTo(state, row, column);
    state.row = row;
    state.column = column;
    state.wrapPending = false;
  };
  if (eraseFrom > 0) {
    const auto erase = static_cast<std::uint8_t>(
        state.attribute >= 0 && ErasesCleanly(state.attribute) ? state.attribute : 0x07);
    moveTo(eraseFrom);
    bytes += AttributeChange(state.attribute, erase) + Sequence("", 'K');
    state.attribute = erase;
    for (int column = eraseFrom; column <= 80; ++column) line[column - 1].known = Cell{' ', erase};
  }
  for (int column = 1; column <= 80; ++column) {
    const Slot& slot = line[column - 1];
    if (!slot.want || (slot.known && LooksAlike(*slot.known, *slot.want))) continue;
    const bool sameRow = state.row == row && !state.wrapPending && state.column > 0;
    if (sameRow && state.column < column) {
      // Re-sending the cells between is sometimes shorter than a move; only cells whose content
      // is wanted or known may be written again.
      TerminalState through = state;
      std::string resend;
      bool possible = true;
      for (int k = state.column; k < column && possible; ++k) {
        const Slot& between = line[k - 1];
        if (between.want) {
          resend += WriteCell(through, *between.want);
        } else if (between.known) {
          resend += WriteCell(through, *between.known);
        } else {
          possible = false;
        }
      }
      const std::string move = MoveTo(state, row, column);
      if (possible && resend.size() <= move.size()) {
        bytes += resend;
        state = through;
      } else {
        moveTo(column);
      }
    } else if (!(sameRow && state.column == column)) {
      moveTo(column);
    }
    bytes += WriteCell(state, *slot.want);
  }
  return bytes;
}

std::string ScreenPatch::Encode(TerminalState& state, int row, int column, bool wrapPending) const {
  std::string bytes;
  for (int r = 1; r <= rows_; ++r) {
    const Line& line = lines_[r - 1];
    TerminalState bestState = state;
    std::string best = EncodeRow(bestState, r, line, 0);
    if (allowErase_ && !best.empty()) {
      // ESC[K from the start of a run of blanks, where every cell to the line's end is wanted.
      int firstWanted = 81;
      while (firstWanted > 1 && line[firstWanted - 2].want) --firstWanted;
      for (int from = firstWanted; from <= 80; ++from) {
        if (!IsBlankOnBlack(line[from - 1].want)) continue;
        if (from > firstWanted && IsBlankOnBlack(line[from - 2].want)) continue;
        TerminalState trial = state;
        std::string erased = EncodeRow(trial, r, line, from);
        if (erased.size() < best.size()) {
          best = std::move(erased);
          bestState = trial;
        }
      }
    }
    bytes += best;
    state = bestState;
  }
  if (wrapPending) {
    if (!(state.wrapPending && state.row == row)) {
      const Slot& last = lines_[row - 1][79];
      bytes += MoveTo(state, row, 80);
      state.row = row;
      state.column = 80;
      state.wrapPending = false;
      bytes += WriteCell(state, last.want ? *last.want : last.known.value_or(Cell{}));
    }
  } else {
    bytes += MoveTo(state, row, column);
    state.row = row;
    state.column = column;
    state.wrapPending = false;
  }
  return bytes;
}

}  // namespace quill
