#include "league/league_turn.h"

#include "platform/errors.h"
#include "platform/lock_wait.h"

namespace quill::league {

int TakeLeagueTurn(const GameDirectory& directory, std::string_view who, LockedFile& turn,
                   std::string& fault) {
  const std::string path = directory.LeagueLock();
  if (const int error = turn.Open(path, LockMode::Exclusive, true, kLeagueLockFile); error != 0) {
    fault =
        "another league run holds league.lck (" + LockHolderText(path) + "): " + ErrorReport(error);
    return error;
  }
  // Only for telling a run kept waiting who holds the turn: a failure costs nothing else.
  turn.NoteHolder(who);
  return 0;
}

}  // namespace quill::league
