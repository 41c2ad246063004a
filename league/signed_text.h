// The shape shared by the league file and the score packets: text lines (CR LF written, LF also
// read), a first line naming the format, "key value" lines, and a last line
// "signature <base64>" holding the Ed25519 signature of every byte before that line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::league {

/// The most bytes a league file or packet may have; a longer file is refused unread.
inline constexpr size_t kMostSignedTextBytes = 64 * 1024;

/// One "key value" line: the key is the text before the first blank.
struct KeyedLine {
  std::string_view key;
  std::string_view value;
};

/// The parts of a signed text.
struct SignedParts {
  std::string_view body;         ///< every byte before the signature line
  std::vector<KeyedLine> lines;  ///< the body's lines, line ends removed
  std::string signature;         ///< raw signature bytes
};

/// Splits a signed text whose first line is `header`; the fault says why it is not one.
std::optional<SignedParts> SplitSignedText(std::string_view text, std::string_view header,
                                           std::string& fault);

/// `body` (whole lines, each ended by CR LF) followed by its signature line.
std::string AppendSignature(const std::string& body, const std::string& secretKey);

/// A name in these files (league, board, detective): 1 to `longest` bytes, no control codes (code
/// page 437 letters are fine), no blank at either end.
bool IsNameText(std::string_view text, size_t longest);

/// A day "YYYY-MM-DD" of a real calendar date.
bool IsDayText(std::string_view text);

/// A whole number 0..limit written with digits only, no leading zero unless it is 0.
std::optional<long> ParseCount(std::string_view text, long limit);

}  // namespace quill::league
