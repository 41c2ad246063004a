// qconnect's call (see connector_session.h).
#include "server/connector_session.h"

#include <algorithm>

#include "doorkit/caller_terminal_learning.h"
#include "doorkit/door.h"
#include "doorkit/drop_files.h"
#include "doorkit/error_trap.h"
#include "doorkit/serial.h"
#include "doorkit/start_session.h"
#include "doorkit/status_line.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/link_fd.h"
#include "platform/link_wrapping.h"
#include "platform/network.h"
#include "platform/relay_signals.h"
#include "platform/telnet_link.h"
#include "platform/text.h"
#include "server/connector_protocol.h"

namespace quill {
namespace {

using Millis = std::int64_t;

constexpr int kConnectorLocation = 500;  // the connector's place in the error log
constexpr Millis kOpeningMillis = 10000;

// The caller's link as the door kit names it (DOOR_LINK, else the drop file's own link), standard
// input and output when neither names one; telnet spoken on it as the door kit would (DOOR_TELNET,
// else a socket the drop file handed over): the server's door gets plain bytes.
std::unique_ptr<Link> OpenCallerLink(Door& door) {
  const bool named = !EnvironmentValue(door, "DOOR_LINK").empty() || !door.dropFileLink.empty();
  const std::string name = named ? CallerLinkName(door) : "stdio";
  std::unique_ptr<Link> link;
  if (name == "stdio") {
    link = OpenStdioLink();
  } else if (name.rfind("fd:", 0) == 0 && name.size() > 3 && name.size() < 12 &&
             name.find_first_not_of("0123456789", 3) == std::string::npos) {
    int errnoValue = 0;
    link = OpenDescriptorLink(std::stoi(name.substr(3)), errnoValue);
  }
  if (!link) {
    ErrorTrap(door, kConnectorLocation, error::kDeviceUnavailable,
              "the connector carries callers on stdio or fd:N, not " + name);
  }
  return WrapTelnet(std::move(link), TelnetWanted(door));
}

// The door kit's start-up: the configuration's board lines and the drop file it names.
std::vector<std::string> ReadBoardFiles(Door& door, const std::vector<std::string>& arguments) {
  CallerRecord& c = door.caller;
  const ClockReading now = door.clock.Now();
  c.doorStartMinute = static_cast<std::int16_t>(now.hour * 60 + now.minute);
  c.doorStartSecond = SecondsOfDay(now);
  if (arguments.empty())
    ErrorTrap(door, kConnectorLocation, error::kIllegalFunctionCall, "no configuration file named");
  if (const int failed = door.configuration.Open(arguments[0])) {
    ErrorTrap(door, kConnectorLocation, failed, "Configuration file: " + arguments[0]);
  }
  const std::string path = std::string(Trimmed(door.configuration.NextLine().value_or("")));
  c.bbsName = door.configuration.NextLine().value_or("");
  c.sysopFirstName = door.configuration.NextLine().value_or("");
  c.sysopLastName = door.configuration.NextLine().value_or("");
  const PlaceholderResult replaced = ReplacePlaceholders(door, path);
  if (!replaced.unsetVariable.empty()) {
    ErrorTrap(door, kConnectorLocation, error::kIllegalFunctionCall,
              "the drop file's path names %" + replaced.unsetVariable + "%, which is not set");
  }
  c.dropFilePath = std::string(Trimmed(replaced.path));
  if (!ReadDropFile(door)) {
    ErrorTrap(door, kConnectorLocation, error::kIllegalFunctionCall,
              "not a drop file the door knows: " + c.dropFilePath);
  }
  // What the door's own learning takes before its probe: the sysop's character set, and ANSI
  // vouched for by the caller's colour; the server's door probes the caller for itself.
  TakeSysopCharset(door);
  if (door.caller.colorOn && !door.callerTerminal.Ansi())
    door.callerTerminal.TakeAnsi(true, FactSource::kDropFile);
  UpdateTimeAccounting(door);
  std::vector<std::string> rest;
  while (auto line = door.configuration.NextLine()) rest.push_back(*line);
  return rest;
}

CallerInfo InfoOf(Door& door, Link& link) {
  const CallerRecord& c = door.caller;
  const CallerTerminal& t = door.callerTerminal;
  CallerInfo info;
  info.minutes = std::clamp<int>(c.timeLeft, 0, 1440);
  info.ansi = t.Ansi();
  if (t.CharsetSource() != FactSource::kDefault)
    info.charset = t.Charset() == CharacterSet::kUtf8 ? 2 : 1;
  if (t.SizeSource() != FactSource::kDefault) {
    info.columns = t.Columns();
    info.rows = t.Rows();
  } else if (const auto size = link.ScreenSize()) {
    info.columns = size->columns;
    info.rows = size->rows;
  }
  info.name = std::string(Trimmed(c.userName)).substr(0, 64);
  return info;
}

// The opening and the call; returns the minutes the door left, or nothing when the call ended
// without the door's word (the line was cut, or the server refused).
class ConnectorCall {
 public:
  ConnectorCall(Door& door, Link& link, int socket) : door_(door), link_(link), socket_(socket) {}
  std::optional<int> Run(ConnectorClientOpening& opening, const CallerInfo& info);

