// The banner font: every printable character has a shape of its own.
#include "platform/banner_font.h"

#include <gtest/gtest.h>

#include <map>

namespace quill {
namespace {

int Dots(const Glyph& glyph) {
  int dots = 0;
  for (std::uint8_t row : glyph)
    for (int bit = 0; bit < 8; ++bit) dots += (row >> bit) & 1;
  return dots;
}

TEST(BannerFontTest, PrintableCharactersHaveDistinctShapes) {
  std::map<Glyph, char> shapes;
  for (int c = 33; c <= 126; ++c) {
    const Glyph& glyph = BannerGlyph(static_cast<unsigned char>(c));
    EXPECT_GT(Dots(glyph), 2) << static_cast<char>(c);
    const auto [where, added] = shapes.emplace(glyph, static_cast<char>(c));
    EXPECT_TRUE(added) << static_cast<char>(c) << " looks like " << where->second;
  }
}

TEST(BannerFontTest, BlankAndOutsideAsciiHaveNoDots) {
  for (int c : {0, 31, 32, 127, 200, 255})
    EXPECT_EQ(Dots(BannerGlyph(static_cast<unsigned char>(c))), 0) << c;
}

TEST(BannerFontTest, LettersLeaveTheEighthColumnForSpacing) {
  // Side by side in the banner, letters must not touch.
  for (int c = 'A'; c <= 'Z'; ++c)
    for (std::uint8_t row : BannerGlyph(static_cast<unsigned char>(c)))
      EXPECT_EQ(row & 1, 0) << static_cast<char>(c);
}

}  // namespace
}  // namespace quill
