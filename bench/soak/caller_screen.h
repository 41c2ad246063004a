// What the caller's terminal receives: telnet commands and escape sequences taken out, the
// door's cursor-position requests answered as a code page 437 terminal answers them. The soak
// judges the door's output, so it reads it with a reader of its own, not the door's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bench/terminal_cursor.h"

namespace quill::bench::soak {

class Screen {
 public:
  // Adds received bytes; returns the bytes the terminal answers with.
  std::string Feed(const char* data, size_t size, bool telnet) {
    std::string reply;
    for (size_t i = 0; i < size; ++i) {
      const unsigned char byte = static_cast<unsigned char>(data[i]);
      if (telnet && TelnetByte(byte)) continue;
      reply += cursor_.Feed(std::string_view(data + i, 1));
      switch (state_) {
        case State::Text:
          if (byte == 0x1b) {
            state_ = State::Escape;
          } else {
            text += static_cast<char>(byte);
          }
          break;
        case State::Escape:
          state_ = byte == '[' ? State::Sequence : State::Text;
          parameters_.clear();
          break;
        case State::Sequence:
          if (byte >= 0x40 && byte <= 0x7e) {
            state_ = State::Text;
          } else {
            parameters_ += static_cast<char>(byte);
          }
          break;
      }
    }
    return reply;
  }

  std::string text;  ///< what was shown since the last key, without escape sequences

 private:
  // True when the byte belongs to a telnet command (IAC IAC is a data byte 255).
  bool TelnetByte(unsigned char byte) {
    switch (telnet_) {
      case Telnet::Data:
        if (byte == 255) {
          telnet_ = Telnet::Command;
          return true;
        }
        return false;
      case Telnet::Command:
        if (byte == 255) {
          telnet_ = Telnet::Data;
          return false;
        }
        telnet_ = byte == 250 ? Telnet::Sub : (byte >= 251 ? Telnet::Option : Telnet::Data);
        return true;
      case Telnet::Option:
        telnet_ = Telnet::Data;
        return true;
      case Telnet::Sub:
        if (byte == 255) telnet_ = Telnet::SubCommand;
        return true;
      case Telnet::SubCommand:
        telnet_ = byte == 240 ? Telnet::Data : Telnet::Sub;
        return true;
    }
    return false;
  }

  TerminalCursor cursor_;  ///< answers the door's probe as a code page 437 terminal
  enum class State { Text, Escape, Sequence } state_ = State::Text;
  enum class Telnet { Data, Command, Option, Sub, SubCommand } telnet_ = Telnet::Data;
  std::string parameters_;
};

}  // namespace quill::bench::soak
