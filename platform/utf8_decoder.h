// Reading UTF-8 one byte at a time, for typed keys (which arrive in pieces) and for UTF-8 texts
// from outside (a drop file's names, the sysop's command line). Overlong forms, surrogates and
// values beyond U+10FFFF are refused.
#pragma once

#include <cstdint>

namespace quill {

class Utf8Decoder {
 public:
  /// What one byte gave.
  struct Step {
    bool complete = false;  ///< `character` is a whole character that ended with this byte
    bool dropped = false;   ///< bytes that form no character were thrown away before or at it
    char32_t character = 0;
  };

  Step Feed(std::uint8_t byte);
  /// True while a character is begun and not finished.
  bool Pending() const { return pending_ != 0; }
  void Reset() { pending_ = 0; }

 private:
  // The character so far, the continuation bytes still expected, and the smallest value its
  // length may encode (longer forms are refused).
  char32_t partial_ = 0;
  int pending_ = 0;
  char32_t minimum_ = 0;
};

}  // namespace quill
