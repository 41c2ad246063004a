// What the door knows of the caller's terminal: the character set of what it shows and of what
// the caller types, its screen size and whether it speaks ANSI, and for each how the door learned
// it. This object is the only place those facts live: the link's character-set layer, the wire,
// the status line, the watchers' list, the screens and the drop-file writers all read it.
//
// The facts are learned once at the start (caller_terminal_learning.h) in a fixed order: the
// sysop's setting, then what the board says, then the link itself, then one short probe of the
// terminal, then the defaults; the first that says something wins. The size may change later (a
// telnet client's new window size, the pseudo-terminal's window-change signal): SizeChanged takes
// it and tells whoever listens (the lean wire, the status line).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quill {

/// The character set of the bytes the caller's terminal shows or sends.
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
  kLocal,           ///< a local session: the sysop's console, which speaks ANSI in code page 437
};

/// The smallest screen the door's screens fit.
inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededRows = 24;

class CallerTerminal {
 public:
  /// Called after each change of the screen's size, with the terminal as it now is.
  using SizeListener = std::function<void(const CallerTerminal&)>;

  /// The character set the door's bytes must reach the caller in.
  CharacterSet Charset() const { return charset_; }
  /// The character set the caller's keys arrive in.
  CharacterSet InputCharset() const { return inputCharset_; }
  FactSource CharsetSource() const { return charsetSource_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  FactSource SizeSource() const { return sizeSource_; }
  /// The terminal follows ANSI cursor and colour sequences.
  bool Ansi() const { return ansi_; }
  FactSource AnsiSource() const { return ansiSource_; }

  /// The terminal shows and sends `charset`, as `source` says (every fact the door can learn
  /// speaks of both directions at once).
  void TakeCharset(CharacterSet charset, FactSource source);
  void TakeAnsi(bool ansi, FactSource source);
  /// The caller's screen is `columns` x `rows`, as `source` says: at the start, or at any time
  /// later. Listeners hear of every change of size; a side below 1 says nothing and is ignored.
  void SizeChanged(int columns, int rows, FactSource source);
  void ListenForSizeChanges(SizeListener listener);

  /// The size the link itself reports (a pseudo-terminal's, telnet NAWS), remembered as the
  /// learning found it, so that a later report is known for a change.
  void NoteLinkSize(int columns, int rows);
  /// The link now reports `columns` x `rows` (from `source`): one that differs from what it
  /// reported before is the caller's terminal changing size during the call, and taken as
  /// SizeChanged. True when the screen's size changed.
  bool LinkSizeReported(int columns, int rows, FactSource source);

  /// The size was learned (not taken by default) and is smaller than columns x rows.
  bool KnownSmallerThan(int needColumns, int needRows) const {
    return sizeSource_ != FactSource::kDefault && (columns_ < needColumns || rows_ < needRows);
  }

 private:
  CharacterSet charset_ = CharacterSet::kCp437;
  CharacterSet inputCharset_ = CharacterSet::kCp437;
  FactSource charsetSource_ = FactSource::kDefault;
  int columns_ = 80;
  int rows_ = 24;
  FactSource sizeSource_ = FactSource::kDefault;
  bool ansi_ = false;
  FactSource ansiSource_ = FactSource::kDefault;
  // The size the link last reported (0 while none).
  int linkColumns_ = 0;
  int linkRows_ = 0;
  std::vector<SizeListener> sizeListeners_;
};

/// "cp437" or "utf8".
std::string CharacterSetName(CharacterSet charset);
/// One word for a source: "default", "sysop", "drop file", "pty", "telnet", "probe", "local".
std::string FactSourceName(FactSource source);
/// The sysop's view in a few words, e.g. "utf8 (probe) 132x43 (telnet)".
std::string DescribeCallerTerminal(const CallerTerminal& terminal);
/// The same in at most 14 characters for the status line, e.g. "UTF8p 80x24t": the character
/// set and the size, each followed by the first letter of its source (d default, s sysop,
/// b the board's drop file, t pty, n telnet NAWS, p probe, l local); sides above 999 show as 999.
std::string ShortCallerTerminal(const CallerTerminal& terminal);

}  // namespace quill
