// The link a board hands a caller to play in the browser carries a token the board signs with
// its connector key (Ed25519, the same key qconnect proves the board with):
//
//   token   = base64url(payload) "." base64url(signature)      (URL-safe base64, no padding)
//   payload = "quillmoor-web" LF tag LF user LF minutes LF expires LF nonce
//
//   tag       the board's tag at the server
//   user      the caller's name on the board (1 to 40 bytes, no control characters)
//   minutes   the minutes his board gives him (1 to 1440)
//   expires   Unix time (seconds) after which the link is dead: at most ten minutes ahead
//   nonce     8 to 64 letters, digits, '-' or '_', fresh for every link
//   signature Ed25519 (crypto_sign_detached) of the payload's bytes with the board's secret key
//
// The server allows a minute of difference between the clocks and takes each nonce once: it
// remembers the nonces it took until their tokens expire.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "server/connector_keys.h"

namespace quill {

struct WebToken {
  std::string tag;
  std::string user;
  int minutes = 0;
  std::int64_t expires = 0;
  std::string nonce;
};

inline constexpr std::int64_t kTokenClockSkew = 60;
inline constexpr std::int64_t kTokenLongestLife = 600;

/// The token's text, signed with the board's connector key.
std::string SignWebToken(const WebToken& token, const SecretKey& boardKey);

/// The token's fields, read without checking its signature (to learn whose key to check it
/// with); nothing when it is not a token.
std::optional<WebToken> ReadWebToken(const std::string& text);

enum class TokenVerdict { kGood, kGarbled, kForged, kExpired, kTooLong, kUsed };

/// The nonces taken, each remembered until its token is dead. They are kept in the order they
/// may be forgotten, so a check forgets the dead ones from the front and costs the same however
/// many live ones there are.
class UsedNonces {
 public:
  /// Takes the board's nonce; false when it was taken before.
  bool Take(const std::string& tag, const std::string& nonce, std::int64_t expires,
            std::int64_t now);
  /// Whether the board's nonce was taken (and is still remembered).
  bool Taken(const std::string& tag, const std::string& nonce) const;
  /// The nonces still remembered (none of them dead at the last Take).
  size_t Size() const { return taken_.size(); }

 private:
  std::set<std::string> taken_;  ///< "TAG nonce"
  std::multimap<std::int64_t, std::string> byEnd_;  ///< the time each may be forgotten
};

/// Checks a token's signature with the board's public key and its time against `now` (Unix
/// seconds); a good token's nonce is then taken in `used`.
TokenVerdict CheckWebToken(const std::string& text, const PublicKey& boardKey, std::int64_t now,
                           UsedNonces& used);

/// CheckWebToken without taking the nonce: for a caller who may yet be turned away for a reason
/// that is not his link's (his detective busy on another node), so the link still serves him.
TokenVerdict VerifyWebToken(const std::string& text, const PublicKey& boardKey, std::int64_t now,
                            const UsedNonces& used);

}  // namespace quill
