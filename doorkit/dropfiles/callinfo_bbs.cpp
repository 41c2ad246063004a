// CALLINFO.BBS reader and writer (see callinfo_bbs.h).
#include "doorkit/dropfiles/callinfo_bbs.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

// Lines the door does not interpret. They are stored by number so that FormatCallInfo writes them
// back in the same places.
constexpr int kKeptTextLines[] = {10, 11, 12, 18, 21, 24, 27, 28};
constexpr int kKeptNumberLines[] = {13, 14, 15, 16};
// Read only when not empty.
constexpr int kOptionalKeptLines[] = {32, 33, 34, 36};

// The board's rate codes, by code.
constexpr const char* kRates[] = {"2400", "300", "1200", "9600", "19200", "LOCAL"};

std::string RateOfCode(const std::string& code) {
  // Compares the text with "0" to "5". Any other code, such as "7" or "03", is kept as it stands
  // for the rate.
  for (int i = 0; i < 6; ++i)
    if (code == std::to_string(i)) return kRates[i];
  return code;
}

std::string CodeOfRate(const CallerRecord& c) {
  for (int i = 0; i < 6; ++i)
    if (c.baudText == kRates[i]) return std::to_string(i);
  // A rate outside the table goes back as the code the board wrote, so later lines keep their
  // places.
  return KeptText(c, 2);
}

}  // namespace

DropReadResult ParseCallInfo(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kCallinfoBbs;
  c.keptLines.clear();
  if (in.Has(1)) c.userName = in[1];
  if (in.Has(2)) {
    // The raw code is kept so that CodeOfRate can write it back when the rate is not in the table.
    KeepText(c, 2, in[2]);
    c.baudText = RateOfCode(in[2]);
    if (c.baudText == "LOCAL") c.localMode = true;
  }
  if (in.Has(3)) c.city = in[3];
  if (in.Has(4)) c.securityLevel = Number32(in[4]);
  if (in.Has(5)) c.timeAllowed = Number16(in[5]);
  if (in.Has(6)) {
    c.graphicsText = in[6];
    c.colorOn = in[6] == "COLOR";
  }
  if (in.Has(7)) c.password = in[7];
  if (in.Has(8)) c.userRecord = Number16(in[8]);
  if (in.Has(9)) c.minutesUsed = Number16(in[9]);
  if (in.Has(11)) {
    // Only the hours and minutes are kept: "14:05:33" gives "14:05".
    c.logonTime = BlanksTrimmed(Left(in[11], 5));
    c.logonMinute = MinuteOfTimeText(c.logonTime);
  }
  if (in.Has(17)) c.homePhone = in[17];
  if (in.Has(18)) {
    // The first 8 characters, with slashes made into dashes: "01/02/95" gives "01-02-95".
    c.lastCallDate = Left(in[18], 8);
    for (char& ch : c.lastCallDate)
      if (ch == '/') ch = '-';
  }
  if (in.Has(19)) c.expertMode = in[19];
  if (in.Has(20)) c.protocol = in[20];
  if (in.Has(22)) c.timesOn = Number16(in[22]);
  if (in.Has(23)) c.pageLength = Number16(in[23]);
  if (in.Has(25)) c.uploads = Number32(in[25]);
  if (in.Has(26)) c.downloads = Number32(in[26]);
  if (in.Has(28) && UpperCase(in[28]) == "LOCAL") {
    c.baudText = "LOCAL";
    c.localMode = true;
  }
  if (in.Has(29)) {
    c.comPortText = in[29];
    c.comPort = Number16(After(in[29], 3));
    // A port number outside 1 to 15 is handed to ApplyNoPortRule.
    if (c.comPort < 1 || c.comPort > 15) ApplyNoPortRule(c, context);
  }
  if (in.Has(30)) c.birthDate = in[30];
  if (!in[31].empty()) c.lockedBaudText = in[31];
  if (!in[33].empty() && in[33].find("MNP") != std::string::npos) c.errorCorrected = true;
  c.nodeNumber = 1;
  if (!in[35].empty()) {
    c.nodeNumber = Number16(in[35]);
    if (c.nodeNumber <= 0) c.nodeNumber = 1;
  }
  for (int line : kKeptTextLines)
    if (in.Has(line)) KeepText(c, line, in[line]);
  for (int line : kKeptNumberLines)
    if (in.Has(line)) KeepNumber(c, line, in[line]);
  for (int line : kOptionalKeptLines)
    if (!in[line].empty()) KeepText(c, line, in[line]);
  c.localDisplay = true;
  return {};
}

std::string FormatCallInfo(const CallerRecord& c, const CallerTerminal& /*terminal*/) {
  const std::vector<std::string> out = {
      c.userName,
      CodeOfRate(c),
      c.city,
      NumberLine(c.securityLevel),
      NumberLine(c.timeLeft < 0 ? 0 : c.timeLeft),
      c.graphicsText,
      c.password,
      NumberLine(c.userRecord),
      NumberLine(c.minutesUsed),
      KeptText(c, 10),
      KeptText(c, 11),
      KeptText(c, 12),
      KeptNumber(c, 13),
      KeptNumber(c, 14),
      KeptNumber(c, 15),
      KeptNumber(c, 16),
      c.homePhone,
      KeptText(c, 18),
      c.expertMode,
      c.protocol,
      KeptText(c, 21),
      NumberLine(c.timesOn),
      NumberLine(c.pageLength),
      KeptText(c, 24),
      NumberLine(c.uploads),
      NumberLine(c.downloads),
      KeptText(c, 27),
      KeptText(c, 28),
      c.comPortText,
      c.birthDate,
      c.lockedBaudText,
      KeptText(c, 32),
      KeptText(c, 33),
      KeptText(c, 34),
      NumberLine(c.nodeNumber),
      KeptText(c, 36),
  };
  // The lines are joined with CR LF, the board's line end.
  return JoinCrLf(out);
}

}  // namespace quill
