#include "platform/terminal_curses.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_restore.h"
#include "platform/terminal_status_row.h"

namespace quill {
namespace {

// The PC's colour order (blue 1, red 4) in curses' (red 1, blue 4).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Keys read in one go: a pasted line or an escape sequence arrives whole.
constexpr int kMostKeysPerRead = 64;
// Bells rung at once however many the door rang since the last look (they sound as one anyway).
constexpr int kMostBellsAtOnce = 3;
// Milliseconds curses waits after an Esc for the rest of an escape sequence: short, so that the
// sysop's lone Esc (it ends a chat) takes effect at once.
constexpr int kEscapeDelay = 25;

SCREEN* AsScreen(void* screen) {
  return static_cast<SCREEN*>(screen);
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Open(bool unicode) {
  SaveTerminalSettings();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  // Raw: ^C and ^Z are keys for the door, not signals that would end it without writing the
  // drop file back.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscapeDelay);
  ArmTerminalRestore(Capability("rmkx") + Capability("rmcup") + Capability("sgr0") +
                     Capability("cnorm"));
  std::unique_ptr<CursesTerminal> terminal(new CursesTerminal(screen, unicode));
  terminal->SetUpColors();
  terminal->Relayout();
  clear();
  terminal->Draw(true);
  return terminal;
}

CursesTerminal::CursesTerminal(void* screen, bool unicode) : screen_(screen), unicode_(unicode) {}

CursesTerminal::~CursesTerminal() {
  if (!suspended_) endwin();
  DisarmTerminalRestore();
  delscreen(AsScreen(screen_));
  // What curses wrote to leave full-screen mode must reach the terminal before anything the
  // door prints afterwards, or that text would land on the screen being left.
  std::fflush(stdout);
}

void CursesTerminal::SetUpColors() {
  if (!has_colors() || start_color() == ERR) return;
  sixteenColors_ = COLORS >= 16 && COLOR_PAIRS >= 128;
  colors_ = sixteenColors_ || (COLORS >= 8 && COLOR_PAIRS >= 64);
  if (!colors_) return;
  // Pair 0 cannot be set like the others: it is made black on black, the colours of the PC
  // attribute 0, and also the colour of the window's space beyond the 80 × 25 screen.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  const int foregrounds = sixteenColors_ ? 16 : 8;
  for (int back = 0; back < 8; ++back)
    for (int fore = 0; fore < foregrounds; ++fore) {
      const int pair = back * foregrounds + fore;
      if (pair == 0) continue;
      const short cursesFore = static_cast<short>(kPcToCurses[fore % 8] + (fore >= 8 ? 8 : 0));
      init_pair(static_cast<short>(pair), cursesFore, kPcToCurses[back]);
    }
}

int CursesTerminal::AttributesOf(std::uint8_t attribute, short& pair) const {
  const int fore = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  int attributes = (attribute & 0x80) != 0 ? A_BLINK : A_NORMAL;
  pair = 0;
  if (sixteenColors_) {
    pair = static_cast<short>(back * 16 + fore);
  } else if (colors_) {
    pair = static_cast<short>(back * 8 + (fore & 7));
    if (fore >= 8) attributes |= A_BOLD;
  } else {
    // A monochrome terminal: a coloured background shows reversed, bright text bold.
    if (back != 0) attributes |= A_REVERSE;
    if (fore >= 8) attributes |= A_BOLD;
  }
  return attributes;
}

void CursesTerminal::DrawCell(int row, int column, Cell cell) {
  short pair = 0;
  const int attributes = AttributesOf(cell.attribute, pair);
  if (unicode_) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), L'\0'};
    cchar_t wide;
    setcchar(&wide, text, static_cast<attr_t>(attributes), pair, nullptr);
    mvadd_wch(row - 1, column - 1, &wide);
  } else {
    const StandIn standIn = Cp437StandIn(cell.character);
    const chtype glyph = standIn.lineDrawing
                             ? NCURSES_ACS(standIn.character)
                             : static_cast<chtype>(static_cast<unsigned char>(standIn.character));
    // Writing the window's last cell reports an error (the cursor cannot move on) but the
    // character is drawn.
    mvaddch(row - 1, column - 1, glyph | static_cast<chtype>(attributes) | COLOR_PAIR(pair));
  }
}

