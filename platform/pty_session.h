// A program started on a new pseudo-terminal, as a board starts a door: the program's standard
// input, output and error are the terminal, and this side holds the other end, the caller's
// line. Used by qsetup --check to run a board's door entry with a simulated caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();

  /// Starts `arguments` (the program first, looked up on PATH) on a terminal of `columns` x
  /// `rows`. Returns "" or why it could not be started.
  std::string Start(const std::vector<std::string>& arguments, int columns, int rows);

  /// Appends to `bytes` what the program sent within `milliseconds`; false once the program has
  /// closed the terminal (ended).
  bool Read(std::string& bytes, int milliseconds);

  /// Sends the caller's bytes to the program.
  void Write(std::string_view bytes);

  /// Whether the program is still running.
  bool Running();

  /// Drops the line (the program sees its terminal hang up), waits up to `seconds` for the
  /// program to end and kills it if it has not. Returns its exit status, or -1 when it ended by
  /// a signal.
  int HangUp(int seconds);

  /// The program's process.
  long ProcessId() const { return processId_; }

 private:
  int master_ = -1;
  long processId_ = -1;
  int exitStatus_ = -1;
  bool ended_ = false;
};

}  // namespace quill
