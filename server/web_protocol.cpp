// The browser's HTTP request and WebSocket frames (see web_protocol.h).
#include "server/web_protocol.h"

#include <algorithm>
#include <cctype>

#include "platform/base64.h"
#include "platform/utf8_decoder.h"
#include "server/sha1.h"

namespace quill {
namespace {

// A text message must be whole UTF-8: no stray, overlong or cut-off sequence.
bool IsUtf8(std::string_view text) {
  // A byte the decoder drops fails the whole text, and a sequence still open after the last byte
  // counts as cut off.
  Utf8Decoder decoder;
  for (const char ch : text) {
    if (decoder.Feed(static_cast<std::uint8_t>(ch)).dropped) return false;
  }
  return !decoder.Pending();
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps negative chars out of `tolower`, whose behaviour is undefined
  // for them.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

// Only spaces and tabs are removed, the blanks a header value may carry around it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether a comma-separated header value holds `token` (compared without regard to case).
bool HasToken(const std::string& value, std::string_view token) {
  size_t at = 0;
  // The loop runs while `at <= size` so that the last element, even an empty one, is also
  // compared. `token` must already be lower case, since only the value is lowered; "keep-alive,
  // Upgrade" holds "upgrade".
  while (at <= value.size()) {
    size_t comma = value.find(',', at);
    if (comma == std::string::npos) comma = value.size();
    if (Lower(Trim(std::string_view(value).substr(at, comma - at))) == token) return true;
    at = comma + 1;
  }
  return false;
}

// Gives -1 for a character that is not a hex digit, which QueryValue uses to leave a malformed
// escape as it is.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

const char* StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 426:
      return "Upgrade Required";
    case 503:
      return "Service Unavailable";
    // A status that is not listed still yields a valid status line.
    default:
      return "Error";
  }
}

}  // namespace

bool ReadSizeMessage(std::string_view text, int& columns, int& rows) {
  if (!text.starts_with("size ")) return false;
  text.remove_prefix(5);
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return false;
  // Five digits at most keeps `stoi` far from overflow. "size 40 300" gives 80 columns and 255
  // rows. "size 100 abc" returns false and leaves both outputs untouched.
  const auto number = [](std::string_view digits, int low, int high) {
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      return -1;
    return std::clamp(std::stoi(std::string(digits)), low, high);
  };
  const int c = number(text.substr(0, blank), 80, 255);
  const int r = number(text.substr(blank + 1), 24, 255);
  if (c < 0 || r < 0) return false;
  columns = c;
  rows = r;
  return true;
}

// Names are stored in lower case, so `lowerName` must be lower case to match. Repeated lines are
// joined, so two Connection lines read as one list for HasToken.
std::string HttpRequest::Header(std::string_view lowerName) const {
  std::string value;
  for (const auto& [name, text] : headers) {
    if (name != lowerName) continue;
    if (!value.empty()) value += ", ";
    value += text;
  }
  return value;
}

