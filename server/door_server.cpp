// The door server's event loop and the life of each connection (see door_server.h).
#include "server/door_server.h"

#include <signal.h>

#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "gamedir/detective_record.h"
#include "platform/background_worker.h"
#include "platform/child_program.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/network.h"
#include "platform/owner_key.h"
#include "platform/relay_signals.h"
#include "platform/text.h"
#include "server/address_rules.h"
#include "server/call_timer.h"
#include "server/caller_names.h"
#include "server/connector_protocol.h"
#include "server/door_ending.h"
#include "server/door_telnet.h"
#include "server/guest_book.h"
#include "server/node_handover.h"
#include "server/refusal_log.h"
#include "server/rlogin_entry.h"
#include "server/web_origin.h"
#include "server/web_protocol.h"
#include "server/web_token.h"

namespace quill {
namespace {

constexpr size_t kMostBuffered = 256 * 1024;  // a caller's output is not read further beyond it
constexpr size_t kMostOpenings = 4096;        // connections still opening, at most
constexpr size_t kMostOpeningsPerAddress = 64;  // ... from one address (an IPv6 /64)
constexpr long kSpareDescriptors = 32;        // the listeners, the log, the watch and the desk
constexpr long kDescriptorsPerCaller = 3;     // his socket, his door's link and a spare
constexpr size_t kChunk = 16384;
constexpr Millis kClockMillis = 100;
constexpr size_t kMostGuestChecks = 8;        // guests' PINs waiting to be checked, at most

enum class Phase { kOpening, kAwaitingSize, kPlaying, kHangingUp, kFlushing, kDone };
enum class Entry { kUnknown, kRlogin, kConnector, kPage, kWeb };

struct Connection {
  std::uint64_t serial = 0;  // names the connection to work done away from the loop
  int socket = -1;
  std::string address;
  CallTimer timer{0};  // its waits: the opening, the heartbeat or ping, the minutes, the hang-up
  Phase phase = Phase::kOpening;
  Entry entry = Entry::kUnknown;
  std::string in;
  std::string out;
  bool socketClosed = false;

  RloginStream rlogin;
  std::unique_ptr<ConnectorServerOpening> opening;
  std::unique_ptr<SecureChannel> channel;
  int connectorStep = 0;  // 0: magic, 1: 'H', 2: 'A', 3: 'I'
  std::unique_ptr<WebSocketReader> web;  // a browser's frames, once its socket is open
  std::optional<std::string> pong;        // the answer to the browser's latest ping, not sent yet
  bool closeSent = false;                 // a browser's socket was sent its Close frame
  bool guestBeingChecked = false;         // his PIN is being checked away from the loop
  bool guestKnown = false;                // his name is in the book (not a new one)

  const BoardEntry* board = nullptr;
  NodeCall call;
  bool holdsNode = false;  // from the checks' end until the door ends
  ChildProgram door;
  std::unique_ptr<DoorTelnet> doorTelnet;  // the door's side of the link speaks telnet
  std::string toDoor;
  bool doorEnded = false;
  std::string howEnded;

  // What the last wait found ready, until the connection has had its turn.
  bool inTurn = false;
  bool socketReadable = false;
  bool doorReadable = false;
};

class DoorServer {
 public:
  explicit DoorServer(DoorServerSettings settings) : s_(std::move(settings)) {
    clock_ = s_.clock != nullptr ? s_.clock : &realClock_;
  }
  int Run();

 private:
  void Accept(int listener);
  // Says in the log, at most every few seconds, how many openings were turned away.
  void NoteTurnedAway(Millis now);
  void Serve(Connection& c, bool readable, bool doorReadable);
  // The connection's deadlines and heartbeat, looked at every kClockMillis.
  void CheckClock(Connection& c, Millis now);
  void Opening(Connection& c);
  void RloginOpening(Connection& c);
  void ConnectorOpening(Connection& c);
  bool ConnectorMessages(Connection& c);
  void PageOpening(Connection& c);
  void WebCall(Connection& c, const HttpRequest& request);
  void GuestOpening(Connection& c);
  void GuestChecked(std::uint64_t serial, const std::string& name, const GuestAdmission& answer);
  void StartWebDoor(Connection& c, int minutes);
  void WebMessages(Connection& c);
  // The checks every caller passes before a door is started; false when he was refused.
  bool Admit(Connection& c, const std::string& tag);
  bool ClaimNode(Connection& c);
  // The caller of the board who plays as `handle` (the register's owner key) now, if any.
  const Connection* PlayingAs(const BoardEntry& board, const std::string& handle) const;
  // A board's caller's name: refused, or handed over (his detective moved from an older key).
  bool HandOver(Connection& c, const HandedName& name);
  void StartDoor(Connection& c);
  void HangUp(Connection& c, const std::string& how);
  void DoorEnded(Connection& c, const EndedChild& ended);
  void Refuse(Connection& c, const std::string& callerLine, const std::string& logLine);
  void SendToCaller(Connection& c, std::string_view bytes);
  std::string ScreenFromDoor(Connection& c, std::string_view bytes);
  // A browser's socket is closed with one Close frame: later ones are not sent.
  void CloseWebSocket(Connection& c, int code, const std::string& reason);
  void CloseDoorLink(Connection& c);
  // Sends what the caller's line takes now.
  void WriteToCaller(Connection& c);
  // Tells the watch what the connection's socket and door link wait for now.
  void UpdateWatch(Connection& c);
  // After a connection's turn: a flushed one is done, and what it waits for is brought up to date.
  void Settle(Connection& c);
  void RemoveDone();
  void Log(const std::string& line) { s_.log(line); }
  Millis Now() const { return clock_->MonotonicMillis(); }
  int NodesHeld() const;

