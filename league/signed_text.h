// The shape shared by the league file and the score packets: text lines (CR LF written, LF also
// read), a first line naming the format and its version ("QUILLMOOR LEAGUE 2"), "key value"
// lines, and a last line "signature <base64>" holding the Ed25519 signature of every byte before
// that line.
//
// Versions: a reader reads every version up to the newest it knows. From version 2 on, a line
// whose key the reader does not know is kept (it is signed with the rest) and otherwise skipped,
// so a later program may add lines without a new version; version 1 readers refuse such lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::league {

/// The most bytes a packet may have; a longer one is refused unread.
inline constexpr size_t kMostSignedTextBytes = 64 * 1024;

/// The newest version of the league file and of the packet this program reads and writes.
inline constexpr int kNewestVersion = 2;

/// One "key value" line: the key is the text before the first blank.
struct KeyedLine {
  std::string_view key;
  std::string_view value;
};

/// The parts of a signed text.
struct SignedParts {
  int version = 0;               ///< the number after the header, 1..kNewestVersion
  std::string_view body;         ///< every byte before the signature line
  std::vector<KeyedLine> lines;  ///< the body's lines, line ends removed
  std::string signature;         ///< raw signature bytes
};

/// Splits a signed text whose first line is `header`, a blank and a version 1..kNewestVersion
/// ("QUILLMOOR SCORES" + " 2"), of at most `mostBytes`; the fault says why it is not one. A
/// version above this program's is told as "a newer <kind> version (N)" ("packet", "league
/// file"), so a board meeting the next version's files says what it needs.
std::optional<SignedParts> SplitSignedText(std::string_view text, std::string_view header,
                                           std::string_view kind, std::string& fault,
                                           size_t mostBytes = kMostSignedTextBytes);

/// The version of a text whose first line is `header` and a version above kNewestVersion (the
/// file of a newer program), else nothing.
std::optional<long> NewerVersionOf(std::string_view text, std::string_view header);

/// The first line of version `version` of the file kind `header`.
std::string HeaderLine(std::string_view header, int version);

/// True for a key a later program may add to a version 2 file: lower-case letters and "-".
bool IsLaterKey(std::string_view key);

/// `body` (whole lines, each ended by CR LF) followed by its signature line.
std::string AppendSignature(const std::string& body, const std::string& secretKey);

/// The longest name of a league, in the league file and in every packet.
inline constexpr size_t kLongestLeagueName = 40;

/// 64 lower-case hexadecimal digits: a SHA-256 digest as the packet and the league file write it.
bool IsDigestText(std::string_view text);

/// A name in these files (league, board, detective): 1 to `longest` bytes, no control codes (code
/// page 437 letters are fine), no blank at either end.
bool IsNameText(std::string_view text, size_t longest);

/// A day "YYYY-MM-DD" of a real calendar date.
bool IsDayText(std::string_view text);

/// The number of days from 1970-01-01 to a day "YYYY-MM-DD" (IsDayText), and back.
long DayNumber(std::string_view day);
std::string DayOfNumber(long number);

/// A whole number 0..limit written with digits only, no leading zero unless it is 0.
std::optional<long> ParseCount(std::string_view text, long limit);

}  // namespace quill::league
