// A lower-bound estimate of the bytes that take a caller's screen from one waiting screen to the
// next, for the benchmark programs: an encoder of its own, independent of the lean line's, that
// searches for the cheapest way under these rules and produces the bytes, so that a replay into
// the console model proves they give the screen.
//
// The rules:
// - Only ANSI.SYS commands: cursor position (ESC[r;cH and its short forms), cursor up, down,
//   forward and back (ESC[nA..D), colours (ESC[...m), erase to the line's end (ESC[K), clear
//   screen (ESC[2J, then ESC[H: terminals other than ANSI.SYS leave the cursor), CR, LF and BS.
// - The cells are written in reading order. Every cell that looks different must be written (a
//   blank shows only its background and blink); a cell that looks the same may be written again
//   when that is cheaper than moving over it.
// - A colour is set only when the next written cell needs it, by the shorter of the changed
//   parameters (which cannot take brightness or blink away, nor go back to the terminal's own
//   colours) or a reset (ESC[0m: the terminal's own colours) plus what differs from it.
// - Each move is the cheapest of the absolute position and relative moves (LF, CR, BS and the
//   four cursor commands; line feeds only from the first column, since boards may turn each
//   into CR LF); after column 80 is written only an absolute position, or writing on into the
//   next row's first column, since terminals differ there.
// - ESC[K clears a line's end when every cell to column 80 is a blank of one look, on black or
//   the terminal's own background without blink (so that terminals that erase with the colour
//   set and those that erase with their own agree).
// - Clearing the screen and drawing on the blanks is taken when it is shorter.
// - Between the cells to write, the search keeps the cheapest bytes for each colour and cursor.
//   It does not reorder cells, so it is an estimate of the least, not a proof of it.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_model.h"

namespace quill::bench {

/// A screen as the caller sees it: rows × 80 cells, and the cursor.
struct SeenScreen {
  int rows = 24;
  std::vector<Cell> cells;
  int cursorRow = 1;
  int cursorColumn = 1;
  const Cell& At(int row, int column) const {
    return cells[static_cast<size_t>((row - 1) * 80 + column - 1)];
  }
};

/// What a caller cannot tell apart: the same character and colours, but a blank's foreground.
inline bool SeenAlike(Cell a, Cell b) {
  if (a.character != b.character) return false;
  if (a.character == ' ')
    return (a.attribute & 0xF0) == (b.attribute & 0xF0) &&
           (a.defaults & kDefaultBack) == (b.defaults & kDefaultBack);
  return a.attribute == b.attribute && a.defaults == b.defaults;
}

class LeastBytes {
 public:
  /// What the encoder knows of the terminal between two screens: the cursor (row 0: unknown;
  /// `pending` after column 80 was written) and the colour set (-1: unknown).
  struct Terminal {
    int row = 0;
    int column = 0;
    bool pending = false;
    int colour = -1;
  };

  /// The bytes from `before` to `after`; with `repair` the caller's screen is taken as unknown
  /// (a reprint: every cell is written or cleared). `terminal` is brought up to date.
  static std::string Change(const SeenScreen& before, const SeenScreen& after, bool repair,
                            Terminal& terminal) {
    // A garbled screen leaves the cursor and the colour unknown too.
    const Terminal start = repair ? Terminal{} : terminal;
    Result best = Draw(before, after, repair, start, std::nullopt);
    for (const int clear : ClearColours(after)) {
      Result cleared = Draw(before, after, repair, start, clear);
      if (cleared.bytes.size() < best.bytes.size()) best = std::move(cleared);
    }
    terminal = best.terminal;
    return best.bytes;
  }

 private:
  struct Result {
    std::string bytes;
    Terminal terminal;
  };

  static int Colour(Cell cell) { return cell.attribute | (cell.defaults << 8); }
  static Cell Blank(int colour) {
    return Cell{' ', static_cast<std::uint8_t>(colour & 0xFF),
                static_cast<std::uint8_t>(colour >> 8)};
  }
  static bool Erasable(Cell cell) {
    const bool ownBack = (cell.defaults & kDefaultBack) != 0;
    return cell.character == ' ' && (ownBack || (cell.attribute & 0x70) == 0) &&
           (cell.attribute & 0x80) == 0;
  }

  // The looks of the blanks a clear screen could leave, most frequent first (at most three).
  static std::vector<int> ClearColours(const SeenScreen& after) {
    std::map<int, int> counts;
    for (const Cell& cell : after.cells)
      if (Erasable(cell)) ++counts[Colour(cell) & ~0x0F & ~(kDefaultFore << 8)];
    std::vector<std::pair<int, int>> byCount;
    for (const auto& [colour, count] : counts) byCount.push_back({count, colour});
    std::sort(byCount.rbegin(), byCount.rend());
    std::vector<int> colours;
    for (size_t i = 0; i < byCount.size() && i < 3; ++i)
      colours.push_back(byCount[i].second | 0x07 | (kDefaultFore << 8));
    return colours;
  }

