// Code page 437 as the PC screen shows it, both ways, and the stand-ins for ASCII terminals.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/terminal_glyphs.h"

namespace quill {
namespace {

// Codes 0 and 32 both give a space, and 255 gives the no-break space U+00A0; the control codes 1
// to 31 and 127 give pictures, not control characters.
TEST(Cp437Test, SpotChecks) {
  const struct {
    std::uint8_t code;
    char32_t unicode;
  } cases[] = {
      {0, U' '},   {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {7, U'•'},   {13, U'♪'},
      {15, U'☼'},  {16, U'►'},  {19, U'‼'},  {21, U'§'},  {24, U'↑'},  {25, U'↓'},
      {26, U'→'},  {27, U'←'},  {28, U'∟'},  {31, U'▼'},  {32, U' '},  {65, U'A'},
      {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {154, U'Ü'}, {176, U'░'}, {179, U'│'},
      {186, U'║'}, {196, U'─'}, {201, U'╔'}, {205, U'═'}, {219, U'█'}, {220, U'▄'},
      {223, U'▀'}, {225, U'ß'}, {227, U'π'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  // The byte is widened to int so that a failure prints its number; a uint8_t would be streamed as
  // a raw character.
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int{c.code};
}

TEST(Cp437Test, EveryCodeHasItsOwnCharacterAndMapsBack) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 shares its space with code 32 and would fail the uniqueness check.
  for (int code = 1; code < 256; ++code) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(unicode).second) << "code " << code << " shares its character";
    // The round trip is checked only from 32 up; below that, the separate checks after the loop
    // cover the way back.
    if (code >= 32) {
      EXPECT_EQ(UnicodeToCp437(unicode), code) << code;
    }
  }
  // The pictures of the control codes lead back to the codes themselves.
  EXPECT_EQ(UnicodeToCp437(U'☺'), 1);
  EXPECT_EQ(UnicodeToCp437(U'↑'), 24);
  // The raw carriage return also leads to 13, as does its picture ♪, so the reverse mapping takes
  // more characters than the forward one gives.
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);
  // -1 means no code, both for a character in the Basic Multilingual Plane (€) and for one beyond
  // it (the emoji).
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'😀'), -1);
}

TEST(Cp437Test, Utf8Encoding) {
  // These four cases cover UTF-8 lengths of one, two, three and four bytes.
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(U'é'), "\xc3\xa9");
  EXPECT_EQ(Utf8(U'█'), "\xe2\x96\x88");
  EXPECT_EQ(Utf8(U'😀'), "\xf0\x9f\x98\x80");
  // Bytes 201, 205 and 187 are box corners and a double line; ASCII bytes pass through unchanged.
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb A"), "╔═╗ A");
}

// Single and double lines collapse to the same letter (179 and 186 both give x, 196 and 205 both
// give q), while the full and half blocks fall back to a plain '#' with the flag false.
TEST(TerminalGlyphsTest, StandInsForTerminalsWithoutUnicode) {
  const struct {
    std::uint8_t code;
    StandIn standIn;
  } cases[] = {
      {'A', {false, 'A'}}, {'#', {false, '#'}}, {179, {true, 'x'}},  {186, {true, 'x'}},
      {196, {true, 'q'}},  {205, {true, 'q'}},  {201, {true, 'l'}},  {218, {true, 'l'}},
      {187, {true, 'k'}},  {200, {true, 'm'}},  {188, {true, 'j'}},  {206, {true, 'n'}},
      {204, {true, 't'}},  {185, {true, 'u'}},  {203, {true, 'w'}},  {202, {true, 'v'}},
      {219, {false, '#'}}, {220, {false, '#'}}, {223, {false, '#'}}, {177, {true, 'a'}},
      {24, {true, '-'}},   {25, {true, '.'}},   {26, {true, '+'}},   {27, {true, ','}},
      {130, {false, 'e'}}, {0, {false, ' '}},   {16, {false, '>'}},  {30, {false, '^'}},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437StandIn(c.code), c.standIn) << int{c.code};
  // Nothing is left as a control character or a byte above 127 that the terminal would
  // misread.
  for (int code = 0; code < 256; ++code) {
    const StandIn standIn = Cp437StandIn(static_cast<std::uint8_t>(code));
    EXPECT_GE(standIn.character, ' ') << code;
    EXPECT_LT(standIn.character, 127) << code;
  }
}

TEST(Utf8ToCp437, TakesTheCodePagesCharactersAndOnlyThem) {
  struct {
    std::string utf8;
    std::optional<std::string> strict;  // with no stand-in
    std::string withStandIn;            // with '?'
  } const cases[] = {
      {"José", std::string("Jos\x82"), "Jos\x82"},
      {"Straße ñ ╔═",
       std::string("Stra\xE1"
                   "e \xA4 \xC9\xCD"),
       "Stra\xE1"
       "e \xA4 \xC9\xCD"},
      {"Łódź", std::nullopt,
       "?\xA2"
       "d?"},
      {"a\xC3", std::nullopt, "a?"},  // cut short
      {"\xFF"
       "b",
       std::nullopt, "?b"},  // no UTF-8 at all
      {"", std::string(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.strict) << c.utf8;
    EXPECT_EQ(Utf8ToCp437(c.utf8, '?'), c.withStandIn) << c.utf8;
  }
}

TEST(IsCp437Letter, TheAccentedLatinLettersAndSharpS) {
  std::string letters;
  // Only the upper half is scanned; π (227) is absent from the result, so Greek letters do not
  // count, and the codes are appended in increasing order.
  for (int code = 128; code < 256; ++code)
    if (IsCp437Letter(static_cast<std::uint8_t>(code)))
      letters += Cp437ToUtf8(std::string(1, static_cast<char>(code)));
  EXPECT_EQ(letters, "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜáíóúñÑß");
}

}  // namespace
}  // namespace quill
