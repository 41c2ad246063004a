// The server's side of the telnet stream to a door on a socket. Boards hand a door its caller's
// telnet socket, and the door kit reads one: the caller's keys go to the door with 255 escaped,
// his window size and its changes go as NAWS reports (RFC 1073), and what the door sends back is
// decoded to the bytes of the caller's screen, its answers to the negotiation taken out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct telnet_t;
union telnet_event_t;

namespace quill {

class DoorTelnet {
 public:
  /// Appends to `toDoor` the offer to report the window size.
  explicit DoorTelnet(std::string& toDoor);
  ~DoorTelnet();
  DoorTelnet(const DoorTelnet&) = delete;
  DoorTelnet& operator=(const DoorTelnet&) = delete;

  /// Appends the caller's `keys` to `toDoor`, escaped.
  void Keys(std::string_view keys, std::string& toDoor);
  /// Appends a report of the caller's window size to `toDoor`.
  void WindowSize(int columns, int rows, std::string& toDoor);
  /// Decodes `bytes` the door sent: the caller's screen is appended to `toCaller`, answers the
  /// negotiation calls for to `toDoor`.
  void FromDoor(std::string_view bytes, std::string& toCaller, std::string& toDoor);
  /// What libtelnet found wrong in the door's stream since the last call, one line each for the
  /// log. Only the first warning and the first error of the stream are told, so a door that
  /// sends nothing but garbage cannot fill the log.
  std::vector<std::string> TakeProblems();

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);

  telnet_t* telnet_ = nullptr;
  std::string* toDoor_ = nullptr;
  std::string* toCaller_ = nullptr;
  std::vector<std::string> problems_;
  bool warningTold_ = false;
  bool errorTold_ = false;
};

}  // namespace quill
