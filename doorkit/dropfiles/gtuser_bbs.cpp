// GTUSER.BBS reader (see gtuser_bbs.h). GT Power reads the door's changes back from its own
// files, so there is no writer.
#include "doorkit/dropfiles/gtuser_bbs.h"

#include <algorithm>
#include <array>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {

std::int32_t GtUserLevel(unsigned char levelCharacter) {
  const int code = levelCharacter;
  // '0' (48) gives 62 and '9' gives 53. 'A' (65) gives 52 and 'Z' gives 27. 'a' (97) gives 26 and
  // 'z' gives 1. Any other character gives 63.
  if (code >= '0' && code <= '9') return 110 - code;
  if (code >= 'A' && code <= 'Z') return 117 - code;
  if (code >= 'a' && code <= 'z') return 123 - code;
  return 63;
}

std::int16_t GtUserConfigurationNumber(const std::string& line) {
  const std::int16_t value = Number16(BlanksTrimmed(line));
  // Zero or a negative number becomes 1.
  return value <= 0 ? 1 : value;
}

DropReadResult ParseGtUser(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  c.dropFileKind = DropFileKind::kGtuserBbs;
  // Only the file's first line is used.
  const std::string line = DropLines(contents)[1];

  // The first nine blanks; the seventh is searched from two characters after the sixth.
  std::array<size_t, 10> blank{};
  size_t from = 0;
  for (int k = 1; k <= 9; ++k) {
    // The search for the seventh blank skips the character right after the sixth blank. A blank
    // there stays inside field 7.
    if (k == 7) from = blank[6] + 2;
    // A start past the line's end counts as not found, so a line with fewer than nine blanks ends
    // with the error.
    blank[k] = from <= line.size() ? line.find(' ', from) : std::string::npos;
    if (blank[k] == std::string::npos)
      return {error::kIllegalFunctionCall, "fewer than nine blanks in its line"};
    from = blank[k] + 1;
  }
  // Field k runs from blank k-1 up to blank k and is trimmed. blank[0] is 0, so field 1 starts the
  // line.
  const auto field = [&](int k) {
    return std::string(
        BlanksTrimmed(std::string_view(line).substr(blank[k - 1], blank[k] - blank[k - 1])));
  };

  c.securityLevel = GtUserLevel(static_cast<unsigned char>(line[0]));
  c.firstName = field(2);
  c.lastName = field(3);
  // A last name of ";" is stored as a single blank.
  if (c.lastName == ";") c.lastName = " ";
  c.userName = c.firstName + " " + c.lastName;
  const std::string rate = field(5);
  if (const size_t comma = rate.find(','); comma != std::string::npos) {
    // "19200,2400" gives the locked rate "19200" and the rate "2400". Text without a comma becomes
    // the rate alone.
    c.lockedBaudText = LeadingBlanksTrimmed(std::string_view(rate).substr(0, comma));
    c.baudText = TrailingBlanksTrimmed(std::string_view(rate).substr(comma + 1));
  } else {
    c.baudText = rate;
  }
  // "LOCAL" anywhere in field 5 overrides the rate and sets local mode.
  if (rate.find("LOCAL") != std::string::npos) {
    c.baudText = "LOCAL";
    c.localMode = true;
  }
  if (field(6) == "ANSI") c.colorOn = true;
  c.lastCallDate = field(7);
  const std::int32_t allowedThisCall = Number32(field(8));
  const std::int32_t leftToday = Number32(field(9));
  // The logon time is the line's last five characters, for example "23:50".
  c.logonTime = Right(line, 5);
  c.logonMinute = MinuteOfTimeText(c.logonTime);

  // Minutes since the logon; a call that began before midnight counts across it.
  int sinceLogon = context.now.hour * 60 + context.now.minute - c.logonMinute;
  // Logon at 23:50 (1430) and now at 00:10 (10) gives 10 - 1430 + 1440 = 20 minutes.
  if (sinceLogon < 0) sinceLogon += 1440;
  const long long allowed =
      static_cast<long long>(std::min(allowedThisCall, leftToday)) - sinceLogon;
  // With 60 allowed this call, 45 left today and 20 since logon: min(60, 45) - 20 = 25. The result
  // is clamped into int16.
  c.timeAllowed = static_cast<std::int16_t>(std::clamp<long long>(allowed, -32768, 32767));
  c.localDisplay = true;
  return {};
}

}  // namespace quill