  DoorServerSettings s_;
  RealClock realClock_;
  const Clock* clock_ = nullptr;
  std::list<Connection> connections_;
  DescriptorWatch watch_;
  std::unordered_map<int, Connection*> owners_;  // each socket and door link's connection
  size_t openings_ = 0;                          // connections still opening, near enough
  std::unordered_map<std::string, int> openingsFrom_;  // ... by address, near enough
  size_t mostOpenings_ = kMostOpenings;  // below the descriptors the process may have
  AcceptPace acceptPace_;  // the listeners' rest after EMFILE, the turned-away notes' pace
  size_t turnedAway_ = 0;  // openings refused since the last note in the log
  RefusalLog refusals_;    // an address refused over and over is summed up once a minute
  std::string busiestTurnedAway_;
  std::uint64_t lastSerial_ = 0;
  bool anyDone_ = false;
  // Guests' PINs are hashed here: a hash takes long enough to hold every other caller.
  BackgroundWorker guestDesk_;
  UsedNonces usedNonces_;
  GuestBackOff guestBackOff_;
  NewGuestLimit newGuests_;
  // The keys of each guest board's names: read from the book at its first guest, then kept.
  std::map<std::string, std::set<std::string>> knownGuests_;
  std::set<std::string> loadedBooks_;
};

// The caller's name as the log shows it: the door's drop files hold names in code page 437.
std::string LoggedHandle(const Connection& c) { return Cp437ToUtf8(c.call.handle); }

// The telnet stream to the connection's door, begun with its offer of the window size when
// first needed.
DoorTelnet& TelnetTo(Connection& c) {
  if (!c.doorTelnet) c.doorTelnet = std::make_unique<DoorTelnet>(c.toDoor);
  return *c.doorTelnet;
}

// The caller's keys go to the door as telnet data, even those typed before it started.
void KeysToDoor(Connection& c, std::string_view keys) {
  TelnetTo(c).Keys(keys, c.toDoor);
}

// A running door hears of the caller's size as a telnet client reports his window's.
void TellDoorSize(Connection& c) {
  if (c.door.link >= 0 && c.call.columns > 0 && c.call.rows > 0)
    TelnetTo(c).WindowSize(c.call.columns, c.call.rows, c.toDoor);
}

std::string CallName(const Connection& c) {
  return c.board->tag + " " + LoggedHandle(c) + " node " + std::to_string(c.call.node);
}

// What the door sent, decoded, goes to the caller; the door's negotiation is answered, and what
// was wrong with its telnet is logged (once per kind and call).
std::string DoorServer::ScreenFromDoor(Connection& c, std::string_view bytes) {
  std::string screen;
  DoorTelnet& telnet = TelnetTo(c);
  telnet.FromDoor(bytes, screen, c.toDoor);
  for (const std::string& problem : telnet.TakeProblems()) Log(CallName(c) + ": " + problem);
  return screen;
}

int DoorServer::NodesHeld() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return c.holdsNode; }));
}

void DoorServer::Accept(int listener) {
  for (;;) {
    if (openings_ >= mostOpenings_) return;
    Accepted accepted = AcceptConnection(listener);
    if (accepted.descriptor < 0) {
      if (accepted.outOfDescriptors) {
        // The listener stays readable while nothing can be taken: rest instead of spinning.
        acceptPace_.OutOfDescriptors(Now());
        ++turnedAway_;
      }
      return;
    }
    int& fromAddress = openingsFrom_[CountedAddress(accepted.address)];
    if (static_cast<size_t>(fromAddress) >= kMostOpeningsPerAddress) {
      CloseDescriptor(accepted.descriptor);
      ++turnedAway_;
      busiestTurnedAway_ = accepted.address;
      continue;
    }
    ++fromAddress;
    Connection& c = connections_.emplace_back();
    c.serial = ++lastSerial_;
    c.socket = accepted.descriptor;
    c.address = accepted.address;
    c.timer = CallTimer(Now());
    owners_[c.socket] = &c;
    UpdateWatch(c);
    ++openings_;
  }
}

void DoorServer::NoteTurnedAway(Millis now) {
  if (turnedAway_ == 0 || !acceptPace_.TakeLogTurn(now)) return;
  Log("turned away " + std::to_string(turnedAway_) + " openings: " +
      (busiestTurnedAway_.empty()
           ? std::string("out of descriptors")
           : "more than " + std::to_string(kMostOpeningsPerAddress) +
                 " at once from one address, the last from " + busiestTurnedAway_));
  turnedAway_ = 0;
  busiestTurnedAway_.clear();
}

void DoorServer::Refuse(Connection& c, const std::string& callerLine, const std::string& logLine) {
  if (auto line = refusals_.Refused(CountedAddress(c.address), c.address, logLine, Now()))
    Log(*line);
  if (c.channel && c.connectorStep == 3) {
    c.out += c.channel->Seal('R', callerLine);  // the stream is encrypted by now
  } else if (c.entry == Entry::kConnector) {
    c.out += PlainFrameBytes('R', callerLine);
  } else if (c.entry == Entry::kWeb) {
    // The line on the terminal, and again as the close's reason for the page to show.
    c.out += WebSocketFrame(WebOpcode::kBinary, callerLine + "\r\n");
    CloseWebSocket(c, 4000, callerLine);
  } else if (c.entry == Entry::kPage) {
    c.out += HttpResponse(403, "text/plain; charset=utf-8", callerLine + "\n");
  } else {
    c.out += std::string(1, '\0') + callerLine + "\r\n";
  }
  c.phase = Phase::kFlushing;
  c.holdsNode = false;
}

bool DoorServer::Admit(Connection& c, const std::string& tag) {
  c.board = s_.config.FindBoard(tag);
  if (c.board == nullptr) {
    Refuse(c, "This server has no board " + tag + ".", "unknown board " + tag);
    return false;
  }
  if (!c.board->allowed.empty() &&
      std::none_of(c.board->allowed.begin(), c.board->allowed.end(),
                   [&c](const AddressRule& rule) { return AddressMatches(rule, c.address); })) {
    Refuse(c, "This address may not call " + c.board->tag + ".",
           "address not allowed for " + c.board->tag);
    return false;
  }
  return true;
}

bool DoorServer::HandOver(Connection& c, const HandedName& name) {
  if (!name.refusal.empty()) {
    Refuse(c, name.refusal, c.board->tag + ": a caller's name that cannot be a detective's owner");
    return false;
  }
  if (name.oldHandle.empty()) return true;
  bool moved = false;
  if (const int error = MoveOldOwner(c.board->gameDirectory, name.oldHandle, name.handle, moved);
      error != 0) {
    Log(c.board->tag + " " + LoggedHandle(c) + ": the register could not be looked at for an " +
        "older key: " + ErrorReport(error));
  } else if (moved) {
    Log(c.board->tag + " " + LoggedHandle(c) + ": the detective kept under " +
        Cp437ToUtf8(TrailingBlanksTrimmed(OwnerKey(name.oldHandle))) + " now has this caller's key");
  }
  return true;
}

