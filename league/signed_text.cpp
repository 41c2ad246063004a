/*
 * Reads and writes the signed line format. SplitSignedText walks the text line by line: it accepts
 * the first line only when it exactly matches HeaderLine for a known version, collects every later
 * "key value" line, and stops at the "signature" line, which must be the last. The body it returns
 * is every byte before that line, which are the same bytes AppendSignature signs, so a signature
 * check can run over it. NewerVersionOf only words the error for a header that names a later
 * version. The other helpers check field texts and convert days to numbers and back.
 */
#include "league/signed_text.h"

#include <cstdio>

#include "league/signing.h"

namespace quill::league {

std::string HeaderLine(std::string_view header, int version) {
  return std::string(header) + " " + std::to_string(version);
}

// An empty key is refused, and so is any byte outside a-z and '-', such as a digit or an
// upper-case letter.
bool IsLaterKey(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  return true;
}

std::optional<long> NewerVersionOf(std::string_view text, std::string_view header) {
  // The first line ends at the first CR or LF, so a one-line text with no line end is read whole.
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  if (line.size() <= header.size() + 1 || !line.starts_with(header) || line[header.size()] != ' ')
    return std::nullopt;
  // ParseCount refuses signs and leading zeros, so a version written "07" gives nothing here and
  // is reported as not this kind rather than as newer.
  const auto version = ParseCount(line.substr(header.size() + 1), 999999999);
  if (!version || *version <= kNewestVersion) return std::nullopt;
  return version;
}

std::optional<SignedParts> SplitSignedText(std::string_view text, std::string_view header,
                                           std::string_view kind, std::string& fault,
                                           size_t mostBytes) {
  // Size is checked before any parsing, so an oversize text is refused however well formed it is.
  if (text.size() > mostBytes) {
    fault = "larger than " + std::to_string(mostBytes) + " bytes";
    return std::nullopt;
  }
  SignedParts parts;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    // Every line, the signature line included, must end with LF, so a text whose last bytes are
    // not a line end fails here.
    const size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      fault = "the last line has no line end";
      return std::nullopt;
    }
    std::string_view line = text.substr(start, newline - start);
    // Dropping a CR before the LF makes CR LF and bare LF read alike; the body keeps the CR bytes,
    // so the signature still covers them.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t blank = line.find(' ');
    // A line with no blank is a key with an empty value. The views point into `text`, so the parts
    // stay valid only while `text` does.
    const KeyedLine keyed{line.substr(0, blank), blank == std::string_view::npos
                                                     ? std::string_view{}
                                                     : line.substr(blank + 1)};
    if (first) {
      for (int version = 1; version <= kNewestVersion && parts.version == 0; ++version)
        if (line == HeaderLine(header, version)) parts.version = version;
      if (parts.version == 0) {
        // Example: with kNewestVersion 2 and a first line of the header followed by " 3", `kind`
        // "packet" gives "a newer packet version (3) than this program reads (up to 2)".
        if (const auto newer = NewerVersionOf(text, header))
          fault = "a newer " + std::string(kind) + " version (" + std::to_string(*newer) +
                  ") than this program reads (up to " + std::to_string(kNewestVersion) + ")";
        else
          fault = "not a file of this kind (first line)";
        return std::nullopt;
      }
      first = false;
    } else if (keyed.key == "signature") {
      // newline + 1 equal to the size means the signature line's LF is the last byte; anything
      // after it, even an empty line, is refused.
      if (newline + 1 != text.size()) {
        fault = "lines after the signature";
        return std::nullopt;
      }
      const auto signature = FromBase64(keyed.value, kSignatureBytes);
      if (!signature) {
        fault = "the signature is not one";
        return std::nullopt;
      }
      // `start` is where the signature line begins, so the body ends with the previous line's LF
      // and leaves out the signature line.
      parts.body = text.substr(0, start);
      parts.signature = *signature;
      return parts;
    } else {
      parts.lines.push_back(keyed);
    }
    start = newline + 1;
  }
  // Reaching the end means no signature line was met; if `first` is still set, the text had no
  // lines at all.
  fault = first ? "empty" : "no signature";
  return std::nullopt;
}

std::string AppendSignature(const std::string& body, const std::string& secretKey) {
  // The signature covers exactly `body`, so `body` must end in CR LF for the signature line to
  // start on a line of its own; SplitSignedText then returns these same bytes as the body.
  return body + "signature " + ToBase64(Sign(body, secretKey)) + "\r\n";
}

bool IsDigestText(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool IsNameText(std::string_view text, size_t longest) {
  if (text.empty() || text.size() > longest || text.front() == ' ' || text.back() == ' ')
    return false;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes 0x80 and above pass, so code page 437 letters are allowed; only bytes below 0x20 and
    // DEL fail.
    if (code < 0x20 || code == 0x7f) return false;
  }
  return true;
}

bool IsDayText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // All eight digit positions are checked first, so the stoi calls below only ever get digits.
  for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::stoi(std::string(text.substr(0, 4)));
  const int month = std::stoi(std::string(text.substr(5, 2)));
  const int day = std::stoi(std::string(text.substr(8, 2)));
  if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
  // Example: a 29th of February passes in a year divisible by 400 and fails in one divisible by
  // 100 but not by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= days[month - 1];
}

// The civil-calendar conversions of the proleptic Gregorian calendar, counted in eras of 400
// years so that every day maps to one number.
long DayNumber(std::string_view day) {
  long year = std::stol(std::string(day.substr(0, 4)));
  const long month = std::stol(std::string(day.substr(5, 2)));
  const long date = std::stol(std::string(day.substr(8, 2)));
  // January and February count as months of the previous year, so the leap day falls at the end of
  // the counting year. For 1970-01-01 this gives year 1969, era 4, yearOfEra 369, dayOfYear 306
  // and dayOfEra 135080; 4·146097 + 135080 is 719468, so the result is 0.
  if (month <= 2) --year;
  const long era = year / 400;
  const long yearOfEra = year - era * 400;
  // Months are counted from March, with March as 0 and January as 10; (153·m + 2)/5 gives the days
  // before that month, 306 for January.
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 Gregorian years: 400·365 plus 97 leap days.
  return era * 146097 + dayOfEra - 719468;
}

std::string DayOfNumber(long number) {
  // Adding the same offset DayNumber subtracts brings day 0 back to the start of the era count, so
  // the two functions are inverses.
  number += 719468;
  const long era = number / 146097;
  const long dayOfEra = number - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shifted = (5 * dayOfYear + 2) / 153;
  const long date = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const long month = shifted < 10 ? shifted + 3 : shifted - 9;
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[32];
  // The modulos keep each field within its printed width.
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year % 10000, month % 100, date % 100);
  return text;
}

std::optional<long> ParseCount(std::string_view text, long limit) {
  // "0" passes, but "00" and "012" do not; more than ten digits are refused before any arithmetic.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The limit is inclusive, so ParseCount("5", 5) gives 5.
  if (value > limit) return std::nullopt;
  return value;
}

}  // namespace quill::league
