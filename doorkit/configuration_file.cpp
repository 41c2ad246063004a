/*
 * Open reads the whole file, and OpenText splits it into lines and resets the position; NextLine
 * then hands the lines out in order until none are left.
 */
#include "doorkit/configuration_file.h"

#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"

namespace quill {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A text ending in a line end adds no empty last line: "a\r\nb\n" gives "a" and "b".
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int ConfigurationFile::Open(const std::string& name) {
  std::string text;
  const int result = ReadTextFile(name, text);
  if (result != 0) return result;
  OpenText(text);
  // The name is set after OpenText, which clears it.
  name_ = name;
  return 0;
}

void ConfigurationFile::OpenText(const std::string& text) {
  lines_ = SplitTextLines(text);
  name_.clear();
  next_ = 0;
  open_ = true;
}

std::optional<std::string> ConfigurationFile::NextLine() {
  if (!open_ || next_ >= lines_.size()) return std::nullopt;
  return lines_[next_++];
}

}  // namespace quill
