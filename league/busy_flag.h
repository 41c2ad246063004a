// The mailer's busy flag of one address ("nnnnnnnn.bsy" in the outbound): while a mailer holds
// it, it is in a session with that address, and while qleague holds it, qleague is writing the
// address's flow file. qleague writes "<process id> qleague" into its flags, so that a flag left
// by a qleague that was killed can be told from a mailer's: such a flag is removed when its
// process is gone, or when it is older than ten minutes (the id may have been reused); any other
// flag is the mailer's and is never touched. The flag is held only while the flow file is
// written, never across anything that may wait.
#pragma once

#include <string>

namespace quill::league {

/// How old a flag qleague wrote may be before it counts as left behind.
inline constexpr long kLeftFlagSeconds = 10 * 60;

/// The text qleague writes into its flags.
std::string OwnFlagText();

/// Takes the busy flag of the outbound stem `stem` ("<outbound>/nnnnnnnn"); removes a flag a
/// killed qleague left first. False when the address is busy (or the flag cannot be written).
bool TakeBusyFlag(const std::string& stem);

/// Removes the flag TakeBusyFlag took (only when it is still this process's).
void ReleaseBusyFlag(const std::string& stem);

/// True when a mailer (or another running qleague) holds the address's flag: a ".bsy" or
/// ".csy" flag that is not one a killed qleague left behind.
bool AddressBusy(const std::string& stem);

}  // namespace quill::league
