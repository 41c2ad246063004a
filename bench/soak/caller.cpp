// The scripted caller: answers what the door asks at a human pace, sends his keys, throws in
// the visit's fault at its key, and times the door's answers.
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/soak/soak.h"

namespace quill::bench::soak {

void Soak::SendKey(Node& node, const std::string& key, Clock::time_point now) {
  std::string bytes = key;
  // A literal "\r\0" would stop at its NUL, so the length 2 is given explicitly and the NUL goes
  // out after the carriage return on a telnet link.
  if (node.telnet && key == "\r") bytes = std::string("\r\0", 2);
  // A failed write returns before any bookkeeping, so a key that never left neither starts a
  // timing nor counts toward faultKey.
  if (::write(node.link, bytes.data(), bytes.size()) < 0) return;
  // Clearing the text means Receive and LastPrompt see only what the door showed after this key.
  node.screen.text.clear();
  // The send time is read here, at the write, not taken from `now`, so measured answers start when
  // the key actually left.
  node.sentAt = Clock::now();
  node.awaitResponse = true;
  ++node.keysSent;
  // The fault fires on the one key whose count equals faultKey, and never while the run is
  // stopping.
  if (node.fault != Fault::None && !stopping_ && node.keysSent == node.faultKey) {
    switch (node.fault) {
      case Fault::HangUp:
        HangUp(node, now);
        break;
      case Fault::Kill:
        node.state = VisitState::KillDue;
        // The kill is only scheduled: React carries it out once killTime has passed, up to
        // Uniform(0, 400) ms after this key.
        node.killTime = now + std::chrono::milliseconds(Uniform(0, 400));
        break;
      case Fault::StopReading:
        node.state = VisitState::StoppedReading;
        // For the next Uniform(2, 10) seconds React only presses R now and then, and then hangs
        // up.
        node.stopUntil = now + std::chrono::seconds(Uniform(2, 10));
        ++figures_.stops;
        break;
      default:
        break;
    }
  }
}

// Reads until read returns zero or an error, and feeds each chunk to the screen. It times the
// typed character's echo and the next prompt against sentAt, which SendKey stamps.
void Soak::Receive(Node& node, Clock::time_point now) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(node.link, buffer, sizeof buffer);
    if (n <= 0) return;  // nothing more now, or the door has ended (its exit is reaped)
    node.lastOutput = now;
    // `before` marks where this chunk starts in the text, so `fresh` holds only this chunk with
    // its escape sequences removed.
    const size_t before = node.screen.text.size();
    const std::string reply = node.screen.Feed(buffer, static_cast<size_t>(n), node.telnet);
    // Whatever the emulated terminal answers, such as a cursor-position reply, goes straight back
    // to the door. A failed write is ignored.
    if (!reply.empty()) (void)::write(node.link, reply.data(), reply.size());
    const std::string fresh = node.screen.text.substr(before);
    // A name key brings no prompt, so its echo also ends its wait for a response. Setting echoOf
    // to 0 keeps one sample per key.
    if (node.echoOf != 0 && fresh.find(node.echoOf) != std::string::npos) {
      figures_.echo.push_back(Millis(now - node.sentAt));
      node.echoOf = 0;
      if (node.awaitResponse) {
        node.awaitResponse = false;
        const double ms = Millis(now - node.sentAt);
        if (ms > figures_.slowest) {
          figures_.slowest = ms;
          figures_.slowestWhere =
              "a key of the detective's name, node " + std::to_string(node.number);
        }
      }
    }
    // Saving is seen by its message. The state must still be Playing, so a kill already planned,
    // for example after Q, is not moved. The kill then lands within 0-30 ms, while the door
    // writes.
    if (node.fault == Fault::KillWhileSaving && node.state == VisitState::Playing &&
        fresh.find("Please wait while making") != std::string::npos) {
      node.state = VisitState::KillDue;
      node.killTime = now + std::chrono::milliseconds(Uniform(0, 30));
    }
    // The whole text since the key is searched, so a prompt split across two chunks is still
    // found. Without a prompt, reading goes on.
    const Found found = LastPrompt(node.screen.text);
    if (found.prompt == Prompt::None) continue;
    if (node.awaitMove) {
      // Only a Selection after a move key gives a move time. Any other prompt ends the wait
      // without a sample.
      if (found.prompt == Prompt::Selection) figures_.move.push_back(Millis(now - node.sentAt));
      node.awaitMove = false;
    }
    if (node.awaitResponse) {
      node.awaitResponse = false;
      const double ms = Millis(now - node.sentAt);
      if (ms > figures_.slowest) {
        figures_.slowest = ms;
        // responseWhere was set by Answer, so the slowest figure names the prompt and key that
        // caused it.
        figures_.slowestWhere = node.responseWhere + ", node " + std::to_string(node.number) +
                                " (" + (node.telnet ? "telnet" : "terminal") + ")";
      }
    }
  }
}

