// Who owns a detective: the register knows a caller by his owner key, the code page 437 form of
// his name (the form the door reads from its drop file), at most kOwnerKeyBytes bytes. Every
// entry of the door server (the guest book, a board's token, rlogin, the connector) makes the key
// here, so that one person gets one detective and two people never share one.
//
//   - A UTF-8 name converts letter by letter; a letter the code page lacks (Ł, ✓, Cyrillic) makes
//     the name inexact, never a "?" that another name could share.
//   - No control byte: code page 437 draws ◙ ♪ ☺ ⌂ for LF, CR, 0x01 and 0x7F, which in a drop
//     file would end or move its lines.
//   - One case rule, FoldedCp437: ASCII letters and the accented letters the code page holds in
//     both cases (Ç Ü É Ä Å Æ Ö Ñ) compare in their small form; "ADA" and "Ada", "ÉMILE" and
//     "émile" are one name.
//   - A board's caller whose name has no exact form gets a stated key instead (StatedOwnerKey):
//     what converts of his name, "~" and ten letters of a digest of the whole name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

inline constexpr size_t kOwnerKeyBytes = 20;

enum class OwnerNameFault {
  kNone,
  kEmpty,
  kNotCp437,  ///< not UTF-8, or a letter code page 437 has no byte for
  kControl,   ///< a byte below 0x20 or 0x7F in its code page 437 form
  kTooLong    ///< its code page 437 form is longer than kOwnerKeyBytes
};

/// A name's code page 437 form and what, if anything, keeps it from being an owner key.
struct OwnerName {
  std::string cp437;  ///< the exact form ("" when it has none)
  OwnerNameFault fault = OwnerNameFault::kNone;
};

/// The owner key of a name given in UTF-8 (a browser's guest, a board's token, a UTF-8 board's
/// rlogin handle).
OwnerName OwnerNameFromUtf8(std::string_view utf8);

/// The fault of a name already in code page 437 (a board's drop file, a code page 437 board's
/// rlogin handle).
OwnerNameFault Cp437NameFault(std::string_view cp437);

/// Code page 437 text in one case (the rule above): two names are one owner when their folds are
/// equal.
std::string FoldedCp437(std::string_view cp437);

/// The key of a board's caller whose UTF-8 name has no exact code page 437 form (or one longer
/// than the key): the name with "?" for each letter the code page lacks, cut to 9 bytes, then
/// "~" and ten letters and digits of the name's SHA-256 (50 bits), so that no two such names
/// share a key.
std::string StatedOwnerKey(std::string_view utf8);

/// True when a code page 437 name has the shape of a stated key ("~" and ten letters or digits
/// at its end): such a name is refused, so that nobody can take another caller's stated key.
bool LooksLikeStatedKey(std::string_view cp437);

/// A sentence saying why a name cannot be an owner key, for the caller's refusal line.
std::string OwnerNameFaultText(OwnerNameFault fault);

}  // namespace quill
