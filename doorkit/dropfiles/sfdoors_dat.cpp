// SFDOORS.DAT reader and writer (see sfdoors_dat.h).
#include "doorkit/dropfiles/sfdoors_dat.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

// Lines carried back as they came: texts verbatim, numbers through Number32, so a kept "2.5" comes
// back as "2".
constexpr int kKeptTextLines[] = {9, 10, 17, 18, 19, 20, 22, 23};
constexpr int kKeptNumberLines[] = {8, 14, 15, 16, 25, 26, 27, 28, 29, 30};

}  // namespace

DropReadResult ParseSfDoors(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  c.localDisplay = true;
  c.lastCallDate = DateMmDdYy(context.now);
  c.logonTime = ClockHhMm(context.now);
  c.logonMinute = MinuteOfTimeText(c.logonTime);
  c.timesOn = 1;

  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kSfdoorsDat;
  // Cleared so that no kept line from an earlier read survives into this file's write.
  c.keptLines.clear();
  if (in.Has(1)) c.userRecord = Number16(in[1]);
  if (in.Has(2)) c.userName = in[2];
  if (in.Has(3)) c.password = in[3];
  if (in.Has(4)) c.firstName = in[4];
  // A rate that reads as 0 (including "" or text with no leading number) means a local call.
  if (in.Has(5)) c.baudText = Number32(in[5]) == 0 ? "LOCAL" : in[5];
  if (in.Has(6)) c.comPort = Number16(in[6]);
  if (in.Has(7)) c.timeAllowed = Number16(in[7]);
  // Only "TRUE", in any case, sets ANSI and colour; any other text leaves both as they were
  // instead of clearing them.
  if (in.Has(10) && UpperCase(in[10]) == "TRUE") {
    context.boardAnsi = true;
    c.colorOn = true;
  }
  if (in.Has(11)) c.securityLevel = Number32(in[11]);
  if (in.Has(12)) c.uploads = Number32(in[12]);
  if (in.Has(13)) c.downloads = Number32(in[13]);
  if (in.Has(15)) {
    // Seconds after midnight, shown as hours and minutes without leading zeros.
    const long long seconds = Number32(in[15]);
    // No padding: 50400 seconds gives "14:0" and 3725 gives "1:2".
    c.logonTime = NumberLine(seconds / 3600) + ":" + NumberLine(seconds % 3600 / 60);
  }
  if (in.Has(21) && UpperCase(in[21]) == "TRUE") c.errorCorrected = true;
  if (in.Has(24)) c.nodeNumber = Number16(in[24]);
  if (in.Has(31)) c.homePhone = in[31];
  if (in.Has(32)) c.city = in[32];
  if (!in[33].empty()) KeepText(c, 33, in[33]);
  for (int line : kKeptTextLines)
    if (in.Has(line)) KeepText(c, line, in[line]);
  for (int line : kKeptNumberLines)
    if (in.Has(line)) KeepNumber(c, line, in[line]);
  return {};
}

std::string FormatSfDoors(const CallerRecord& c, const CallerTerminal& /*terminal*/) {
  // The 32 lines in file order; kept numbers fall back to "0" and kept texts to "" when the file
  // was shorter.
  std::vector<std::string> out = {
      NumberLine(c.userRecord),
      c.userName,
      c.password,
      c.firstName,
      c.baudText == "LOCAL" ? "0" : c.baudText,
      NumberLine(c.comPort),
      NumberLine(c.timeLeft < 0 ? 0 : c.timeLeft),
      KeptNumber(c, 8),
      KeptText(c, 9),
      KeptText(c, 10),
      NumberLine(c.securityLevel),
      NumberLine(c.uploads),
      NumberLine(c.downloads),
      KeptNumber(c, 14),
      KeptNumber(c, 15),
      KeptNumber(c, 16),
      KeptText(c, 17),
      KeptText(c, 18),
      KeptText(c, 19),
      KeptText(c, 20),
      c.errorCorrected ? "TRUE" : "FALSE",
      KeptText(c, 22),
      KeptText(c, 23),
      NumberLine(c.nodeNumber),
      KeptNumber(c, 25),
      KeptNumber(c, 26),
      KeptNumber(c, 27),
      KeptNumber(c, 28),
      KeptNumber(c, 29),
      KeptNumber(c, 30),
      c.homePhone,
      c.city,
  };
  // Appended only when it was read and was not empty, so a 32-line file stays at 32 lines.
  if (const std::string line33 = KeptText(c, 33); !line33.empty()) out.push_back(line33);
  // Every line, the last included, ends in CR LF.
  return JoinCrLf(out);
}

}  // namespace quill
