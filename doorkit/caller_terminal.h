// What the door knows of the caller's terminal: its character set, its screen size and whether
// it speaks ANSI, and for each how the door learned it. The facts are taken once at the start in
// a fixed order (the sysop's setting, then what the board says, then the link itself, then one
// short probe of the terminal, then the defaults); the first that says something wins. The rest
// of the door reads this object and never asks again.
#pragma once

#include <string>

namespace quill {

/// The character set of the bytes the caller's terminal shows.
enum class CharacterSet {
  kCp437,  ///< one byte a glyph, as a PC screen: board terminals
  kUtf8,   ///< Unicode in UTF-8: Linux terminals, boards that re-encode for their callers
};

/// Where a fact about the caller's terminal came from, in the order they are consulted.
enum class FactSource {
  kDefault,         ///< nothing said anything: code page 437, 80 x 24, no ANSI
  kSysop,           ///< the sysop's DOOR_CHARSET
  kDropFile,        ///< the board's drop file (BBSDEV.DRP's lines, every format's ANSI flag)
  kPseudoTerminal,  ///< the size of the pseudo-terminal the board gave the door
  kTelnet,          ///< the telnet client's window size (NAWS)
  kProbe,           ///< the terminal's own answers to cursor-position requests
};

/// The smallest screen the door's screens fit.
inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededRows = 24;

/// The caller's terminal as the door decided it. A local session keeps the defaults.
struct CallerTerminal {
  CharacterSet charset = CharacterSet::kCp437;
  FactSource charsetSource = FactSource::kDefault;
  int columns = 80;
  int rows = 24;
  FactSource sizeSource = FactSource::kDefault;
  bool ansi = false;
  FactSource ansiSource = FactSource::kDefault;
  /// The size the link itself last reported (a pseudo-terminal's, telnet NAWS; 0 while none):
  /// a change of it is the caller's terminal changing size during the call.
  int linkColumns = 0;
  int linkRows = 0;

  /// The size was learned (not taken by default) and is smaller than columns x rows.
  bool KnownSmallerThan(int needColumns, int needRows) const {
    return sizeSource != FactSource::kDefault && (columns < needColumns || rows < needRows);
  }
};

/// "cp437" or "utf8".
std::string CharacterSetName(CharacterSet charset);
/// One word for a source: "default", "sysop", "drop file", "pty", "telnet", "probe".
std::string FactSourceName(FactSource source);
/// The sysop's view in a few words, e.g. "utf8 (probe) 132x43 (telnet)".
std::string DescribeCallerTerminal(const CallerTerminal& terminal);
/// The same in at most 14 characters for the status line, e.g. "UTF8p 80x24t": the character
/// set and the size, each followed by the first letter of its source (d default, s sysop,
/// b the board's drop file, t pty, n telnet NAWS, p probe); sides above 999 show as 999.
std::string ShortCallerTerminal(const CallerTerminal& terminal);

}  // namespace quill