// A caller holds his node from here (while his size is awaited, too) until his door ends.
bool DoorServer::ClaimNode(Connection& c) {
  if (NodesHeld() >= s_.config.maxCallers) {
    Refuse(c, "All of the server's lines are busy; call again later.",
           c.board->tag + " " + LoggedHandle(c) + ": the server is full");
    return false;
  }
  std::vector<bool> taken(static_cast<size_t>(c.board->maxCallers) + 1, false);
  for (const Connection& other : connections_) {
    if (other.board == c.board && other.holdsNode && other.call.node <= c.board->maxCallers)
      taken[static_cast<size_t>(other.call.node)] = true;
  }
  for (int node = 1; node <= c.board->maxCallers; ++node) {
    if (!taken[static_cast<size_t>(node)]) {
      c.call.node = node;
      c.holdsNode = true;
      return true;
    }
  }
  Refuse(c, "All of " + c.board->tag + "'s lines are busy; call again later.",
         c.board->tag + " " + LoggedHandle(c) + ": the board is full");
  return false;
}

void DoorServer::RloginOpening(Connection& c) {
  RloginHello hello;
  size_t used = 0;
  const HelloState state = ReadRloginHello(c.in, hello, used);
  if (state == HelloState::kIncomplete) return;
  const auto caller = state == HelloState::kDone ? ReadRloginCaller(hello) : std::nullopt;
  if (!caller) {
    Refuse(c, "Log in as [BOARD]handle.", "not an rlogin opening of [TAG]handle");
    return;
  }
  c.in.erase(0, used);
  const HandedName name = RloginHandleName(caller->handle);
  c.call.handle = name.handle;
  if (!Admit(c, caller->tag)) return;
  if (!c.board->secretHash || !SecretMatches(caller->secret, *c.board->secretHash)) {
    Refuse(c, "The board's secret is wrong.", "wrong secret for " + c.board->tag);
    return;
  }
  if (!HandOver(c, name)) return;
  if (!ClaimNode(c)) return;
  c.call.minutes = c.board->maxMinutes;
  c.call.ansi = true;
  // The NUL accepts the call; then urgent byte 0x80 asks the client for its window size, which
  // it must not see before the NUL.
  c.out += std::string(1, '\0');
  WriteAvailable(c.socket, c.out);
  SendUrgentByte(c.socket, 0x80);
  c.phase = Phase::kAwaitingSize;
  c.timer.AwaitingSize(Now());
  std::string data;
  if (c.rlogin.Feed(c.in, data)) {
    c.call.columns = c.rlogin.Columns();
    c.call.rows = c.rlogin.Rows();
  }
  c.in.clear();
  KeysToDoor(c, data);
}

void DoorServer::ConnectorOpening(Connection& c) {
  if (c.connectorStep == 0) {
    if (c.in.size() < kConnectorMagic.size()) return;
    c.in.erase(0, kConnectorMagic.size());
    c.connectorStep = 1;
  }
  // Every whole frame that waits is taken now: bytes that came in one segment with the one
  // before them would otherwise wait for the connector's next bytes, which may never come.
  while (c.connectorStep < 3) {
    PlainFrame frame;
    const FrameState state = TakePlainFrame(c.in, frame);
    if (state == FrameState::kIncomplete) return;
    const char wanted = c.connectorStep == 1 ? 'H' : 'A';
    if (state == FrameState::kBad || frame.type != wanted) {
      Refuse(c, "The connector's opening is garbled.", "garbled connector opening");
      return;
    }
    if (c.connectorStep == 1) {
      const auto hello = ParseConnectorHello(frame.payload);
      if (!hello) {
        Refuse(c, "The connector's opening is garbled.", "garbled connector opening");
        return;
      }
      if (!Admit(c, hello->tag)) return;
      if (!c.board->connectorKey || !s_.serverKey) {
        Refuse(c, c.board->tag + " does not call through the connector here.",
               c.board->tag + " has no connector key");
        return;
      }
      c.opening = std::make_unique<ConnectorServerOpening>();
      c.out += PlainFrameBytes('S', c.opening->Reply(frame.payload, *hello, *s_.serverKey));
      c.connectorStep = 2;
      continue;
    }
    c.channel = std::make_unique<SecureChannel>();
    const auto accepted = c.opening->Finish(frame.payload, *c.board->connectorKey, *c.channel);
    c.opening.reset();
    if (!accepted) {
      Refuse(c, "The board's connector key is wrong.", "wrong connector key for " + c.board->tag);
      return;
    }
    c.out += *accepted;
    c.connectorStep = 3;
  }
  ConnectorMessages(c);
}

// Reads the connector's messages; false when the stream is broken (the call is then ended).
bool DoorServer::ConnectorMessages(Connection& c) {
  for (;;) {
    char type = 0;
    std::string payload;
    const SecureChannel::State state = c.channel->Open(c.in, type, payload);
    if (state == SecureChannel::State::kIncomplete) return true;
    if (state == SecureChannel::State::kBad) {
      if (c.phase == Phase::kOpening) {
        Refuse(c, "The connector's stream is garbled.", "garbled connector stream");
      } else {
        HangUp(c, "the connector's stream was garbled");
      }
      return false;
    }
    c.timer.Heard(Now());
    if (c.phase == Phase::kOpening) {
      const auto info = type == 'I' ? ParseCallerInfo(payload) : std::nullopt;
      if (!info || info->name.empty()) {
        Refuse(c, "The connector did not say who is calling.", "no caller from the connector");
        return false;
      }
      const HandedName name = Cp437BoardName(info->name);
      c.call.handle = name.handle;
      if (!HandOver(c, name)) return false;
      c.call.minutes = std::min(info->minutes, c.board->maxMinutes);
      c.call.ansi = info->ansi;
      c.call.charset = info->charset;
      c.call.columns = info->columns;
      c.call.rows = info->rows;
      if (!ClaimNode(c)) return false;
      StartDoor(c);
      continue;
    }
    if (type == 'D') {
      KeysToDoor(c, payload);
    } else if (type == 'W' && payload.size() == 4) {
      c.call.columns = ReadWord(payload, 0);
      c.call.rows = ReadWord(payload, 2);
      TellDoorSize(c);
    }
  }
}

