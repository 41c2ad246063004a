// DOOR.SYS reader and writer (see door_sys.h for the layout's rules).
#include "doorkit/dropfiles/door_sys.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

// Lines that only travel from the reader to the writer, and how they are written back.
constexpr int kKeptTextLines[] = {18, 23, 24, 33, 34, 35, 37, 39, 40, 43, 45};
// Both lists are copied after the named fields in ParseDoorSys. Each index is written back only
// where FormatDoorSys asks for it with KeptText or KeptNumber at that same position, so a new
// index needs a matching slot there.
constexpr int kKeptNumberLines[] = {3, 30, 31, 41, 42, 46, 47, 48, 49, 51, 52};

const char* YesNo(bool flag) {
  return flag ? "Y" : "N";
}

// "COM0:STDIO" and "COM0:SOCKETn" name the caller's link in the port line.
std::string LinkOfPortLine(const std::string& line, TelnetSaid& telnetSaid) {
  // The match ignores case, so "com0:stdio" also names the caller on standard input. telnetSaid is
  // changed only when a link is returned.
  const std::string upper = UpperCase(line);
  if (upper == "COM0:STDIO") {
    telnetSaid = TelnetSaid::kNothing;
    return "stdio";
  }
  const std::string socketPrefix = "COM0:SOCKET";
  // rfind with position 0 is a prefix test: only text starting with "COM0:SOCKET" gets past here.
  if (upper.rfind(socketPrefix, 0) != 0) return "";
  const std::string digits = upper.substr(socketPrefix.size());
  // Nine digits at most keep std::stoi inside int, since 999,999,999 is below 2^31. Anything else
  // after the prefix (empty, a letter, a sign) gives no link.
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return "";
  telnetSaid = TelnetSaid::kTelnet;
  // std::stoi drops leading zeros: "COM0:SOCKET0012" becomes "fd:12".
  return "fd:" + std::to_string(std::stoi(digits));
}

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// A date as boards write line 17: two-digit month and day and a two- or four-digit year, each
// pair after the first behind one separator ("12/31/93", "12-31-1993").
bool IsCallDate(const std::string& text) {
  if (text.size() != 8 && text.size() != 10) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separator = i == 2 || i == 5;
    // A position must be a digit exactly when it is not 2 or 5. So "12/31/1993" passes, while
    // "12311993" fails at index 2 and "1/31/93" fails on its length. Any non-digit is accepted as
    // a separator.
    if (separator == IsDigit(text[i])) return false;
  }
  return true;
}

// "12/31/93" becomes "12-31-93": characters 1-2, 4-5 and the last two, joined by "-". Anything
// else ("Never." for a caller's first call) is kept as the board wrote it, so that it goes back
// into the file unchanged.
std::string LastCallDateOf(const std::string& text) {
  if (!IsCallDate(text)) return text;
  // "12/31/1993" becomes "12" + "-31" + "-93", the four-digit year cut to its last two digits.
  return Left(text, 2) + "-" + Left(After(text, 3), 2) + "-" + Right(text, 2);
}

}  // namespace

