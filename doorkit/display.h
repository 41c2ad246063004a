// The display call: every text the door shows goes through here, to the caller as ANSI and to
// the local console, with the colour markup of single-character markers:
//   "@" 11, "^" 12, "|" 13, "{" 14, "}" 15, "~" 9, "`" 10 colour the text between two equal
//   markers; "*" before the opening marker gives the dark colour, "%" makes the span blink.
#pragma once

#include <string>
#include <string_view>

#include "platform/color.h"

namespace quill {

struct Door;

/// Rows 1 to 23 of the screen are the caller's (on the local console 24 and 25 are the status
/// lines). Under a screen of the game its last two rows speak to the caller: the message row and
/// the prompt row, where the door's own pauses ask too.
inline constexpr int kLastTextRow = 23;
inline constexpr int kMessageRow = 22;
inline constexpr int kPromptRow = 23;

/// The last row text scrolls within on the local console: the last row of the caller's
/// terminal (at most 25), since the sysop's view must scroll where the caller's screen scrolls
/// and nowhere else (a line feed on row 23 moves a 25-row terminal's cursor down, it scrolls
/// nothing); kLastTextRow in a local session.
int LocalTextBottom(const Door& door);

/// The coloured working text (with ANSI sequences) and the plain copy (markers removed).
struct MarkedText {
  std::string coloured;
  std::string plain;
};

/// Applies the colour prefix, whole-text blink and (when `markup`) the spans.
MarkedText ApplyMarkup(std::string_view text, Color fore, Color back, bool blink, bool markup,
                       bool colorOn);

/// How the display call changes the letters of its text.
enum class LetterCase { AsGiven = 0, Upper = 1, Lower = -1 };

/// Where and how a text is shown; each field left out keeps the default written here.
struct DisplayOptions {
  Color fore = White;
  Color back = Black;
  bool blink = false;    ///< the whole text blinks
  bool beep = false;     ///< the caller's bell after the text (never the local one)
  int row = 0;           ///< 0 keeps the shared cursor's row
  int col = 0;           ///< 0 keeps the shared cursor's column
  bool newLine = false;  ///< ends the line after the text
  bool center = false;   ///< centred on the line (a text of up to 80 characters)
  LetterCase letters = LetterCase::AsGiven;
  bool markup = false;  ///< the colour markers are read (otherwise shown as they are)
};

/// Shows `text` as `options` say, e.g.
/// `Display(door, text, {.fore = Yellow, .row = kPromptRow, .col = 1})`.
void Display(Door& door, std::string_view text, const DisplayOptions& options = {});

/// Ends `count` lines on both screens, keeping the cursor row within the 23-row text window.
void NewLines(Door& door, int count);

}  // namespace quill
