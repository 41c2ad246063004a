/*
 * Keeps the table of known drop-file formats and finds a row by its kind or by the configured
 * path. DropFileFormatOfPath upper-cases the path and tests the rows in table order; the first row
 * that matches wins. Every row but DORINFOx.DEF must match the path's end exactly, while that row
 * only needs "DORINFO" somewhere in the last 12 characters. Rows whose parse or format is nullptr
 * are handled by the caller through their step, or are never written back.
 */
#include "doorkit/dropfiles/drop_file_formats.h"

#include "doorkit/dropfiles/bbsdev_drp.h"
#include "doorkit/dropfiles/callinfo_bbs.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/dorinfo_def.h"
#include "doorkit/dropfiles/gtuser_bbs.h"
#include "doorkit/dropfiles/pcboard_sys.h"
#include "doorkit/dropfiles/sfdoors_dat.h"
#include "doorkit/dropfiles/tribbs_sys.h"
#include "doorkit/dropfiles/userinfo_dat.h"
#include "doorkit/dropfiles/users_sys.h"
#include "platform/text.h"

namespace quill {
namespace {

using Kind = DropFileKind;
using Step = DropFileStep;

// GT Power, DOOR32.SYS and BBSDEV.DRP boards keep their own account: nothing is written back.
constexpr DropFileFormat kFormats[] = {
    {Kind::kPcboardSys, "PCBOARD.SYS", "PCBOARD.SYS", false, kPcbSysLocation, "bytes 85-109",
     Step::BinaryUserFile, nullptr, nullptr},
    {Kind::kUsersSys, "USERS.SYS", "USERS.SYS", false, kUsersSysLocation, "bytes 41-66",
     Step::BinaryUserFile, nullptr, nullptr},
    {Kind::kDoorSys, "DOOR.SYS", "DOOR.SYS", false, kDoorSysLocation, "line 10", Step::None,
     ParseDoorSys, FormatDoorSys},
    {Kind::kCallinfoBbs, "CALLINFO.BBS", "CALLINFO.BBS", false, kCallInfoLocation, "line 1",
     Step::None, ParseCallInfo, FormatCallInfo},
    {Kind::kDorinfoDef, "DORINFOx.DEF", "DORINFO", true, kDorInfoLocation, "lines 7 and 8",
     Step::None, ParseDorInfo, FormatDorInfo},
    {Kind::kSfdoorsDat, "SFDOORS.DAT", "SFDOORS.DAT", false, kSfDoorsLocation, "line 2", Step::None,
     ParseSfDoors, FormatSfDoors},
    {Kind::kUserinfoDat, "USERINFO.DAT", "USERINFO.DAT", false, kUserInfoLocation, "line 1",
     Step::CompanionDoorSys, ParseUserInfo, FormatUserInfo},
    {Kind::kGtuserBbs, "GTUSER.BBS", "GTUSER.BBS", false, kGtUserLocation, "fields 2 and 3",
     Step::PortFromConfiguration, ParseGtUser, nullptr},
    {Kind::kTribbsSys, "TRIBBS.SYS", "TRIBBS.SYS", false, kTriBbsLocation, "line 2", Step::None,
     ParseTriBbs, FormatTriBbs},
    {Kind::kDoor32Sys, "DOOR32.SYS", "DOOR32.SYS", false, kDoor32Location, "line 6", Step::None,
     ParseDoor32, nullptr},
    {Kind::kBbsDevDrp, "BBSDEV.DRP", "BBSDEV.DRP", false, kBbsDevLocation, "line 4", Step::None,
     ParseBbsDev, nullptr},
};

bool EndsWith(const std::string& text, std::string_view end) {
  // Checking the size first keeps text.size() - end.size() from wrapping below zero.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::span<const DropFileFormat> DropFileFormats() {
  // The span views the static table, so its rows stay valid for the whole program.
  return kFormats;
}

const DropFileFormat* DropFileFormatOfKind(DropFileKind kind) {
  // This is a linear scan that returns the first row of the kind. A kind missing from the table
  // gives nullptr.
  for (const DropFileFormat& format : kFormats)
    if (format.kind == kind) return &format;
  return nullptr;
}

bool CarriesExitFlag(DropFileKind kind) {
  return kind == DropFileKind::kPcboardSys || kind == DropFileKind::kUsersSys;
}

const DropFileFormat* DropFileFormatOfPath(const std::string& path) {
  // Names are compared in upper case: a sysop may write the path in any case.
  const std::string p = UpperCase(path);
  for (const DropFileFormat& format : kFormats) {
    // "C:\BBS\DORINFO1.DEF" has "DORINFO" inside "DORINFO1.DEF". A path shorter than 12 characters
    // is searched whole. "C:\PCB\PCBOARD.SYS" matches its row by its exact end.
    const bool named =
        format.endAnywhereInLast12
            ? p.substr(p.size() > 12 ? p.size() - 12 : 0).find(format.pathEnd) != std::string::npos
            : EndsWith(p, format.pathEnd);
    if (named) return &format;
  }
  return nullptr;
}

}  // namespace quill
