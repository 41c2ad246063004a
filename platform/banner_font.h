// An 8 × 8 font for the large "ERROR!" banner, drawn for this project: one byte per row, the
// high bit the leftmost dot. Covers printable ASCII (32-126); other characters are blank.
#pragma once

#include <array>
#include <cstdint>

namespace quill {

using Glyph = std::array<std::uint8_t, 8>;

/// The shape of `character`.
const Glyph& BannerGlyph(unsigned char character);

}  // namespace quill