// Each field is set only when its line is present. A short file therefore leaves later record
// fields as they were, except keptLines, which is always emptied first.
DropReadResult ParseDoorSys(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kDoorSys;
  c.keptLines.clear();
  bool noPort = false;
  if (in.Has(1)) {
    c.comPortText = in[1];
    // "COM2:" gives port 2. A port outside 1 to 15 ("COM0:STDIO", "COM16:") counts as no port.
    c.comPort = Number16(After(in[1], 3));
    const std::string link = LinkOfPortLine(in[1], context.telnetSaid);
    // The link only reaches the door through FinishDropFileRead, which drops it when DOOR_LINK is
    // set.
    if (!link.empty()) context.dropFileLink = link;
    noPort = c.comPort < 1 || c.comPort > 15;
  }
  if (in.Has(2)) {
    c.baudText = in[2];
    KeepText(c, 2, in[2]);
  }
  if (noPort) ApplyNoPortRule(c, context);
  if (in.Has(4)) c.nodeNumber = Number16(in[4]);
  if (in.Has(5)) c.lockedBaudText = in[5];
  if (in.Has(6)) c.localDisplay = YesFlag(in[6]);
  if (in.Has(7)) c.printerOn = YesFlag(in[7]);
  if (in.Has(8)) c.pageBell = YesFlag(in[8]);
  if (in.Has(9)) c.callerAlarm = YesFlag(in[9]);
  if (in.Has(10)) c.userName = in[10];
  if (in.Has(11)) c.city = in[11];
  if (in.Has(12)) c.homePhone = in[12];
  if (in.Has(13)) c.dataPhone = in[13];
  if (in.Has(14)) c.password = in[14];
  if (in.Has(15)) c.securityLevel = Number32(in[15]);
  if (in.Has(16)) c.timesOn = Number16(in[16]);
  if (in.Has(17)) c.lastCallDate = LastCallDateOf(in[17]);
  if (in.Has(19)) c.timeAllowed = Number16(in[19]);
  if (in.Has(20)) {
    c.graphicsText = UpperCase(in[20]);
    // The text is stored upper-cased, so "gr" turns colour on and goes back as "GR".
    c.colorOn = c.graphicsText == "GR" || c.graphicsText == "RIP";
  }
  if (in.Has(21)) c.pageLength = Number16(in[21]);
  if (in.Has(22)) c.expertMode = in[22];
  if (in.Has(25)) c.expirationDate = in[25];
  if (in.Has(26)) c.userRecord = Number16(in[26]);
  if (in.Has(27)) c.protocol = in[27];
  if (in.Has(28)) c.uploads = Number32(in[28]);
  if (in.Has(29)) c.downloads = Number32(in[29]);
  if (in.Has(32)) c.birthDate = in[32];
  if (in.Has(36)) c.alias = in[36];
  if (in.Has(38)) c.errorCorrected = in[38] == "Y";
  if (in.Has(44)) {
    c.logonTime = in[44];
    c.logonMinute = MinuteOfTimeText(c.logonTime);
  }
  if (in.Has(50)) c.comment = in[50];
  for (int line : kKeptTextLines)
    if (in.Has(line)) KeepText(c, line, in[line]);
  for (int line : kKeptNumberLines)
    if (in.Has(line)) KeepNumber(c, line, in[line]);

  if (c.logonTime.empty()) {
    c.logonTime = ClockHhMm(context.now);
    c.logonMinute = MinuteOfTimeText(c.logonTime);
  }
  return {};
}

std::string FormatDoorSys(const CallerRecord& c, const CallerTerminal& /*terminal*/) {
  std::vector<std::string> out = {
      c.comPortText,
      KeptText(c, 2),
      KeptNumber(c, 3),
      NumberLine(c.nodeNumber),
      c.lockedBaudText,
      YesNo(c.localDisplay),
      YesNo(c.printerOn),
      YesNo(c.pageBell),
      YesNo(c.callerAlarm),
      c.userName,
      c.city,
      c.homePhone,
      c.dataPhone,
      c.password,
      NumberLine(c.securityLevel),
      NumberLine(c.timesOn),
      c.lastCallDate,
      KeptText(c, 18),
      NumberLine(c.timeLeft < 0 ? 0 : c.timeLeft),
      c.graphicsText,
      NumberLine(c.pageLength),
      c.expertMode,
      KeptText(c, 23),
      std::string(LeadingBlanksTrimmed(KeptText(c, 24))),
      c.expirationDate,
      NumberLine(c.userRecord),
      c.protocol,
      NumberLine(c.uploads),
      NumberLine(c.downloads),
      KeptNumber(c, 30),
      KeptNumber(c, 31),
      c.birthDate,
  };
  const std::string line33 = KeptText(c, 33);
  const std::string line34 = KeptText(c, 34);
  if (!line33.empty()) out.push_back(line33);
  if (!line33.empty() && !line34.empty()) {
    const std::vector<std::string> rest = {
        line34,
        KeptText(c, 35),
        c.alias,
        KeptText(c, 37),
        c.errorCorrected ? "Y" : "N",
        KeptText(c, 39),
        KeptText(c, 40),
        KeptNumber(c, 41),
        KeptNumber(c, 42),
        KeptText(c, 43),
        c.logonTime,
        KeptText(c, 45),
        KeptNumber(c, 46),
        KeptNumber(c, 47),
        KeptNumber(c, 48),
        KeptNumber(c, 49),
        c.comment,
        KeptNumber(c, 51),
        KeptNumber(c, 52),
    };
    out.insert(out.end(), rest.begin(), rest.end());
  }
  return JoinCrLf(out);
}

}  // namespace quill
