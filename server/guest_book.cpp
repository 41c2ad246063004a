// The guest book and the back-off against guessed PINs (see guest_book.h).
#include "server/guest_book.h"

#include <sodium.h>

#include <algorithm>

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr size_t kMostNameBytes = 40;
constexpr size_t kMostBookBytes = 4 * 1024 * 1024;
constexpr const char* kBookHeading =
    "# Quillmoor's guests: name, a tab, and the hash of the guest's PIN\n";

bool GoodPin(const std::string& pin) {
  return pin.size() >= 4 && pin.size() <= 12 &&
         std::all_of(pin.begin(), pin.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

bool GoodGuestName(const std::string& name) {
  return !name.empty() && name.size() <= kMostNameBytes &&
         std::none_of(name.begin(), name.end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; });
}

GuestVerdict EnterGuest(const std::string& bookFile, const std::string& name,
                        const std::string& pin) {
  const std::string trimmed(Trimmed(name));
  if (!GoodGuestName(trimmed)) return GuestVerdict::kBadName;
  if (!GoodPin(pin)) return GuestVerdict::kBadPin;
  std::string book;
  const int error = ReadTextFile(bookFile, book, kMostBookBytes);
  if (error == error::kFileNotFound) {
    // A new book is its owner's alone (a 4-digit PIN's hash falls to a guesser who can read
    // it); each rewrite keeps the mode.
    book = kBookHeading;
    if (CreateNewFile(bookFile, book, 0600) != 0) return GuestVerdict::kNotSaved;
  } else if (error != 0) {
    return GuestVerdict::kNotSaved;
  }
  const std::string wanted = UpperCase(trimmed);
  size_t guests = 0;
  size_t start = 0;
  while (start < book.size()) {
    size_t end = book.find('\n', start);
    if (end == std::string::npos) end = book.size();
    const std::string line = book.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    ++guests;
    if (UpperCase(line.substr(0, tab)) != wanted) continue;
    const std::string hash = line.substr(tab + 1);
    return crypto_pwhash_str_verify(hash.c_str(), pin.c_str(), pin.size()) == 0
               ? GuestVerdict::kWelcome
               : GuestVerdict::kWrongPin;
  }
  if (guests >= kMostGuests) return GuestVerdict::kFull;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, pin.c_str(), pin.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return GuestVerdict::kNotSaved;
  if (!book.empty() && book.back() != '\n') book += '\n';
  book += trimmed + "\t" + hash + "\n";
  return RewriteFile(bookFile, book) == 0 ? GuestVerdict::kRegistered : GuestVerdict::kNotSaved;
}

std::int64_t GuestBackOff::WaitFor(const std::string& address, std::int64_t now) const {
  const auto it = failures_.find(address);
  return it == failures_.end() ? 0 : std::max<std::int64_t>(0, it->second.until - now);
}

void GuestBackOff::Failed(const std::string& address, std::int64_t now) {
  // Addresses whose wait is long over are forgotten, so the map stays small.
  std::erase_if(failures_,
                [now](const auto& entry) { return now - entry.second.until > kLongestWait; });
  Failures& f = failures_[address];
  f.count = std::min(f.count + 1, 16);
  f.until = now + std::min<std::int64_t>(std::int64_t{1} << f.count, kLongestWait);
}

}  // namespace quill
