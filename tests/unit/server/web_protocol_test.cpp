// The browser's side of the door server: SHA-1 against the published vectors, the HTTP request
// and the WebSocket opening (good and bad), and the frame reader (masking, sizes, fragments,
// control frames between fragments, broken frames).
#include "server/web_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "server/sha1.h"

namespace quill {
namespace {

using namespace std::string_literals;

// Lowercase hex, high nibble first, two digits per byte, so a digest gives 40 characters.
std::string Hex(const std::array<std::uint8_t, 20>& digest) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

TEST(Sha1, MatchesThePublishedVectors) {
  EXPECT_EQ(Hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes runs the compression over many blocks; the next vector is 640 bytes, exactly
  // ten 64-byte blocks, and the empty input hashes padding alone.
  EXPECT_EQ(Hex(Sha1(std::string(1000000, 'a'))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  std::string repeated;
  for (int i = 0; i < 10; ++i)
    repeated += "0123456701234567012345670123456701234567012345670123456701234567";
  EXPECT_EQ(Hex(Sha1(repeated)), "dea356a2cddd90c7a7ecedc5ebb563934f460452");
  EXPECT_EQ(Hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// Connection lists keep-alive before Upgrade, and the query holds a percent escape, so both token
// search and decoding are exercised.
const std::string kOpening =
    "GET /MOOR/socket?token=a%2Bb&cols=100 HTTP/1.1\r\nHost: example.org\r\n"
    "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

TEST(WebOpening, ReadsAnOpeningAndAnswersWithTheKeyOfTheExample) {
  HttpRequest request;
  size_t used = 0;
  // Every proper prefix, the empty one included, must wait for more bytes rather than fail.
  for (size_t cut = 0; cut < kOpening.size(); ++cut)
    EXPECT_EQ(ReadHttpRequest(kOpening.substr(0, cut), request, used), RequestState::kIncomplete);
  // The byte after the blank line starts a frame; used must stop before it so the caller can hand
  // the rest to the frame reader.
  ASSERT_EQ(ReadHttpRequest(kOpening + "\x81", request, used), RequestState::kDone);
  EXPECT_EQ(used, kOpening.size());
  EXPECT_EQ(request.path, "/MOOR/socket");
  // The query escape %2B decodes to a plus sign; a missing name gives nullopt rather than an empty
  // string.
  EXPECT_EQ(QueryValue(request.query, "token"), "a+b");
  EXPECT_EQ(QueryValue(request.query, "cols"), "100");
  EXPECT_EQ(QueryValue(request.query, "rows"), std::nullopt);
  ASSERT_EQ(WebSocketKey(request), "dGhlIHNhbXBsZSBub25jZQ==");
  // The accept key of the protocol's own example.
  EXPECT_EQ(WebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  // The acceptance must carry the accept key as a whole header line, with CRLF on both sides.
  EXPECT_NE(WebSocketAcceptance("dGhlIHNhbXBsZSBub25jZQ==")
                .find("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
            std::string::npos);
}

TEST(WebOpening, RefusesBadRequestsAndBadOpenings) {
  // Replaces the first occurrence in a copy; each from text must occur in kOpening, since
  // std::string::replace throws when find returns npos.
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::string request;
    bool readable;  // a request at all
  };
  // The first six break the request itself: old HTTP version, relative path, header without a
  // colon, a control byte, a non-ASCII path byte, an oversized header. The rest parse but are no
  // WebSocket opening: wrong method, Upgrade, Connection, version, a shorter key, a non-base64
  // key, no key.
  const Case cases[] = {
      {replace(kOpening, "HTTP/1.1", "HTTP/1.0"), false},
      {replace(kOpening, "GET /MOOR", "GET MOOR"), false},
      {replace(kOpening, "Host: example.org", "Host example.org"), false},
      {replace(kOpening, "Host: example.org", "Host: exa\x01mple"), false},
      {replace(kOpening, "/MOOR/socket", "/MOOR/\x80socket"), false},
      {"GET / HTTP/1.1\r\nX: " + std::string(kMostRequestBytes, 'x') + "\r\n\r\n", false},
      {replace(kOpening, "GET", "POST"), true},
      {replace(kOpening, "Upgrade: websocket", "Upgrade: h2c"), true},
      {replace(kOpening, "keep-alive, Upgrade", "keep-alive"), true},
      {replace(kOpening, "Version: 13", "Version: 8"), true},
      {replace(kOpening, "dGhlIHNhbXBsZSBub25jZQ==", "dGhlIHNhbXBsZQ=="), true},
      {replace(kOpening, "dGhlIHNhbXBsZSBub25jZQ==", "not base64!"), true},
      {replace(kOpening, "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", ""), true},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    size_t used = 0;
    const RequestState state = ReadHttpRequest(c.request, request, used);
    EXPECT_EQ(state, c.readable ? RequestState::kDone : RequestState::kBad) << c.request;
    if (state == RequestState::kDone) {
      // A parsed request that is not a valid opening is told apart only by WebSocketKey giving
      // nullopt.
      EXPECT_EQ(WebSocketKey(request), std::nullopt) << c.request;
    }
  }
  // Headers that never end are refused once they pass the limit, not awaited for ever.
  HttpRequest request;
  size_t used = 0;
  EXPECT_EQ(
      ReadHttpRequest("GET / HTTP/1.1\r\n" + std::string(kMostRequestBytes, 'x'), request, used),
      RequestState::kBad);
}

// A client's frame: masked with a fixed key unless told otherwise.
std::string ClientFrame(int first, std::string_view payload, bool masked = true) {
  std::string frame(1, static_cast<char>(first));
  // The high bit of the second byte marks a masked frame; the low seven bits hold the length or
  // 126 or 127.
  const char mask = masked ? '\x80' : '\0';
  // Lengths below 126 fit in seven bits; up to 65535 follow 126 as two big-endian bytes; larger
  // ones follow 127 as eight. For 300 bytes that gives 0xfe, 0x01, 0x2c.
  if (payload.size() < 126) {
    frame += static_cast<char>(mask | static_cast<char>(payload.size()));
  } else if (payload.size() < 65536) {
    frame += static_cast<char>(mask | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xff);
  } else {
    frame += static_cast<char>(mask | 127);
    for (int shift = 56; shift >= 0; shift -= 8)
      frame += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xff);
  }
  const std::string key = "\x12\x34\x56\x78";
  if (masked) frame += key;
  // Each payload byte is XORed with key byte i mod 4, which the reader must undo.
  for (size_t i = 0; i < payload.size(); ++i)
    frame += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
  return frame;
}

TEST(WebSocketReader, ReadsMessagesWhereverTheBytesAreCut) {
  // 70000 bytes is above 65535, so its frame needs the eight-byte length.
  const std::string large(70000, 'q');
  // The 0x02 frame opens a binary message without its final bit, a ping arrives between fragments,
  // and 0x80 closes it, so the ping is delivered before the joined hello. The close payload keeps
  // its two code bytes.
  const std::string stream = ClientFrame(0x82, "8") + ClientFrame(0x81, "size 100 30") +
                             ClientFrame(0x02, "he") + ClientFrame(0x89, "hi") +
                             ClientFrame(0x80, "llo") + ClientFrame(0x82, std::string(300, 'x')) +
                             ClientFrame(0x88,
                                         "\x03\xe8"
                                         "bye");
  const std::vector<std::pair<WebOpcode, std::string>> expected = {
      {WebOpcode::kBinary, "8"},
      {WebOpcode::kText, "size 100 30"},
      {WebOpcode::kPing, "hi"},
      {WebOpcode::kBinary, "hello"},
      {WebOpcode::kBinary, std::string(300, 'x')},
      {WebOpcode::kClose,
       "\x03\xe8"
       "bye"}};
  // Feeding 1, 3 or 7 bytes at a time cuts headers, masks and payloads at every kind of place; the
  // last step feeds all at once.
  for (size_t step : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
    WebSocketReader reader;
    std::string buffer;
    std::vector<std::pair<WebOpcode, std::string>> got;
    for (size_t at = 0; at < stream.size(); at += step) {
      buffer += stream.substr(at, step);
      WebMessage message;
      FrameResult result;
      // Next consumes the bytes of each frame it reads from buffer, which is why buffer ends
      // empty; between chunks only kIncomplete may remain.
      while ((result = reader.Next(buffer, message)) == FrameResult::kMessage)
        got.emplace_back(message.opcode, message.payload);
      ASSERT_EQ(result, FrameResult::kIncomplete);
    }
    EXPECT_EQ(got, expected) << step;
    EXPECT_TRUE(buffer.empty());
  }
  // A 64-bit length within the limit.
  WebSocketReader roomy(100000);
  std::string buffer = ClientFrame(0x82, large);
  WebMessage message;
  ASSERT_EQ(roomy.Next(buffer, message), FrameResult::kMessage);
  EXPECT_EQ(message.payload, large);
}

TEST(WebSocketReader, RefusesBrokenAndOversizedFrames) {
  struct Case {
    std::string bytes;
    FrameResult result;
  };
  // With a 1024-byte limit, 1025 in one frame is too big, and two 600-byte fragments are too big
  // joined though each fits. A control frame may not be fragmented nor exceed 125 bytes.
  const Case cases[] = {
      {ClientFrame(0x82, "8", false), FrameResult::kBad},                    // not masked
      {ClientFrame(0xc2, "8"), FrameResult::kBad},                           // reserved bit
      {ClientFrame(0x83, "8"), FrameResult::kBad},                           // unknown opcode
      {ClientFrame(0x80, "8"), FrameResult::kBad},                           // lone continuation
      {ClientFrame(0x02, "a") + ClientFrame(0x82, "b"), FrameResult::kBad},  // message in one
      {ClientFrame(0x09, "a"), FrameResult::kBad},                           // fragmented ping
      {ClientFrame(0x89, std::string(126, 'p')), FrameResult::kBad},         // long ping
      {ClientFrame(0x82, std::string(1025, 'x')), FrameResult::kTooBig},     // one frame
      {ClientFrame(0x02, std::string(600, 'x')) + ClientFrame(0x80, std::string(600, 'x')),
       FrameResult::kTooBig},  // joined
      // A length of 2^63 is refused from its header alone, before any payload arrives.
      {"\x82\xff\x80\0\0\0\0\0\0\0"s, FrameResult::kTooBig},
      // A text message must be UTF-8 (close 1007): a stray byte, an overlong form, a cut-off
      // character, a surrogate, each also between good text.
      {ClientFrame(0x81, "size \xff 24"), FrameResult::kBadText},
      {ClientFrame(0x81, "\xc0\xaf"), FrameResult::kBadText},
      {ClientFrame(0x01, "Zo\xc3") + ClientFrame(0x80, ""), FrameResult::kBadText},
      {ClientFrame(0x81, "\xed\xa0\x80"), FrameResult::kBadText},
      {ClientFrame(0x81, "guest Zo\xc3\xab\n1234") + ClientFrame(0x81, "\x80"),
       FrameResult::kBadText},
  };
  for (const Case& c : cases) {
    WebSocketReader reader(1024);
    std::string buffer = c.bytes;
    WebMessage message;
    FrameResult result;
    // Good messages before the broken frame are drained, as in the last case, whose first text
    // frame is delivered before the stray byte is refused.
    while ((result = reader.Next(buffer, message)) == FrameResult::kMessage) {
    }
    // Only the size is streamed, since the bytes may not print.
    EXPECT_EQ(result, c.result) << c.bytes.size();
    // Once broken, the reader stays so.
    std::string more = ClientFrame(0x82, "8");
    // This holds after kTooBig and kBadText as well as kBad.
    EXPECT_EQ(reader.Next(more, message), FrameResult::kBad);
  }
}

TEST(WebSocketReader, TakesUtf8TextCutBetweenFragmentsAndBinaryOfAnyBytes) {
  // A two-byte and a four-byte character are each cut across fragments and still taken, so UTF-8
  // is judged over the whole message; binary payloads get no such check.
  const std::string bytes = ClientFrame(0x01, "Zo\xc3") + ClientFrame(0x00, "\xab \xf0\x9f") +
                            ClientFrame(0x80, "\x94\x8e") + ClientFrame(0x82, "\xff\xc0");
  WebSocketReader reader;
  std::string buffer = bytes;
  WebMessage message;
  ASSERT_EQ(reader.Next(buffer, message), FrameResult::kMessage);
  EXPECT_EQ(message.opcode, WebOpcode::kText);
  EXPECT_EQ(message.payload, "Zo\xc3\xab \xf0\x9f\x94\x8e");
  ASSERT_EQ(reader.Next(buffer, message), FrameResult::kMessage);
  EXPECT_EQ(message.opcode, WebOpcode::kBinary);
  EXPECT_EQ(message.payload, "\xff\xc0");
}

TEST(WebSizeMessage, TakesTheNearestSizeThePageAllowsAndLeavesGarbledOnesAlone) {
  struct Case {
    const char* text;
    int columns, rows;  // 0: left as it was
  };
  // Sizes below the smallest rise to 80 by 24 and large ones fall to 255, but six digits, a sign,
  // a missing number, a wrong word or trailing text leave both values untouched and return false.
  const Case cases[] = {
      {"size 100 30", 100, 30}, {"size 20 5", 80, 24},   {"size 99999 99999", 255, 255},
      {"size -1 30", 0, 0},     {"size 100", 0, 0},      {"resize 100 30", 0, 0},
      {"size 100 30x", 0, 0},   {"size 123456 30", 0, 0}};
  for (const Case& c : cases) {
    int columns = 0, rows = 0;
    EXPECT_EQ(ReadSizeMessage(c.text, columns, rows), c.columns != 0) << c.text;
    EXPECT_EQ(columns, c.columns) << c.text;
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

TEST(WebSocketFrames, ServerFramesCarryTheirLengthInTheShortestForm) {
  // Server frames are never masked, so the second byte carries the length alone.
  EXPECT_EQ(WebSocketFrame(WebOpcode::kBinary, "hi"), "\x82\x02hi");
  // 200 needs the 126 form: 0x7e then 0x00 0xc8; 70000 needs 127 and eight bytes ending 0x01 0x11
  // 0x70.
  EXPECT_EQ(WebSocketFrame(WebOpcode::kBinary, std::string(200, 'x')).substr(0, 4),
            "\x82\x7e\x00\xc8"s);
  EXPECT_EQ(WebSocketFrame(WebOpcode::kBinary, std::string(70000, 'x')).substr(0, 10),
            "\x82\x7f\0\0\0\0\0\x01\x11\x70"s);
  // The reason is cut so code and reason together fill 125 bytes, the control-frame maximum; 4001
  // is 0x0fa1 in the first two payload bytes.
  const std::string close = WebSocketClose(4001, std::string(200, 'r'));
  EXPECT_EQ(close.substr(0, 4), "\x88\x7d\x0f\xa1"s);
  EXPECT_EQ(close.size(), 2u + 125u);
}

}  // namespace
}  // namespace quill
