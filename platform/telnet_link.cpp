#include "platform/telnet_link.h"

#include <libtelnet.h>

#include <new>
#include <utility>

namespace quill {
namespace {

// What the door agrees to when the caller asks (RFC 1143 answers come from libtelnet). The door
// echoes itself and never sends Go-Ahead; both sides may send 8-bit data (code page 437 art);
// the caller may report his window size (RFC 1073, NAWS). Everything else the caller offers or
// asks for (terminal type, ...) is refused: the door has no use for it.
constexpr telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, 0, TELNET_DO},
    {-1, 0, 0},
};

// At most this many raw bytes are decoded per call, so a flood cannot hold the door forever.
constexpr std::size_t kPumpLimit = 65536;

}  // namespace

TelnetLink::TelnetLink(std::unique_ptr<Link> inner, bool offerCharacterMode)
    : inner_(std::move(inner)) {
  telnet_ = telnet_init(kOptions, &TelnetLink::OnEvent, 0, this);
  if (telnet_ == nullptr) throw std::bad_alloc();
  if (offerCharacterMode) {
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    Flush();
  }
}

TelnetLink::~TelnetLink() {
  telnet_free(telnet_);
}

void TelnetLink::OnEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
  auto* link = static_cast<TelnetLink*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      link->AddData(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      link->outgoing_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SUBNEGOTIATION:
      // NAWS: width and height, two bytes each, high byte first; 0 means "unknown".
      if (event->sub.telopt == TELNET_TELOPT_NAWS && event->sub.size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(event->sub.buffer);
        const int columns = b[0] * 256 + b[1];
        const int rows = b[2] * 256 + b[3];
        if (columns > 0 && rows > 0) {
          link->reportedSize_ =
              LinkScreenSize{.columns = columns, .rows = rows, .fromTelnet = true};
          if (!link->firstReportedSize_) link->firstReportedSize_ = link->reportedSize_;
        }
      }
      break;
    default:
      // Negotiation is answered by libtelnet from the option table; commands (AYT, BREAK, ...),
      // other sub-negotiations and protocol warnings carry nothing the door acts on.
      break;
  }
}

void TelnetLink::AddData(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // A telnet client ends a line with CR LF or CR NUL; the door's input expects one CR.
    if (afterCr_ && (byte == '\n' || byte == '\0')) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = byte == '\r';
    decoded_.push_back(byte);
  }
}

void TelnetLink::Pump() {
  std::string raw;
  while (raw.size() < kPumpLimit && inner_->CharactersWaiting()) {
    const int byte = inner_->ReadCharacter();
    if (byte < 0) break;
    raw += static_cast<char>(byte);
  }
  if (raw.empty()) return;
  telnet_recv(telnet_, raw.data(), raw.size());
  Flush();
}

bool TelnetLink::Flush() {
  if (outgoing_.empty()) return true;
  std::string bytes = std::move(outgoing_);
  outgoing_.clear();
  return inner_->SendText(bytes);
}

bool TelnetLink::SendText(std::string_view bytes) {
  telnet_send(telnet_, bytes.data(), bytes.size());
  return Flush();
}

bool TelnetLink::CharactersWaiting() {
  if (decoded_.empty()) Pump();
  return !decoded_.empty();
}

int TelnetLink::ReadCharacter() {
  if (!CharactersWaiting()) return -1;
  const int byte = decoded_.front();
  decoded_.pop_front();
  return byte;
}

void TelnetLink::DiscardInput() {
  Pump();
  decoded_.clear();
}

bool TelnetLink::CarrierMissing() {
  return inner_->CarrierMissing();
}

void TelnetLink::ClosePort() {
  inner_->ClosePort();
}

int TelnetLink::Descriptor() const {
  return inner_->Descriptor();
}

std::optional<LinkScreenSize> TelnetLink::ScreenSize() {
  Pump();
  if (firstReportedSize_ && !firstReportHandedOut_) {
    firstReportHandedOut_ = true;
    return firstReportedSize_;
  }
  if (reportedSize_) return reportedSize_;
  return inner_->ScreenSize();
}

}  // namespace quill
