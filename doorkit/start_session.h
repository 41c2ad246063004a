// Making the process a door: the command line, a local session or the configuration file and
// the board's drop file, the status line and the caller's link.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quill {

struct Door;

/// What the command line asks for.
struct CommandLine {
  std::string configurationPath;  ///< the first path given (blanks inside kept), a-z upper-cased
  bool local = false;             ///< the word "LOCAL"
  bool fossil = false;            ///< the word "/FD"
  int irqNumber = 0;              ///< from the first of "/n", "/%IRQ%", "/FD" (which gives 0)
};

/// Reads the board's command line. An argument of its own is an option (matched as a whole word
/// in any case) or the path. A board may pass its whole line as one argument: then the longest
/// leading run of its words (after any options) for which `namesFile` is true is the path and
/// only the other words are options; when no run names a file, the whole argument is the path.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& irqEnvironment,
                             const std::function<bool(const std::string&)>& namesFile);

/// The configured drop-file path with its placeholders replaced, or the name of the environment
/// variable that a placeholder named and that is not set.
struct PlaceholderResult {
  std::string path;
  std::string unsetVariable;  ///< "" when every placeholder was replaced
};

/// Replaces each "%NAME%" in the path with the environment variable NAME, spelled as written
/// (so "%WWIV_INSTANCE%" works); "%%" is one "%". The board variables of DOS days, "%PCBDRIVE%",
/// "%PCBDIR%", "%PCBNODE%" and "%WCNODEID%", are matched in any case and give "" when unset;
/// any other variable that is not set is an error. A "%" that starts no placeholder is kept.
PlaceholderResult ReplacePlaceholders(const Door& door, const std::string& path);

/// Whether a session read from a drop file is local: its rate is "LOCAL" and DOOR_LINK names no
/// link. A sysop who names the caller's link makes every drop file's session remote on it,
/// whatever the file says (a board's own local logon, port 0, rate 0).
bool DropFileSessionIsLocal(const Door& door);

/// Starts the session; returns with the caller record filled, the status line shown, the link
/// open, the caller's screen cleared and his terminal learned (door.callerTerminal; the link
/// speaks its character set). Ends the program itself on the start-up errors.
void StartSession(Door& door, const std::vector<std::string>& arguments);

}  // namespace quill
