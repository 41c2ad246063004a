// Splits a byte stream into printable characters, control characters and ANSI escape
// sequences (ESC [ parameters final), the subset that the DOS ANSI console understood.
// It knows no screen: it hands each action to the console model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

class ConsoleModel;

class AnsiInterpreter {
 public:
  /// Feeds bytes; a sequence split across calls is completed by the next call.
  void Feed(std::string_view bytes, ConsoleModel& model);

 private:
  enum class State { Text, Escape, Parameters };
  void Dispatch(char final, ConsoleModel& model);

  State state_ = State::Text;
  std::string parameters_;
};

}  // namespace quill