void DoorServer::Opening(Connection& c) {
  if (c.entry == Entry::kUnknown && !c.in.empty()) {
    if (c.in[0] == '\0') {
      c.entry = Entry::kRlogin;
    } else if (c.in[0] == kConnectorMagic[0]) {
      c.entry = Entry::kConnector;
    } else if (c.in[0] >= 'A' && c.in[0] <= 'Z') {
      c.entry = Entry::kPage;  // a browser's request: its method in capitals
    } else {
      Refuse(c, "This is a door server: call through rlogin or qconnect.",
             "not rlogin or the connector");
      return;
    }
  }
  if (c.entry == Entry::kRlogin) RloginOpening(c);
  if (c.entry == Entry::kConnector) ConnectorOpening(c);
  if (c.entry == Entry::kPage) PageOpening(c);
  if (c.entry == Entry::kWeb && c.phase == Phase::kOpening) GuestOpening(c);
}

// A browser asks for the page or one of its files, or opens a board's socket.
void DoorServer::PageOpening(Connection& c) {
  HttpRequest request;
  size_t used = 0;
  const RequestState state = ReadHttpRequest(c.in, request, used);
  if (state == RequestState::kIncomplete) return;
  if (state == RequestState::kBad) {
    c.out += HttpResponse(400, "text/plain; charset=utf-8", "Bad request.\n");
    c.phase = Phase::kFlushing;
    return;
  }
  c.in.erase(0, used);
  const std::string tag = SocketBoardTag(request.path);
  if (tag.empty()) {
    c.out += AnswerPageRequest(request, s_.web, s_.config);
    c.phase = Phase::kFlushing;
    return;
  }
  WebCall(c, request);
}

// The caller's address behind a proxy the configuration trusts: the last address its
// X-Forwarded-For names (what the proxy itself saw), since the caller may have sent earlier ones.
std::string ForwardedAddress(const std::string& forwarded) {
  const size_t comma = forwarded.rfind(',');
  std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
  const size_t start = last.find_first_not_of(' ');
  const size_t end = last.find_last_not_of(' ');
  return start == std::string::npos ? "" : last.substr(start, end - start + 1);
}

// A header's text for the log: its control bytes shown as blanks, at most 100 bytes.
std::string Printable(const std::string& text) {
  return ControlCodesAsBlanks(text.substr(0, 100));
}

bool IsLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

void DoorServer::WebCall(Connection& c, const HttpRequest& request) {
  const auto key = WebSocketKey(request);
  if (!key) {
    c.out += HttpResponse(400, "text/plain; charset=utf-8", "This is the game's socket.\n");
    c.phase = Phase::kFlushing;
    return;
  }
  const bool viaProxy =
      std::any_of(s_.config.trustedProxies.begin(), s_.config.trustedProxies.end(),
                  [&c](const AddressRule& rule) { return AddressMatches(rule, c.address); });
  if (!viaProxy && !IsLoopback(c.address) && !s_.config.plainWeb) {
    Refuse(c, "This server takes browsers only through its TLS proxy (wss://).",
           "plain ws:// from beyond loopback");
    return;
  }
  const std::string forwarded = request.Header("x-forwarded-for");
  if (viaProxy && !forwarded.empty()) c.address = ForwardedAddress(forwarded);
  // Only the board's own pages (or the origins the sysop lists) drive a socket; a request
  // without Origin is no browser's.
  const std::string origin = request.Header("origin");
  const std::string forwardedHost = request.Header("x-forwarded-host");
  const std::string host =
      viaProxy && !forwardedHost.empty() ? ForwardedAddress(forwardedHost) : request.Header("host");
  if (!origin.empty() && !OriginTaken(origin, host, s_.config.webOrigins)) {
    Refuse(c, "This game's socket is only for the board's own page.",
           "a socket opened by the page of " + Printable(origin) + ", not of " + Printable(host) +
               " (web origins = lists others)");
    return;
  }
  c.out += WebSocketAcceptance(*key);
  c.entry = Entry::kWeb;
  c.web = std::make_unique<WebSocketReader>();

  const std::string tag = SocketBoardTag(request.path);
  const std::string text = QueryValue(request.query, "token").value_or("");
  const auto token = ReadWebToken(text);
  c.board = s_.config.FindBoard(tag);
  if (c.board == nullptr || !TakesWebCallers(*c.board) || s_.config.webDirectory.empty()) {
    Refuse(c, "This server has no board " + tag + " for the browser.", "unknown board " + tag);
    return;
  }
  // The page says its size in the link; it shows at least 80x24.
  c.call.columns = 80;
  c.call.rows = 24;
  ReadSizeMessage("size " + QueryValue(request.query, "cols").value_or("") + " " +
                      QueryValue(request.query, "rows").value_or(""),
                  c.call.columns, c.call.rows);
  // Without a token, a guest board's caller sends his name and PIN as the socket's first message.
  if (text.empty() && !c.board->guestBook.empty()) return;
  if (!token || !c.board->connectorKey || UpperCase(token->tag) != UpperCase(c.board->tag)) {
    Refuse(c, "This link is not a good one; ask your board for a new one.",
           "a garbled token for " + c.board->tag);
    return;
  }
  const HandedName name = TokenUserName(token->user);
  c.call.handle = name.handle;
  const std::int64_t now = UnixSecondsNow();
  switch (VerifyWebToken(text, *c.board->connectorKey, now, usedNonces_)) {
    case TokenVerdict::kGood:
      break;
    case TokenVerdict::kExpired:
      Refuse(c, "This link has expired; ask your board for a new one.",
             c.board->tag + " " + token->user + ": an expired token");
      return;
    case TokenVerdict::kUsed:
      Refuse(c, "This link has been used already; ask your board for a new one.",
             c.board->tag + " " + token->user + ": a token used again");
      return;
    case TokenVerdict::kTooLong:
      Refuse(c, "This link lives too long; ask your board for a new one.",
             c.board->tag + " " + token->user + ": a token too long-lived");
      return;
    default:
      Refuse(c, "This link is not a good one; ask your board for a new one.",
             "a forged or garbled token for " + c.board->tag);
      return;
  }
  if (!HandOver(c, name)) return;
  // A caller whose detective is on a case here already is turned away before his link is used:
  // it brings him in once the other call ends.
  if (const Connection* other = PlayingAs(*c.board, c.call.handle)) {
    Refuse(c,
           "Your detective is on a case on node " + std::to_string(other->call.node) +
               "; this link still works once that call ends.",
           c.board->tag + " " + LoggedHandle(c) + ": already playing on node " +
               std::to_string(other->call.node));
    return;
  }
  usedNonces_.Take(token->tag, token->nonce, token->expires, now);
  StartWebDoor(c, token->minutes);
}

