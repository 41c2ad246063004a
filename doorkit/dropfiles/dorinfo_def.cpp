// DORINFOx.DEF reader and writer (see dorinfo_def.h).
#include "doorkit/dropfiles/dorinfo_def.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kKeptTextLines[] = {2, 3, 5, 6};

// Levels and minutes are written as BASIC printed them: a blank in the sign position.
std::string SignedField(long long value) {
  // 100 gives " 100" and -5 gives "-5".
  return (value < 0 ? "" : " ") + NumberLine(value);
}

}  // namespace

std::int16_t DorInfoNodeOfPath(const std::string& path) {
  const std::string last = Right(path, 12);
  // "C:\BBS\DORINFO3.DEF" has the last 12 characters "DORINFO3.DEF", and index 7 is '3', giving
  // node 3.
  const std::int16_t node = last.size() >= 8 ? Number16(last.substr(7, 1)) : 0;
  return node <= 0 ? 1 : node;
}

DropReadResult ParseDorInfo(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kDorinfoDef;
  c.keptLines.clear();
  if (in.Has(1)) c.boardName = in[1];
  bool noPort = false;
  if (in.Has(4)) {
    c.comPortText = in[4];
    c.comPort = Number16(After(in[4], 3));
    noPort = c.comPort < 1 || c.comPort > 15;
    // localMode is only cleared here. A port 0 line leaves it for ApplyNoPortRule.
    if (!noPort) c.localMode = false;
  }
  if (in.Has(5)) {
    // "2400 BAUD,N,8,1": the rate is the text before the first blank.
    const size_t blank = in[5].find(' ');
    // Without a blank, baudText keeps its earlier value.
    if (blank != std::string::npos) c.baudText = in[5].substr(0, blank);
  }
  if (noPort) ApplyNoPortRule(c, context);
  if (in.Has(7)) c.firstName = in[7];
  if (in.Has(8)) {
    c.lastName = in[8];
    c.userName = c.firstName + " " + c.lastName;
  }
  if (in.Has(9)) c.city = in[9];
  if (in.Has(10)) {
    c.graphicsText = in[10];
    // Any value other than "0" after leading blanks turns colour on, including an empty line.
    c.colorOn = LeadingBlanksTrimmed(in[10]) != "0";
  }
  if (in.Has(11)) c.securityLevel = Number32(in[11]);
  if (in.Has(12)) c.timeAllowed = Number16(in[12]);
  if (in.Has(13)) KeepText(c, 13, in[13]);
  for (int line : kKeptTextLines)
    if (in.Has(line)) KeepText(c, line, in[line]);

  // The file carries no node, logon time, call count or last call, so these are taken from the
  // path and the clock or set to fixed values.
  c.nodeNumber = DorInfoNodeOfPath(context.path);
  c.localDisplay = true;
  c.lockedBaudText = c.baudText;
  c.logonTime = ClockHhMm(context.now);
  c.logonMinute = MinuteOfTimeText(c.logonTime);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
  return {};
}

std::string FormatDorInfo(const CallerRecord& c, const CallerTerminal& /*terminal*/) {
  std::vector<std::string> out = {
      std::string(BlanksTrimmed(c.boardName)),
      KeptText(c, 2),
      KeptText(c, 3),
      c.localMode ? "COM0" : c.comPortText,
      KeptText(c, 5),
      KeptText(c, 6),
      c.firstName,
      c.lastName,
      c.city,
      c.graphicsText,
      SignedField(c.securityLevel),
      SignedField(c.timeLeft < 0 ? 0 : c.timeLeft),
  };
  if (const std::string line13 = KeptText(c, 13); !line13.empty()) out.push_back(line13);
  return JoinCrLf(out);
}

}  // namespace quill
