#include "doorkit/start_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>

#include "doorkit/caller_terminal_learning.h"
#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/drop_files.h"
#include "doorkit/error_trap.h"
#include "doorkit/process_end.h"
#include "doorkit/serial.h"
#include "doorkit/session_clock.h"
#include "doorkit/status_line.h"
#include "platform/color.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

// Location numbers of the error log for start-up's own failures.
constexpr int kLocalSessionLocation = 6;
constexpr int kConfigurationLocation = 10;

// A word of the command line: where it begins and ends in its argument.
struct WordSpan {
  size_t begin = 0;
  size_t end = 0;
};

std::vector<WordSpan> Words(const std::string& argument) {
  std::vector<WordSpan> words;
  for (size_t at = 0; (at = argument.find_first_not_of(' ', at)) != std::string::npos;) {
    const size_t end = std::min(argument.find(' ', at), argument.size());
    words.push_back({at, end});
    at = end;
  }
  return words;
}

// The text from the first word to the last, blanks between them kept as they are.
std::string Span(const std::string& argument, const WordSpan& first, const WordSpan& last) {
  return argument.substr(first.begin, last.end - first.begin);
}

// The options, whole words upper-cased: never letters inside a path (/usr/local/... is no
// "LOCAL", /srv/fdoors/... no "/FD").
bool IsOption(const std::string& word) {
  const bool irqDigits = word.size() > 1 && word[0] == '/' &&
                         word.find_first_not_of("0123456789", 1) == std::string::npos;
  return word == "LOCAL" || word == "/FD" || word == "/%IRQ%" || irqDigits;
}

void SetLocalSession(Door& door) {
  CallerRecord& c = door.caller;
  const ClockReading now = door.clock.Now();
  c.userName = "SysOp";
  c.firstName = "SysOp";
  c.timeAllowed = 999;
  c.timesOn = 1;
  c.bbsName = "Local";
  c.comPort = 1;
  c.localMode = true;
  c.nodeNumber = 1;
  c.localDisplay = true;
  c.logonTime = TimeText(now).substr(0, 5);
  c.logonMinute = static_cast<std::int16_t>(now.hour * 60 + now.minute);
  const std::string date = DateText(now);  // MM-DD-YYYY
  c.lastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
  c.baudText = "LOCAL";
  c.lockedBaudText = "LOCAL";
  c.colorOn = true;
  // What a board says of a local caller's terminal: the sysop's console speaks ANSI.
  door.callerTerminal.TakeAnsi(true, FactSource::kLocal);
}

// A start-up failure without a session to return to: message, three seconds, end.
[[noreturn]] void EndAfterStartupError(Door& door, int exitStatus) {
  Delay(door, 3);
  EndProcess(exitStatus);
}

[[noreturn]] void NoConfigurationFile(Door& door) {
  AttachLocalTerminal(door);
  door.console.SetAttribute(0x07);
  door.console.ClearAll();
  LocalBell(door);
  ShowBanner(door, "ERROR!", "#", 8, 20, MakeAttribute(White.Blinking(), Red));
  door.console.MoveCursor(20, 20);
  WriteLocal(door, "No Configuration file has been specified!");
  door.afterExitText = "No Configuration file has been specified!";
  EndAfterStartupError(door, 1);
}

[[noreturn]] void UnknownDropFile(Door& door) {
  AttachLocalTerminal(door);
  LocalBell(door);
  const char* lines[] = {
      "Configuration error!  You must specify the path to one of the following:",
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS",
  };
  std::string text = "\r\n";
  for (const char* line : lines) text += std::string(line) + "\r\n";
  WriteLocal(door, text);
  door.afterExitText = text.substr(2);
  EndAfterStartupError(door, 1);
}

// LOCAL gives whoever sits at the terminal the sysop's console and shell; with DOOR_LINK set that
// terminal may carry the caller. Refused before anything is drawn: the log alone says why.
[[noreturn]] void LocalOptionWithCallerLink(Door& door) {
  const ClockReading now = door.clock.Now();
  AppendToErrorLog(door, ErrorLogLine(error::kIllegalFunctionCall, kLocalSessionLocation,
                                      DateText(now), TimeText(now)));
  EndProcess(1);
}

// A drop-file path that names a variable the board did not set would read some other node's
// file, or none: the log names the variable, the error trap ends the door.
[[noreturn]] void UnsetPlaceholderVariable(Door& door, const std::string& name) {
  const std::string why = "Configuration file " + door.configuration.Name() +
                          " line 1: the environment variable " + name + " is not set";
  AppendToErrorLog(door, "Vantry: " + why);
  // The screen has 60 columns for the detail: the variable's name first.
  ErrorTrap(door, kConfigurationLocation, error::kIllegalFunctionCall,
            name + " is not set (configuration line 1)");
}

