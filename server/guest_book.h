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
#include <set>
#include <string>
#include <vector>

#include "platform/owner_key.h"

namespace quill {

enum class GuestVerdict {
  kWelcome,     ///< the name's PIN matched
  kRegistered,  ///< a new name, now in the book with its PIN's hash
  kWrongPin,
  kBadName,  ///< not a name an owner key can be made of (GuestAdmission::fault says why)
  kShared,   ///< an older guest's name has the same key
  kNoNewNames,  ///< a new name, from an address that may write no more of them now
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
/// With `mayRegister` false, a new name is kNoNewNames instead of written in the book.
GuestAdmission AdmitGuest(const std::string& bookFile, const std::string& name,
                          const std::string& pin, bool mayRegister = true);

/// The keys of the names the book holds (none when it cannot be read).
std::set<std::string> GuestBookKeys(const std::string& bookFile);

/// AdmitGuest's verdict alone.
GuestVerdict EnterGuest(const std::string& bookFile, const std::string& name,
                        const std::string& pin);

/// Slows down guessing. An address that gave a wrong PIN waits 2, 4, 8 ... seconds (at most
/// kLongestWait) before its next try; a right PIN forgets its failures. A name whose PIN was
/// given wrong waits too, from every address, but never more than kLongestNameWait, so guessers
/// spread over many addresses get one try at it every few seconds while its owner is never
/// locked out; and the address that last gave the name's right PIN does not wait for the name.
/// Addresses are counted by CountedAddress (an IPv6 /64 is one). Each table holds at most
/// kMostRemembered entries; the oldest waits are forgotten first.
class GuestBackOff {
 public:
  static constexpr std::int64_t kLongestWait = 300;
  static constexpr std::int64_t kLongestNameWait = 5;
  static constexpr size_t kMostRemembered = 100000;
  /// The seconds a try at `nameKey` from `address` must still wait (0: it may try now).
  std::int64_t WaitFor(const std::string& address, const std::string& nameKey,
                       std::int64_t now) const;
  void Failed(const std::string& address, const std::string& nameKey, std::int64_t now);
  void Succeeded(const std::string& address, const std::string& nameKey);
  /// What a guest who must wait `seconds` (1 or more) is told.
  static std::string WaitMessage(std::int64_t seconds);

 private:
  struct Failures {
    int count = 0;
    std::int64_t until = 0;
  };
  static void Fail(std::map<std::string, Failures>& table, const std::string& key,
                   std::int64_t now, std::int64_t longest);
  std::map<std::string, Failures> byAddress_;
  std::map<std::string, Failures> byName_;
  std::map<std::string, std::string> lastGood_;  ///< name key to the address that gave its PIN
};

/// Limits the new names an address may write in the book: kNewNamesPerHour an hour.
class NewGuestLimit {
 public:
  static constexpr int kNewNamesPerHour = 3;
  static constexpr size_t kMostRemembered = 100000;
  bool MayRegister(const std::string& address, std::int64_t now) const;
  void Registered(const std::string& address, std::int64_t now);

 private:
  std::map<std::string, std::vector<std::int64_t>> times_;  ///< each address's last hour
};

/// The key the back-off and the desk know a typed guest name by: the book's key of it.
std::string GuestNameKey(const std::string& name);

}  // namespace quill
