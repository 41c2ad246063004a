// The PCBoard drop files as a whole: PCBOARD.SYS, or USERS.SYS with the PCBOARD.SYS beside it,
// plus the caller's record in the board's user file, found through line 29
// of PCBOARD.DAT (the environment variable PCBDAT names PCBOARD.DAT when set). The records are
// kept from start-up to the session end and written back with the door's fields replaced: the
// user-file record in place under an exclusive lock, the drop files rewritten whole.
#pragma once

#include <string>

namespace quill {

struct Door;

/// The path of PCBOARD.DAT for the current drop file: PCBDAT when set; else beside the drop
/// file (PCBOARD.SYS: its last three characters replaced by "DAT"; USERS.SYS: "PCBOARD.DAT" in
/// its place).
std::string PcboardDatPath(const Door& door);

/// The user file's path: line 29 of PCBOARD.DAT, trimmed. Errors end in the error trap.
std::string FindUserFile(Door& door, int location);

void ReadPcbSys(Door& door);
void ReadUsersSys(Door& door);
void WritePcbSys(Door& door);
void WriteUsersSys(Door& door);

}  // namespace quill
