// The rlogin entry's readers (see rlogin_entry.h).
#include "server/rlogin_entry.h"

namespace quill {
namespace {

// Longest field a caller's board may send: user names and terminal types are short.
constexpr size_t kLongestField = 128;
// Together with the four 16-bit words that follow it, this prefix makes a window-size message of
// kWindowMessage bytes: 4 + 4 × 2 = 12.
constexpr std::string_view kWindowMagic = "\xff\xffss";
constexpr size_t kWindowMessage = 12;

bool IsTagCharacter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

}  // namespace

// Expects the empty first field, then fills clientUser, serverUser and terminal in that order;
// fields read before a kIncomplete or kBad stay in `hello`, and `used` is written only on kDone.
HelloState ReadRloginHello(std::string_view bytes, RloginHello& hello, size_t& used) {
  if (bytes.empty()) return HelloState::kIncomplete;
  if (bytes[0] != '\0') return HelloState::kBad;
  std::string* fields[] = {&hello.clientUser, &hello.serverUser, &hello.terminal};
  size_t at = 1;
  for (std::string* field : fields) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) {
      // An unended field already past the limit cannot become valid, so no more bytes are awaited:
      // with at = 1 and 200 bytes after it the opening is kBad, with 10 it is kIncomplete.
      return bytes.size() - at > kLongestField ? HelloState::kBad : HelloState::kIncomplete;
    }
    if (end - at > kLongestField) return HelloState::kBad;
    *field = std::string(bytes.substr(at, end - at));
    at = end + 1;
  }
  used = at;
  return HelloState::kDone;
}

std::optional<RloginCaller> ReadRloginCaller(const RloginHello& hello) {
  // Clients differ in which field carries the password: the user is the one in brackets.
  const bool swapped = !hello.serverUser.starts_with('[') && hello.clientUser.starts_with('[');
  // When both fields start with '[', swapped is false and the server-user is read as the user.
  const std::string& user = swapped ? hello.clientUser : hello.serverUser;
  const std::string& password = swapped ? hello.serverUser : hello.clientUser;
  if (user.empty() || user[0] != '[') return std::nullopt;
  const size_t close = user.find(']');
  if (close == std::string::npos) return std::nullopt;
  RloginCaller caller;
  const std::string inside = user.substr(1, close - 1);
  const size_t colon = inside.find(':');
  caller.tag = inside.substr(0, colon);
  // "[MOOR:pw]Sam" gives tag MOOR, secret pw and handle Sam; "[MOOR]Sam" takes its secret from the
  // other field.
  caller.secret = colon == std::string::npos ? password : inside.substr(colon + 1);
  caller.handle = user.substr(close + 1);
  if (caller.tag.empty() || caller.handle.empty()) return std::nullopt;
  for (char ch : caller.tag) {
    if (!IsTagCharacter(ch)) return std::nullopt;
  }
  for (unsigned char ch : caller.handle) {
    if (ch < 0x20 || ch == 0x7f) return std::nullopt;
  }
  return caller;
}

bool RloginStream::Feed(std::string_view bytes, std::string& data) {
  bool resized = false;
  pending_.append(bytes);
  size_t at = 0;
  while (at < pending_.size()) {
    const size_t magic = pending_.find('\xff', at);
    if (magic == std::string::npos) {
      data.append(pending_, at);
      at = pending_.size();
      break;
    }
    data.append(pending_, at, magic - at);
    at = magic;
    const std::string_view rest = std::string_view(pending_).substr(at);
    // Only the bytes that have arrived are compared, so a message split between two calls stops
    // the loop below and stays in pending_ instead of reaching `data`.
    const size_t compare = std::min(rest.size(), kWindowMagic.size());
    if (rest.substr(0, compare) != kWindowMagic.substr(0, compare)) {
      data += pending_[at++];  // a byte 255 the caller typed
      continue;
    }
    if (rest.size() < kWindowMessage) break;  // wait for the rest of the message
    const auto word = [&rest](size_t i) {
      return (static_cast<unsigned char>(rest[i]) << 8) | static_cast<unsigned char>(rest[i + 1]);
    };
    // Rows and columns sit at offsets 4 and 6; the pixel sizes at 8 and 10 are skipped.
    rows_ = word(4);
    columns_ = word(6);
    resized = true;
    at += kWindowMessage;
  }
  // Only consumed bytes are dropped; a partial message kept here is completed by the next Feed.
  pending_.erase(0, at);
  return resized;
}

}  // namespace quill
