// BBSDEV.DRP reader (see bbsdev_drp.h).
#include "doorkit/dropfiles/bbsdev_drp.h"

#include <optional>
#include <string>
#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kLines = 19;
constexpr int kMostScreenSide = 65535;
// A forced log-off that is further away, or none at all, gives a day: the most a call can have.
constexpr std::int64_t kMostMinutes = 1440;
constexpr std::int32_t kSysopLevel = 255;
constexpr std::int32_t kCosysopLevel = 250;

DropReadResult Fault(int line, const std::string& what, int error = error::kIllegalFunctionCall) {
  return {error, "line " + NumberLine(line) + ": " + what};
}

// The file's lines, trimmed of blanks; a fault names the first line that ends in a bare CR.
struct Lines {
  // One entry per line of the file, in order, each trimmed of blanks; a final LF adds no empty
  // entry.
  std::vector<std::string> lines;
  DropReadResult fault;

  // Numbers lines from 1, as the file's layout does, so in[1] is lines[0]. There is no bounds
  // check: a caller reads a line only after checking how many lines there are.
  const std::string& operator[](int number) const { return lines[static_cast<size_t>(number - 1)]; }
};

Lines SplitLines(std::string_view contents) {
  Lines out;
  if (contents.substr(0, 3) == "\xEF\xBB\xBF") contents.remove_prefix(3);
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view line = contents.substr(start, end - start);
    // Only one CR before the LF is taken off. Any CR left inside the line is a bare CR: the line
    // is kept, and splitting goes on.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.lines.emplace_back(BlanksTrimmed(line));
    // Only the first bare CR is reported, so the message names the earliest bad line.
    if (line.find('\r') != std::string_view::npos && out.fault.error == 0)
      out.fault = Fault(static_cast<int>(out.lines.size()), "a line ends with a bare CR");
    start = end + 1;
  }
  return out;
}

// A whole decimal number within [low, high], or nothing.
std::optional<std::int64_t> WholeNumber(const std::string& text, std::int64_t low,
                                        std::int64_t high) {
  // At most 18 digits, so value * 10 cannot overflow an int64. Only digits are accepted: a sign, a
  // blank or an empty text gives nothing.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Exactly "y" or "n" in either case; "yes" or an empty line gives nothing.
std::optional<bool> YesNo(const std::string& text) {
  const std::string lower = LowerCase(text);
  if (lower == "y") return true;
  if (lower == "n") return false;
  return std::nullopt;
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970 UTC, or nothing when malformed.
std::optional<std::int64_t> UtcTime(const std::string& text) {
  // The layout is checked by position before any number is read. For example,
  // "1970-01-02T00:01:00Z" gives 86400 + 60 = 86460.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  const auto part = [&text](size_t at, size_t length, std::int64_t low, std::int64_t high) {
    return WholeNumber(text.substr(at, length), low, high);
  };
  const auto year = part(0, 4, 1970, 9999);
  const auto month = part(5, 2, 1, 12);
  const auto day = part(8, 2, 1, 31);
  const auto hour = part(11, 2, 0, 23);
  const auto minute = part(14, 2, 0, 59);
  // Seconds may be 60, for a leap second.
  const auto second = part(17, 2, 0, 60);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
         *hour * 3600 + *minute * 60 + *second;
}

std::optional<CharacterSet> CharsetByName(const std::string& name) {
  // An empty name gives nothing, so the context keeps no character set rather than code page 437.
  if (name.empty()) return std::nullopt;
  const std::string lower = LowerCase(name);
  if (lower == "utf-8" || lower == "utf8" || lower == "csutf8") return CharacterSet::kUtf8;
  // IBM437, CP437, 437, csPC8CodePage437 and every name the door does not know.
  return CharacterSet::kCp437;
}

// Lines 1 (version), the line ends and count, and the terminal's lines 6-8 and 12.
DropReadResult ReadTerminalLines(const Lines& in, CallerRecord& c, DropReadContext& context) {
  // The checks run in file order: the split's bare-CR refusal, then an empty file, then the
  // version, then the line count, then width, height and ANSI.
  if (in.fault.error != 0) return in.fault;
  if (in.lines.empty()) return Fault(1, "the file is empty", error::kInputPastEnd);
  const std::string& version = in[1];
  const size_t dot = version.find('.');
  // With no dot, substr(0, npos) takes the whole text as the major number, but minorOk is then
  // false. So "1" alone is refused, and "1.0" or "1.7" is read.
  const auto major = WholeNumber(version.substr(0, dot), 0, 99);
  const bool minorOk = dot != std::string::npos && WholeNumber(version.substr(dot + 1), 0, 99);
  if (!major || !minorOk) return Fault(1, "not a version number");
  if (*major != 1) return Fault(1, "version " + version + " is not read (1.x is)");
  if (in.lines.size() < kLines)
    return Fault(static_cast<int>(in.lines.size()) + 1, "missing (the file has 19 lines)",
                 error::kInputPastEnd);
  const auto width = WholeNumber(in[6], 1, kMostScreenSide);
  if (!width) return Fault(6, "screen width must be 1-65535");
  const auto height = WholeNumber(in[7], 1, kMostScreenSide);
  if (!height) return Fault(7, "screen height must be 1-65535");
  const auto ansi = YesNo(in[8]);
  if (!ansi) return Fault(8, "ANSI must be Y or N");
  // Nothing reaches the context or the record until all three fields have passed, so a refused
  // file leaves them as they were.
  context.boardColumns = static_cast<int>(*width);
  context.boardRows = static_cast<int>(*height);
  context.boardAnsi = *ansi;
  c.colorOn = *ansi;
  c.graphicsText = *ansi ? "Y" : "N";
  context.boardCharset = CharsetByName(in[12]);
  return {};
}

}  // namespace

