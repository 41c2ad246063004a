// Making the process a door: the command line, a local session or the configuration file and
// the board's drop file, the status line and the caller's link.
#pragma once

#include <string>
#include <vector>

namespace quill {

struct Door;

/// What the command line asks for.
struct CommandLine {
  std::string upper;              ///< the whole line, leading blanks skipped, a-z upper-cased
  std::string configurationPath;  ///< up to the first blank, trimmed
  bool local = false;             ///< "LOCAL" anywhere
  bool fossil = false;            ///< "/FD"
  int irqNumber = 0;
};

/// Joins the arguments with blanks and reads them as the board's command line.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& irqEnvironment);

/// Replaces the first "%PCBDRIVE%", "%PCBDIR%", "%PCBNODE%", "%WCNODEID%" (in that order) with
/// the environment values.
std::string ReplacePlaceholders(const Door& door, std::string path);

/// Whether a session read from a drop file is local: its rate is "LOCAL" and DOOR_LINK names no
/// link. A sysop who names the caller's link makes every drop file's session remote on it,
/// whatever the file says (a board's own local logon, port 0, rate 0).
bool DropFileSessionIsLocal(const Door& door);

/// Starts the session; returns with the caller record filled, the status line shown and the link
/// open. Ends the program itself on the start-up errors.
void StartSession(Door& door, const std::vector<std::string>& arguments);

}  // namespace quill
