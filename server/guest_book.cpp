// The guest book and the back-off against guessed PINs (see guest_book.h).
#include "server/guest_book.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/text.h"
#include "server/address_rules.h"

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

struct BookLine {
  std::string name;
  std::string hash;
};

// The guests' lines in the order they were written; headings and foreign lines are skipped.
std::vector<BookLine> BookLines(const std::string& book) {
  std::vector<BookLine> lines;
  size_t start = 0;
  while (start < book.size()) {
    size_t end = book.find('\n', start);
    if (end == std::string::npos) end = book.size();
    const std::string line = book.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return lines;
}

// The name the door is given for a book's name: its exact form, or, for a name the book took
// before names had to have one, the form the door was given then ("?" for a letter the code page
// lacks), so that its guest keeps his detective.
std::string DoorName(const std::string& utf8) {
  return Utf8ToCp437(utf8, '?').value_or(utf8);
}

// The register's key of a book's name, in one case: what the door cuts its name to.
std::string BookKey(const std::string& utf8) {
  return FoldedCp437(DoorName(utf8).substr(0, kOwnerKeyBytes));
}

}  // namespace

bool GoodGuestName(const std::string& name) {
  return !name.empty() && name.size() <= kMostNameBytes &&
         std::none_of(name.begin(), name.end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; });
}

std::set<std::string> GuestBookKeys(const std::string& bookFile) {
  std::string book;
  std::set<std::string> keys;
  if (ReadTextFile(bookFile, book, kMostBookBytes) != 0) return keys;
  for (const BookLine& line : BookLines(book)) keys.insert(BookKey(line.name));
  return keys;
}

GuestAdmission AdmitGuest(const std::string& bookFile, const std::string& name,
                          const std::string& pin, bool mayRegister) {
  GuestAdmission answer;
  const std::string trimmed(Trimmed(name));
  if (!GoodGuestName(trimmed)) {
    answer.fault = trimmed.empty() ? OwnerNameFault::kEmpty : OwnerNameFault::kControl;
    if (trimmed.size() > kMostNameBytes) answer.fault = OwnerNameFault::kTooLong;
    return answer;
  }
  const OwnerName typed = OwnerNameFromUtf8(trimmed);
  // A control picture (◙ is LF in the drop file) is refused whatever the book holds.
  if (typed.fault == OwnerNameFault::kControl) {
    answer.fault = typed.fault;
    return answer;
  }
  if (!GoodPin(pin)) {
    answer.verdict = GuestVerdict::kBadPin;
    return answer;
  }
  std::string book;
  const int error = ReadTextFile(bookFile, book, kMostBookBytes);
  if (error == error::kFileNotFound) {
    // A new book is its owner's alone (a 4-digit PIN's hash falls to a guesser who can read
    // it); each rewrite keeps the mode.
    book = kBookHeading;
    if (CreateNewFile(bookFile, book, 0600) != 0) {
      answer.verdict = GuestVerdict::kNotSaved;
      return answer;
    }
  } else if (error != 0) {
    answer.verdict = GuestVerdict::kNotSaved;
    return answer;
  }
  const std::vector<BookLine> lines = BookLines(book);
  const std::string key = BookKey(trimmed);
  const BookLine* owner = nullptr;   // the oldest line with the typed name's key
  const BookLine* spelled = nullptr;  // a line with the typed name itself
  for (const BookLine& line : lines) {
    if (BookKey(line.name) != key) continue;
    if (owner == nullptr) owner = &line;
    if (spelled == nullptr && UpperCase(line.name) == UpperCase(trimmed)) spelled = &line;
  }
  if (spelled != nullptr && spelled != owner) {
    answer.verdict = GuestVerdict::kShared;
    answer.bookName = owner->name;
    return answer;
  }
  if (owner != nullptr && (spelled != nullptr || typed.fault == OwnerNameFault::kNone)) {
    answer.bookName = owner->name;
    answer.doorName = DoorName(owner->name);
    answer.verdict = crypto_pwhash_str_verify(owner->hash.c_str(), pin.c_str(), pin.size()) == 0
                         ? GuestVerdict::kWelcome
                         : GuestVerdict::kWrongPin;
    return answer;
  }
  // A new name: its own exact form is its key.
  if (typed.fault != OwnerNameFault::kNone || LooksLikeStatedKey(typed.cp437)) {
    answer.fault = typed.fault != OwnerNameFault::kNone ? typed.fault : OwnerNameFault::kNotCp437;
    return answer;
  }
  if (!mayRegister) {
    answer.verdict = GuestVerdict::kNoNewNames;
    return answer;
  }
  if (lines.size() >= kMostGuests) {
    answer.verdict = GuestVerdict::kFull;
    return answer;
  }
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, pin.c_str(), pin.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    answer.verdict = GuestVerdict::kNotSaved;
    return answer;
  }
  if (!book.empty() && book.back() != '\n') book += '\n';
  book += trimmed + "\t" + hash + "\n";
  if (RewriteFile(bookFile, book) != 0) {
    answer.verdict = GuestVerdict::kNotSaved;
    return answer;
  }
  answer.verdict = GuestVerdict::kRegistered;
  answer.bookName = trimmed;
  answer.doorName = typed.cp437;
  return answer;
}