const Connection* DoorServer::PlayingAs(const BoardEntry& board, const std::string& handle) const {
  const std::string key = OwnerKey(handle);
  for (const Connection& other : connections_) {
    if (other.board == &board && other.holdsNode && OwnerKey(other.call.handle) == key)
      return &other;
  }
  return nullptr;
}

// A guest's first message, "guest NAME" LF PIN: his name is let in, or written in the board's
// guest book, when the PIN is right. The PIN is never logged.
void DoorServer::GuestOpening(Connection& c) {
  if (c.guestBeingChecked) return;
  WebMessage message;
  const FrameResult result = c.web->Next(c.in, message);
  if (result == FrameResult::kIncomplete) return;
  const std::string& payload = message.payload;
  const size_t newline = payload.find('\n');
  if (result != FrameResult::kMessage || message.opcode != WebOpcode::kText ||
      !payload.starts_with("guest ") || newline == std::string::npos) {
    Refuse(c, "This board's guests give a name and a PIN.", "a guest's garbled opening");
    return;
  }
  const std::string name(Trimmed(payload.substr(6, newline - 6)));
  const std::string pin = payload.substr(newline + 1);
  if (!GoodGuestName(name)) {  // refused before it is logged: it may be anything
    Refuse(c, "A guest's name is 1 to 20 letters, without control keys.",
           c.board->tag + ": a guest's name out of shape");
    return;
  }
  const std::string who = c.board->tag + " guest " + name;
  const std::int64_t now = UnixSecondsNow();
  const std::string nameKey = GuestNameKey(name);
  if (const std::int64_t wait = guestBackOff_.WaitFor(c.address, nameKey, now); wait > 0) {
    Refuse(c, GuestBackOff::WaitMessage(wait),
           who + ": a try too soon after a wrong PIN");
    return;
  }
  // Known names always find room at the desk: new ones take at most half of it.
  std::set<std::string>& known = knownGuests_[c.board->tag];
  if (!known.contains(nameKey) && known.size() < kMostGuests && !c.board->guestBook.empty() &&
      !loadedBooks_.contains(c.board->tag)) {
    known.merge(GuestBookKeys(c.board->guestBook));
    loadedBooks_.insert(c.board->tag);
  }
  c.guestKnown = known.contains(nameKey);
  const bool mayRegister = newGuests_.MayRegister(c.address, now);
  if (!c.guestKnown && !mayRegister) {
    Refuse(c, "Your address has written enough new names in this guest book for an hour.",
           who + ": too many new names from the address");
    return;
  }
  // One try at a time from an address, so that the back-off after a wrong PIN holds.
  const std::string counted = CountedAddress(c.address);
  size_t newAtDesk = 0;
  bool alreadyTrying = false;
  for (const Connection& other : connections_) {
    if (!other.guestBeingChecked) continue;
    if (!other.guestKnown) ++newAtDesk;
    if (CountedAddress(other.address) == counted) alreadyTrying = true;
  }
  if (alreadyTrying || guestDesk_.Unfinished() >= kMostGuestChecks ||
      (!c.guestKnown && newAtDesk >= kMostGuestChecks / 2)) {
    Refuse(c, "Too many guests are calling at once; try again in a minute.",
           who + ": too many guests' PINs waiting to be checked");
    return;
  }
  c.guestBeingChecked = true;
  guestDesk_.Post([this, serial = c.serial, book = c.board->guestBook, name, pin, mayRegister] {
    const GuestAdmission answer = AdmitGuest(book, name, pin, mayRegister);
    return [this, serial, name, answer] { GuestChecked(serial, name, answer); };
  });
}

// The guest desk's verdict on a guest's PIN, for his connection if he is still there.
void DoorServer::GuestChecked(std::uint64_t serial, const std::string& name,
                              const GuestAdmission& answer) {
  const auto caller = std::find_if(connections_.begin(), connections_.end(),
                                   [serial](const Connection& c) { return c.serial == serial; });
  if (caller == connections_.end()) return;
  Connection& c = *caller;
  c.guestBeingChecked = false;
  if (c.phase != Phase::kOpening) return;
  const std::string who = c.board->tag + " guest " + name;
  const std::string nameKey = GuestNameKey(name);
  const std::int64_t now = UnixSecondsNow();
  if (answer.verdict == GuestVerdict::kRegistered || answer.verdict == GuestVerdict::kWelcome ||
      answer.verdict == GuestVerdict::kWrongPin) {
    std::set<std::string>& known = knownGuests_[c.board->tag];
    if (known.size() < kMostGuests) known.insert(nameKey);
  }
  switch (answer.verdict) {
    case GuestVerdict::kRegistered:
      Log(who + ": a new guest, written in the guest book");
      newGuests_.Registered(c.address, now);
      [[fallthrough]];
    case GuestVerdict::kWelcome:
      guestBackOff_.Succeeded(c.address, nameKey);
      c.call.handle = answer.doorName;
      StartWebDoor(c, c.board->maxMinutes);
      break;
    case GuestVerdict::kWrongPin:
      guestBackOff_.Failed(c.address, nameKey, now);
      Refuse(c, "That is not the PIN of " + name + ".", who + ": a wrong PIN");
      break;
    case GuestVerdict::kBadName:
      Refuse(c, OwnerNameFaultText(answer.fault), who + ": a name that cannot be a detective's owner");
      break;
    case GuestVerdict::kShared:
      Refuse(c,
             "The game reads " + name + " as " + answer.bookName +
                 ", an older guest's name; please pick another.",
             who + ": the name reads as the older guest " + answer.bookName + "'s");
      break;
    case GuestVerdict::kNoNewNames:
      Refuse(c, "Your address has written enough new names in this guest book for an hour.",
             who + ": too many new names from the address");
      break;
    case GuestVerdict::kBadPin:
      Refuse(c, "A PIN is 4 to 12 digits.", who + ": a PIN that is not 4 to 12 digits");
      break;
    case GuestVerdict::kFull:
      Refuse(c, "This board's guest book is full.", who + ": the guest book is full");
      break;
    case GuestVerdict::kNotSaved:
      Refuse(c, "The guest book cannot be opened just now; try again later.",
             who + ": the guest book " + c.board->guestBook + " cannot be read or written");
      break;
  }
  Settle(c);
}

