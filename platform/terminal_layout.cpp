/*
 * Decides how the fixed kScreenColumns × kScreenRows console fits the sysop's window, and builds
 * the text shown when it does not. ChooseMirrorMode decides by window size alone,
 * MirroredModelRows gives the model rows drawn unchanged in each mode, and TooSmallMessage
 * word-wraps a fixed sentence to the window, cutting overlong words and dropping lines beyond its
 * height.
 */
#include "platform/terminal_layout.h"

#include "platform/console_model.h"

namespace quill {

MirrorMode ChooseMirrorMode(int lines, int columns) {
  // With an 80 × 25 console, an 80 × 23 window is TooSmall, 80 × 24 is Condensed and 120 × 40 is
  // Full; any width below 80 is TooSmall.
  if (columns < kScreenColumns || lines < kScreenRows - 1) return MirrorMode::TooSmall;
  return lines < kScreenRows ? MirrorMode::Condensed : MirrorMode::Full;
}

int MirroredModelRows(MirrorMode mode) {
  switch (mode) {
    case MirrorMode::Full:
      return kScreenRows;
    case MirrorMode::Condensed:
      // Rows 24 and 25 are merged into the one status row beneath the 23 rows shown as they are.
      return kScreenRows - 2;
    case MirrorMode::TooSmall:
      return 0;
  }
  return 0;
}

std::vector<std::string> TooSmallMessage(int lines, int columns) {
  auto size = [](int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
  };
  // A size is one word, so that a line break never falls inside it.
  std::vector<std::string> words = {"This",
                                    "window",
                                    "is",
                                    size(columns, lines) + ";",
                                    "the",
                                    "door's",
                                    "screen",
                                    "needs",
                                    "at",
                                    "least",
                                    size(kScreenColumns, kScreenRows - 1) + ".",
                                    "Enlarge",
                                    "the",
                                    "window",
                                    "to",
                                    "see",
                                    "it."};
  std::vector<std::string> wrapped;
  // A window with no columns or rows gets no lines.
  if (columns < 1 || lines < 1) return wrapped;
  std::string line;
  for (std::string word : words) {
    // A word longer than the whole line is cut into pieces of the line's width.
    while (static_cast<int>(word.size()) > columns) {
      if (!line.empty()) {
        wrapped.push_back(line);
        line.clear();
      }
      wrapped.push_back(word.substr(0, static_cast<std::size_t>(columns)));
      word.erase(0, static_cast<std::size_t>(columns));
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= columns) {
      line += " " + word;
    } else {
      wrapped.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) wrapped.push_back(line);
  // Lines beyond the window's height are dropped, so a window two rows high shows only the
  // message's first two lines.
  if (static_cast<int>(wrapped.size()) > lines) wrapped.resize(static_cast<std::size_t>(lines));
  return wrapped;
}

}  // namespace quill
