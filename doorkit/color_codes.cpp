#include "doorkit/color_codes.h"

#include "doorkit/color.h"
#include "doorkit/door.h"
#include "doorkit/status_line.h"

namespace quill {
namespace {

// The PC colour order (1 blue, 4 red) differs from the ANSI digits (4 blue, 1 red).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

ColorParts ColorCodes(int fore, int back, bool colorOn) {
  if (!colorOn || fore < 0 || fore > 15) fore = 15;
  if (!colorOn || back < 0 || back > 7) back = 0;
  ColorParts parts;
  parts.foreText = std::string("\x1b[") + (fore > 7 ? '1' : '0') + ";3" + kAnsiDigit[fore % 8] + ";";
  parts.backText = std::string("4") + kAnsiDigit[back] + "m";
  return parts;
}

ColorParts ColorCodes(const Door& door, int fore, int back) {
  return ColorCodes(fore, back, door.caller.colorOn);
}

void ClearScreen(Door& door, int& back) {
  CallerRecord& c = door.caller;
  c.cursorRow = 1;
  c.cursorCol = 1;
  back = Color(back).ClearScreenBack().number;
  // ANSI.SYS and board terminals home the cursor on ESC [2J; xterm and its kin do not, so
  // the cursor is sent home as well. Both sides then start at row 1.
  const std::string sequence = ColorCodes(door, 15, back).Joined() + "\x1b[2J\x1b[H";
  if (!c.localMode) SendToCaller(door, c.ansiOn ? sequence : std::string("\f"));
  if (c.localDisplay) {
    door.console.MoveCursor(1, 1);
    if (c.ansiOn) {
      door.console.Write(sequence);
    } else {
      door.console.ClearWindow();
    }
    StatusLine(door);
  }
}

void ClearScreen(Door& door, int&& back) {
  int value = back;
  ClearScreen(door, value);
}

int MakeAttribute(int fore, int back) {
  return ((back * 16) + ((fore & 16) != 0 ? 128 : 0) + (fore % 16)) & 0xFF;
}

}  // namespace quill
