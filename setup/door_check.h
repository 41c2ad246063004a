// qsetup --check: runs what a board will run for a caller (the door with its configuration, or
// the board's whole command line: a wrapper, env ...) on a pseudo-terminal with a simulated
// caller, a code page 437 ANSI terminal that answers the door's probe, and tells the sysop what
// the door made of it: the caller, the minutes, the link (the caller's line or a local session
// at the sysop's terminal), the character set and screen size, what the caller saw, and every
// line the door logged in VANTRY.ERR. A wrong recipe shows here before a caller meets it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

/// The simulated caller's terminal: a screen of columns x rows whose cursor follows what the door
/// sends (text, CR, LF, backspace, tab and the cursor moves and erases of ANSI), each byte one
/// code page 437 glyph, answering every cursor-position request (ESC [6n).
class SimulatedCaller {
 public:
  SimulatedCaller(int columns, int rows);

  /// Takes what the door sent; returns the terminal's answers, to send back.
  std::string Receive(std::string_view bytes);

  /// The screen's rows that hold anything, blanks at their ends removed.
  std::vector<std::string> ScreenLines() const;

 private:
  void Put(char glyph);
  void LineFeed();
  std::string Control(char final, const std::string& parameters);

  int columns_;
  int rows_;
  int row_ = 0;
  int column_ = 0;
  std::vector<std::string> screen_;
  enum class State { kText, kEscape, kControl } state_ = State::kText;
  std::string parameters_;
};

/// What the check is to run and how the simulated caller's terminal looks.
struct DoorCheck {
  std::vector<std::string> command;  ///< the program and its arguments
  int columns = 80;                  ///< the pseudo-terminal's size, as the board sets it
  int rows = 25;
  int callerColumns = 80;            ///< the caller's real screen, answered to the probe
  int callerRows = 25;
  int waitSeconds = 60;              ///< the longest the door may take to its first question
};

/// Runs the check in the working directory (the game directory, as the board starts the door)
/// and writes its report to `out`. Returns 0 when the door reached its first question on the
/// caller's line with nothing logged, 1 otherwise.
int RunDoorCheck(const DoorCheck& check, std::ostream& out);

}  // namespace quill
