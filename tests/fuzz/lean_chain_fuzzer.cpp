// libFuzzer target of the whole lean chain (doorkit/caller_wire.h over platform/screen_patch.h):
// the bytes the door writes go into the wire's model of the caller's screen, the wire sends the
// difference, and a second terminal is fed only those lean bytes. A first terminal is fed the
// door's bytes as written, as an exact line sends them. Whenever the caller must see the screen,
// the two terminals must show the same: every cell as a caller sees it (a blank shows no
// foreground), the cursor, its visibility, the bells rung. Besides any crash, read out of bounds,
// undefined behaviour or hang, a difference there is a finding.
//
// The input: one byte for the caller's rows (1 + byte % 26: 26 stands for a taller screen, whose
// line is exact), one byte of flags (bit 0: the board left text on the screen before the door
// started, which the wire must leave alone where the door never writes), then the door's bytes.
// In them, 0xFF starts a command: 0xFF 0x00 the caller must see the screen (a flush), 0xFF 0x01
// a Reprint (the caller's screen forgotten), 0xFF 0x02 n the screen now has 1 + n % 26 rows,
// 0xFF 0x03 n <n bytes> a question sent to the terminal as it is, 0xFF 0xFF the byte 0xFF
// written. The input always ends with a flush.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doorkit/caller_terminal.h"
#include "doorkit/caller_wire.h"
#include "platform/console_model.h"
#include "platform/screen_patch.h"

namespace quill {
namespace {

int RowsOf(std::uint8_t byte) {
  return 1 + byte % (kScreenRows + 1);
}

// A caller's terminal: the model sized to the screen's rows (a taller one scrolls 25 rows).
void Size(ConsoleModel& terminal, int rows) {
  terminal.SetWindow(1, std::min(rows, kScreenRows));
}

// What the board left on the caller's screen: a pattern no blank screen has.
void BoardLeftText(ConsoleModel& terminal) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      terminal.PutCell(row, column, static_cast<std::uint8_t>('A' + (row + column) % 26),
                       static_cast<std::uint8_t>(1 + (row * 7 + column) % 127));
}

class Chain {
 public:
  Chain(int rows, bool boardLeftText) : rows_(rows) {
    terminal_.TakeAnsi(true, FactSource::kProbe);
    terminal_.SizeChanged(kScreenColumns, rows, FactSource::kProbe);
    wire_.Start(true, terminal_);
    for (ConsoleModel* terminal : {&exact_, &lean_}) {
      Size(*terminal, rows);
      if (boardLeftText) BoardLeftText(*terminal);
    }
  }

  void Write(std::string_view bytes) {
    if (bytes.empty()) return;
    exact_.Write(bytes);
    lean_.Write(wire_.Take(bytes));
    for (const char c : bytes) sequence_ = Next(sequence_, c);
  }

  void Flush() {
    lean_.Write(wire_.Flush());
    if (!SameScreens()) std::abort();
  }

  void Forget() { wire_.ForgetCallerScreen(); }

  // The caller's window takes a new size while the door waits for his key, with the screen shown
  // (what a terminal makes of text the door never wrote at a size change is its own).
  void Resize(int rows) {
    Flush();
    rows_ = rows;
    terminal_.SizeChanged(kScreenColumns, rows, FactSource::kTelnet);
    Size(exact_, rows);
    Size(lean_, rows);
  }

  // As the door asks: a whole question (it ends no escape sequence halfway) between two of its
  // writes (never inside a sequence), the caller shown the screen first, then the question sent
  // as it is. The model lets the cursor go below a short screen, where a terminal keeps it on its
  // last row: a question asked from down there would land in different places, so it is not
  // asked.
  void Ask(std::string_view bytes) {
    Sequence end = Sequence::kNone;
    for (const char c : bytes) end = Next(end, c);
    if (bytes.empty() || end != Sequence::kNone || sequence_ != Sequence::kNone ||
        exact_.CursorRow() > rows_)
      return;
    Flush();
    if (wire_.WouldDraw(bytes)) lean_.Write(wire_.ColourBeforeQuestion());
    wire_.TerminalAsked(bytes);
    exact_.Write(bytes);
    lean_.Write(bytes);
  }

