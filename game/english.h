// Small helpers for the English of the game's messages.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// "an" before a word that begins with a vowel ("an Axe", "an Average detective"), else "a".
inline std::string IndefiniteArticle(std::string_view word) {
  if (word.empty()) return "a";
  switch (word.front()) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
      return "an";
    default:
      return "a";
  }
}

}  // namespace quill