// The checks every browser caller passes (his address's games, a node), then his door.
void DoorServer::StartWebDoor(Connection& c, int minutes) {
  const auto fromAddress =
      std::count_if(connections_.begin(), connections_.end(), [&c](const Connection& other) {
        return other.entry == Entry::kWeb && other.holdsNode && other.address == c.address;
      });
  if (fromAddress >= s_.config.webCallersPerAddress) {
    Refuse(c, "Too many games are open from your address.",
           c.board->tag + " " + LoggedHandle(c) + ": too many browser callers from the address");
    return;
  }
  if (!ClaimNode(c)) return;
  c.call.minutes = std::min(minutes, c.board->maxMinutes);
  c.call.ansi = true;
  c.call.charset = 2;  // the browser's terminal reads UTF-8
  StartDoor(c);
  // Keys the browser sent behind its opening go to the door now, not when more bytes come.
  if (c.phase == Phase::kPlaying && !c.in.empty()) WebMessages(c);
}

// Reads the browser's messages: keys for the door, size changes, pings and the close.
void DoorServer::WebMessages(Connection& c) {
  for (;;) {
    WebMessage message;
    const FrameResult result = c.web->Next(c.in, message);
    if (result == FrameResult::kIncomplete) return;
    if (result != FrameResult::kMessage) {
      const bool tooBig = result == FrameResult::kTooBig;
      const bool notUtf8 = result == FrameResult::kBadText;
      CloseWebSocket(c, tooBig ? 1009 : notUtf8 ? 1007 : 1002, "");
      c.in.clear();
      HangUp(c, tooBig    ? "the browser sent too much at once"
                : notUtf8 ? "the browser's text was not UTF-8"
                          : "the browser's frames were garbled");
      return;
    }
    if (message.opcode == WebOpcode::kBinary) {
      KeysToDoor(c, message.payload);
    } else if (message.opcode == WebOpcode::kText) {
      int columns = 0, rows = 0;
      if (ReadSizeMessage(message.payload, columns, rows)) {
        c.call.columns = columns;
        c.call.rows = rows;
        TellDoorSize(c);
      }
    } else if (message.opcode == WebOpcode::kPing) {
      // Only the latest ping is answered (RFC 6455 allows it), once the line takes output: a
      // browser that pings and never reads piles up nothing.
      c.pong = message.payload;
    } else if (message.opcode == WebOpcode::kClose) {
      CloseWebSocket(c, 1000, "");
      c.in.clear();
      HangUp(c, "the caller hung up");
      return;
    }
  }
}

void DoorServer::StartDoor(Connection& c) {
  DoorStart start;
  const std::string problem = WriteNodeFiles(*c.board, c.call, start);
  std::string error = problem;
  if (problem.empty()) {
    // The door is given a socket as boards give one: standard input and output, telnet spoken
    // on it so that the caller's size changes reach the door. A socket, not a pseudo-terminal:
    // each key then wakes the door at once, with no terminal's work between.
    c.door = StartOnSocketPair(
        s_.doorProgram, {start.configPath}, c.board->gameDirectory,
        {{"DOOR_LINK", "stdio"}, {"DOOR_TELNET", "on"}, {"BBSDEV_DRP", start.bbsDevPath}}, error);
  }
  if (c.door.pid < 0) {
    Refuse(c, "The game cannot be started; the sysop has been told.",
           CallName(c) + ": the door cannot be started: " + error);
    return;
  }
  c.phase = Phase::kPlaying;
  c.timer.Playing(Now(), c.call.minutes);
  owners_[c.door.link] = &c;
  TellDoorSize(c);
  const char* entry = c.entry == Entry::kRlogin ? "rlogin"
                      : c.entry == Entry::kWeb  ? "browser"
                                                : "connector";
  Log(CallName(c) + ": " + entry + " from " + c.address + ", " + std::to_string(c.call.minutes) +
      " minutes, " +
      (c.call.columns > 0 ? std::to_string(c.call.columns) + "x" + std::to_string(c.call.rows)
                          : std::string("size unknown")));
}

void DoorServer::HangUp(Connection& c, const std::string& how) {
  if (c.phase != Phase::kPlaying) return;
  c.howEnded = how;
  c.phase = Phase::kHangingUp;
  c.timer.HungUp(Now());
  // Closing the server's end of the door's link hangs the door up: it saves the case, writes its
  // drop file back and ends.
  CloseDoorLink(c);
  SignalProgram(c.door.pid, SIGHUP);
}

void DoorServer::DoorEnded(Connection& c, const EndedChild& ended) {
  c.doorEnded = true;
  c.holdsNode = false;
  if (c.howEnded.empty()) c.howEnded = HowDoorEnded(ended);
  const auto minutes = MinutesWrittenBack(*c.board, c.call.node);
  // A minute begun is a minute played, as the door counts what it writes back (the whole minutes
  // left, rounded down): the two add up to the minutes the call was given.
  const Millis played = c.timer.MinutesPlayed(Now());
  Log(CallName(c) + ": " + std::to_string(played) + (played == 1 ? " minute" : " minutes") +
      " played, " +
      (minutes ? std::to_string(*minutes) + " left" : std::string("minutes left unknown")) + ", " +
      c.howEnded);
  if (c.entry == Entry::kConnector && !c.socketClosed) {
    c.out += c.channel->Seal('E', Word(minutes.value_or(0)));
  }
  if (c.entry == Entry::kWeb && !c.socketClosed) CloseWebSocket(c, 1000, "The game has ended.");
  c.phase = Phase::kFlushing;
}

