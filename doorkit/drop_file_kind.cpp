// Recognising a drop file's format by the end of its path, in the board's order of tests.
#include <string>

#include "doorkit/caller_record.h"
#include "doorkit/drop_files.h"

namespace quill {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int DropFileKindOf(const std::string& path) {
  // Names are compared in upper case: a sysop may write the path in any case.
  std::string p = path;
  for (char& c : p)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (EndsWith(p, "PCBOARD.SYS")) return dropkind::kPcboardSys;
  if (EndsWith(p, "USERS.SYS")) return dropkind::kUsersSys;
  if (EndsWith(p, "DOOR.SYS")) return dropkind::kDoorSys;
  if (EndsWith(p, "CALLINFO.BBS")) return dropkind::kCallinfoBbs;
  if (p.substr(p.size() > 12 ? p.size() - 12 : 0).find("DORINFO") != std::string::npos)
    return dropkind::kDorinfoDef;
  if (EndsWith(p, "SFDOORS.DAT")) return dropkind::kSfdoorsDat;
  if (EndsWith(p, "USERINFO.DAT")) return dropkind::kUserinfoDat;
  if (EndsWith(p, "GTUSER.BBS")) return dropkind::kGtuserBbs;
  if (EndsWith(p, "TRIBBS.SYS")) return dropkind::kTribbsSys;
  if (EndsWith(p, "DOOR32.SYS")) return dropkind::kDoor32Sys;
  if (EndsWith(p, "BBSDEV.DRP")) return dropkind::kBbsDevDrp;
  return 0;
}

}  // namespace quill