DropReadResult ParseBbsDevTerminal(std::string_view contents, CallerRecord& c,
                                   DropReadContext& context) {
  // Reads only the terminal lines: dropFileKind and the caller's other fields are not touched.
  return ReadTerminalLines(SplitLines(contents), c, context);
}

DropReadResult ParseBbsDev(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const Lines in = SplitLines(contents);
  // The kind is set and the kept lines are cleared before any check, so a refused file is still
  // recorded as BBSDEV.DRP.
  c.dropFileKind = DropFileKind::kBbsDevDrp;
  c.keptLines.clear();
  if (const DropReadResult terminal = ReadTerminalLines(in, c, context); terminal.error != 0)
    return terminal;

  const std::string type = LowerCase(in[2]);
  c.comPort = 0;
  c.comPortText = "";
  // The type word itself, lower-cased ("socket", "local"), stands for the baud and the locked
  // baud.
  c.baudText = c.lockedBaudText = type;
  if (type == "local") {
    ApplyNoPortRule(c, context);
  } else if (type == "stdio" || type == "socket") {
    // With DOOR_LINK set the file's link is not the one used and is not looked at.
    if (context.doorLink.empty()) {
      if (type == "stdio") {
        context.dropFileLink = "stdio";
      } else {
        // The descriptor must be 0 to 2^30 and must pass context.isOpenSocket. When that callback
        // is null, every socket is refused. For example, "7" becomes the link "fd:7".
        const auto descriptor = WholeNumber(in[3], 0, 1 << 30);
        if (!descriptor ||
            !(context.isOpenSocket && context.isOpenSocket(static_cast<int>(*descriptor))))
          return Fault(3,
                       "socket " + (in[3].empty() ? std::string("(none)") : in[3]) +
                           " is not an open socket",
                       error::kDeviceUnavailable);
        context.dropFileLink = "fd:" + NumberLine(*descriptor);
      }
      context.telnetSaid = TelnetSaid::kNone;
    }
  } else if (type == "serial" || type == "winserial" || type == "uart" || type == "fossil") {
    if (context.doorLink.empty())
      return Fault(2,
                   "communications type " + in[2] +
                       " is not supported (local, stdio or socket; or set DOOR_LINK)",
                   error::kDeviceUnavailable);
  } else {
    return Fault(2, "unknown communications type");
  }

  c.userName = c.alias = *Utf8ToCp437(in[4], '?');
  // RIP is checked but not kept.
  if (!YesNo(in[9])) return Fault(9, "RIP must be Y or N");

  // With no log-off time the call gets a day. Otherwise it gets the whole minutes left, at most a
  // day. A log-off 90 seconds away gives 1 minute, and one 30 seconds away gives 0.
  std::int64_t minutes = kMostMinutes;
  if (!in[11].empty()) {
    const auto logOff = UtcTime(in[11]);
    if (!logOff) return Fault(11, "not a time of the form YYYY-MM-DDTHH:MM:SSZ");
    if (*logOff <= context.unixSeconds) return Fault(11, "the forced log-off time has passed");
    minutes = std::min(kMostMinutes, (*logOff - context.unixSeconds) / 60);
  }
  // minutes is at most 1440, so it fits an int16.
  c.timeAllowed = static_cast<std::int16_t>(minutes);

  const std::string level = LowerCase(in[17]);
  if (level == "sysop") {
    c.securityLevel = kSysopLevel;
  } else if (level == "cosysop") {
    c.securityLevel = kCosysopLevel;
  } else if (const auto number = WholeNumber(in[17], 0, 2147483647)) {
    c.securityLevel = static_cast<std::int32_t>(*number);
  } else {
    return Fault(17, "access level must be a number, sysop or cosysop");
  }
  const auto node = WholeNumber(in[18], 1, 32767);
  if (!node) return Fault(18, "node number must be 1-32767");
  // The range checked above keeps the node within an int16.
  c.nodeNumber = static_cast<std::int16_t>(*node);
  const auto display = YesNo(in[19]);
  if (!display) return Fault(19, "show local display must be Y or N");
  c.localDisplay = *display;

  ApplyNoCallHistoryRule(c, context);
  return {};
}

}  // namespace quill
