#include "doorkit/door.h"

#include <cctype>

#include "platform/key_codes.h"
#include "platform/text.h"

namespace quill {

void SendToCaller(Door& door, std::string_view bytes) {
  if (door.caller.localMode || door.link == nullptr || bytes.empty()) return;
  if (door.wire.Lean()) {
    const std::string now = door.wire.Take(bytes);
    if (!now.empty() && !door.link->SendText(now)) door.carrierLost = true;
    return;
  }
  if (!door.link->SendText(bytes)) door.carrierLost = true;
}

namespace {

// Sends `bytes` to a remote caller as they are, past the lean line's model, after what he must
// see first; false when there is no caller to send them to.
bool SendPastWire(Door& door, std::string_view bytes) {
  if (door.caller.localMode || door.link == nullptr || bytes.empty()) return false;
  PresentCaller(door);
  if (!door.link->SendText(bytes)) door.carrierLost = true;
  return true;
}

}  // namespace

void AskCallerTerminal(Door& door, std::string_view bytes) {
  if (door.caller.localMode || door.link == nullptr || bytes.empty()) return;
  // A question that draws nothing (a cursor-position request, the cursor sent to a corner)
  // needs nothing shown before it: a screen cleared at the start is sent with what follows.
  std::string question(bytes);
  if (door.wire.WouldDraw(bytes)) {
    PresentCaller(door);
    question = door.wire.ColourBeforeQuestion() + question;
  }
  if (!door.link->SendText(question)) door.carrierLost = true;
  door.wire.TerminalAsked(bytes);
}

void OverlayCaller(Door& door, std::string_view bytes) {
  if (SendPastWire(door, bytes)) door.wire.Overlaid();
}

void PresentCaller(Door& door) {
  if (door.caller.localMode || door.link == nullptr || !door.wire.Lean()) return;
  const std::string difference = door.wire.Flush();
  if (!difference.empty() && !door.link->SendText(difference)) door.carrierLost = true;
}

void RedrawCaller(Door& door) {
  door.wire.ForgetCallerScreen();
}

void WriteLocal(Door& door, std::string_view bytes) {
  door.console.Write(bytes);
  PresentLocal(door);
}

void PresentLocal(Door& door) {
  if (door.terminal != nullptr) door.terminal->Present(door.console);
  if (door.watchers != nullptr) door.watchers->Present(door.console);
}

int PollSysopKey(Door& door) {
  door.sysopKeyFromWatcher = false;
  if (door.terminal != nullptr) {
    if (const int key = door.terminal->PollKey(); key != 0) return key;
  }
  if (door.watchers == nullptr) return 0;
  const int key = door.watchers->PollKey();
  door.sysopKeyFromWatcher = key != 0;
  if (key == 0 && door.chatFromWatcher && door.caller.chatActive &&
      door.watchers->WatcherCount() == 0) {
    door.sysopKeyFromWatcher = true;
    return keys::kEscape;
  }
  return key;
}

std::string EnvironmentValue(const Door& door, const std::string& name) {
  return door.environment ? door.environment(name).value_or("") : "";
}

bool LinkOnStandardStreams(const std::string& linkName) {
  const std::string name = LowerCase(linkName);
  return name == "stdio" || name == "fd:0" || name == "fd:1" || name == "fd:2";
}

bool CallerOnStandardStreams(const Door& door) {
  std::string link = EnvironmentValue(door, "DOOR_LINK");
  if (link.empty()) link = door.dropFileLink;
  return LinkOnStandardStreams(link);
}

void AttachLocalTerminal(Door& door) {
  if (door.terminal != nullptr || !door.openLocalTerminal) return;
  if (CallerOnStandardStreams(door)) return;
  door.openLocalTerminal(door);
  PresentLocal(door);
}

void LocalBell(Door& door) {
  door.console.Bell();
  PresentLocal(door);
}

}  // namespace quill
