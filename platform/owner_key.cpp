// The owner key of a caller's name (see owner_key.h).
#include "platform/owner_key.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/sha256.h"

namespace quill {
namespace {

// The 32 letters and digits give five bits each, so ten of them carry 50 bits of a digest.
constexpr std::string_view kKeyDigits = "ABCDEFGHJKMNPQRSTVWXYZ0123456789";  // 32, no I L O U
constexpr size_t kStatedDigits = 10;
// 20 - 1 - 10 = 9 bytes of the shown name, so that the name, "~" and ten digits fill exactly
// kOwnerKeyBytes.
constexpr size_t kStatedPrefix = kOwnerKeyBytes - 1 - kStatedDigits;

// The code page's accented capitals and their small letters.
constexpr std::pair<unsigned char, unsigned char> kCasePairs[] = {
    {0x80, 0x87},  // Ç ç
    {0x9A, 0x81},  // Ü ü
    {0x90, 0x82},  // É é
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0xA5, 0xA4},  // Ñ ñ
};

}  // namespace

// The checks run in this order, so a name that is both too long and holds a control byte reports
// kControl, and an empty name reports kEmpty before anything else.
OwnerNameFault Cp437NameFault(std::string_view cp437) {
  if (cp437.empty()) return OwnerNameFault::kEmpty;
  if (std::any_of(cp437.begin(), cp437.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7F;
      }))
    return OwnerNameFault::kControl;
  if (cp437.size() > kOwnerKeyBytes) return OwnerNameFault::kTooLong;
  return OwnerNameFault::kNone;
}

OwnerName OwnerNameFromUtf8(std::string_view utf8) {
  OwnerName name;
  if (utf8.empty()) {
    name.fault = OwnerNameFault::kEmpty;
    return name;
  }
  const auto exact = Utf8ToCp437(utf8);
  // A failed exact conversion is tried again with '?' for the letters the code page lacks, only to
  // see whether a control byte hides among the rest; if even that fails, the "" it falls back to
  // reads as kEmpty, so the fault is kNotCp437.
  if (!exact) {
    // A control picture among letters the code page lacks is still a control byte.
    const std::string marked = Utf8ToCp437(utf8, '?').value_or("");
    name.fault = Cp437NameFault(marked) == OwnerNameFault::kControl ? OwnerNameFault::kControl
                                                                     : OwnerNameFault::kNotCp437;
    return name;
  }
  name.cp437 = *exact;
  name.fault = Cp437NameFault(name.cp437);
  return name;
}

// ASCII capitals are lowered by arithmetic and the accented capitals through kCasePairs; every
// other byte, small letters included, stays as it is, so folding twice equals folding once.
std::string FoldedCp437(std::string_view cp437) {
  std::string folded(cp437);
  for (char& ch : folded) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 'A' && code <= 'Z') {
      ch = static_cast<char>(code - 'A' + 'a');
      continue;
    }
    for (const auto& [capital, small] : kCasePairs) {
      if (code == capital) ch = static_cast<char>(small);
    }
  }
  return folded;
}

std::string StatedOwnerKey(std::string_view utf8) {
  // When not even a marked conversion exists, every UTF-8 byte becomes one '?'; control bytes are
  // then masked as well, so a stated key never carries one into a drop file.
  std::string shown = Utf8ToCp437(utf8, '?').value_or(std::string(utf8.size(), '?'));
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7F) ch = '?';
  }
  shown.resize(std::min(shown.size(), kStatedPrefix));
  unsigned long long digest = Sha256Number(utf8);
  std::string digits;
  // The digest is written in base 32, lowest digit first: a remainder of 0 gives 'A', 31 gives
  // '9', and each step divides by 32.
  for (size_t i = 0; i < kStatedDigits; ++i) {
    digits += kKeyDigits[digest % kKeyDigits.size()];
    digest /= kKeyDigits.size();
  }
  return shown + "~" + digits;
}

// Eleven bytes is the least a stated key can have: "~" and ten digits. The tail is upper-cased
// first, so "~abcdefghjk" is refused just as its capitals are.
bool LooksLikeStatedKey(std::string_view cp437) {
  if (cp437.size() < kStatedDigits + 1) return false;
  const std::string_view tail = cp437.substr(cp437.size() - kStatedDigits);
  const std::string upper = [&tail] {
    std::string text(tail);
    for (char& ch : text) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
  }();
  return cp437[cp437.size() - kStatedDigits - 1] == '~' &&
         upper.find_first_not_of(kKeyDigits) == std::string::npos;
}

std::string OwnerNameFaultText(OwnerNameFault fault) {
  switch (fault) {
    case OwnerNameFault::kNone:
      return "";
    case OwnerNameFault::kEmpty:
      return "A name may not be empty.";
    case OwnerNameFault::kNotCp437:
      return "The game's screen cannot show every letter of that name; please pick another.";
    case OwnerNameFault::kControl:
      return "A name may not hold control characters.";
    case OwnerNameFault::kTooLong:
      return "A name is at most 20 characters as the game's screen shows it.";
  }
  // Reached only by a value outside the enum's five names.
  return "";
}

}  // namespace quill