RequestState ReadHttpRequest(std::string_view bytes, HttpRequest& request, size_t& used) {
  const size_t end = bytes.find("\r\n\r\n");
  // Until the blank line arrives, the request is incomplete unless the buffer has already passed
  // the limit, which stops a sender from growing it forever.
  if (end == std::string_view::npos) {
    return bytes.size() > kMostRequestBytes ? RequestState::kBad : RequestState::kIncomplete;
  }
  // The limit counts the closing blank line too.
  if (end + 4 > kMostRequestBytes) return RequestState::kBad;
  const std::string_view head = bytes.substr(0, end);
  size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const size_t space1 = line.find(' ');
  // The target is taken to lie between the first and the last space. A single space means there is
  // no version, and a space inside the target is rejected below.
  const size_t space2 = line.rfind(' ');
  if (space1 == std::string_view::npos || space1 == space2) return RequestState::kBad;
  if (line.substr(space2 + 1) != "HTTP/1.1") return RequestState::kBad;
  // `request` is reset only once the request line has passed the version check. Earlier failures
  // leave it as it was.
  request = HttpRequest{};
  request.method = std::string(line.substr(0, space1));
  const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
  if (target.empty() || target[0] != '/') return RequestState::kBad;
  // Spaces, control bytes, DEL and non-ASCII bytes in the target all make the request bad.
  for (unsigned char ch : target) {
    if (ch <= 0x20 || ch >= 0x7f) return RequestState::kBad;
  }
  const size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
  // Each pass starts after the previous CRLF. The last header has no CRLF within `head`, so
  // `lineEnd` becomes npos and `substr` takes the rest.
  while (lineEnd != std::string_view::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view header = head.substr(start, lineEnd - start);
    const size_t colon = header.find(':');
    // A line without a colon, such as a folded continuation, fails the whole request.
    if (colon == std::string_view::npos || colon == 0) return RequestState::kBad;
    const std::string_view name = header.substr(0, colon);
    if (name.find_first_of(" \t") != std::string_view::npos) return RequestState::kBad;
    for (unsigned char ch : header) {
      if (ch < 0x20 && ch != '\t') return RequestState::kBad;
    }
    request.headers.emplace_back(Lower(name), std::string(Trim(header.substr(colon + 1))));
  }
  // `used` includes the blank line, so the caller can drop exactly the request and keep any bytes
  // that follow it.
  used = end + 4;
  return RequestState::kDone;
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view name) {
  size_t at = 0;
  while (at <= query.size()) {
    size_t amp = query.find('&', at);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view pair = query.substr(at, amp - at);
    const size_t equals = pair.find('=');
    // Names match exactly and the first match wins. A bare "a" with no '=' matches the name "a"
    // and yields "".
    if (pair.substr(0, equals) == name) {
      const std::string_view raw =
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
      std::string value;
      for (size_t i = 0; i < raw.size(); ++i) {
        // An escape needs two hex digits after '%': "%41" gives 'A', while "%4" at the end is
        // copied as it stands.
        if (raw[i] == '%' && i + 2 < raw.size() && HexDigit(raw[i + 1]) >= 0 &&
            HexDigit(raw[i + 2]) >= 0) {
          value += static_cast<char>(HexDigit(raw[i + 1]) * 16 + HexDigit(raw[i + 2]));
          i += 2;
        } else {
          value += raw[i] == '+' ? ' ' : raw[i];
        }
      }
      return value;
    }
    // At the last pair, `amp` equals the size, so `at` passes it and the loop ends.
    at = amp + 1;
  }
  return std::nullopt;
}

std::optional<std::string> WebSocketKey(const HttpRequest& request) {
  if (request.method != "GET") return std::nullopt;
  if (!HasToken(request.Header("upgrade"), "websocket")) return std::nullopt;
  if (!HasToken(request.Header("connection"), "upgrade")) return std::nullopt;
  // The version must be exactly "13"; a list of versions is refused.
  if (request.Header("sec-websocket-version") != "13") return std::nullopt;
  const std::string key = request.Header("sec-websocket-key");
  const auto decoded = FromBase64(key, Base64Alphabet::kStandard);
  // The key is returned as sent, not decoded, because the accept key is computed from its text.
  if (!decoded || decoded->size() != 16) return std::nullopt;
  return key;
}

std::string WebSocketAcceptKey(const std::string& key) {
  // The key's text is hashed together with the protocol's fixed text. The 20-byte digest is then
  // written in standard base64.
  const auto digest = Sha1(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
  return ToBase64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                  Base64Alphabet::kStandard);
}

std::string WebSocketAcceptance(const std::string& key) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
         WebSocketAcceptKey(key) + "\r\n\r\n";
}

std::string HttpResponse(int status, std::string_view contentType, std::string_view body,
                         std::string_view extraHeaders) {
  // Every response closes the connection, and Content-Length always gives the body's size, even
  // when a HEAD answer later drops the body.
  std::string response = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                         "\r\nContent-Type: " + std::string(contentType) +
                         "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n";
  response += extraHeaders;
  response += "\r\n";
  response += body;
  return response;
}

std::string WebSocketFrame(WebOpcode opcode, std::string_view payload) {
  // The high bit marks the frame as final. No mask bit is set, so the second byte carries only the
  // length.
  std::string frame(1, static_cast<char>(0x80 | static_cast<unsigned char>(opcode)));
  const size_t size = payload.size();
  // A 300-byte payload is written as 126, 0x01, 0x2C; 70000 bytes or more use 127 and eight
  // big-endian bytes.
  if (size < 126) {
    frame += static_cast<char>(size);
  } else if (size < 65536) {
    frame += static_cast<char>(126);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(size & 0xff);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8)
      frame += static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xff);
  }
  frame += payload;
  return frame;
}

