// A door in a remote session on a fake clock, a fake caller's link and a fake sysop terminal,
// for the tests of the input loop and everything it drives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"
#include "fakes/fake_terminal.h"
#include "fakes/remote_caller.h"
#include "platform/console_model.h"

namespace quill {

struct LineFixture {
  explicit LineFixture(ClockReading start = {2026, 12, 12, 10, 0, 0})
      : clock(start), door(clock), link(clock), terminal(clock) {
    CallerRecord& c = door.caller;
    SetRemoteAnsiCaller(door, start.hour * 60 + start.minute);
    c.doorStartSecond = SecondsOfDay(start);
    c.userName = "JOHN CALLER";
    c.firstName = "JOHN";
    // A board that keeps its own account: the session end writes no file from unit tests.
    c.dropFileKind = DropFileKind::kGtuserBbs;
    door.link = &link;
    door.terminal = &terminal;
    door.environment = [this](const std::string& name) -> std::optional<std::string> {
      const auto found = environment.find(name);
      if (found == environment.end()) return std::nullopt;
      return found->second;
    };
    door.console.SetWindow(1, 23);
  }

  /// Runs `action`, which must end the process; returns the exit status.
  int ExpectEnd(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProcessEnd& end) {
      return end.exitStatus;
    }
    ADD_FAILURE() << "the session did not end";
    return -1;
  }

  /// The caller's screen: what the door sent, drawn by an ANSI screen model.
  ConsoleModel CallerScreen() const {
    ConsoleModel screen;
    screen.Write(link.sent);
    return screen;
  }

  /// Number of times `text` occurs in what was sent to the caller.
  int SentCount(const std::string& text) const {
    int count = 0;
    for (size_t at = link.sent.find(text); at != std::string::npos;
         at = link.sent.find(text, at + 1))
      ++count;
    return count;
  }

  FakeClock clock;
  Door door;
  FakeLink link;
  FakeTerminal terminal;
  std::map<std::string, std::string> environment;
};

}  // namespace quill
