// The cursor of a code page 437 board terminal (80 x 25, one column a byte), for the benchmark
// programs' callers: it follows what the door sends and answers each cursor-position request
// (ESC [6n) with where the cursor is, as a real terminal does, so the door's probe finds code
// page 437 and an 80 x 25 screen.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quill::bench {

class TerminalCursor {
 public:
  /// Follows `bytes` (telnet already taken out); returns the terminal's answers.
  std::string Feed(std::string_view bytes) {
    std::string replies;
    for (const char ch : bytes) {
      const auto byte = static_cast<unsigned char>(ch);
      switch (state_) {
        case State::kText:
          if (byte == 0x1b) {
            state_ = State::kEscape;
          } else if (byte == '\r') {
            column_ = 1;
          } else if (byte == '\n') {
            row_ = std::min(row_ + 1, kRows);
          } else if (byte == '\b') {
            column_ = std::max(column_ - 1, 1);
          } else if (byte >= 32) {
            column_ = std::min(column_ + 1, kColumns);
          }
          break;
        case State::kEscape:
          state_ = byte == '[' ? State::kSequence : State::kText;
          parameters_.clear();
          break;
        case State::kSequence:
          if (byte >= 0x40 && byte <= 0x7e) {
            state_ = State::kText;
            replies += Sequence(static_cast<char>(byte));
          } else {
            parameters_ += static_cast<char>(byte);
          }
          break;
      }
    }
    return replies;
  }

 private:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::string Sequence(char final) {
    const size_t semicolon = parameters_.find(';');
    const int first = std::atoi(parameters_.substr(0, semicolon).c_str());
    const int second =
        semicolon == std::string::npos ? 0 : std::atoi(parameters_.substr(semicolon + 1).c_str());
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(first, 1, kRows);
        column_ = std::clamp(second, 1, kColumns);
        break;
      case 'J':
        if (first == 2) row_ = column_ = 1;  // as ANSI.SYS does
        break;
      case 'n':
        if (parameters_ == "6")
          return "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
        break;
      default:
        break;
    }
    return "";
  }

  enum class State { kText, kEscape, kSequence } state_ = State::kText;
  std::string parameters_;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace quill::bench