// What made a drop file's session local, in the file's own terms: no port (a port line outside
// 1-15, DOOR32.SYS comm type 0), or else the board's local logon.
std::string LocalSessionCause(const Door& door) {
  const CallerRecord& c = door.caller;
  if (c.comPort == 0 && door.dropFileLink.empty()) {
    if (c.dropFileKind == DropFileKind::kDoor32Sys) return "says comm type 0";
    if (!c.comPortText.empty()) return "names port \"" + c.comPortText + "\"";
    return "names port 0";
  }
  return "says the caller is local (a local logon: rate LOCAL or 0)";
}

// A local session is played at the sysop's terminal; a door started without one (by a board
// whose drop file says "local" for a caller who is on the board's link) would wait for keys that
// never come while the caller sees nothing. The log says why, and the door ends at once.
[[noreturn]] void LocalSessionWithoutTerminal(Door& door, bool localOption) {
  const ClockReading now = door.clock.Now();
  const std::string cause =
      localOption ? std::string("the LOCAL option was given")
                  : door.caller.dropFilePath + " " + LocalSessionCause(door) +
                        " and DOOR_LINK is unset (a board that gives the door its caller sets "
                        "DOOR_LINK: stdio, fd:N or a device)";
  AppendToErrorLog(door, ErrorLogLine(error::kDeviceUnavailable, kLocalSessionLocation,
                                      DateText(now), TimeText(now)));
  AppendToErrorLog(door,
                   "Vantry: a local session needs the sysop's terminal on standard input and "
                   "output, and there is none: " +
                       cause);
  EndProcess(1);
}

// A node that cannot offer its console still serves its caller, unwatched. The log says why:
// the caller may be on the standard streams, so nothing is printed.
void LogUnwatchedNode(Door& door, const std::string& reason) {
  const ClockReading now = door.clock.Now();
  AppendToErrorLog(door, "Vantry: node " + std::to_string(door.caller.nodeNumber) +
                             " runs unwatched ON " + DateText(now) + " AT " + TimeText(now) + ": " +
                             reason);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& irqEnvironment,
                             const std::function<bool(const std::string&)>& namesFile) {
  CommandLine line;
  bool irqSeen = false;
  const auto takeOption = [&](const std::string& word) {
    if (word == "LOCAL") {
      line.local = true;
    } else if (word == "/FD") {
      line.fossil = true;
    }
    // Only the first of the IRQ options names the IRQ: "/FD /5" gives 0.
    if (word == "LOCAL" || irqSeen) return;
    irqSeen = true;
    if (word == "/%IRQ%")
      line.irqNumber = std::atoi(irqEnvironment.c_str());
    else if (word != "/FD")
      line.irqNumber = std::atoi(word.substr(1, 2).c_str());
  };
  // The path is upper-cased as DOS did, where that finds the same file (names are matched
  // whatever their case). A path that names no file stays as typed: its error names it, and a
  // path in upper case that does not exist on Linux would send the sysop looking for the wrong
  // file.
  const auto pathOf = [&](const std::string& typed) {
    return namesFile && namesFile(typed) ? UpperCase(typed) : typed;
  };
  for (const std::string& argument : arguments) {
    const std::vector<WordSpan> words = Words(argument);
    const auto word = [&](size_t n) { return UpperCase(Span(argument, words[n], words[n])); };
    if (words.empty()) continue;
    // An argument of its own is an option or the path.
    if (words.size() == 1) {
      if (IsOption(word(0)))
        takeOption(word(0));
      else if (line.configurationPath.empty())
        line.configurationPath = pathOf(Span(argument, words[0], words[0]));
      continue;
    }
    // A board that passes its whole line as one argument. A configuration path may hold blanks,
    // so the longest leading run of words (after any options) that names an existing file is the
    // path, and only the words around it are options. When no run names a file, the whole line
    // is the path (its error names it) and no word inside it counts as an option, unless every
    // word is one.
    size_t first = 0;
    size_t end = 0;  // one past the path's last word; 0 while none is found
    for (; first < words.size(); ++first) {
      for (size_t n = words.size(); n > first && end == 0; --n)
        if (namesFile && namesFile(Span(argument, words[first], words[n - 1]))) end = n;
      if (end != 0 || !IsOption(word(first))) break;
    }
    if (end == 0) {
      const bool allOptions = std::all_of(words.begin(), words.end(), [&](const WordSpan& w) {
        return IsOption(UpperCase(Span(argument, w, w)));
      });
      if (allOptions) {
        for (size_t n = 0; n < words.size(); ++n) takeOption(word(n));
      } else if (line.configurationPath.empty()) {
        line.configurationPath = Span(argument, words.front(), words.back());
      }
      continue;
    }
    if (line.configurationPath.empty())
      line.configurationPath = UpperCase(Span(argument, words[first], words[end - 1]));
    for (size_t n = 0; n < words.size(); ++n)
      if ((n < first || n >= end) && IsOption(word(n))) takeOption(word(n));
  }
  return line;
}