 private:
  bool Send();  // flushes what waits for the server; false when it is gone
  void Tell(const std::string& line) { link_.SendText("\r\n" + line + "\r\n"); }

  Door& door_;
  Link& link_;
  int socket_;
  std::string in_;
  std::string out_;
};

bool ConnectorCall::Send() {
  return WriteAvailable(socket_, out_);
}

std::optional<int> ConnectorCall::Run(ConnectorClientOpening& opening, const CallerInfo& info) {
  SecureChannel channel;
  out_ = opening.Hello();
  int step = 0;  // 0: awaiting 'S', 1: awaiting 'K', 2: the call
  const Millis started = door_.clock.MonotonicMillis();
  Millis lastHeard = started;
  Millis lastSent = started;
  int columns = info.columns;
  int rows = info.rows;
  for (;;) {
    // What waits for the server leaves at once; what the socket cannot take waits for room.
    if (!Send()) {
      Tell("The game server hung up.");
      return std::nullopt;
    }
    std::vector<PollEntry> entries = {
        {socket_, true, !out_.empty()},
        {link_.Descriptor(), step == 2 && out_.size() < 262144, false}};
    PollDescriptors(entries, 250);
    const Millis now = door_.clock.MonotonicMillis();
    if (StopRequested() || link_.CarrierMissing()) return std::nullopt;
    if (entries[0].readable) {
      if (ReadAvailable(socket_, in_, 65536) == ReadOutcome::kClosed) {
        Tell("The game server hung up.");
        return std::nullopt;
      }
      lastHeard = now;
    }
    while (step < 2) {
      PlainFrame frame;
      const FrameState state = TakePlainFrame(in_, frame);
      if (state == FrameState::kIncomplete) break;
      if (state == FrameState::kBad) {
        Tell("The game server's answer is garbled.");
        return std::nullopt;
      }
      if (frame.type == 'R') {
        Tell(ControlCodesAsBlanks(frame.payload));
        return std::nullopt;
      }
      if (step == 0 && frame.type == 'S') {
        const auto answer = opening.Answer(frame.payload, channel);
        if (!answer) {
          Tell("The game server could not prove who it is; the sysop has been told.");
          AppendToErrorLog(door_,
                           "qconnect: the server's signature does not match the pinned server key");
          return std::nullopt;
        }
        out_ += *answer;
        step = 1;
      } else if (step == 1 && frame.type == 'K' && opening.Finish(frame.payload, channel)) {
        out_ += channel.Seal('I', FormatCallerInfo(info));
        lastSent = now;
        step = 2;
      } else {
        Tell("The game server's answer is garbled.");
        return std::nullopt;
      }
    }
    if (step < 2) {
      if (now - started > kOpeningMillis) {
        Tell("The game server did not answer.");
        return std::nullopt;
      }
      continue;
    }
    for (;;) {
      char type = 0;
      std::string payload;
      const SecureChannel::State state = channel.Open(in_, type, payload);
      if (state == SecureChannel::State::kIncomplete) break;
      if (state == SecureChannel::State::kBad) {
        Tell("The game server's stream is garbled.");
        return std::nullopt;
      }
      if (type == 'D') {
        if (!link_.SendText(payload)) return std::nullopt;
      } else if (type == 'E' && payload.size() == 2) {
        Send();
        return ReadWord(payload, 0);
      } else if (type == 'R') {
        Tell(ControlCodesAsBlanks(payload));
        return std::nullopt;
      }
    }
    std::string typed;
    while (link_.CharactersWaiting()) typed += static_cast<char>(link_.ReadCharacter());
    if (!typed.empty()) {
      out_ += channel.Seal('D', typed);
      lastSent = now;
    }
    // A terminal tells a new size with SIGWINCH, a telnet client with NAWS.
    if (TakeWindowChange() || dynamic_cast<TelnetLink*>(&link_) != nullptr) {
      if (const auto size = link_.ScreenSize();
          size && (size->columns != columns || size->rows != rows)) {
        columns = size->columns;
        rows = size->rows;
        out_ += channel.Seal('W', Word(columns) + Word(rows));
        lastSent = now;
      }
    }
    if (now - lastSent > kHeartbeatMillis) {
      out_ += channel.Seal('P', "");
      lastSent = now;
    }
    if (now - lastHeard > kSilenceMillis) {
      Tell("The game server stopped answering.");
      return std::nullopt;
    }
  }
}

}  // namespace

std::string ReadConnectorSettings(const std::vector<std::string>& lines,
                                  ConnectorSettings& settings) {
  for (const std::string& raw : lines) {
    const size_t equals = raw.find('=');
    if (equals == std::string::npos) continue;  // the door's own lines
    const std::string name = LowerCase(Trimmed(raw.substr(0, equals)));
    const std::string value(Trimmed(raw.substr(equals + 1)));
    if (name == "server") {
      const size_t colon = value.rfind(':');
      const std::string port = colon == std::string::npos ? "" : value.substr(colon + 1);
      if (port.empty() || port.size() > 5 ||
          port.find_first_not_of("0123456789") != std::string::npos)
        return "server takes host:port";
      settings.host = value.substr(0, colon);
      if (settings.host.size() >= 2 && settings.host.front() == '[')
        settings.host = settings.host.substr(1, settings.host.size() - 2);
      settings.port = std::stoi(port);
    } else if (name == "board") {
      settings.tag = value;
    } else if (name == "key") {
      settings.keyFile = value;
    } else if (name == "server key") {
      settings.serverKey = DecodePublicKey(value);
      if (!settings.serverKey)
        return "server key is not a public key (qserver --new-key prints it)";
    }
  }
  if (settings.host.empty() || settings.tag.empty() || settings.keyFile.empty() ||
      !settings.serverKey)
    return "the connector needs server, board, key and server key lines";
  if (settings.tag.size() > 12) return "a board's tag has at most 12 characters";
  return "";
}

int RunConnector(Door& door, const std::vector<std::string>& arguments) {
  const std::vector<std::string> rest = ReadBoardFiles(door, arguments);
  ConnectorSettings settings;
  if (const std::string problem = ReadConnectorSettings(rest, settings); !problem.empty()) {
    ErrorTrap(door, kConnectorLocation, error::kIllegalFunctionCall,
              door.configuration.Name() + ": " + problem);
  }
  std::string keyError;
  const auto boardKey = LoadKeyFile(settings.keyFile, keyError);
  if (!boardKey) ErrorTrap(door, kConnectorLocation, error::kFileNotFound, keyError);

  InstallRelaySignals();
  std::unique_ptr<Link> link = OpenCallerLink(door);
  const CallerInfo info = InfoOf(door, *link);
  std::string error;
  const int socket = ConnectTo(settings.host, settings.port, 5000, error);
  if (socket < 0) {
    link->SendText("\r\nThe game server cannot be reached; please try again later.\r\n");
    AppendToErrorLog(door, "qconnect: cannot connect to the game server: " + error);
  } else {
    ConnectorClientOpening opening(settings.tag, *boardKey, *settings.serverKey);
    ConnectorCall call(door, *link, socket);
    call.Run(opening, info);
    CloseDescriptor(socket);
  }
  // The board goes on with its own minutes less the time the call took, by this program's clock.
  // The minutes the server's door left count against the server's own cap on a call, which may
  // be less than the board grants: they are not the board's.
  UpdateTimeAccounting(door);
  WriteDropFile(door);
  link->ClosePort();
  return 0;
}

}  // namespace quill
