// libFuzzer target of the door server's handshake readers (server/rlogin_entry.h and
// server/connector_protocol.h), chosen by QUILL_FUZZ_HANDSHAKE:
//   rlogin     the client's opening, its user fields, then the rest as the caller's bytes with
//              window-size messages, fed split in two where the first byte says
//   connector  the connector's opening frames as the server reads them: the hello, the caller's
//              handover, the answer checked against a fixed board key
// Besides any crash, read out of bounds, undefined behaviour or hang, a finding is a reader that
// changes its mind with the split (the caller's bytes and sizes must not depend on how reads
// cut them) or a handover read without complaint that is not written back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/connector_protocol.h"
#include "server/rlogin_entry.h"

namespace quill {
namespace {

void FuzzRlogin(std::string_view bytes) {
  RloginHello hello;
  size_t used = 0;
  if (ReadRloginHello(bytes, hello, used) == HelloState::kDone) {
    if (used > bytes.size()) std::abort();
    if (const auto caller = ReadRloginCaller(hello)) {
      if (caller->tag.empty() || caller->handle.empty()) std::abort();
    }
    bytes.remove_prefix(used);
  }
  if (bytes.empty()) return;
  const size_t cut = static_cast<unsigned char>(bytes[0]) % bytes.size();
  RloginStream whole, split;
  std::string wholeData, splitData;
  whole.Feed(bytes, wholeData);
  split.Feed(bytes.substr(0, cut), splitData);
  split.Feed(bytes.substr(cut), splitData);
  if (wholeData != splitData || whole.Columns() != split.Columns() || whole.Rows() != split.Rows())
    std::abort();
}

void FuzzConnector(std::string_view bytes) {
  static const PublicKey kBoard{};  // no signature is good under it, as under a stranger's key
  std::string buffer(bytes);
  PlainFrame frame;
  while (TakePlainFrame(buffer, frame) == FrameState::kDone) {
    if (frame.type == 'H') {
      if (const auto hello = ParseConnectorHello(frame.payload)) {
        if (hello->tag.empty()) std::abort();
      }
    } else if (frame.type == 'I') {
      if (const auto info = ParseCallerInfo(frame.payload)) {
        if (FormatCallerInfo(*info) != frame.payload) std::abort();
      }
    } else if (frame.type == 'A') {
      ConnectorServerOpening opening;
      SecureChannel channel;
      if (opening.Finish(frame.payload, kBoard, channel)) std::abort();
    }
  }
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kind = [] {
    const char* value = std::getenv("QUILL_FUZZ_HANDSHAKE");
    return std::string(value ? value : "rlogin");
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (kind == "connector") {
    quill::FuzzConnector(bytes);
  } else {
    quill::FuzzRlogin(bytes);
  }
  return 0;
}
