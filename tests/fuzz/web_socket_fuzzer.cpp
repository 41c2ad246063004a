// libFuzzer target of the door server's browser readers (server/web_protocol.h): the bytes are
// read as an HTTP request (and its WebSocket opening), then the rest as WebSocket frames, fed in
// pieces whose size the first byte sets. Besides any crash, read out of bounds, undefined
// behaviour or hang, a finding is a reader that changes its mind with the cut (the messages must
// not depend on how reads split the stream) or a message over the reader's limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/web_protocol.h"

namespace quill {
namespace {

constexpr size_t kLimit = 4096;

// The messages of the stream fed `step` bytes at a time, and how the reading ended.
std::vector<std::string> ReadFrames(std::string_view stream, size_t step, FrameResult& last) {
  WebSocketReader reader(kLimit);
  std::vector<std::string> messages;
  std::string buffer;
  last = FrameResult::kIncomplete;
  for (size_t at = 0; at < stream.size() && last == FrameResult::kIncomplete; at += step) {
    buffer.append(stream.substr(at, step));
    WebMessage message;
    while ((last = reader.Next(buffer, message)) == FrameResult::kMessage) {
      if (message.payload.size() > kLimit) std::abort();
      messages.push_back(std::to_string(static_cast<int>(message.opcode)) + ":" + message.payload);
    }
  }
  return messages;
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace quill;
  if (size == 0) return 0;
  const size_t step = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  HttpRequest request;
  size_t used = 0;
  if (ReadHttpRequest(bytes, request, used) == RequestState::kDone) {
    if (used > bytes.size()) std::abort();
    if (const auto key = WebSocketKey(request)) {
      if (WebSocketAcceptKey(*key).size() != 28) std::abort();
    }
    (void)QueryValue(request.query, "token");
    bytes.remove_prefix(used);
  }
  FrameResult whole;
  FrameResult pieces;
  const auto atOnce = ReadFrames(bytes, bytes.size() + 1, whole);
  const auto cut = ReadFrames(bytes, step, pieces);
  // Read in pieces, the stream may stop earlier only by waiting; what was read must agree.
  if (whole == FrameResult::kIncomplete || pieces == FrameResult::kIncomplete) {
    const size_t n = std::min(atOnce.size(), cut.size());
    if (!std::equal(atOnce.begin(), atOnce.begin() + static_cast<long>(n), cut.begin()))
      std::abort();
  } else if (atOnce != cut || whole != pieces) {
    std::abort();
  }
  return 0;
}
