// A game directory for the sysop's tool: a register written for the test, a door that plays a
// slot (the door's own look-up, so its marks are the door's), and the commands' output.
#pragma once

#include <sstream>
#include <string>

#include "game/register.h"
#include "gamedir/visit_locks.h"
#include "unit/game/game_directory.h"

namespace quill {

/// A record of `owner`'s detective `name` with the given totals and last-played date.
inline DetectiveRecord Detective(const std::string& owner, const std::string& name,
                                 const std::string& lastPlayed = "00/00/0000",
                                 long long pointsTenths = 10) {
  DetectiveRecord record = NewDetective(OwnerKey(owner), name);
  record.lastPlayed = lastPlayed;
  SetPointsTenths(record, pointsTenths);
  return record;
}

/// A door whose caller `owner` has found his detective: the slot stays played while it lives.
struct PlayingDoor {
  explicit PlayingDoor(const std::string& owner) {
    visits.HoldGameOpen();
    DetectiveSearch search;
    SearchRegister(GameDirectory(), OwnerKey(owner), 1, search, visits);
    slot = search.foundSlot;
  }
  VisitLocks visits{GameDirectory()};
  int slot = 0;
};

/// What a command wrote and returned.
struct Said {
  int status = -1;
  std::string out;
  std::string err;
};

template <typename Command>
Said Capture(Command run) {
  std::ostringstream out;
  std::ostringstream err;
  Said said;
  said.status = run(out, err);
  said.out = out.str();
  said.err = err.str();
  return said;
}

}  // namespace quill
