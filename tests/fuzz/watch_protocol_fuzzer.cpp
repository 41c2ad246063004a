// libFuzzer target of the readers of the watch protocol (platform/watch_protocol.h), both ways:
// what a door accepts from a watcher ('Q', 'W', 'K') and what a watcher accepts from a door ('N',
// 'S'). The input is a run of packets, each preceded by one byte giving its length, read in turn
// as the two sides read them, the screen packets applied to one screen. Besides any crash, read
// out of bounds, undefined behaviour or hang, a finding is a message read without complaint that
// does not come back the same when written again: a node summary, a key, or the screen it left.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/watch_protocol.h"

namespace quill::watch {
namespace {

bool SameScreen(const Screen& a, const Screen& b) {
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (a.cells[i].character != b.cells[i].character ||
        a.cells[i].attribute != b.cells[i].attribute)
      return false;
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.cursorVisible == b.cursorVisible && a.bells == b.bells;
}

void ReadOne(std::string_view packet, Screen& screen) {
  const std::optional<Message> message = ReadPacket(packet);
  if (!message) return;
  switch (message->type) {
    case kKey:
      if (const std::optional<int> key = ReadKey(message->payload)) {
        const std::string written = KeyPacket(*key);
        const std::optional<Message> again = ReadPacket(written);
        if (!again || ReadKey(again->payload) != key) std::abort();
      }
      break;
    case kNode:
      if (const std::optional<NodeSummary> node = ReadNode(message->payload)) {
        const std::string written = NodePacket(*node);
        const std::optional<Message> again = ReadPacket(written);
        const std::optional<NodeSummary> back = again ? ReadNode(again->payload) : std::nullopt;
        if (!back || back->node != node->node || back->minutesLeft != node->minutesLeft ||
            back->idleSeconds != node->idleSeconds || back->processId != node->processId ||
            back->caller != node->caller || back->detective != node->detective)
          std::abort();
      }
      break;
    case kScreen: {
      Screen applied = screen;
      if (!ApplyScreen(message->payload, applied)) return;  // a watcher drops the connection
      screen = applied;
      // The door's way of sending a whole screen must rebuild it on a blank one.
      const std::string written = ScreenPacket(Screen{}, screen, true);
      const std::optional<Message> whole = ReadPacket(written);
      Screen rebuilt;
      if (!whole || !ApplyScreen(whole->payload, rebuilt) || !SameScreen(rebuilt, screen))
        std::abort();
      break;
    }
    default:
      break;
  }
}

}  // namespace
}  // namespace quill::watch

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quill::watch::Screen screen;
  // The whole input as one packet, then as a run of packets.
  quill::watch::ReadOne(bytes, screen);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = static_cast<unsigned char>(bytes[at]);
    ++at;
    quill::watch::ReadOne(bytes.substr(at, length), screen);
    at += length;
  }
  return 0;
}
