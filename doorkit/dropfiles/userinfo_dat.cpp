// USERINFO.DAT reader and writer (see userinfo_dat.h).
#include "doorkit/dropfiles/userinfo_dat.h"

#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

// These lines have no field in the record. They are stored under their own line numbers as text or
// as numbers, and FormatUserInfo writes them back in place.
constexpr int kKeptTextLines[] = {3, 4, 6, 7, 9, 12, 14, 16, 19};
constexpr int kKeptNumberLines[] = {10, 11, 13, 17, 18};

}  // namespace

std::string CompanionDoorSysPath(const std::string& userInfoPath) {
  // Drops the last 12 characters, the length of "USERINFO.DAT": "NODE1/USERINFO.DAT" gives
  // "NODE1/DOOR.SYS". A path of 12 characters or fewer keeps nothing, which gives "DOOR.SYS"
  // alone.
  const size_t keep = userInfoPath.size() > 12 ? userInfoPath.size() - 12 : 0;
  return userInfoPath.substr(0, keep) + "DOOR.SYS";
}

DropReadResult ParseUserInfo(std::string_view contents, CallerRecord& c, DropReadContext&) {
  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kUserinfoDat;
  // DOOR.SYS's kept lines are not this file's: only USERINFO.DAT is written back, and a line it
  // lacks must not come back holding what DOOR.SYS had there.
  c.keptLines.clear();
  if (in.Has(1)) c.userName = in[1];
  if (in.Has(2)) c.baudText = in[2];
  // Only an exact "Y" sets the flag. Any other text, "y" included, clears it.
  if (in.Has(5)) c.errorCorrected = in[5] == "Y";
  if (in.Has(6)) {
    // Only the first five characters are used, so "14:05:33" gives "14:05".
    c.logonTime = BlanksTrimmed(Left(in[6], 5));
    c.logonMinute = MinuteOfTimeText(c.logonTime);
  }
  if (in.Has(8)) c.timeAllowed = Number16(in[8]);
  if (in.Has(15)) c.alias = in[15];
  for (int line : kKeptTextLines)
    if (in.Has(line)) KeepText(c, line, in[line]);
  for (int line : kKeptNumberLines)
    if (in.Has(line)) KeepNumber(c, line, in[line]);
  return {};
}

std::string FormatUserInfo(const CallerRecord& c, const CallerTerminal& /*terminal*/) {
  const std::vector<std::string> out = {
      c.userName,
      c.baudText,
      KeptText(c, 3),
      KeptText(c, 4),
      c.errorCorrected ? "Y" : "N",
      KeptText(c, 6),
      KeptText(c, 7),
      NumberLine(c.timeLeft < 0 ? 0 : c.timeLeft),
      KeptText(c, 9),
      KeptNumber(c, 10),
      KeptNumber(c, 11),
      KeptText(c, 12),
      KeptNumber(c, 13),
      KeptText(c, 14),
      c.alias,
      KeptText(c, 16),
      KeptNumber(c, 17),
      KeptNumber(c, 18),
      std::string(BlanksTrimmed(KeptText(c, 19))),
  };
  return JoinCrLf(out);
}

}  // namespace quill
