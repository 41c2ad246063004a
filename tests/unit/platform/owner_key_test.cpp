// The owner key of a name: its exact code page 437 form, no control byte, at most 20 bytes, one
// case rule; and the stated key of a board's name without an exact form.
#include "platform/owner_key.h"

#include <gtest/gtest.h>

#include <set>

namespace quill {
namespace {

TEST(OwnerKey, AUtf8NameConvertsExactlyOrSaysWhyNot) {
  const struct {
    const char* utf8;
    const char* cp437;
    OwnerNameFault fault;
  } kCases[] = {
      {"Ada", "Ada", OwnerNameFault::kNone},
      {"Zoë Ñandú", "Zo\x89 \xa5" "and\xa3", OwnerNameFault::kNone},
      {"", "", OwnerNameFault::kEmpty},
      {"Łukasz", "", OwnerNameFault::kNotCp437},
      {"Bob✓", "", OwnerNameFault::kNotCp437},
      {"Bob€", "", OwnerNameFault::kNotCp437},
      {"Вася", "", OwnerNameFault::kNotCp437},
      {"Ada\xff", "", OwnerNameFault::kNotCp437},  // not UTF-8
      {"Ada◙Walt", "Ada\nWalt", OwnerNameFault::kControl},
      {"Ada♪", "Ada\r", OwnerNameFault::kControl},
      {"☺Ada", "\x01" "Ada", OwnerNameFault::kControl},
      {"Ada⌂", "Ada\x7f", OwnerNameFault::kControl},
      {"Ada\tWalt", "Ada\tWalt", OwnerNameFault::kControl},
      {"Łukasz◙", "", OwnerNameFault::kControl},  // a control picture among missing letters
      {"Twenty letters exact", "Twenty letters exact", OwnerNameFault::kNone},
      {"Twenty-one letters ok", "Twenty-one letters ok", OwnerNameFault::kTooLong},
      {"ééééééééééééééééééé", "\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82",
       OwnerNameFault::kNone},  // 19 letters in 38 bytes of UTF-8
  };
  for (const auto& c : kCases) {
    const OwnerName name = OwnerNameFromUtf8(c.utf8);
    EXPECT_EQ(name.fault, c.fault) << c.utf8;
    EXPECT_EQ(name.cp437, c.cp437) << c.utf8;
    EXPECT_FALSE(c.fault != OwnerNameFault::kNone && OwnerNameFaultText(c.fault).empty());
  }
}

TEST(OwnerKey, OneCaseRuleForAsciiAndTheAccentedLettersOfTheCodePage) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } kCases[] = {
      {"Ada", "ADA", true},
      {"ada", "aDa", true},
      {"\x90mile", "\x82MILE", true},          // Émile, éMILE
      {"\x80\x9a\x8e\x8f\x92\x99\xa5", "\x87\x81\x84\x86\x91\x94\xa4", true},  // ÇÜÄÅÆÖÑ
      {"Ada", "Ada ", false},
      {"\xa0", "A", false},  // á has no capital in the code page, and is no A
      {"Zo\x89", "Zoe", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FoldedCp437(c.a) == FoldedCp437(c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(OwnerKey, AStatedKeyIsShortUniqueAndRecognised) {
  const char* kNames[] = {"Łukasz", "Śukasz", "Bob✓", "Bob€", "Вася", "Петя", "Ваня", "Коля",
                          "A name of forty bytes that has ✓ in it"};
  std::set<std::string> keys;
  for (const char* name : kNames) {
    const std::string key = StatedOwnerKey(name);
    EXPECT_LE(key.size(), kOwnerKeyBytes) << name;
    EXPECT_EQ(Cp437NameFault(key), OwnerNameFault::kNone) << name;
    EXPECT_TRUE(LooksLikeStatedKey(key)) << key;
    EXPECT_EQ(key, StatedOwnerKey(name)) << "the same name, the same key";
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), std::size(kNames));
  EXPECT_EQ(StatedOwnerKey("Łukasz").substr(0, 7), "?ukasz~");
  for (const char* plain : {"Ada", "Walt~Smith", "Bob~12345678", "~ABCDEFGHJ"})
    EXPECT_FALSE(LooksLikeStatedKey(plain)) << plain;
  EXPECT_TRUE(LooksLikeStatedKey("Bob~abcdefghjk"));
}

}  // namespace
}  // namespace quill
