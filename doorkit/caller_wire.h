// What the caller's line carries. In the exact mode, the bytes as the door writes them. In the
// lean mode the door's bytes only move a model of the caller's screen (the console model and its
// ANSI interpreter, sized to the caller's rows), and whenever the caller must see the screen the
// door sends the difference between the screen as last sent and the model: changed cells only,
// the cheapest cursor moves, colour only where it changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doorkit/caller_terminal.h"
#include "platform/console_model.h"
#include "platform/screen_patch.h"

namespace quill {

class CallerWire {
 public:
  /// Exact or lean for this session, on the caller's terminal: the wire reads its ANSI and
  /// follows its size (rows 1-25, columns 1-80) from now on, changes included. The terminal
  /// must outlive the wire.
  void Start(bool lean, CallerTerminal& terminal);
  bool Lean() const { return lean_; }
  bool Started() const { return started_; }

  /// Takes bytes the door writes for the caller and returns what must be sent at once: all of
  /// them in the exact mode, and in the lean mode while the caller has no ANSI.
  std::string Take(std::string_view bytes);

  /// What turns the caller's screen into the model ("" when they agree, and always for a caller
  /// without ANSI). After a ForgetCallerScreen, the whole screen.
  std::string Flush();

  /// A question went to the caller's terminal as it was (its bytes): the model follows it, but
  /// what it drew differs between terminals, so nothing of the caller's screen is taken as known
  /// (the screen was sent before it). A question that drew nothing (WouldDraw) leaves the
  /// screen as known, and as yet unsent, as it was; only the cursor is then unknown.
  void TerminalAsked(std::string_view bytes);

  /// Would these bytes, sent as a question, change a cell of the caller's screen?
  bool WouldDraw(std::string_view bytes) const;

  /// Sent after Flush and before a question that draws: the colour the door has chosen and not
  /// yet used, so the question draws in it as it would on the exact line ("" when the caller's
  /// terminal has it already).
  std::string ColourBeforeQuestion();

  /// Bytes went to the caller's terminal around the model, over the screen (a notice): the
  /// cells as last sent are taken to stand beneath them until sent again, but the terminal's
  /// cursor and colour are no longer known.
  void Overlaid() { sentState_ = TerminalState{}; }

  /// The caller's screen can no longer be trusted (a Reprint, a redraw after the sysop's chat or
  /// shell): the next flush sends every cell.
  void ForgetCallerScreen() { forgotten_ = true; }

 private:
  enum class Send { kDifference, kClearedScreen, kEveryCell };
  /// The caller's screen has this many columns and rows: from a change on, nothing of it is
  /// taken as known. The model holds 25 rows at most: a taller screen shows the game's screens in
  /// its top 25 rows, as a screen of 25 rows does. On a screen narrower than 80 columns only its
  /// own columns are sent (the game's screens then show in its top-left part).
  void SetSize(int columns, int rows);
  bool CallerHasAnsi() const { return terminal_ != nullptr && terminal_->Ansi(); }
  std::string Patch(Send send, TerminalState& state) const;
  /// The colour a clear screen is sent in (a PC attribute plus the terminal's own colours).
  int ClearColour() const;
  std::string ScrollCaller(int lines, TerminalState& state);
  bool AnyCellUnknown() const;
  void RecordSent();
  void NoteAskedCursor();

  bool started_ = false;
  bool lean_ = false;
  const CallerTerminal* terminal_ = nullptr;
  bool tall_ = false;  // the caller's screen has more rows than the model
  int rows_ = 24;
  int columns_ = kScreenColumns;
  bool forgotten_ = false;
  // What the door has written for the caller. Cells it has never written (before its first
  // clear screen) hold the character 0, which no write can leave: what the board left there is
  // unknown and is left alone.
  ConsoleModel model_;
  std::vector<Cell> sent_;  // rows_ × 80, as last sent (character 0: unknown)
  TerminalState sentState_;
  // Where the model's cursor stood when the last question was asked: a door that moves it
  // since (a line feed, a cursor move) must have the caller's cursor placed anew.
  int askedRow_ = 0;
  int askedColumn_ = 0;
  bool sentCursorVisible_ = true;
  int sentBells_ = 0;
  int sentScrolls_ = 0;  // the model's scroll count as of the last send
};

}  // namespace quill
