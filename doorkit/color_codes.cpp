#include "doorkit/color_codes.h"

#include "doorkit/door.h"
#include "doorkit/status_line.h"

namespace quill {
namespace {

// The PC colour order (1 blue, 4 red) differs from the ANSI digits (4 blue, 1 red).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

ColorParts ColorCodes(Color foreColor, Color backColor, bool colorOn) {
  int fore = foreColor.number;
  int back = backColor.number;
  if (!colorOn || fore < 0 || fore > 15) fore = 15;
  if (!colorOn || back < 0 || back > 7) back = 0;
  ColorParts parts;
  parts.foreText = std::string("\x1b[") + (fore > 7 ? '1' : '0') + ";3" + kAnsiDigit[fore % 8] + ";";
  parts.backText = std::string("4") + kAnsiDigit[back] + "m";
  return parts;
}

ColorParts ColorCodes(const Door& door, Color fore, Color back) {
  return ColorCodes(fore, back, door.caller.colorOn);
}

void ClearScreen(Door& door, Color back) {
  CallerRecord& c = door.caller;
  const bool ansi = door.callerTerminal.Ansi();
  c.cursorRow = 1;
  c.cursorCol = 1;
  // ANSI.SYS and board terminals home the cursor on ESC [2J; xterm and its kin do not, so
  // the cursor is sent home as well. Both sides then start at row 1.
  const std::string sequence =
      ColorCodes(door, White, back.ClearScreenBack()).Joined() + "\x1b[2J\x1b[H";
  if (!c.localMode) SendToCaller(door, ansi ? sequence : std::string("\f"));
  if (c.localDisplay) {
    door.console.MoveCursor(1, 1);
    if (ansi) {
      door.console.Write(sequence);
    } else {
      door.console.ClearWindow();
    }
    StatusLine(door);
  }
}

int MakeAttribute(Color fore, Color back) {
  return ((back.number * 16) + ((fore.number & 16) != 0 ? 128 : 0) + (fore.number % 16)) & 0xFF;
}

}  // namespace quill