PlaceholderResult ReplacePlaceholders(const Door& door, const std::string& path) {
  static constexpr const char* kBoardVariables[] = {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"};
  const auto nameCharacter = [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
  };
  PlaceholderResult result;
  size_t at = 0;
  while (at < path.size()) {
    const size_t percent = path.find('%', at);
    if (percent == std::string::npos) {
      result.path += path.substr(at);
      break;
    }
    result.path += path.substr(at, percent - at);
    if (percent + 1 < path.size() && path[percent + 1] == '%') {
      result.path += '%';
      at = percent + 2;
      continue;
    }
    size_t end = percent + 1;
    while (end < path.size() && nameCharacter(path[end])) ++end;
    const std::string name = path.substr(percent + 1, end - percent - 1);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0 ||
        end >= path.size() || path[end] != '%') {
      result.path += '%';  // no placeholder starts here
      at = percent + 1;
      continue;
    }
    const std::string upper = UpperCase(name);
    const bool boardVariable = std::find(std::begin(kBoardVariables), std::end(kBoardVariables),
                                         upper) != std::end(kBoardVariables);
    const std::optional<std::string> value =
        door.environment ? door.environment(boardVariable ? upper : name) : std::nullopt;
    if (!value && !boardVariable) {
      result.unsetVariable = name;
      return result;
    }
    result.path += value.value_or("");
    at = end + 1;
  }
  return result;
}

bool DropFileSessionIsLocal(const Door& door) {
  return door.caller.baudText == "LOCAL" && EnvironmentValue(door, "DOOR_LINK").empty();
}

void StartSession(Door& door, const std::vector<std::string>& arguments) {
  CallerRecord& c = door.caller;
  const ClockReading now = door.clock.Now();
  c.timeAdjust = 0;
  c.crLf = "\r\n";
  c.escChar = "\x1b";
  c.spaceChar = " ";
  c.backspaceChar = "\b";
  c.doorStartMinute = static_cast<std::int16_t>(now.hour * 60 + now.minute);
  c.lastActivity = SecondsSinceMidnight(door);
  c.doorStartSecond = c.lastActivity;
  c.cursorRow = 1;
  c.cursorCol = 1;

  const CommandLine line =
      ParseCommandLine(arguments, EnvironmentValue(door, "IRQ"),
                       [](const std::string& path) { return FileExistsNoCase(path); });
  door.localOption = line.local;
  c.irqNumber = static_cast<std::int16_t>(line.irqNumber);
  c.useFossil = line.fossil;

  if (line.local && !EnvironmentValue(door, "DOOR_LINK").empty()) {
    LocalOptionWithCallerLink(door);
  } else if (line.local) {
    SetLocalSession(door);
  } else if (line.configurationPath.empty()) {
    NoConfigurationFile(door);
  } else {
    // The command line was upper-cased as DOS did; the file is found whatever its real case.
    if (const int error = door.configuration.Open(line.configurationPath); error != 0) {
      ErrorTrap(door, kConfigurationLocation, error, "Configuration file: " + line.configurationPath);
    }
    const std::string path = std::string(Trimmed(door.configuration.NextLine().value_or("")));
    c.bbsName = door.configuration.NextLine().value_or("");
    c.sysopFirstName = door.configuration.NextLine().value_or("");
    c.sysopLastName = door.configuration.NextLine().value_or("");
    c.sysopName =
        std::string(Trimmed(c.sysopFirstName)) + " " + std::string(Trimmed(c.sysopLastName));
    const PlaceholderResult replaced = ReplacePlaceholders(door, path);
    if (!replaced.unsetVariable.empty()) UnsetPlaceholderVariable(door, replaced.unsetVariable);
    c.dropFilePath = std::string(Trimmed(replaced.path));
    if (!ReadDropFile(door)) UnknownDropFile(door);
  }

  AttachLocalTerminal(door);

  if (c.firstName.empty()) {
    const size_t blank = c.userName.find(' ');
    if (blank != std::string::npos) c.firstName = c.userName.substr(0, blank);
  }
  c.localMode = line.local || DropFileSessionIsLocal(door);
  // Only a door that could open the sysop's terminal knows that it has none (tests and headless
  // doors open none).
  if (c.localMode && door.terminal == nullptr && door.openLocalTerminal)
    LocalSessionWithoutTerminal(door, line.local);

  StatusLine(door);
  c.cursorRow = static_cast<std::int16_t>(std::min(door.console.CursorRow(), kLastTextRow));
  c.cursorCol = static_cast<std::int16_t>(door.console.CursorColumn());

  if (!c.localMode) OpenPort(door);
  if (door.offerConsole) {
    if (const std::string failure = door.offerConsole(door); !failure.empty())
      LogUnwatchedNode(door, failure);
  }
  // The caller starts on a clear screen, then his terminal is learned.
  ClearScreen(door, Black);
  LearnCallerTerminal(door);
  ShowCallerTerminalChanges(door);
}

}  // namespace quill
