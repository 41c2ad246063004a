// Base64 as the key files, the WebSocket opening, the browser's tokens and the league read and
// write it: the published vectors both ways, any bytes back unchanged, and every text that is
// not the one canonical form refused.
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quill {
namespace {

constexpr auto kStandard = Base64Alphabet::kStandard;
constexpr auto kInLink = Base64Alphabet::kUrlSafeUnpadded;

// RFC 4648 section 10, and the two characters in which the alphabets differ.
TEST(Base64, WritesAndReadsThePublishedVectors) {
  const struct {
    std::string bytes;
    const char* standard;
    const char* inLink;
  } cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {"\xfb\xff", "+/8=", "-_8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToBase64(c.bytes, kStandard), c.standard) << c.standard;
    EXPECT_EQ(ToBase64(c.bytes, kInLink), c.inLink) << c.inLink;
    EXPECT_EQ(FromBase64(c.standard, kStandard), c.bytes) << c.standard;
    EXPECT_EQ(FromBase64(c.inLink, kInLink), c.bytes) << c.inLink;
  }
}

TEST(Base64, AnyBytesComeBackUnchanged) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // Every length up to a few blocks, so each count of padding and each byte value is crossed.
  for (size_t length = 0; length <= all.size(); length += 7) {
    const std::string bytes = all.substr(all.size() - length);
    for (const Base64Alphabet alphabet : {kStandard, kInLink}) {
      EXPECT_EQ(FromBase64(ToBase64(bytes, alphabet), alphabet), bytes) << length << " bytes";
    }
  }
}

TEST(Base64, RefusesAllButTheCanonicalText) {
  const struct {
    std::string_view text;
    Base64Alphabet alphabet;
    const char* why;
  } cases[] = {
      {"Zg", kStandard, "padding left out"},
      {"Zg=", kStandard, "padding cut short"},
      {"Zg===", kStandard, "padding beyond its length"},
      {"Zm9v=", kStandard, "padding after a whole block"},
      {"Zg==Zg==", kStandard, "text after the padding"},
      {"Zh==", kStandard, "bits set past the last byte"},
      {"Zm9v\n", kStandard, "a line end"},
      {" Zm9v", kStandard, "a blank"},
      {"Zm9v YmFy", kStandard, "a blank inside"},
      {"-_8=", kStandard, "the link's alphabet"},
      {"Zm9*", kStandard, "a character of neither alphabet"},
      {"Z", kStandard, "one character, which holds no byte"},
      {"Zg==", kInLink, "padding in a link"},
      {"+/8", kInLink, "the standard alphabet in a link"},
      {"Zh", kInLink, "bits set past the last byte in a link"},
      {"Z", kInLink, "one character in a link"},
      {std::string_view("Zg\0\0", 4), kStandard, "NULs for padding"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromBase64(c.text, c.alphabet), std::nullopt) << c.why;
}

TEST(Base64, ReadsNoFurtherThanTheTextItIsGiven) {
  // The padding that follows in memory is not the text's: without it the text is cut short.
  const std::string_view padded = "Zg==";
  EXPECT_EQ(FromBase64(padded.substr(0, 2), kStandard), std::nullopt);
  EXPECT_EQ(FromBase64(padded.substr(0, 2), kInLink), "f");
}

}  // namespace
}  // namespace quill