void DoorServer::SendToCaller(Connection& c, std::string_view bytes) {
  if (c.entry == Entry::kConnector) {
    for (size_t at = 0; at < bytes.size(); at += kChunk)
      c.out += c.channel->Seal('D', bytes.substr(at, kChunk));
    c.timer.Sent(Now());
  } else if (c.entry == Entry::kWeb) {
    for (size_t at = 0; at < bytes.size(); at += kChunk)
      c.out += WebSocketFrame(WebOpcode::kBinary, bytes.substr(at, kChunk));
  } else {
    c.out.append(bytes);
  }
}

void DoorServer::CloseWebSocket(Connection& c, int code, const std::string& reason) {
  if (c.closeSent) return;
  c.out += WebSocketClose(code, reason);
  c.closeSent = true;
}

void DoorServer::CheckClock(Connection& c, Millis now) {
  if (c.phase == Phase::kOpening && !c.guestBeingChecked && c.timer.OpeningOverdue(now)) {
    Log("dropped " + c.address + ": the opening was not finished in " +
        std::to_string(kOpeningMillis / 1000) + " seconds");
    c.phase = Phase::kDone;
  }
  if (c.entry == Entry::kConnector && c.phase == Phase::kPlaying) {
    const Keepalive due = c.timer.Connector(now);
    if (due == Keepalive::kSilent) {
      HangUp(c, "the connector fell silent");
    } else if (due == Keepalive::kSend) {
      c.out += c.channel->Seal('P', "");
      c.timer.Sent(now);
    }
  }
  if (c.entry == Entry::kWeb && c.phase == Phase::kPlaying) {
    // A browser answers pings by itself: one whose network vanished answers nothing, and his
    // call is hung up (the door saves his case) instead of holding it until TCP gives up.
    const Keepalive due = c.timer.Browser(now);
    if (due == Keepalive::kSilent) {
      HangUp(c, "the browser fell silent");
    } else if (due == Keepalive::kSend) {
      c.out += WebSocketFrame(WebOpcode::kPing, "");
      c.timer.Pinged(now);
    }
  }
  if (c.phase == Phase::kPlaying && c.timer.MinutesOut(now)) {
    HangUp(c, "the call's minutes ran out");
  }
  if (c.out.empty() || c.socketClosed) {
    c.timer.OutputMoved(now);
  } else if (c.timer.OutputStalled(now, s_.config.stalledOutputSeconds)) {
    const std::string how = "the caller's line took nothing for " +
                            std::to_string(s_.config.stalledOutputSeconds) + " seconds";
    c.out.clear();
    c.socketClosed = true;
    if (c.phase == Phase::kPlaying) {
      HangUp(c, how);
    } else if (c.phase != Phase::kHangingUp) {
      Log("dropped " + c.address + ": " + how);
      c.phase = Phase::kDone;
    }
  }
  if (c.phase == Phase::kHangingUp && c.timer.DoorOverdue(now)) {
    SignalProgram(c.door.pid, SIGKILL);
  }
}

void DoorServer::Serve(Connection& c, bool readable, bool doorReadable) {
  if (readable && !c.socketClosed) {
    std::string got;
    bool reset = false;
    const ReadOutcome outcome = ReadAvailable(c.socket, got, kChunk, &reset);
    if (outcome == ReadOutcome::kClosed) {
      c.socketClosed = true;
      if (c.phase == Phase::kPlaying) {
        HangUp(c, reset ? "the caller's line was reset" : "the caller hung up");
      } else if (c.phase == Phase::kOpening || c.phase == Phase::kAwaitingSize) {
        c.phase = Phase::kDone;
        return;
      }
    } else if (outcome == ReadOutcome::kData) {
      c.timer.Heard(Now());
      if (c.phase == Phase::kOpening || ((c.entry == Entry::kConnector || c.entry == Entry::kWeb) &&
                                         c.phase == Phase::kPlaying)) {
        c.in += got;
        if (c.phase == Phase::kOpening) {
          Opening(c);
        } else if (c.entry == Entry::kWeb) {
          WebMessages(c);
        } else {
          ConnectorMessages(c);
        }
      } else if (c.phase == Phase::kPlaying || c.phase == Phase::kAwaitingSize) {
        std::string data;
        if (c.rlogin.Feed(got, data)) {
          c.call.columns = c.rlogin.Columns();
          c.call.rows = c.rlogin.Rows();
          TellDoorSize(c);
        }
        KeysToDoor(c, data);
      }
    }
  }
  if (c.phase == Phase::kAwaitingSize &&
      (c.call.columns > 0 || c.timer.SizeWaitOver(Now()))) {
    StartDoor(c);
  }
  if (doorReadable && c.door.link >= 0) {
    std::string got;
    const ReadOutcome outcome = ReadAvailable(c.door.link, got, kChunk);
    if (outcome == ReadOutcome::kData) {
      SendToCaller(c, ScreenFromDoor(c, got));
    } else if (outcome == ReadOutcome::kClosed) {
      // The door closed its link; it is reaped below.
      CloseDoorLink(c);
    }
  }
  // Bytes go on at once: a write that finds the other side full leaves them for the next pass,
  // which waits for room.
  if (c.door.link >= 0 && !c.toDoor.empty()) WriteToProgram(c.door.link, c.toDoor);
  WriteToCaller(c);
  // A pong waits until the line has taken what came before it, and then goes at once: the
  // door may have nothing more to say that would bring the connection another turn.
  if (c.pong && c.out.empty() && !c.socketClosed) {
    c.out += WebSocketFrame(WebOpcode::kPong, *c.pong);
    c.pong.reset();
    WriteToCaller(c);
  }
}

void DoorServer::WriteToCaller(Connection& c) {
  if (c.out.empty() || c.socketClosed) return;
  const size_t waiting = c.out.size();
  if (!WriteAvailable(c.socket, c.out)) {
    c.socketClosed = true;
    c.out.clear();
    HangUp(c, "the caller's line broke");
    return;
  }
  if (c.out.size() < waiting) c.timer.OutputMoved(Now());
}

void DoorServer::CloseDoorLink(Connection& c) {
  if (c.door.link < 0) return;
  watch_.Forget(c.door.link);
  owners_.erase(c.door.link);
  CloseDescriptor(c.door.link);
  c.door.link = -1;
}

