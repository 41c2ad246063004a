// The sysop's own terminal, when the door has one: it mirrors the console model and delivers
// the sysop's keys as PC key codes. A door without a terminal (started by a board with the
// caller on standard input and output) has none, and the console model is shown nowhere.
#pragma once

#include "platform/console_model.h"

namespace quill {

class LocalTerminal {
 public:
  virtual ~LocalTerminal() = default;
  /// Brings the terminal up to date with the model (cheap when nothing changed).
  virtual void Present(const ConsoleModel& model) = 0;
  /// The next key typed at the local keyboard as a PC key code (see key_codes.h), 0 when none.
  virtual int PollKey() = 0;
  /// A descriptor that becomes readable when a key arrives, for poll(); -1 when none.
  virtual int Descriptor() const = 0;
  /// Hands the terminal to another program (the sysop's shell) and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

}  // namespace quill
