// The door's configuration file, read line by line. Start-up takes the board's lines; the file
// stays "open" (its remaining lines kept) so that the game reads its own lines after them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

class ConfigurationFile {
 public:
  /// Reads the file (name matched without regard to case). Returns 0 or an error number.
  int Open(const std::string& name);
  /// Uses the given text as the file's contents (tests, and sessions built in memory).
  void OpenText(const std::string& text);
  /// The next line without its line end, or nothing at the end of the file.
  std::optional<std::string> NextLine();
  bool IsOpen() const { return open_; }
  /// The name it was opened by ("" for text given in memory).
  const std::string& Name() const { return name_; }
  /// The number of the line NextLine gave last (1 for the first line, 0 before any).
  int LineNumber() const { return static_cast<int>(next_); }
  void Close() { open_ = false; lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  bool open_ = false;
  std::string name_;
};

/// Splits text into lines ended by CR LF or LF (a last line without an end counts too).
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace quill
