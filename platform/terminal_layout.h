// How the 80 × 25 console is fitted into the sysop's window, whatever its size. The model never
// changes size; only the mirror adapts:
//   80 × 25 or larger  the whole screen at the window's top left (extra space stays blank);
//   80 × 24            rows 1-23 as they are and one condensed status row beneath them;
//   smaller            a message that names the size needed; the door runs on, and the screen
//                      comes back as soon as the window is large enough.
#pragma once

#include <string>
#include <vector>

namespace quill {

enum class MirrorMode { Full, Condensed, TooSmall };

/// The mode for a window of `lines` rows and `columns` columns.
MirrorMode ChooseMirrorMode(int lines, int columns);

/// Rows of the model the mirror shows as they are (25, 23, or 0 when the window is too small).
int MirroredModelRows(MirrorMode mode);

/// The message for a window that is too small, word-wrapped into lines of at most `columns`
/// characters (and at most `lines` lines).
std::vector<std::string> TooSmallMessage(int lines, int columns);

}  // namespace quill
