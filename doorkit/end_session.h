// The end of every visit: goodbye, the drop file handed back to the board, the link released.
#pragma once

#include <string>

namespace quill {

struct Door;
class ConsoleModel;

/// Blanks that centre `text` (cut to 78 characters) on an 80-column line for a caller without
/// ANSI: (80 - length) / 2 rounded to the nearest whole number, a half to the even neighbour.
int PlainCentringPad(const std::string& text);

/// What the session ended with, for the sysop's terminal once the door has let go of it: the
/// last non-blank rows above the status lines (at most three, trimmed, oldest first, joined by
/// line ends), not reaching back across two blank rows, where the screen before them ends.
std::string ClosingLines(const ConsoleModel& console);

/// The line ends the goodbye takes on the caller's screen, from the cursor's line to the line
/// after its last text.
inline constexpr int kGoodbyeLineEnds = 4;

/// Makes room on an ANSI caller's screen for `lineEnds` line ends from the cursor without
/// scrolling it: when they would pass row 23 the cursor is moved up to the row that leaves just
/// enough, at its first column. The rows they will cover are cleared first either way, so the
/// last words never mix with what the screen showed there. Callers without ANSI scroll as a
/// plain terminal does.
void MakeRoomForLastLines(Door& door, int lineEnds);

/// Before the last words of a session the caller did not end himself (why it ends, then the
/// goodbye): an ANSI caller's screen is cleared, so they stand alone and never over what is left
/// of the screen before. A caller without ANSI scrolls on as a plain terminal does.
void ClearForLastWords(Door& door);

/// Whether the session's end says goodbye to the caller first.
enum class Goodbye { Skip, Say };

/// Ends the session, saying goodbye first when asked. Never returns; exit code 0.
[[noreturn]] void EndSession(Door& door, Goodbye goodbye);

}  // namespace quill
