// The browser caller's token (see web_token.h).
#include "server/web_token.h"

#include <sodium.h>

#include <vector>

#include "platform/base64.h"
#include "platform/text.h"

namespace quill {
namespace {

// The payload's first line. ReadWebToken refuses any payload whose first line differs, so this
// check accepts only signed text built as a web token.
constexpr std::string_view kTokenKind = "quillmoor-web";
// A count of bytes: ReadWebToken compares user.size() against it.
constexpr size_t kLongestUser = 40;

// A token rides in the link's query: the URL-safe alphabet, without padding.
constexpr Base64Alphabet kInLink = Base64Alphabet::kUrlSafeUnpadded;

// The fields are joined by LF in the order ReadWebToken splits them. The signature covers exactly
// these bytes, so signing and reading must agree on this layout.
std::string Payload(const WebToken& token) {
  return std::string(kTokenKind) + "\n" + token.tag + "\n" + token.user + "\n" +
         std::to_string(token.minutes) + "\n" + std::to_string(token.expires) + "\n" + token.nonce;
}

// The length bound keeps the later stoi and stoll in range: at most 4 digits (9999) for minutes
// and 12 for expires.
bool AllDigits(const std::string& text, size_t most) {
  return !text.empty() && text.size() <= most &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The token's payload and signature; nothing when the text is not one.
bool SplitToken(const std::string& text, std::string& payload, std::string& signature) {
  const size_t dot = text.find('.');
  // The text is split at its first dot. Text without a dot, or longer than 1024 characters, is
  // refused before any decoding.
  if (dot == std::string::npos || text.size() > 1024) return false;
  auto first = FromBase64(std::string_view(text).substr(0, dot), kInLink);
  auto second = FromBase64(std::string_view(text).substr(dot + 1), kInLink);
  // The signature must decode to exactly crypto_sign_BYTES (64), the size
  // crypto_sign_verify_detached reads.
  if (!first || !second || second->size() != crypto_sign_BYTES) return false;
  payload = std::move(*first);
  signature = std::move(*second);
  return true;
}

}  // namespace

// Signs the raw payload bytes, not their base64 text. The two parts are then encoded separately
// and joined by '.'.
std::string SignWebToken(const WebToken& token, const SecretKey& boardKey) {
  const std::string payload = Payload(token);
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                       boardKey.data());
  return ToBase64(payload, kInLink) + "." + ToBase64(signature, kInLink);
}

std::optional<WebToken> ReadWebToken(const std::string& text) {
  std::string payload, signature;
  if (!SplitToken(text, payload, signature)) return std::nullopt;
  std::vector<std::string> fields;
  size_t at = 0;
  // Splits at every LF, with the last field running to the end.
  // "quillmoor-web\nB\nann\n30\n5000\nabcd1234" gives six fields; an LF inside the user name would
  // give seven, which is refused.
  for (;;) {
    const size_t end = payload.find('\n', at);
    fields.push_back(payload.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() != 6 || fields[0] != kTokenKind) return std::nullopt;
  WebToken token;
  token.tag = fields[1];
  token.user = fields[2];
  token.nonce = fields[5];
  if (token.tag.empty() || token.user.empty() || token.user.size() > kLongestUser)
    return std::nullopt;
  for (unsigned char ch : token.user) {
    if (ch < 0x20 || ch == 0x7f) return std::nullopt;
  }
  // Only plain digits reach the conversions, so stoi and stoll never see a sign, a blank or an
  // overflowing value.
  if (!AllDigits(fields[3], 4) || !AllDigits(fields[4], 12)) return std::nullopt;
  token.minutes = std::stoi(fields[3]);
  token.expires = std::stoll(fields[4]);
  // Only minutes is range-checked here; expires is judged against `now` by VerifyWebToken.
  if (token.minutes < 1 || token.minutes > 1440) return std::nullopt;
  if (token.nonce.size() < 8 || token.nonce.size() > 64) return std::nullopt;
  for (char ch : token.nonce) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (!ok) return std::nullopt;
  }
  return token;
}

TokenVerdict CheckWebToken(const std::string& text, const PublicKey& boardKey, std::int64_t now,
                           UsedNonces& used) {
  const TokenVerdict verdict = VerifyWebToken(text, boardKey, now, used);
  if (verdict != TokenVerdict::kGood) return verdict;
  // VerifyWebToken returns kGood only after ReadWebToken succeeded on this same text, so `token`
  // holds a value.
  const auto token = ReadWebToken(text);
  return used.Take(token->tag, token->nonce, token->expires, now) ? TokenVerdict::kGood
                                                                   : TokenVerdict::kUsed;
}

TokenVerdict VerifyWebToken(const std::string& text, const PublicKey& boardKey, std::int64_t now,
                            const UsedNonces& used) {
  const auto token = ReadWebToken(text);
  std::string payload, signature;
  // The text is read first for its fields, then split again for the raw payload and signature that
  // the check needs.
  if (!token || !SplitToken(text, payload, signature)) return TokenVerdict::kGarbled;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                  reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size(), boardKey.data()) != 0)
    return TokenVerdict::kForged;
  // Expired once now passes expires by more than a minute. With expires 1000, now 1060 passes and
  // now 1061 is kExpired.
  if (now > token->expires + kTokenClockSkew) return TokenVerdict::kExpired;
  // With now 1000, expires up to 1660 passes and 1661 is kTooLong.
  if (token->expires > now + kTokenLongestLife + kTokenClockSkew) return TokenVerdict::kTooLong;
  // Checked last, so a replayed token that has also expired reports kExpired.
  if (used.Taken(token->tag, token->nonce)) return TokenVerdict::kUsed;
  return TokenVerdict::kGood;
}

bool UsedNonces::Taken(const std::string& tag, const std::string& nonce) const {
  // The tag is upper-cased, so "board" and "BOARD" share a nonce.
  return taken_.contains(UpperCase(tag) + " " + nonce);
}

bool UsedNonces::Take(const std::string& tag, const std::string& nonce, std::int64_t expires,
                      std::int64_t now) {
  // Forgets every entry whose forget time is before now. With expires 1000, the entry is kept at
  // now 1060 and dropped at 1061, exactly when VerifyWebToken starts reporting kExpired, so a
  // dropped nonce cannot be replayed.
  while (!byEnd_.empty() && byEnd_.begin()->first < now) {
    taken_.erase(byEnd_.begin()->second);
    byEnd_.erase(byEnd_.begin());
  }
  std::string key = UpperCase(tag) + " " + nonce;
  // A duplicate returns false without touching byEnd_, so each key has one forget time.
  if (!taken_.insert(key).second) return false;
  byEnd_.emplace(expires + kTokenClockSkew, std::move(key));
  return true;
}

}  // namespace quill