GuestVerdict EnterGuest(const std::string& bookFile, const std::string& name,
                        const std::string& pin) {
  return AdmitGuest(bookFile, name, pin).verdict;
}

std::string GuestNameKey(const std::string& name) {
  return BookKey(std::string(Trimmed(name)));
}

std::string GuestBackOff::WaitMessage(std::int64_t seconds) {
  return "Too many wrong PINs; try again in " + std::to_string(seconds) +
         (seconds == 1 ? " second." : " seconds.");
}

std::int64_t GuestBackOff::WaitFor(const std::string& address, const std::string& nameKey,
                                   std::int64_t now) const {
  const std::string counted = CountedAddress(address);
  std::int64_t wait = 0;
  if (const auto it = byAddress_.find(counted); it != byAddress_.end())
    wait = std::max(wait, it->second.until - now);
  const auto good = lastGood_.find(nameKey);
  const bool spared = good != lastGood_.end() && good->second == counted;
  if (const auto it = byName_.find(nameKey); it != byName_.end() && !spared)
    wait = std::max(wait, it->second.until - now);
  return std::max<std::int64_t>(0, wait);
}

void GuestBackOff::Fail(std::map<std::string, Failures>& table, const std::string& key,
                        std::int64_t now, std::int64_t longest) {
  // Waits long over are forgotten, so the table stays small; a full one drops its oldest.
  std::erase_if(table,
                [now](const auto& entry) { return now - entry.second.until > kLongestWait; });
  if (table.size() >= kMostRemembered && !table.contains(key)) {
    table.erase(std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
      return a.second.until < b.second.until;
    }));
  }
  Failures& f = table[key];
  f.count = std::min(f.count + 1, 16);
  f.until = now + std::min<std::int64_t>(std::int64_t{1} << f.count, longest);
}

void GuestBackOff::Failed(const std::string& address, const std::string& nameKey,
                          std::int64_t now) {
  Fail(byAddress_, CountedAddress(address), now, kLongestWait);
  Fail(byName_, nameKey, now, kLongestNameWait);
}

void GuestBackOff::Succeeded(const std::string& address, const std::string& nameKey) {
  const std::string counted = CountedAddress(address);
  byAddress_.erase(counted);
  byName_.erase(nameKey);
  if (lastGood_.size() >= kMostRemembered && !lastGood_.contains(nameKey)) lastGood_.clear();
  lastGood_[nameKey] = counted;
}

bool NewGuestLimit::MayRegister(const std::string& address, std::int64_t now) const {
  const auto it = times_.find(CountedAddress(address));
  if (it == times_.end()) return true;
  return std::count_if(it->second.begin(), it->second.end(),
                       [now](std::int64_t t) { return now - t < 3600; }) < kNewNamesPerHour;
}

void NewGuestLimit::Registered(const std::string& address, std::int64_t now) {
  for (auto it = times_.begin(); it != times_.end();) {
    std::erase_if(it->second, [now](std::int64_t t) { return now - t >= 3600; });
    it = it->second.empty() ? times_.erase(it) : std::next(it);
  }
  if (times_.size() >= kMostRemembered) times_.clear();
  times_[CountedAddress(address)].push_back(now);
}

}  // namespace quill
