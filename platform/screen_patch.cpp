#include "platform/screen_patch.h"

namespace quill {
namespace {

// PC colour number -> ANSI colour digit (and back: the mapping is its own inverse).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;
// A colour as the encoder tracks it: the PC attribute, and above it the cell's defaults.
constexpr int kDefaultForeColour = kDefaultFore << 8;
constexpr int kDefaultBackColour = kDefaultBack << 8;

int Colour(Cell cell) {
  return cell.attribute | (cell.defaults << 8);
}

Cell Blank(int colour) {
  return Cell{' ', static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8)};
}

int Fore(int attribute) {
  return attribute & 0x07;
}
int Back(int attribute) {
  return (attribute >> 4) & 0x07;
}

// The colour ESC[K may erase with: the terminal's own background, or a black one, without
// blink, looks the same on terminals that erase with the colour set and on those that erase
// with the normal one.
bool ErasesCleanly(int colour) {
  return ((colour & kDefaultBackColour) != 0 || Back(colour) == 0) && (colour & kBlink) == 0;
}

bool IsErasableBlank(const std::optional<Cell>& cell) {
  return cell && cell->character == ' ' && ErasesCleanly(Colour(*cell));
}

std::string Sequence(const std::string& parameters, char final) {
  return "\x1b[" + parameters + final;
}

std::string Count(int n) {
  return n == 1 ? "" : std::to_string(n);
}

// The cheapest move along a row: ESC[C, ESC[D, backspaces, or a carriage return and ESC[C.
std::string AcrossFrom(int from, int to) {
  std::string across;
  if (to > from) {
    across = Sequence(Count(to - from), 'C');
  } else if (to < from) {
    across = Sequence(Count(from - to), 'D');
    if (from - to < static_cast<int>(across.size()))
      across = std::string(static_cast<size_t>(from - to), '\b');
    const std::string fromFirst = "\r" + (to > 1 ? Sequence(Count(to - 1), 'C') : "");
    if (fromFirst.size() < across.size()) across = fromFirst;
  }
  return across;
}

}  // namespace

bool LooksAlike(Cell a, Cell b) {
  if (a.character != b.character) return false;
  if (a.character == ' ')
    return Back(a.attribute) == Back(b.attribute) &&
           (a.attribute & kBlink) == (b.attribute & kBlink) &&
           (a.defaults & kDefaultBack) == (b.defaults & kDefaultBack);
  return a.attribute == b.attribute && a.defaults == b.defaults;
}

std::string AttributeChange(int from, int to) {
  if (from == to) return "";
  const bool bright = (to & kBright) != 0;
  const bool blink = (to & kBlink) != 0;
  const bool defaultFore = (to & kDefaultForeColour) != 0;
  const bool defaultBack = (to & kDefaultBackColour) != 0;
  // From a known colour that keeps brightness, blink and the terminal's own colours (only a
  // reset brings those back), only what differs is set.
  std::string delta;
  const bool canAdd = from >= 0 && (!(from & kBright) || bright) && (!(from & kBlink) || blink) &&
                      (!defaultFore || (from & kDefaultForeColour) != 0) &&
                      (!defaultBack || (from & kDefaultBackColour) != 0);
  auto add = [](std::string& list, const std::string& value) {
    list += (list.empty() ? "" : ";") + value;
  };
  if (canAdd) {
    if (bright && !(from & kBright)) add(delta, "1");
    if (blink && !(from & kBlink)) add(delta, "5");
    if (!defaultFore && (Fore(from) != Fore(to) || (from & kDefaultForeColour) != 0))
      add(delta, "3" + std::to_string(kAnsiOfPc[Fore(to)]));
    if (!defaultBack && (Back(from) != Back(to) || (from & kDefaultBackColour) != 0))
      add(delta, "4" + std::to_string(kAnsiOfPc[Back(to)]));
  }
  // Otherwise (or when shorter) a reset first. Both colours are named unless the terminal's own
  // are wanted: after a reset a terminal shows its own, which are not white on black on every
  // terminal.
  std::string reset = "0";
  if (bright) add(reset, "1");
  if (blink) add(reset, "5");
  if (!defaultFore) add(reset, "3" + std::to_string(kAnsiOfPc[Fore(to)]));
  if (!defaultBack) add(reset, "4" + std::to_string(kAnsiOfPc[Back(to)]));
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
  // Down by line feeds (a line feed from a row before the last safe one never scrolls), up by
  // ESC[A; across by ESC[C, ESC[D, backspaces, or a carriage return and ESC[C.
  if (!shortCuts_) {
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
  // Up by ESC[A, down by ESC[B or by line feeds, across as AcrossFrom. Line feeds go only from
  // the first column: boards that pass a door's output through a translation turn every line
  // feed into CR LF, so a bare line feed may keep the column or lose it. A carriage return first
  // makes both the same.
  std::string relative;
  if (row < state.row) {
    relative = Sequence(Count(state.row - row), 'A') + AcrossFrom(state.column, column);
  } else if (row > state.row) {
    relative = Sequence(Count(row - state.row), 'B') + AcrossFrom(state.column, column);
    if (row <= lastSafeRow_ + 1) {
      const std::string feeds = "\r" + std::string(static_cast<size_t>(row - state.row), '\n') +
                                AcrossFrom(1, column);
      if (feeds.size() < relative.size()) relative = feeds;
    }
  } else {
    relative = AcrossFrom(state.column, column);
  }
  return relative.size() < best.size() ? relative : best;
}

std::string ScreenPatch::WriteCell(TerminalState& state, Cell cell) const {
  std::string bytes;
  if (cell.character != ' ') {
    bytes = AttributeChange(state.attribute, Colour(cell));
    state.attribute = Colour(cell);
  } else if (!(state.attribute >= 0 && LooksAlike(Blank(state.attribute), cell)) &&
             !shortCuts_) {
    bytes = AttributeChange(state.attribute, Colour(cell));
    state.attribute = Colour(cell);
  } else if (!(state.attribute >= 0 && LooksAlike(Blank(state.attribute), cell))) {
    // A blank shows no foreground: the cheapest colour that gives its background.
    const int look = Colour(cell) & (0xF0 | kDefaultBackColour);
    int best = Colour(cell);
    bytes = AttributeChange(state.attribute, best);
    for (const int colour : {look | 0x07 | kDefaultForeColour,
                             look | (state.attribute & (0x0F | kDefaultForeColour))}) {
      if (state.attribute < 0 && colour != (look | 0x07 | kDefaultForeColour)) continue;
      std::string change = AttributeChange(state.attribute, colour);
      if (change.size() < bytes.size()) {
        bytes = std::move(change);
        best = colour;
      }
    }
    state.attribute = best;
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
    // In the colour set when that erases to the wanted blank, else in the blank's own colour
    // (grey on black for a blank in another black-background colour).
    const Cell first = *line[eraseFrom - 1].want;
    const bool stateWill = state.attribute >= 0 && ErasesCleanly(state.attribute) &&
                           LooksAlike(Blank(state.attribute), first);
    const int erase = stateWill ? state.attribute : first.defaults != 0 ? Colour(first) : 0x07;
    moveTo(eraseFrom);
    bytes += AttributeChange(state.attribute, erase) + Sequence("", 'K');
    state.attribute = erase;
    for (int column = eraseFrom; column <= 80; ++column) line[column - 1].known = Blank(erase);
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
        if (!IsErasableBlank(line[from - 1].want)) continue;
        if (from > firstWanted && IsErasableBlank(line[from - 2].want)) continue;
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