// Answers what the door asks, at a human pace.
void Soak::React(Node& node, Clock::time_point now) {
  if (node.pid < 0 || node.state == VisitState::Killed || node.state == VisitState::HungUp) return;
  // Before its moment a KillDue visit does not return here. It falls through and keeps playing, so
  // the kill lands mid-play.
  if (node.state == VisitState::KillDue && now >= node.killTime) {
    Kill(node);
    return;
  }
  if (node.state == VisitState::StoppedReading) {
    // The caller's screen froze: he keeps pressing keys that redraw the house, then hangs up.
    if (now >= node.stopUntil) {
      HangUp(node, now);
    } else if (!node.keyAt || now >= *node.keyAt) {
      // The first pass only sets keyAt. Later passes write R directly, bypassing SendKey, so these
      // presses neither clear the text nor start timings or count keys.
      if (node.keyAt) (void)::write(node.link, "R", 1);
      node.keyAt = now + Pace();
    }
    return;
  }
  if (node.keyAt) {
    if (now < *node.keyAt) return;
    node.keyAt.reset();
    // The door may have gone on since the answer was chosen: the last prompt shown counts.
    if (node.typing.empty()) {
      const Found found = LastPrompt(node.screen.text);
      if (found.prompt != Prompt::None) node.answering = found.prompt;
    }
    Answer(node, now);
    return;
  }
  if (node.awaitResponse) {
    // No prompt known to this caller after three quiet seconds: he presses Enter.
    if (now - node.lastOutput < std::chrono::seconds(3) ||
        now - node.sentAt < std::chrono::seconds(3))
      return;
    node.awaitResponse = false;
    node.answering = Prompt::None;
    ++figures_.silentPauses;
    // With answering set to None, Answer sends a blind key at once.
    node.keyAt = now;
    return;
  }
  const Found found = LastPrompt(node.screen.text);
  // No prompt is known: after three quiet seconds this counts a silent pause and falls through,
  // answering with a blind key.
  if (found.prompt == Prompt::None) {
    if (now - node.lastOutput < std::chrono::seconds(3)) return;
    ++figures_.silentPauses;
  }
  if (node.screen.text.find("This game is full") != std::string::npos && !node.sawFull) {
    node.sawFull = true;
    ++figures_.fullGames;
  }
  if (found.prompt == Prompt::Selection) {
    // Reaching Selection after typing a name marks the user registered, and CheckRegister then
    // requires his slot.
    if (node.typedName) users_[static_cast<size_t>(node.user)].registered = true;
    if (node.idle) {
      if (!node.idleReading) {
        const double cpu = CpuSeconds(node.pid);
        // The first reading sets the start and latest values to the same CPU time and moment. The
        // idle caller then stays at the prompt for good.
        node.idleReading = IdleReading{cpu, cpu, now, now};
      }
      return;  // the idle caller never answers
    }
  }
  node.answering = found.prompt;
  node.keyAt = now + Pace();
}

void Soak::Answer(Node& node, Clock::time_point now) {
  node.responseWhere = "after " + Where(node.answering);
  switch (node.answering) {
    case Prompt::Name: {
      if (node.typing.empty()) {
        node.typing = users_[static_cast<size_t>(node.user)].detective + "\r";
        node.typedName = true;
      }
      const std::string key = node.typing.substr(0, 1);
      node.typing.erase(0, 1);
      if (key != "\r" && key != " ") {
        SendKey(node, key, now);
        node.echoOf = key[0];
      } else {
        SendKey(node, key, now);
      }
      if (!node.typing.empty()) {
        // The rest of the name follows at typing pace, whatever the door shows meanwhile.
        node.keyAt = now + Pace();
      }
      return;
    }
    case Prompt::Selection: {
      std::string key;
      // `||` short-circuits, so an ending caller does not use up commandsLeft. Otherwise the count
      // drops once per Selection, and at zero the caller quits.
      if (node.ending || --node.commandsLeft <= 0) {
        key = "Q";
      } else {
        // Rolls 0-5 send C, 6-10 T, 11-14 S, 15-17 A and 18-19 R. The rest send a digit picked
        // from "12346789", which leaves out 5. For example, a roll of 13 sends S.
        const int roll = Uniform(0, 99);
        if (roll < 6)
          key = "C";
        else if (roll < 11)
          key = "T";
        else if (roll < 15)
          key = "S";
        else if (roll < 18)
          key = "A";
        else if (roll < 20)
          key = "R";
        else
          key = std::string(1, "12346789"[Uniform(0, 7)]);
      }
      node.responseWhere = "after \"" + key + "\" at Selection:";
      SendKey(node, key, now);
      if (key[0] >= '1' && key[0] <= '9') node.awaitMove = true;
      // Q leads to saving, so the kill is planned 0-60 ms after it. Being KillDue already, the
      // visit ignores Receive's saving trigger.
      if (key == "Q" && node.fault == Fault::KillWhileSaving && !stopping_) {
        node.state = VisitState::KillDue;
        node.killTime = now + std::chrono::milliseconds(Uniform(0, 60));
      }
      return;
    }
    case Prompt::Instructions:
      SendKey(node, "\r", now);
      return;
    case Prompt::YesNo: {
      const bool another = node.screen.text.find("another one") != std::string::npos;
      // Because `||` binds tighter than `?:`, an ending caller always refuses "another one".
      // Others refuse with chance 0.4, and any other yes/no question gets Y.
      SendKey(node, another ? (node.ending || Chance(0.4) ? "N" : "Y") : "Y", now);
      return;
    }
    case Prompt::SelectOffer:
      SendKey(node, Chance(0.3) ? "S" : "N", now);
      return;
    case Prompt::AnyKey:
      SendKey(node, " ", now);
      return;
    case Prompt::Enter:
      SendKey(node, "\r", now);
      return;
    case Prompt::None:
      // A pause this caller does not know: Enter, or another key when Enter did nothing.
      node.blindEnter = !node.blindEnter;
      SendKey(node, node.blindEnter ? "\r" : "N", now);
      return;
  }
}

}  // namespace quill::bench::soak
