// Table-driven tests that read well when a case fails: a case's bytes shown as text
// ("ESC[6n\r") rather than GoogleTest's dump of the struct's memory, and each parameterised case
// named after its own `name` field.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace quill {

/// `bytes` in double quotes, readable: ESC as "ESC", the usual C escapes for the other control
/// characters a line carries, `\xNN` for the rest of the control characters and bytes above 126.
inline std::string EscapedBytes(std::string_view bytes) {
  static constexpr std::pair<char, const char*> kNamed[] = {
      {'\x1b', "ESC"}, {'\r', "\\r"}, {'\n', "\\n"}, {'\t', "\\t"},
      {'\b', "\\b"},   {'\a', "\\a"}, {'"', "\\\""}, {'\\', "\\\\"},
  };
  std::string text = "\"";
  for (const char byte : bytes) {
    const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                    [byte](const auto& entry) { return entry.first == byte; });
    const auto code = static_cast<unsigned char>(byte);
    if (named != std::end(kNamed)) {
      text += named->second;
    } else if (code >= 0x20 && code < 0x7f) {
      text += byte;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", code);
      text += hex;
    }
  }
  return text + "\"";
}

/// A GoogleTest name made of `words`: each word's letters and digits, its first letter upper-cased
/// ("the 21st character" gives "The21stCharacter").
inline std::string CaseTestName(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (const char c : words) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += wordStart ? UpperCase(std::string_view(&c, 1)) : std::string(1, c);
      wordStart = false;
    } else if (c != '\'') {  // "file's" is one word
      wordStart = true;
    }
  }
  return name;
}

/// Name generator for INSTANTIATE_TEST_SUITE_P: the case's `name` field as a test name.
struct NamedCase {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseTestName(info.param.name);
  }
};

}  // namespace quill
