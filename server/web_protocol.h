// What a browser sends the door server, read without touching the operating system: its HTTP
// request (for the page's files or the WebSocket opening, RFC 6455) and, after the opening, its
// WebSocket frames; and what the server answers.
//
// The page's socket carries the caller's keys as binary messages (UTF-8) and his screen size as
// a text message "size COLUMNS ROWS"; the server sends the door's bytes as binary messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

/// Reads the page's "size COLUMNS ROWS" message; a size below 80x24 (the least the page shows) or
/// beyond 255 is taken as the nearest it allows, and a garbled one leaves the size as it was.
bool ReadSizeMessage(std::string_view text, int& columns, int& rows);

/// The most bytes of a request's line and headers: a page's request is far shorter.
inline constexpr size_t kMostRequestBytes = 8192;

struct HttpRequest {
  std::string method;
  std::string path;   ///< the target before '?', as sent (not decoded)
  std::string query;  ///< the target after '?'
  std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case

  /// The header's value (every line of it, joined by ", "), "" when absent.
  std::string Header(std::string_view lowerName) const;
};

enum class RequestState { kIncomplete, kDone, kBad };

/// Reads a request's line and headers from the start of `bytes` (a request has no body here);
/// on kDone `used` is their length. Longer than kMostRequestBytes, or not HTTP/1.1, is kBad.
RequestState ReadHttpRequest(std::string_view bytes, HttpRequest& request, size_t& used);

/// The value of `name` in a query ("a=1&b=2"), percent-decoded; nothing when absent.
std::optional<std::string> QueryValue(std::string_view query, std::string_view name);

/// The key of a valid WebSocket opening (GET, "Upgrade: websocket", "Connection: upgrade",
/// version 13, a key of 16 bytes in base64); nothing when the request is not one.
std::optional<std::string> WebSocketKey(const HttpRequest& request);

/// The server's answer to an opening with this key (101 and the accept key).
std::string WebSocketAcceptance(const std::string& key);
/// The accept key alone: base64 of SHA-1 of the key and the protocol's fixed text.
std::string WebSocketAcceptKey(const std::string& key);

/// A whole HTTP response with a body; `extraHeaders` are whole lines ended by "\r\n".
std::string HttpResponse(int status, std::string_view contentType, std::string_view body,
                         std::string_view extraHeaders = "");

enum class WebOpcode : unsigned char {
  kContinuation = 0,
  kText = 1,
  kBinary = 2,
  kClose = 8,
  kPing = 9,
  kPong = 10,
};

/// One server frame (never masked, never fragmented).
std::string WebSocketFrame(WebOpcode opcode, std::string_view payload);
/// A close frame with its status code and reason (cut to fit a control frame).
std::string WebSocketClose(int code, std::string_view reason);

struct WebMessage {
  WebOpcode opcode = WebOpcode::kBinary;  ///< kText, kBinary, kClose, kPing or kPong
  std::string payload;                    ///< a whole message: fragments are joined
};

enum class FrameResult {
  kIncomplete,  ///< wait for more bytes
  kMessage,     ///< `message` holds the next message
  kBad,         ///< a broken frame: close with 1002
  kTooBig,      ///< a frame or message over the limit: close with 1009
  kBadText,     ///< a text message that is not UTF-8: close with 1007
};

/// Takes a browser's frames apart. Every frame a client sends must be masked; control frames
/// (close, ping, pong) are short, whole, and may come between the fragments of a message.
class WebSocketReader {
 public:
  explicit WebSocketReader(size_t mostBytes = 65536) : most_(mostBytes) {}

  /// Takes the next message from the start of `bytes`, removing what it read. After kBad,
  /// kTooBig or kBadText the stream is not read further.
  FrameResult Next(std::string& bytes, WebMessage& message);

 private:
  size_t most_;
  bool broken_ = false;
  bool inMessage_ = false;  ///< fragments of a data message are being joined
  WebOpcode messageOpcode_ = WebOpcode::kBinary;
  std::string joined_;
};

}  // namespace quill
