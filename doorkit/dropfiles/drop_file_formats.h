// The drop-file formats the door knows, one row each: how the board's path names the file, its
// reader and writer, and where it keeps the caller's name. A new format is one more row here (and
// its reader and writer beside the others).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

using DropFileParser = DropReadResult (*)(std::string_view, CallerRecord&, DropReadContext&);
/// A text format's writer: the caller as the door leaves him, and his terminal (the formats that
/// carry an ANSI flag write the terminal's).
using DropFileFormatter = std::string (*)(const CallerRecord&, const CallerTerminal&);

/// Something the door does before or instead of reading the file's text.
enum class DropFileStep {
  None,
  BinaryUserFile,         ///< PCBOARD.SYS, USERS.SYS: binary files read with the board's user file
  CompanionDoorSys,       ///< USERINFO.DAT: DOOR.SYS beside it is read first
  PortFromConfiguration,  ///< GTUSER.BBS: port and node from configuration lines 5 and 6
};

struct DropFileFormat {
  DropFileKind kind;         ///< caller.dropFileKind of the format
  const char* name;          ///< the file's name as boards write it
  const char* pathEnd;       ///< how the configured path ends, in upper case
  bool endAnywhereInLast12;  ///< DORINFOx.DEF: pathEnd may stand anywhere in the last 12 bytes
  int location;              ///< the reader's location number in the error log
  const char* callerNameAt;  ///< where the format keeps the caller's name
  DropFileStep step;
  DropFileParser parse;      ///< the file's text read; nullptr for the binary formats
  DropFileFormatter format;  ///< the text written back; nullptr when the board keeps its own
                             ///< account (or for the binary formats)
};

/// Every format, in the order the path's end is tested (PCBOARD.SYS before USERS.SYS and
/// DOOR.SYS, whose names end theirs).
std::span<const DropFileFormat> DropFileFormats();

/// The format of a kind, or nullptr.
const DropFileFormat* DropFileFormatOfKind(DropFileKind kind);

/// PCBoard's own drop files (PCBOARD.SYS, USERS.SYS), the only ones that carry an exit flag.
bool CarriesExitFlag(DropFileKind kind);

/// The format a path names (tested on the end of the path, in any case), or nullptr.
const DropFileFormat* DropFileFormatOfPath(const std::string& path);

}  // namespace quill