  static std::string Sgr(int from, int to) {
    if (from == to) return "";
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fore = to & 0x07;
    const int back = (to >> 4) & 0x07;
    const bool bright = (to & 0x08) != 0;
    const bool blink = (to & 0x80) != 0;
    const bool ownFore = (to & (kDefaultFore << 8)) != 0;
    const bool ownBack = (to & (kDefaultBack << 8)) != 0;
    auto add = [](std::string& list, const std::string& item) {
      list += (list.empty() ? "" : ";") + item;
    };
    std::string reset = "0";
    if (bright) add(reset, "1");
    if (blink) add(reset, "5");
    if (!ownFore) add(reset, "3" + std::to_string(kAnsi[fore]));
    if (!ownBack) add(reset, "4" + std::to_string(kAnsi[back]));
    std::string best = "\x1b[" + reset + "m";
    const bool fromOwnFore = from >= 0 && (from & (kDefaultFore << 8)) != 0;
    const bool fromOwnBack = from >= 0 && (from & (kDefaultBack << 8)) != 0;
    if (from >= 0 && (!(from & 0x08) || bright) && (!(from & 0x80) || blink) &&
        (!ownFore || fromOwnFore) && (!ownBack || fromOwnBack)) {
      std::string delta;
      if (bright && !(from & 0x08)) add(delta, "1");
      if (blink && !(from & 0x80)) add(delta, "5");
      if (!ownFore && (fromOwnFore || (from & 0x07) != fore))
        add(delta, "3" + std::to_string(kAnsi[fore]));
      if (!ownBack && (fromOwnBack || ((from >> 4) & 0x07) != back))
        add(delta, "4" + std::to_string(kAnsi[back]));
      if (delta.size() + 3 < best.size()) best = "\x1b[" + delta + "m";
    }
    return best;
  }

  // The cheapest colour change that lets a blank be written as `blank` looks (its foreground
  // shows nothing): the blank's own colour, or one keeping the current foreground, or one with
  // the terminal's own foreground. Returns the bytes and the colour set.
  static std::pair<std::string, int> BlankColour(int from, Cell blank) {
    const int look = Colour(blank) & (0xF0 | (kDefaultBack << 8));
    std::vector<int> candidates = {Colour(blank), look | 0x07 | (kDefaultFore << 8)};
    if (from >= 0) candidates.push_back(look | (from & (0x0F | (kDefaultFore << 8))));
    std::pair<std::string, int> best{Sgr(from, candidates[0]), candidates[0]};
    for (const int colour : candidates) {
      std::string change = Sgr(from, colour);
      if (change.size() < best.first.size()) best = {std::move(change), colour};
    }
    return best;
  }

  static std::string Count(int n) { return n == 1 ? "" : std::to_string(n); }

  static std::string Move(const Terminal& at, int row, int column, int rows) {
    std::string absolute = row == 1 && column == 1 ? "\x1b[H"
                           : column == 1 ? "\x1b[" + std::to_string(row) + "H"
                                         : "\x1b[" + std::to_string(row) + ";" +
                                               std::to_string(column) + "H";
    if (at.row <= 0 || at.pending) return absolute;
    if (at.row == row && at.column == column) return "";
    std::string relative;
    if (row < at.row) {
      relative = "\x1b[" + Count(at.row - row) + "A" + Across(at.column, column);
    } else if (row > at.row) {
      relative = "\x1b[" + Count(row - at.row) + "B" + Across(at.column, column);
      // Line feeds only from the first column: a board may turn each into CR LF.
      const std::string feeds =
          "\r" + std::string(static_cast<size_t>(row - at.row), '\n') + Across(1, column);
      if (row <= rows && feeds.size() < relative.size()) relative = feeds;
    } else {
      relative = Across(at.column, column);
    }
    return relative.size() < absolute.size() ? relative : absolute;
  }

  static std::string Across(int from, int to) {
    std::string horizontal;
    if (to > from) {
      horizontal = "\x1b[" + Count(to - from) + "C";
    } else if (to < from) {
      horizontal = "\x1b[" + Count(from - to) + "D";
      const std::string backs(static_cast<size_t>(from - to), '\b');
      if (backs.size() < horizontal.size()) horizontal = backs;
      const std::string home = "\r" + (to > 1 ? "\x1b[" + Count(to - 1) + "C" : "");
      if (home.size() < horizontal.size()) horizontal = home;
    }
    return horizontal;
  }

  // Writes `cell` at the cursor, which the caller has put at row, column.
  static void Write(Result& result, int row, int column, Cell cell) {
    Terminal& t = result.terminal;
    if (cell.character == ' ') {
      if (!(t.colour >= 0 && SeenAlike(Blank(t.colour), cell))) {
        auto [change, colour] = BlankColour(t.colour, cell);
        result.bytes += change;
        t.colour = colour;
      }
    } else {
      result.bytes += Sgr(t.colour, Colour(cell));
      t.colour = Colour(cell);
    }
    result.bytes += static_cast<char>(cell.character);
    t.row = row;
    t.pending = column == 80;
    t.column = column == 80 ? 80 : column + 1;
  }

