// A guest board's book: a new name written with its PIN's hash (never the PIN), the same PIN let
// in again, a wrong one refused, bad names and PINs refused, the book replaced whole; and the
// back-off that slows down guessing.
#include "server/guest_book.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/sodium_start.h"

namespace quill {
namespace {

struct Book {
  std::filesystem::path folder;
  std::string file;
  Book() {
    StartSodium();
    folder = std::filesystem::temp_directory_path() /
             ("guest_book_test_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    file = (folder / "MOOR.guests").string();
  }
  ~Book() { std::filesystem::remove_all(folder); }
  std::string Text() const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST(GuestBook, AFirstVisitRegistersTheNameAndLaterOnesNeedItsPin) {
  const Book book;
  EXPECT_EQ(EnterGuest(book.file, "  Ada Lovelace ", "271828"), GuestVerdict::kRegistered);
  const std::string text = book.Text();
  EXPECT_NE(text.find("Ada Lovelace\t$argon2id$"), std::string::npos) << text;
  EXPECT_EQ(text.find("271828"), std::string::npos) << "the PIN is kept only as a hash";
  EXPECT_EQ(std::filesystem::status(book.file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  EXPECT_EQ(EnterGuest(book.file, "Ada Lovelace", "271828"), GuestVerdict::kWelcome);
  EXPECT_EQ(EnterGuest(book.file, "ADA LOVELACE", "271828"), GuestVerdict::kWelcome);
  EXPECT_EQ(EnterGuest(book.file, "ada lovelace", "314159"), GuestVerdict::kWrongPin);
  EXPECT_EQ(book.Text(), text) << "a visit or a wrong PIN leaves the book as it was";

  // A second guest joins the first; the first still needs his own PIN.
  EXPECT_EQ(EnterGuest(book.file, "Charles", "1234"), GuestVerdict::kRegistered);
  EXPECT_EQ(EnterGuest(book.file, "Charles", "1234"), GuestVerdict::kWelcome);
  EXPECT_EQ(EnterGuest(book.file, "Ada Lovelace", "1234"), GuestVerdict::kWrongPin);
  EXPECT_TRUE(book.Text().starts_with(text));
  EXPECT_EQ(std::filesystem::status(book.file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "a rewrite keeps the book its owner's alone";
  // The book was replaced whole: no temporary file is left beside it.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(book.folder))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST(GuestBook, RefusesBadNamesAndPinsWithoutWritingThem) {
  const Book book;
  const struct {
    const char* name;
    const char* pin;
    GuestVerdict verdict;
  } kCases[] = {
      {"", "1234", GuestVerdict::kBadName},
      {"   ", "1234", GuestVerdict::kBadName},
      {"Tab\tName", "1234", GuestVerdict::kBadName},
      {"Line\nName", "1234", GuestVerdict::kBadName},
      {"A name longer than forty bytes, which is t", "1234", GuestVerdict::kBadName},
      {"Ada", "123", GuestVerdict::kBadPin},
      {"Ada", "1234567890123", GuestVerdict::kBadPin},
      {"Ada", "12a4", GuestVerdict::kBadPin},
      {"Ada", "", GuestVerdict::kBadPin},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EnterGuest(book.file, c.name, c.pin), c.verdict) << c.name << " / " << c.pin;
  }
  EXPECT_FALSE(std::filesystem::exists(book.file));
  EXPECT_EQ(EnterGuest((book.folder / "no such folder" / "book").string(), "Ada", "1234"),
            GuestVerdict::kNotSaved);
}

TEST(GuestBook, ReadsABookWithItsHeadingAndForeignLines) {
  const Book book;
  ASSERT_EQ(EnterGuest(book.file, "Ada", "1234"), GuestVerdict::kRegistered);
  {
    std::ofstream out(book.file, std::ios::app);
    out << "\n# a sysop's note\na line without a tab\n";
  }
  EXPECT_EQ(EnterGuest(book.file, "Ada", "1234"), GuestVerdict::kWelcome);
  EXPECT_EQ(EnterGuest(book.file, "a line without a tab", "1234"), GuestVerdict::kRegistered);
  EXPECT_EQ(EnterGuest(book.file, "a line without a tab", "1234"), GuestVerdict::kWelcome);
}


// One owner key per guest: a name that folds to a taken key is the older guest's, a name without
// an exact code page 437 form (or longer than the register's key) is refused, and the door is
// handed the book's spelling.
TEST(GuestBook, KnowsAGuestByHisOwnerKey) {
  const Book book;
  ASSERT_EQ(EnterGuest(book.file, "Ada", "2718"), GuestVerdict::kRegistered);
  ASSERT_EQ(EnterGuest(book.file, "Émile", "1111"), GuestVerdict::kRegistered);
  const struct {
    const char* name;
    const char* pin;
    GuestVerdict verdict;
    const char* doorName;
    OwnerNameFault fault;
  } kCases[] = {
      {"ADA", "2718", GuestVerdict::kWelcome, "Ada", OwnerNameFault::kNone},
      {"ada", "9999", GuestVerdict::kWrongPin, "Ada", OwnerNameFault::kNone},
      {"éMILE", "1111", GuestVerdict::kWelcome, "\x90mile", OwnerNameFault::kNone},
      {"ÉMILE", "2222", GuestVerdict::kWrongPin, "\x90mile", OwnerNameFault::kNone},
      {"Łukasz", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kNotCp437},
      {"Bob✓", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kNotCp437},
      {"Вася", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kNotCp437},
      {"Ada◙Walt", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kControl},
      {"Twenty-one letters ok", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kTooLong},
      {"Bob~ABCDEFGHJK", "1234", GuestVerdict::kBadName, "", OwnerNameFault::kNotCp437},
  };
  for (const auto& c : kCases) {
    const GuestAdmission answer = AdmitGuest(book.file, c.name, c.pin);
    EXPECT_EQ(answer.verdict, c.verdict) << c.name;
    EXPECT_EQ(answer.doorName, c.doorName) << c.name;
    EXPECT_EQ(answer.fault, c.fault) << c.name;
  }
  EXPECT_EQ(book.Text().find("Łukasz"), std::string::npos);
}

// A book written before the rule may hold names without an exact form, and two names with one
// key: the older line keeps the key the door knew it by, the later one is refused.
TEST(GuestBook, AnOlderLineOwnsAKeyTwoNamesShare) {
  const Book book;
  char first[crypto_pwhash_STRBYTES], second[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(first, "1111", 4, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
  ASSERT_EQ(crypto_pwhash_str(second, "2222", 4, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
  {
    std::ofstream out(book.file);
    out << "Łukasz\t" << first << "\nŚukasz\t" << second << "\n"
        << "émile\t" << first << "\nÉmile\t" << second << "\n";
  }
  const struct {
    const char* name;
    const char* pin;
    GuestVerdict verdict;
    const char* doorName;
  } kCases[] = {
      {"Łukasz", "1111", GuestVerdict::kWelcome, "?ukasz"},  // the key the door knows him by
      {"Śukasz", "2222", GuestVerdict::kShared, ""},
      {"Śukasz", "1111", GuestVerdict::kShared, ""},
      {"Żukasz", "1111", GuestVerdict::kBadName, ""},  // a new name without an exact form
      {"émile", "1111", GuestVerdict::kWelcome, "\x82mile"},
      {"Émile", "2222", GuestVerdict::kShared, ""},
  };
  for (const auto& c : kCases) {
    const GuestAdmission answer = AdmitGuest(book.file, c.name, c.pin);
    EXPECT_EQ(answer.verdict, c.verdict) << c.name << " / " << c.pin;
    EXPECT_EQ(answer.doorName, c.doorName) << c.name;
  }
  EXPECT_EQ(AdmitGuest(book.file, "Śukasz", "2222").bookName, "Łukasz");
}

TEST(GuestBackOff, TheWaitIsToldInWholeSecondsWithTheRightNumber) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {1, "Too many wrong PINs; try again in 1 second."},
      {2, "Too many wrong PINs; try again in 2 seconds."},
      {GuestBackOff::kLongestWait, "Too many wrong PINs; try again in 300 seconds."},
  };
  for (const auto& [seconds, told] : cases) EXPECT_EQ(GuestBackOff::WaitMessage(seconds), told);
}

TEST(GuestBackOff, EachWrongPinDoublesTheWaitUpToItsLongestAndARightOneClearsIt) {
  GuestBackOff backOff;
  constexpr std::int64_t kNow = 1'800'000'000;
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow), 0);
  backOff.Failed("10.0.0.5", "ada", kNow);
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow), 2);
  EXPECT_EQ(backOff.WaitFor("10.0.0.6", "bob", kNow), 0) << "another address is not slowed";
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow + 2), 0);
  backOff.Failed("10.0.0.5", "ada", kNow + 2);
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow + 2), 4);
  for (int i = 0; i < 20; ++i) backOff.Failed("10.0.0.5", "ada", kNow + 10);
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow + 10), GuestBackOff::kLongestWait);
  backOff.Succeeded("10.0.0.5", "ada");
  EXPECT_EQ(backOff.WaitFor("10.0.0.5", "ada", kNow + 10), 0);
}

