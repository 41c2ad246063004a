/*
 * Looks up an 8-row glyph for a character. 'E', 'R', 'O' and '!' have shapes of their own, and
 * every other character gets the all-blank glyph, returned by reference to storage that lives for
 * the whole program.
 */
#include "platform/banner_font.h"

namespace quill {
namespace {

constexpr Glyph kBlank{};

// Drawn row by row; '#' marks a dot.
constexpr Glyph kE{0b11111110, 0b11000000, 0b11000000, 0b11111100,
                   0b11000000, 0b11000000, 0b11111110, 0b00000000};
constexpr Glyph kR{0b11111100, 0b11000110, 0b11000110, 0b11111100,
                   0b11011000, 0b11001100, 0b11000110, 0b00000000};
constexpr Glyph kO{0b01111100, 0b11000110, 0b11000110, 0b11000110,
                   0b11000110, 0b11000110, 0b01111100, 0b00000000};
constexpr Glyph kExclamation{0b00011000, 0b00111100, 0b00111100, 0b00011000,
                             0b00011000, 0b00000000, 0b00011000, 0b00000000};

}  // namespace

const Glyph& BannerGlyph(unsigned char character) {
  switch (character) {
    case 'E': return kE;
    case 'R': return kR;
    case 'O': return kO;
    case '!': return kExclamation;
    default: return kBlank;
  }
}

}  // namespace quill
