// The telnet stream to a door on a socket (see door_telnet.h).
#include "server/door_telnet.h"

#include <libtelnet.h>

#include <new>
#include <utility>

#include "platform/cp437.h"

namespace quill {
namespace {

// The door offers to echo and to leave out Go-Ahead, and asks for the window size: the server
// agrees to all three (the caller's own terminal settled the rest with his board).
constexpr telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, 0, TELNET_DO},
    {TELNET_TELOPT_SGA, 0, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WILL, 0},
    {-1, 0, 0},
};

}  // namespace

DoorTelnet::DoorTelnet(std::string& toDoor) {
  telnet_ = telnet_init(kOptions, &DoorTelnet::OnEvent, 0, this);
  if (telnet_ == nullptr) throw std::bad_alloc();
  toDoor_ = &toDoor;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_NAWS);
  toDoor_ = nullptr;
}

DoorTelnet::~DoorTelnet() {
  telnet_free(telnet_);
}

void DoorTelnet::OnEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
  auto* stream = static_cast<DoorTelnet*>(self);
  if (event->type == TELNET_EV_SEND && stream->toDoor_ != nullptr) {
    stream->toDoor_->append(event->data.buffer, event->data.size);
  } else if (event->type == TELNET_EV_DATA && stream->toCaller_ != nullptr) {
    stream->toCaller_->append(event->data.buffer, event->data.size);
  } else if (event->type == TELNET_EV_WARNING || event->type == TELNET_EV_ERROR) {
    const bool error = event->type == TELNET_EV_ERROR;
    bool& told = error ? stream->errorTold_ : stream->warningTold_;
    if (told) return;
    told = true;
    // libtelnet's words, which may quote the door's bytes: without control codes, cut short.
    const std::string what = event->error.msg != nullptr ? event->error.msg : "";
    stream->problems_.push_back(
        std::string("the door's telnet ") + (error ? "broke: " : "was faulty: ") +
        ControlCodesAsBlanks(what.substr(0, 100)) + " (later ones of this call are not logged)");
  }
  // Negotiation is answered by libtelnet from the option table; the door sends nothing else.
}

std::vector<std::string> DoorTelnet::TakeProblems() {
  return std::exchange(problems_, {});
}

void DoorTelnet::Keys(std::string_view keys, std::string& toDoor) {
  toDoor_ = &toDoor;
  telnet_send(telnet_, keys.data(), keys.size());
  toDoor_ = nullptr;
}

void DoorTelnet::WindowSize(int columns, int rows, std::string& toDoor) {
  const char size[4] = {static_cast<char>(columns >> 8), static_cast<char>(columns & 255),
                        static_cast<char>(rows >> 8), static_cast<char>(rows & 255)};
  toDoor_ = &toDoor;
  telnet_subnegotiation(telnet_, TELNET_TELOPT_NAWS, size, sizeof size);
  toDoor_ = nullptr;
}

void DoorTelnet::FromDoor(std::string_view bytes, std::string& toCaller, std::string& toDoor) {
  toDoor_ = &toDoor;
  toCaller_ = &toCaller;
  telnet_recv(telnet_, bytes.data(), bytes.size());
  toDoor_ = nullptr;
  toCaller_ = nullptr;
}

}  // namespace quill