// Guessers spread over many addresses: the name waits for each of them, but never longer than
// a few seconds, and the address that last gave its right PIN does not wait for it at all. An
// IPv6 /64 is one address.
TEST(GuestBackOff, ANameIsSlowedFromEveryAddressButItsOwnerIsNeverLockedOut) {
  GuestBackOff backOff;
  constexpr std::int64_t kNow = 1'800'000'000;
  backOff.Succeeded("10.0.0.1", "ada");  // Ada's own address
  for (int i = 0; i < 200; ++i)
    backOff.Failed("198.51.100." + std::to_string(i % 250), "ada", kNow);
  const struct {
    const char* address;
    const char* name;
    std::int64_t wait;
  } kCases[] = {
      {"203.0.113.7", "ada", GuestBackOff::kLongestNameWait},  // a new address, Ada's name
      {"10.0.0.1", "ada", 0},                                  // Ada herself
      {"203.0.113.7", "bob", 0},                               // another name
      {"198.51.100.3", "bob", 2},  // a guesser's own address waits whatever name it tries
  };
  for (const auto& c : kCases)
    EXPECT_EQ(backOff.WaitFor(c.address, c.name, kNow), c.wait) << c.address << " " << c.name;

  backOff.Failed("2001:db8:1:2::10", "bob", kNow);
  for (const char* sameNetwork : {"2001:db8:1:2::10", "2001:db8:1:2:ffff::1"})
    EXPECT_GE(backOff.WaitFor(sameNetwork, "cy", kNow), 2) << sameNetwork;
  EXPECT_EQ(backOff.WaitFor("2001:db8:1:3::10", "cy", kNow), 0);
}

