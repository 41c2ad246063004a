// One league run at a time in a game directory. The take the mailer starts when league mail has
// arrived, cron's take and send, the door's send after a visit, the day's maintenance, install
// and publish each hold the lock of "league.lck" for their whole run, so two never take one
// inbound, install one league file or write one packet revision at once: a run started while
// another holds it waits for its turn (as long as the program's lock-wait watcher allows).
// The lock is the system's, released when its process ends however it ends.
#pragma once

#include <string>
#include <string_view>

#include "gamedir/game_directory.h"
#include "platform/locked_file.h"

namespace quill::league {

/// Waits for and takes the league's turn in `directory`, noting `who` holds it for a run kept
/// waiting. Returns 0, or an error number with `fault` saying why not.
int TakeLeagueTurn(const GameDirectory& directory, std::string_view who, LockedFile& turn,
                   std::string& fault);

}  // namespace quill::league
