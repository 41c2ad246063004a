// TRIBBS.SYS reader and writer (see tribbs_sys.h).
#include "doorkit/dropfiles/tribbs_sys.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {

DropReadResult ParseTriBbs(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const DropLines in(contents, /*trimmed=*/false);
  c.dropFileKind = DropFileKind::kTribbsSys;
  c.keptLines.clear();
  if (in.Has(1)) c.userRecord = Number16(in[1]);
  if (in.Has(2)) {
    c.userName = in[2];
    // The first name is the text before the first blank, so "JOHN SMITH" gives "JOHN". A name with
    // no blank leaves firstName unchanged.
    const size_t blank = in[2].find(' ');
    if (blank != std::string::npos) c.firstName = in[2].substr(0, blank);
  }
  if (in.Has(3)) c.password = in[3];
  if (in.Has(4)) c.securityLevel = Number32(in[4]);
  if (in.Has(5)) c.expertMode = BlanksTrimmed(in[5]);
  if (in.Has(6)) context.boardAnsi = YesFlag(in[6]);
  if (in.Has(7)) c.timeAllowed = Number16(in[7]);
  if (in.Has(8)) c.homePhone = in[8];
  if (in.Has(9)) c.city = in[9];
  if (in.Has(10)) c.birthDate = in[10];
  if (in.Has(11)) c.nodeNumber = Number16(in[11]);
  if (in.Has(12)) c.comPort = Number16(in[12]);
  if (in.Has(13)) c.baudText = in[13] == "0" ? "LOCAL" : in[13];
  if (in.Has(14)) c.lockedBaudText = in[14] == "0" ? c.baudText : in[14];
  if (in.Has(15)) KeepText(c, 15, in[15]);
  if (in.Has(16)) c.errorCorrected = YesFlag(in[16]);
  if (in.Has(17)) c.boardName = in[17];
  if (in.Has(18)) {
    // The name is trimmed before it is split at the first blank. "JANE DOE" gives "JANE" and
    // "DOE", and "A B C" gives a last name of "B C". A name with no blank leaves both parts
    // unchanged.
    c.sysopName = BlanksTrimmed(in[18]);
    const size_t blank = c.sysopName.find(' ');
    if (blank != std::string::npos) {
      c.sysopFirstName = c.sysopName.substr(0, blank);
      c.sysopLastName = c.sysopName.substr(blank + 1);
    }
  }
  // These values have no line in this file, so they are set to fixed values: the local display is
  // on, the logon time is now as HH:MM, and the caller has one call.
  c.localDisplay = true;
  c.logonTime = ClockHhMm(context.now);
  c.logonMinute = MinuteOfTimeText(c.logonTime);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
  return {};
}

std::string FormatTriBbs(const CallerRecord& c, const CallerTerminal& terminal) {
  const std::vector<std::string> out = {
      NumberLine(c.userRecord),
      c.userName,
      c.password,
      NumberLine(c.securityLevel),
      c.expertMode,
      terminal.Ansi() ? "Y" : "N",
      NumberLine(c.timeLeft < 0 ? 0 : c.timeLeft),
      c.homePhone,
      c.city,
      c.birthDate,
      NumberLine(c.nodeNumber),
      NumberLine(c.comPort),
      c.baudText == "LOCAL" ? "0" : c.baudText,
      c.lockedBaudText == "LOCAL" ? "0" : c.lockedBaudText,
      KeptText(c, 15),
      c.errorCorrected ? "Y" : "N",
      c.boardName,
      c.sysopName,
  };
  return JoinCrLf(out);
}

}  // namespace quill