std::string WebSocketClose(int code, std::string_view reason) {
  std::string payload;
  payload += static_cast<char>((code >> 8) & 0xff);
  payload += static_cast<char>(code & 0xff);
  // The two code bytes plus 123 bytes of reason stay within the 125 bytes a control frame may
  // carry.
  payload += reason.substr(0, 123);
  return WebSocketFrame(WebOpcode::kClose, payload);
}

// The loop goes round again only after taking a non-final fragment. Every other outcome returns,
// so several queued frames yield one message per call.
FrameResult WebSocketReader::Next(std::string& bytes, WebMessage& message) {
  for (;;) {
    // Once broken, the reader refuses every later call without looking at `bytes`.
    if (broken_) return FrameResult::kBad;
    if (bytes.size() < 2) return FrameResult::kIncomplete;
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool final = (byte(0) & 0x80) != 0;
    const auto opcode = static_cast<WebOpcode>(byte(0) & 0x0f);
    const bool masked = (byte(1) & 0x80) != 0;
    // Values 126 and 127 mean the length follows in 2 or 8 bytes.
    std::uint64_t length = byte(1) & 0x7f;
    size_t header = 2;
    // Reserved bits (no extension is agreed), unknown opcodes and unmasked frames are broken.
    const bool control = (byte(0) & 0x08) != 0;
    const bool known = opcode == WebOpcode::kContinuation || opcode == WebOpcode::kText ||
                       opcode == WebOpcode::kBinary || opcode == WebOpcode::kClose ||
                       opcode == WebOpcode::kPing || opcode == WebOpcode::kPong;
    // These checks need only the first two bytes, so a broken frame is refused before any more of
    // it arrives.
    if ((byte(0) & 0x70) != 0 || !known || !masked || (control && (!final || length > 125))) {
      broken_ = true;
      return FrameResult::kBad;
    }
    if (length == 126) {
      if (bytes.size() < 4) return FrameResult::kIncomplete;
      length = (std::uint64_t{byte(2)} << 8) | byte(3);
      header = 4;
    } else if (length == 127) {
      if (bytes.size() < 10) return FrameResult::kIncomplete;
      length = 0;
      for (size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      header = 10;
    }
    // A control frame is measured on its own, while a fragment counts together with what has been
    // joined so far.
    const size_t already = control ? 0 : joined_.size();
    // Size is checked before waiting for the payload, so an oversized frame is refused without
    // being buffered. Testing `length` alone first keeps the sum from overflowing.
    if (length > most_ || already + length > most_) {
      broken_ = true;
      return FrameResult::kTooBig;
    }
    // The four mask bytes sit between the header and the payload.
    const size_t total = header + 4 + static_cast<size_t>(length);
    if (bytes.size() < total) return FrameResult::kIncomplete;
    std::string payload = bytes.substr(header + 4, static_cast<size_t>(length));
    // Payload byte i is XORed with mask byte i % 4.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= bytes[header + i % 4];
    // Erasing must come after unmasking, because the mask is read from `bytes`.
    bytes.erase(0, total);

    // A control frame is returned at once even in the middle of a message; `joined_` and
    // `inMessage_` keep the fragments gathered so far.
    if (control) {
      message.opcode = opcode;
      message.payload = std::move(payload);
      return FrameResult::kMessage;
    }
    // A continuation outside a message, or a new message inside one, is broken.
    if ((opcode == WebOpcode::kContinuation) != inMessage_) {
      broken_ = true;
      return FrameResult::kBad;
    }
    if (!inMessage_) messageOpcode_ = opcode;
    joined_ += payload;
    inMessage_ = !final;
    if (final) {
      message.opcode = messageOpcode_;
      // `clear` after the move leaves `joined_` surely empty for the next message.
      message.payload = std::move(joined_);
      joined_.clear();
      // UTF-8 is checked only on the whole message, since a fragment may end in the middle of a
      // sequence.
      if (message.opcode == WebOpcode::kText && !IsUtf8(message.payload)) {
        broken_ = true;
        return FrameResult::kBadText;
      }
      return FrameResult::kMessage;
    }
  }
}

}  // namespace quill