void DoorServer::UpdateWatch(Connection& c) {
  if (c.socketClosed || c.phase == Phase::kDone) {
    watch_.Forget(c.socket);
  } else {
    // Nothing more is read from a guest while his PIN is checked: it would only pile up.
    const bool reading = c.phase != Phase::kFlushing && c.toDoor.size() < kMostBuffered &&
                         c.out.size() < kMostBuffered && !c.guestBeingChecked;
    watch_.Watch(c.socket, reading, !c.out.empty());
  }
  if (c.door.link >= 0) {
    watch_.Watch(c.door.link, c.out.size() < kMostBuffered, !c.toDoor.empty());
  }
}

void DoorServer::Settle(Connection& c) {
  if (c.phase == Phase::kFlushing && (c.out.empty() || c.socketClosed)) c.phase = Phase::kDone;
  if (c.phase == Phase::kDone) anyDone_ = true;
  UpdateWatch(c);
}

void DoorServer::RemoveDone() {
  if (!anyDone_) return;
  anyDone_ = false;
  connections_.remove_if([this](Connection& c) {
    if (c.phase != Phase::kDone) return false;
    watch_.Forget(c.socket);
    owners_.erase(c.socket);
    CloseDescriptor(c.socket);
    CloseDoorLink(c);
    return true;
  });
}

int DoorServer::Run() {
  InstallRelaySignals();
  // Openings never take the descriptors that callers in play and their doors need.
  const long descriptors = RaiseDescriptorLimit();
  const long forOpenings = descriptors - kSpareDescriptors -
                           kDescriptorsPerCaller * static_cast<long>(s_.config.maxCallers);
  mostOpenings_ = static_cast<size_t>(std::clamp<long>(forOpenings, 16, kMostOpenings));
  Log("serving " + std::to_string(s_.config.boards.size()) + " boards on " +
      std::to_string(s_.listeners.size()) + " sockets, " + std::to_string(s_.config.maxCallers) +
      " callers at most, " + std::to_string(mostOpenings_) + " openings at most (" +
      std::to_string(kMostOpeningsPerAddress) + " from one address) with " +
      std::to_string(descriptors) + " descriptors");
  if (forOpenings < 16)
    Log("too few descriptors for " + std::to_string(s_.config.maxCallers) +
        " callers: raise LimitNOFILE or lower callers =");
  Millis stopAt = 0;
  Millis nextClockCheck = 0;
  std::vector<Connection*> turns;
  for (;;) {
    if (StopRequested() && stopAt == 0) {
      Log("stopping: every door is hung up");
      stopAt = Now() + kDoorHangUpMillis;
      for (Connection& c : connections_) {
        if (c.phase == Phase::kPlaying) HangUp(c, "the server stopped");
        if (c.phase == Phase::kOpening || c.phase == Phase::kAwaitingSize) c.phase = Phase::kDone;
        Settle(c);
      }
    }
    if (stopAt != 0 && (connections_.empty() || Now() >= stopAt)) break;

    const bool listening =
        stopAt == 0 && openings_ < mostOpenings_ && acceptPace_.Listening(Now());
    for (int listener : s_.listeners) watch_.Watch(listener, listening, false);
    watch_.Watch(guestDesk_.Descriptor(), true, false);
    const Millis untilClock = std::clamp<Millis>(nextClockCheck - Now(), 0, kClockMillis);
    const std::vector<DescriptorWatch::Ready> ready = watch_.Wait(static_cast<int>(untilClock));

    // Only the connections something happened to have a turn; the rest cost nothing.
    bool acceptDue = false;
    turns.clear();
    for (const DescriptorWatch::Ready& r : ready) {
      if (r.descriptor == guestDesk_.Descriptor()) {
        guestDesk_.RunFinished();
        continue;
      }
      const auto owner = owners_.find(r.descriptor);
      if (owner == owners_.end()) {
        acceptDue = acceptDue || r.readable;  // a listener
        continue;
      }
      Connection& c = *owner->second;
      if (r.descriptor == c.socket) c.socketReadable = r.readable;
      if (r.descriptor == c.door.link) c.doorReadable = r.readable;
      if (!c.inTurn) turns.push_back(&c);
      c.inTurn = true;
    }
    for (Connection* c : turns) {
      Serve(*c, c->socketReadable, c->doorReadable);
      c->inTurn = c->socketReadable = c->doorReadable = false;
      Settle(*c);
    }
    // New callers come after the turns, so that a descriptor number a turn closed and an
    // accept reused cannot be taken for the old one.
    if (acceptDue) {
      for (int listener : s_.listeners) Accept(listener);
    }

    const Millis now = Now();
    if (now >= nextClockCheck) {
      nextClockCheck = now + kClockMillis;
      openings_ = 0;
      openingsFrom_.clear();
      for (Connection& c : connections_) {
        if (c.phase == Phase::kAwaitingSize) Serve(c, false, false);
        CheckClock(c, now);
        if (c.phase == Phase::kOpening) {
          ++openings_;
          ++openingsFrom_[CountedAddress(c.address)];
        }
        Settle(c);
      }
      NoteTurnedAway(now);
      for (const std::string& line : refusals_.Summaries(now)) Log(line);
    }
    // Children are looked for only after one ended: the search walks every door.
    for (const EndedChild& ended : TakeChildEnded() ? ReapEndedChildren()
                                                     : std::vector<EndedChild>{}) {
      for (Connection& c : connections_) {
        if (c.door.pid == ended.pid && !c.doorEnded) {
          // What the door sent last (its goodbye) still goes to the caller.
          if (c.door.link >= 0) {
            std::string rest;
            while (ReadAvailable(c.door.link, rest, kChunk) == ReadOutcome::kData) {
            }
            SendToCaller(c, ScreenFromDoor(c, rest));
            CloseDoorLink(c);
          }
          DoorEnded(c, ended);
          if (!c.out.empty() && !c.socketClosed) WriteAvailable(c.socket, c.out);
          if (c.out.empty()) c.phase = Phase::kDone;
          Settle(c);
        }
      }
    }
    RemoveDone();
  }
  // The minutes not yet over are summed up as they stand.
  for (const std::string& line : refusals_.Summaries(Now() + kRefusalMinuteMillis)) Log(line);
  Log("stopped");
  return 0;
}

}  // namespace

int RunDoorServer(DoorServerSettings settings) {
  DoorServer server(std::move(settings));
  return server.Run();
}

}  // namespace quill