 private:
  // Reports the first difference a caller would see (to stderr, before the finding's abort).
  bool SameScreens() const {
    const int rows = std::min(rows_, kScreenRows);
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell exact = exact_.CellAt(row, column);
        const Cell lean = lean_.CellAt(row, column);
        if (!LooksAlike(exact, lean)) {
          std::fprintf(stderr, "row %d column %d: exact %d/%d, lean %d/%d\n", row, column,
                       exact.character, exact.attribute, lean.character, lean.attribute);
          return false;
        }
      }
    }
    // The model's cursor may stand below a short screen (a move to row 25 of 24); the caller's
    // terminal holds it on its last row, where the lean bytes put it.
    if (exact_.CursorRow() <= rows &&
        (exact_.CursorRow() != lean_.CursorRow() || exact_.CursorColumn() != lean_.CursorColumn() ||
         exact_.WrapPending() != lean_.WrapPending())) {
      std::fprintf(stderr, "cursor: exact %d,%d%s, lean %d,%d%s\n", exact_.CursorRow(),
                   exact_.CursorColumn(), exact_.WrapPending() ? " (wrap)" : "", lean_.CursorRow(),
                   lean_.CursorColumn(), lean_.WrapPending() ? " (wrap)" : "");
      return false;
    }
    if (exact_.CursorVisible() != lean_.CursorVisible() ||
        exact_.BellCount() != lean_.BellCount()) {
      std::fprintf(stderr, "cursor visibility or bells differ\n");
      return false;
    }
    return true;
  }

  // Where the door's bytes stand in an escape sequence, as the console model reads them.
  enum class Sequence { kNone, kEscape, kParameters };
  static Sequence Next(Sequence now, char c) {
    if (now == Sequence::kNone) return c == '\x1b' ? Sequence::kEscape : Sequence::kNone;
    if (now == Sequence::kEscape) return c == '[' ? Sequence::kParameters : Sequence::kNone;
    const bool parameter = (c >= '0' && c <= '9') || c == ';' || c == '?' || c == '=';
    return parameter ? Sequence::kParameters : Sequence::kNone;
  }

  int rows_;
  Sequence sequence_ = Sequence::kNone;
  CallerTerminal terminal_;  // outlives the wire, which listens to it
  CallerWire wire_;
  ConsoleModel exact_;
  ConsoleModel lean_;
};

void Run(std::string_view input) {
  if (input.size() < 2) return;
  Chain chain(RowsOf(static_cast<std::uint8_t>(input[0])), (input[1] & 1) != 0);
  std::string_view rest = input.substr(2);
  std::string pending;
  while (!rest.empty()) {
    const char byte = rest[0];
    rest.remove_prefix(1);
    if (static_cast<std::uint8_t>(byte) != 0xFF) {
      pending += byte;
      continue;
    }
    if (rest.empty()) break;
    const auto command = static_cast<std::uint8_t>(rest[0]);
    rest.remove_prefix(1);
    if (command == 0xFF) {
      pending += byte;
      continue;
    }
    chain.Write(pending);
    pending.clear();
    if (command == 0) {
      chain.Flush();
    } else if (command == 1) {
      chain.Forget();
    } else if (command == 2 && !rest.empty()) {
      chain.Resize(RowsOf(static_cast<std::uint8_t>(rest[0])));
      rest.remove_prefix(1);
    } else if (command == 3 && !rest.empty()) {
      const std::size_t length =
          std::min<std::size_t>(static_cast<std::uint8_t>(rest[0]), rest.size() - 1);
      chain.Ask(rest.substr(1, length));
      rest.remove_prefix(1 + length);
    }
  }
  chain.Write(pending);
  chain.Flush();
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quill::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
