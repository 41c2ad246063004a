// What a drop-file reader needs besides the file's bytes, and what it reports back. Readers are
// plain functions from bytes to the caller record so that tests and fuzzers drive them without
// files, a console or a clock; drop_file_io.h wraps them with the file, the message and the trap.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "platform/clock.h"

namespace quill {

/// What a drop file says of telnet on the link it names.
enum class TelnetSaid {
  kNothing,  ///< nothing: the file names no link, or one where telnet does not arise
  kTelnet,   ///< a telnet socket: answered, never spoken to first
  kNone,     ///< a link that carries no telnet
};

struct DropReadContext {
  ClockReading now;      ///< the clock when the door started
  std::int64_t unixSeconds = 0;  ///< the same moment in seconds since 1970-01-01 00:00 UTC
  std::string path;      ///< the configured drop-file path (DORINFOx.DEF takes its node from it)
  std::string doorLink;  ///< DOOR_LINK, "" when unset: the sysop named the caller's link
  /// Whether a descriptor is an open socket (DOOR32.SYS telnet handles); the platform's answer.
  std::function<bool(int)> isOpenSocket;

  // Set by the reader when the drop file itself names the caller's link.
  std::string dropFileLink;  ///< "stdio" or "fd:N"
  TelnetSaid telnetSaid = TelnetSaid::kNothing;

  // Set by a reader whose file describes the caller's terminal (BBSDEV.DRP; the ANSI flag of
  // the formats that have one).
  int boardColumns = 0;  ///< 0: the file gives no size
  int boardRows = 0;
  std::optional<CharacterSet> boardCharset;  ///< the character set the board wants sent
  std::optional<bool> boardAnsi;             ///< whether the board says the terminal has ANSI
};

/// A reader's verdict: 0 or an error number of the error trap, and what was wrong, naming the
/// line (never its contents: a line may hold the caller's password).
struct DropReadResult {
  int error = 0;
  std::string detail;
};

/// Applies the rule for a port number outside 1 to 15: no port, and a local session unless the
/// sysop named the caller's link (boards that start doors on standard input write port 0).
void ApplyNoPortRule(CallerRecord& c, const DropReadContext& context);

/// Puts what the drop file said of the caller's terminal (size, character set, ANSI) into
/// `terminal`, each fact marked as the drop file's; what it did not say is left as it was.
void TakeBoardTerminal(const DropReadContext& context, CallerTerminal& terminal);

/// Applies the rule for a file that gives no call history (DOOR32.SYS, BBSDEV.DRP): the call
/// began when the door started (logon time and minute, last call date today), the first call.
void ApplyNoCallHistoryRule(CallerRecord& c, const DropReadContext& context);

}  // namespace quill
