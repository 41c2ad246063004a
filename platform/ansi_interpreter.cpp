/*
 * Turns a byte stream into calls on ConsoleModel through a three-state machine kept across Feed
 * calls. Text handles printable and control bytes, and Escape waits for '['. Parameters collects
 * the sequence's parameter text until a final byte, which Dispatch decodes with SplitParameters
 * into cursor moves, erases, colours and cursor visibility.
 */
#include "platform/ansi_interpreter.h"

#include "platform/console_model.h"

namespace quill {
namespace {

// Parameters of a sequence, "" or missing entries as -1.
std::vector<int> SplitParameters(const std::string& text) {
  // Every entry starts at -1, and the first digit turns it into 0 before adding: "5;;12" gives {5,
  // -1, 12} and "" gives {-1}, so the vector always has an element for p[0]. Characters other than
  // digits and ';' are skipped.
  std::vector<int> values;
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      values.push_back(value);
      value = -1;
    }
  }
  values.push_back(value);
  return values;
}

// Missing (-1) and zero counts both mean one, so "ESC[A" and "ESC[0A" each move one row.
int CountOrOne(const std::vector<int>& values) { return values[0] > 0 ? values[0] : 1; }

}  // namespace

void AnsiInterpreter::Feed(std::string_view bytes, ConsoleModel& model) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Text:
        switch (byte) {
          case 27: state_ = State::Escape; break;
          case 13: model.CarriageReturn(); break;
          case 10: model.LineFeed(); break;
          case 8: model.Backspace(); break;
          case 7: model.Bell(); break;
          case 12: model.ClearWindow(); break;
          case 0: break;
          default: model.DrawCharacter(byte); break;
        }
        break;
      case State::Escape:
        if (c == '[') {
          state_ = State::Parameters;
          parameters_.clear();
        } else {
          state_ = State::Text;  // a lone ESC followed by something else: both dropped
        }
        break;
      case State::Parameters:
        // Parameter text past 64 characters is dropped, while the sequence still runs on to its
        // final byte.
        if ((c >= '0' && c <= '9') || c == ';' || c == '?' || c == '=') {
          if (parameters_.size() < 64) parameters_ += c;
        } else {
          state_ = State::Text;
          // A byte outside 0x40-0x7e ends the sequence without acting, and is itself dropped
          // rather than drawn.
          if (byte >= 0x40 && byte <= 0x7e) Dispatch(c, model);
        }
        break;
    }
  }
}

void AnsiInterpreter::Dispatch(char final, ConsoleModel& model) {
  const bool privateMode = !parameters_.empty() && parameters_[0] == '?';
  const std::vector<int> p = SplitParameters(privateMode ? parameters_.substr(1) : parameters_);
  switch (final) {
    case 'H':
    case 'f': {
      const int row = p[0] > 0 ? p[0] : 1;
      const int column = p.size() > 1 && p[1] > 0 ? p[1] : 1;
      model.MoveCursor(row, column);
      break;
    }
    case 'A': model.CursorUp(CountOrOne(p)); break;
    case 'B': model.CursorDown(CountOrOne(p)); break;
    case 'C': model.CursorForward(CountOrOne(p)); break;
    case 'D': model.CursorBack(CountOrOne(p)); break;
    case 's': model.SaveCursor(); break;
    case 'u': model.RestoreCursor(); break;
    case 'J': model.EraseDisplay(p[0] < 0 ? 0 : p[0]); break;
    case 'K': model.EraseLine(p[0] < 0 ? 0 : p[0]); break;
    case 'm':
      // An empty "ESC[m" yields {-1}, applied as 0; "ESC[1;;31m" applies 1, 0 and 31 in that
      // order.
      for (int value : p) model.SelectGraphicRendition(value < 0 ? 0 : value);
      break;
    case 'h':
    case 'l':
      if (privateMode && p[0] == 25) model.SetCursorVisible(final == 'h');
      break;
    default: break;  // device status requests and the like have no effect on the screen
  }
}

}  // namespace quill