TEST(NewGuestLimit, AnAddressWritesAFewNewNamesAnHour) {
  NewGuestLimit limit;
  constexpr std::int64_t kNow = 1'800'000'000;
  for (int i = 0; i < NewGuestLimit::kNewNamesPerHour; ++i) {
    EXPECT_TRUE(limit.MayRegister("2001:db8::1", kNow + i));
    limit.Registered("2001:db8::" + std::to_string(i + 1), kNow + i);  // one /64
  }
  EXPECT_FALSE(limit.MayRegister("2001:db8::99", kNow + 10));
  EXPECT_TRUE(limit.MayRegister("203.0.113.9", kNow + 10));
  EXPECT_TRUE(limit.MayRegister("2001:db8::99", kNow + 3600));
}

TEST(GuestBook, AnAddressThatMayWriteNoNewNameStillComesInWithItsOwn) {
  const Book book;
  ASSERT_EQ(EnterGuest(book.file, "Ada", "2718"), GuestVerdict::kRegistered);
  EXPECT_EQ(AdmitGuest(book.file, "ADA", "2718", false).verdict, GuestVerdict::kWelcome);
  EXPECT_EQ(AdmitGuest(book.file, "Bea", "2718", false).verdict, GuestVerdict::kNoNewNames);
  EXPECT_EQ(GuestBookKeys(book.file), std::set<std::string>({"ada"}));
}

}  // namespace
}  // namespace quill
