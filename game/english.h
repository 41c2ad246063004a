// Small helpers for the English of the game's messages.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// "an" before a word that begins with a vowel ("an Axe", "an Average detective"), else "a".
inline std::string IndefiniteArticle(std::string_view word) {
  const bool vowel =
      !word.empty() && std::string_view("AEIOUaeiou").find(word.front()) != std::string_view::npos;
  return vowel ? "an" : "a";
}

}  // namespace quill
