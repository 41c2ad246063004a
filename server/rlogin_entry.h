// The rlogin entry (RFC 1282) of the door server. The client opens with four fields, each ended
// by a NUL byte: an empty one, the client-user, the server-user and "terminal/speed". Boards put
// their tag, secret and the caller's handle into the two user fields in one of two forms:
//
//   client-user  secret          server-user  [TAG]handle         (the form of door servers'
//                                                                   templates: the secret as the
//                                                                   "password", [TAG]handle as
//                                                                   the user)
//   client-user  anything        server-user  [TAG:secret]handle  (for clients that can set only
//                                                                   the server-user, such as
//                                                                   Debian's rlogin -l)
//
// Clients that send the password first and the user second are read alike: the user is the
// field that starts with "[".
// After the server's NUL answer and its urgent byte 0x80, the client sends its window size in
// band as FF FF 's' 's' followed by rows, columns, x and y pixels (16 bits each, network order),
// at the start and at every change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

/// The opening fields of an rlogin client.
struct RloginHello {
  std::string clientUser;
  std::string serverUser;
  std::string terminal;  ///< "ansi-bbs/38400": the terminal type and line speed
};

enum class HelloState { kIncomplete, kDone, kBad };

/// Reads the opening from the start of `bytes`; on kDone `used` is its length. Fields longer
/// than a user name can be (or an opening not started by NUL) are kBad.
HelloState ReadRloginHello(std::string_view bytes, RloginHello& hello, size_t& used);

/// What the user fields say: the board's tag, the secret and the caller's handle.
struct RloginCaller {
  std::string tag;
  std::string secret;
  std::string handle;
};

/// Reads the fields in either form and either order; nothing when neither field is
/// [TAG]handle or [TAG:secret]handle with a tag and a handle.
std::optional<RloginCaller> ReadRloginCaller(const RloginHello& hello);

/// Takes the client's window-size messages out of the bytes it sends.
class RloginStream {
 public:
  /// Appends the caller's own bytes to `data`; returns true when a new size arrived (read it
  /// with Columns and Rows).
  bool Feed(std::string_view bytes, std::string& data);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  std::string pending_;  ///< the start of what may be a window-size message
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace quill
