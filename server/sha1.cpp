// SHA-1 as FIPS 180 describes it (see sha1.h).
#include "server/sha1.h"

#include <string>

namespace quill {
namespace {

// The shift count must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; the
// callers here pass only 1, 5 and 30.
std::uint32_t Rotate(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// Folds one 64-byte block into the running state `h`; `block` must point at 64 readable bytes.
void Block(std::array<std::uint32_t, 5>& h, const unsigned char* block) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    // Each word is read big-endian, so the bytes 01 02 03 04 give 0x01020304.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f = 0;
    std::uint32_t k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    // Unsigned sums wrap modulo 2^32, which the rounds rely on.
    const std::uint32_t next = Rotate(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotate(b, 30);
    b = a;
    a = next;
  }
  // Adding to the previous state, rather than replacing it, chains each block to those before it.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
  std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  size_t at = 0;
  // Whole blocks are hashed straight from the input; only the remainder is copied.
  for (; at + 64 <= bytes.size(); at += 64)
    Block(h, reinterpret_cast<const unsigned char*>(bytes.data() + at));
  // The rest, the 0x80 byte, zeros, and the length in bits in the last eight bytes.
  std::string tail(bytes.substr(at));
  // A 3-byte remainder grows to 4 bytes, then to 56 with zeros, then to 64 with the length: one
  // block. A 56-byte remainder reaches 57, then 120, then 128: two blocks.
  tail += '\x80';
  while (tail.size() % 64 != 56) tail += '\0';
  // The length is written big-endian, so 3 input bytes give the value 24.
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int shift = 56; shift >= 0; shift -= 8) tail += static_cast<char>((bits >> shift) & 0xff);
  for (size_t i = 0; i < tail.size(); i += 64)
    Block(h, reinterpret_cast<const unsigned char*>(tail.data() + i));
  std::array<std::uint8_t, 20> digest{};
  for (size_t i = 0; i < 20; ++i)
    digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

}  // namespace quill
