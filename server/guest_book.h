// A guest board's book of guests: a board whose sysop lets people play without a link from the
// board keeps each guest's name with a hash of his PIN (libsodium's password hash, Argon2id at
// its interactive limits), never the PIN itself. A name's first visit writes it in the book;
// later visits must bring the same PIN.
//
//   # the file: one guest a line, his name, a tab and the hash crypto_pwhash_str made
//   Ada Lovelace<TAB>$argon2id$v=19$m=65536,t=2,p=1$...
//
// A guest is known by his name's owner key (platform/owner_key.h), the key the door's register
// keeps him by: a new name must have an exact code page 437 form of at most 20 bytes, and no
// other guest's name may fold to its key. Names the book took before that rule (a letter the
// code page lacks, a form longer than the key) keep the key the door gave them then: their form
// with "?" for such letters, cut to 20 bytes. When two lines share a key, the older one owns it;
// the caller of the later one is refused. The door is handed the name as the book spells it, so
// "ADA" with Ada's PIN plays Ada's detective. The book is replaced whole at each new guest (a
// temporary file renamed over it), so a crash leaves the old book or the new one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/owner_key.h"

namespace quill {

enum class GuestVerdict {
  kWelcome,     ///< the name's PIN matched
  kRegistered,  ///< a new name, now in the book with its PIN's hash
  kWrongPin,
  kBadName,  ///< not a name an owner key can be made of (GuestAdmission::fault says why)
  kShared,   ///< an older guest's name has the same key
  kBadPin,   ///< not 4 to 12 digits
  kFull,     ///< the book holds kMostGuests names
  kNotSaved  ///< the book could not be read or written
};

inline constexpr size_t kMostGuests = 10000;

/// Whether the name may be a guest's: 1 to 40 bytes, no control characters.
bool GoodGuestName(const std::string& name);

/// What the book says of a guest.
struct GuestAdmission {
  GuestVerdict verdict = GuestVerdict::kBadName;
  std::string doorName;  ///< code page 437: the book's spelling, for the drop file (when let in)
  std::string bookName;  ///< the book's spelling in UTF-8, for the log and his refusal line
  OwnerNameFault fault = OwnerNameFault::kNone;  ///< why a kBadName cannot be a name
};

/// Lets the guest in (or writes him in the book) when his PIN is right. `name` is trimmed.
GuestAdmission AdmitGuest(const std::string& bookFile, const std::string& name,
                          const std::string& pin);

/// AdmitGuest's verdict alone.
GuestVerdict EnterGuest(const std::string& bookFile, const std::string& name,
                        const std::string& pin);

/// Slows down guessing: an address that gave a wrong PIN waits 2, 4, 8 ... seconds (at most
/// kLongestWait) before its next try; a right PIN forgets its failures.
class GuestBackOff {
 public:
  static constexpr std::int64_t kLongestWait = 300;
  /// The seconds the address must still wait (0: it may try now).
  std::int64_t WaitFor(const std::string& address, std::int64_t now) const;
  void Failed(const std::string& address, std::int64_t now);
  void Succeeded(const std::string& address) { failures_.erase(address); }

 private:
  struct Failures {
    int count = 0;
    std::int64_t until = 0;
  };
  std::map<std::string, Failures> failures_;
};

}  // namespace quill