  using Key = std::pair<int, std::pair<int, int>>;  // colour, cursor row and column (pending 81)
  static Key KeyOf(const Terminal& t) {
    return {t.colour, {t.row, t.pending ? 81 : t.column}};
  }
  static void Keep(std::map<Key, Result>& states, Result result) {
    const Key key = KeyOf(result.terminal);
    const auto found = states.find(key);
    if (found == states.end() || result.bytes.size() < found->second.bytes.size())
      states[key] = std::move(result);
  }

  static Result Draw(const SeenScreen& before, const SeenScreen& after, bool repair,
                     const Terminal& start, std::optional<int> clear) {
    const int rows = after.rows;
    Result first{"", start};
    if (clear) {
      first.bytes = Sgr(start.colour, *clear) + "\x1b[2J\x1b[H";
      first.terminal = Terminal{1, 1, false, *clear};
    }
    auto known = [&](int row, int column) -> std::optional<Cell> {
      if (clear) return Blank(*clear);
      if (repair) return std::nullopt;
      return before.At(row, column);
    };
    auto mustWrite = [&](int row, int column) {
      const std::optional<Cell> was = known(row, column);
      return !was || !SeenAlike(*was, after.At(row, column));
    };
    std::map<Key, Result> states;
    Keep(states, first);
    for (int row = 1; row <= rows; ++row) {
      // The first column from which every cell to the line's end is an erasable blank of one
      // look, and whether the row needs anything written from there.
      int eraseFrom = 81;
      while (eraseFrom > 1 && Erasable(after.At(row, eraseFrom - 1)) &&
             SeenAlike(after.At(row, eraseFrom - 1), after.At(row, 80)))
        --eraseFrom;
      bool needsErase = false;
      int firstNeed = 0;
      for (int column = eraseFrom; column <= 80; ++column)
        if (mustWrite(row, column)) {
          needsErase = true;
          if (firstNeed == 0) firstNeed = column;
        }
      const int lastColumn = needsErase ? eraseFrom - 1 : 80;
      auto writeColumns = [&](std::map<Key, Result> from, int firstColumn, int endColumn) {
        for (int column = firstColumn; column <= endColumn; ++column) {
          if (!mustWrite(row, column)) continue;
          const Cell cell = after.At(row, column);
          std::map<Key, Result> next;
          for (const auto& [key, state] : from) {
            const Terminal& t = state.terminal;
            // A move, then the cell.
            Result moved = state;
            if (!(t.pending && t.row + 1 == row && column == 1 && t.row < rows)) {
              moved.bytes += Move(t, row, column, rows);
              moved.terminal.row = row;
              moved.terminal.column = column;
              moved.terminal.pending = false;
            }
            Write(moved, row, column, cell);
            Keep(next, std::move(moved));
            // The cells between written again, then the cell.
            if (t.row == row && !t.pending && t.column > 0 && t.column < column) {
              Result through = state;
              bool possible = true;
              for (int between = t.column; between < column && possible; ++between) {
                if (!known(row, between)) possible = false;
                else Write(through, row, between, after.At(row, between));
              }
              if (possible) {
                Write(through, row, column, cell);
                Keep(next, std::move(through));
              }
            }
          }
          from = std::move(next);
        }
        return from;
      };
      states = writeColumns(std::move(states), 1, lastColumn);
      if (needsErase) {
        // Either ESC[K from where the blanks begin, or the blanks written one by one.
        std::map<Key, Result> next = writeColumns(states, eraseFrom, 80);
        const Cell blank = after.At(row, 80);
        for (const auto& [key, state] : states) {
          for (const int column : {eraseFrom, firstNeed}) {
            Result erased = state;
            erased.bytes += Move(state.terminal, row, column, rows);
            Terminal& t = erased.terminal;
            t.row = row;
            t.column = column;
            t.pending = false;
            if (!(t.colour >= 0 && SeenAlike(Blank(t.colour), blank))) {
              auto [change, colour] = BlankColour(t.colour, blank);
              erased.bytes += change;
              t.colour = colour;
            }
            erased.bytes += "\x1b[K";
            Keep(next, std::move(erased));
          }
        }
        states = std::move(next);
      }
    }
    Result best;
    bool any = false;
    for (auto& [key, state] : states) {
      Result done = state;
      done.bytes += Move(state.terminal, after.cursorRow, after.cursorColumn, rows);
      if (!(state.terminal.pending && state.terminal.row == after.cursorRow &&
            after.cursorColumn == 80)) {
        done.terminal.row = after.cursorRow;
        done.terminal.column = after.cursorColumn;
        done.terminal.pending = false;
      } else {
        done.bytes = state.bytes;
      }
      if (!any || done.bytes.size() < best.bytes.size()) best = std::move(done);
      any = true;
    }
    return best;
  }
};

}  // namespace quill::bench