void CursesTerminal::Relayout() {
  getmaxyx(stdscr, lines_, columns_);
  mode_ = ChooseMirrorMode(lines_, columns_);
  const int rows = mode_ == MirrorMode::Condensed ? kScreenRows - 1 : MirroredModelRows(mode_);
  shown_.assign(static_cast<std::size_t>(rows * kScreenColumns), Cell{});
  shownValid_ = false;
}

void CursesTerminal::Draw(bool everything) {
  if (everything || !shownValid_) {
    erase();
    shownValid_ = false;
  }
  if (mode_ == MirrorMode::TooSmall) {
    const std::vector<std::string> message = TooSmallMessage(lines_, columns_);
    short pair = 0;
    const int attributes = AttributesOf(0x07, pair);
    attrset(static_cast<attr_t>(attributes) | COLOR_PAIR(pair));
    for (std::size_t i = 0; i < message.size(); ++i)
      mvaddstr(static_cast<int>(i), 0, message[i].c_str());
    attrset(A_NORMAL);
    curs_set(0);
    refresh();
    shownValid_ = true;
    return;
  }
  const int modelRows = MirroredModelRows(mode_);
  auto show = [this](int row, int column, Cell cell) {
    Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
    if (shownValid_ && shown == cell) return;
    shown = cell;
    DrawCell(row, column, cell);
  };
  for (int row = 1; row <= modelRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      show(row, column,
           model_.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)]);
  if (mode_ == MirrorMode::Condensed) {
    CellRow row24;
    CellRow row25;
    std::copy_n(model_.cells.begin() + 23 * kScreenColumns, kScreenColumns, row24.begin());
    std::copy_n(model_.cells.begin() + 24 * kScreenColumns, kScreenColumns, row25.begin());
    const CellRow status = CondensedStatusRow(row24, row25);
    for (int column = 1; column <= kScreenColumns; ++column)
      show(modelRows + 1, column, status[static_cast<std::size_t>(column - 1)]);
  }
  shownValid_ = true;
  // The cursor on a status row of an 80 × 24 window stays on the one status row there is.
  const int cursorRow =
      std::min(model_.cursorRow, mode_ == MirrorMode::Condensed ? modelRows + 1 : kScreenRows);
  move(cursorRow - 1, model_.cursorColumn - 1);
  curs_set(model_.cursorVisible ? 1 : 0);
  refresh();
}

void CursesTerminal::Present(const ConsoleModel& model) {
  if (haveModel_ && model.Revision() == revision_) return;
  haveModel_ = true;
  revision_ = model.Revision();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      model_.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)] =
          model.CellAt(row, column);
  model_.cursorRow = model.CursorRow();
  model_.cursorColumn = model.CursorColumn();
  model_.cursorVisible = model.CursorVisible();
  const int newBells = model.BellCount() - bells_;
  bells_ = model.BellCount();
  if (suspended_) return;  // the shell has the terminal; Resume shows the latest screen
  for (int i = 0; i < std::min(newBells, kMostBellsAtOnce); ++i) beep();
  Draw(false);
}

int CursesTerminal::PollKey() {
  if (suspended_) return 0;
  if (pendingKeys_.empty()) {
    std::vector<TerminalKey> keys;
    for (int i = 0; i < kMostKeysPerRead; ++i) {
      wint_t key = 0;
      const int result = wget_wch(stdscr, &key);
      if (result == ERR) break;
      if (result == KEY_CODE_YES && key == KEY_RESIZE) {
        // curses has taken the window's new size (SIGWINCH): the mirror is laid out anew.
        Relayout();
        Draw(true);
        continue;
      }
      keys.push_back(result == KEY_CODE_YES ? FunctionKey(static_cast<int>(key))
                                            : CharacterKey(static_cast<char32_t>(key)));
    }
    for (int code : DecodeKeys(keys)) pendingKeys_.push_back(code);
  }
  if (pendingKeys_.empty()) return 0;
  const int code = pendingKeys_.front();
  pendingKeys_.pop_front();
  return code;
}

int CursesTerminal::Descriptor() const {
  return STDIN_FILENO;
}

void CursesTerminal::Suspend() {
  if (suspended_) return;
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void CursesTerminal::Resume() {
  if (!suspended_) return;
  reset_prog_mode();
  suspended_ = false;
  // The shell has drawn over everything: the terminal is cleared and the mirror drawn whole.
  clearok(curscr, TRUE);
  Relayout();
  Draw(true);
}

}  // namespace quill
