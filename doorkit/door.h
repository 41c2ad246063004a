// The door's run-time context: the caller record plus the platform services the door talks to.
// Every door-kit routine takes it as its first argument; tests build one with fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/caller_keys.h"
#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/caller_wire.h"
#include "doorkit/configuration_file.h"
#include "doorkit/dropfiles/read_context.h"
#include "doorkit/time_warning.h"
#include "gamedir/game_directory.h"
#include "platform/clock.h"
#include "platform/console_model.h"
#include "platform/console_watchers.h"
#include "platform/environment.h"
#include "platform/link.h"
#include "platform/local_terminal.h"
#include "platform/wait.h"

namespace quill {

struct Door {
  explicit Door(Clock& clockService) : clock(clockService) {}

  CallerRecord caller;
  /// The caller's terminal (character sets, size, ANSI, how each was learned): the one place the
  /// door keeps what it knows of it.
  CallerTerminal callerTerminal;
  ConsoleModel console;  ///< the local console, shown on `terminal` when there is one
  Clock& clock;
  /// The game directory: every file of the game (and the error log) is asked of it; the door's
  /// main opens it once, from the directory the board started the door in.
  GameDirectory gameDirectory;
  LocalTerminal* terminal = nullptr;  ///< the sysop's terminal; null when headless
  ConsoleWatchers* watchers = nullptr;  ///< the sysop's watchers; null when none can attach
  Link* link = nullptr;               ///< the caller's link; null until the port is opened
  ConfigurationFile configuration;    ///< stays open after start-up for the game's own lines
  bool localOption = false;           ///< started with "LOCAL": no drop file at either end
  bool carrierLost = false;           ///< set by any link call that found the caller gone
  /// A link named by the drop file itself (a DOOR32.SYS handle, DOOR.SYS "COM0:STDIO"), written
  /// as DOOR_LINK values are ("stdio", "fd:N"); "" when the drop file names none or DOOR_LINK is
  /// set.
  std::string dropFileLink;
  /// What the drop file says of telnet on its link.
  TelnetSaid telnetSaid = TelnetSaid::kNothing;
  int trappedError = 0;               ///< error number recorded for the session-end log line
  int trappedLocation = 0;
  /// Environment lookup; tests replace it.
  std::function<std::optional<std::string>(const std::string&)> environment = GetEnvironment;
  /// Opens the sysop's terminal (set by main); called once the door knows that the caller is not
  /// on its standard input and output. Null in tests and for headless doors.
  std::function<void(Door&)> openLocalTerminal;
  /// Offers the console to watchers (set by main); called once the node number is known.
  /// Returns "" or why it could not, naming the socket's path.
  std::function<std::string(Door&)> offerConsole;
  /// What the caller is playing, for the watchers' list of nodes (the game's detective).
  std::string watchLabel;
  /// The last sysop key came from a watcher, not from the local keyboard.
  bool sysopKeyFromWatcher = false;
  /// The running chat was opened from a watcher: it ends when the last watcher leaves.
  bool chatFromWatcher = false;
  /// Text for the sysop's terminal once the door has let go of it ("Returning you to DOS").
  std::string afterExitText;
  /// Text for standard error once the sysop's terminal is let go of: an error the log could not
  /// take (never set when the caller is on the standard streams).
  std::string standardErrorText;
  /// Why the session ended, told to the sysop's watchers ("the caller hung up"); set by the path
  /// that ends it.
  std::string endReason;
  /// Called once when the session ends, however it ends (the caller's choice, a hang-up, a time
  /// limit, the sysop's F8), before the goodbye: the game keeps an open case there. Null when
  /// there is nothing to keep.
  std::function<void(Door&)> atSessionEnd;

  // The caller's line (set up by OpenPort, watched by the input loop).
  std::unique_ptr<Link> ownedLink;  ///< owns `link` once the port is open
  /// What goes on the link: the door's bytes as written (exact) or the screen's differences
  /// (lean, the default; DOOR_WIRE=exact for the other); set up by OpenPort, it follows
  /// callerTerminal's size and ANSI.
  CallerWire wire;
  std::string linkName;             ///< what was opened: "stdio", "fd:N" or a device path
  bool linkIsDevice = false;        ///< a serial device: the only link worth re-opening
  InputWait* inputWait = nullptr;   ///< waits for the next key; null: the clock sleeps instead
  /// Monotonic time from which the inactivity limit counts: the last key, moved on by the time
  /// the door then spent on its own work between two waits for keys.
  std::int64_t lastActivityMillis = 0;
  std::int32_t lastActivitySeen = 0;  ///< caller.lastActivity when the above was last taken
  std::int64_t waitEndedMillis = 0;   ///< monotonic time the last wait for keys ended; 0: none yet
  TimeWarnings timeWarnings;          ///< the warnings before the time limits end the session
  CallerKeyDecoder callerKeys;        ///< the caller's escape sequence being read, if any
  /// What the door's lock waits save of the caller's progress ("" when they save nothing): such
  /// a wait is never given up while the caller is there (see lock_waiting.h).
  std::string savingProgress;
};

/// True for a link name ("stdio", "fd:N") that puts the caller on the door's standard input,
/// output or error, where the sysop's terminal would otherwise be.
bool LinkOnStandardStreams(const std::string& linkName);

/// True when the caller's link (DOOR_LINK, else the one the drop file names) is on the
/// standard streams, where nothing else may be written.
bool CallerOnStandardStreams(const Door& door);

/// Opens the sysop's terminal through door.openLocalTerminal unless it is open already or the
/// caller's link (DOOR_LINK, else the one the drop file names) is on the standard streams.
void AttachLocalTerminal(Door& door);

/// An environment variable's value, "" when unset.
std::string EnvironmentValue(const Door& door, const std::string& name);

/// Sends bytes to the caller when the session is remote; a failed send marks the carrier lost.
/// On a lean wire the bytes only move the model of the caller's screen until PresentCaller.
void SendToCaller(Door& door, std::string_view bytes);

/// Sends a question to the caller's terminal (a cursor-position request, the probe's test bytes)
/// as it is, on a lean line too, after what the caller must see first when the question draws
/// on his screen. What it may draw or move on the caller's screen is then taken as unknown.
void AskCallerTerminal(Door& door, std::string_view bytes);

/// Lays a notice over the caller's screen, after what the caller must see first. On a lean line
/// it is not part of the screen's model: the game's cells stay beneath it, and the next time the
/// whole screen is sent (his window large enough again) they come back in its place.
void OverlayCaller(Door& door, std::string_view bytes);

/// The caller must see the screen now (the door is about to wait: for a key, a delay, another
/// program, a lock): on a lean wire, sends what changed since the last time. Nothing on an
/// exact wire, where every byte went out as it was written.
void PresentCaller(Door& door);

/// The next PresentCaller sends the caller's whole screen (a Reprint, the end of the sysop's
/// chat or shell), since the caller's own may be garbled.
void RedrawCaller(Door& door);

/// Writes to the local console (interpreting ANSI) and brings the sysop's terminal up to date.
void WriteLocal(Door& door, std::string_view bytes);

/// Brings the sysop's terminal up to date with the console model.
void PresentLocal(Door& door);

/// The next key the sysop typed, at the local keyboard or in a watcher (door.sysopKeyFromWatcher
/// says which), as a PC key code; 0 when none. A chat opened from a watcher that has no watcher
/// left gets the Esc that ends it.
int PollSysopKey(Door& door);

/// Rings the local bell (never sent to the caller).
void LocalBell(Door& door);

}  // namespace quill
