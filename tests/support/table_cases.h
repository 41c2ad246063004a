// Table-driven tests that read well when a case fails: a case's bytes shown as text
// ("ESC[6n\r") rather than GoogleTest's dump of the struct's memory, and each parameterised case
// named after its own `name` field.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace quill {

/// `bytes` in double quotes, readable: ESC as "ESC", the usual C escapes for the other control
/// characters a line carries, `\xNN` for the rest of the control characters and bytes above 126.
inline std::string EscapedBytes(std::string_view bytes) {
  std::string text = "\"";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    switch (byte) {
      case '\x1b': text += "ESC"; break;
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      case '\b': text += "\\b"; break;
      case '\a': text += "\\a"; break;
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      default:
        if (code >= 0x20 && code < 0x7f) {
          text += byte;
        } else {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", code);
          text += hex;
        }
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
    const auto code = static_cast<unsigned char>(c);
    if (std::isalnum(code)) {
      name += wordStart ? static_cast<char>(std::toupper(code)) : c;
      wordStart = false;
    } else {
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
