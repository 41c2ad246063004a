#include "platform/terminal_glyphs.h"

namespace quill {
namespace {

// ASCII look-alikes of codes 1-31 (the control-code pictures) and 128-255; '\0' marks a code
// drawn with a line-drawing character instead (see LineDrawing).
constexpr char kLowPictures[33] = " oo*****#oomfdd*><|!PS_|^v><L-^v";
constexpr char kHigh[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128-159: accented letters, currency
    "aiounNao?--%%!<>                "   // 160-191: shades and boxes are line drawing
    "                                "   // 192-223: boxes and blocks
    "aBGnSsutOOOd8oen=+><()/=o..vn2# ";  // 224-255: Greek letters, mathematics

// Curses line-drawing letters (the VT100 alternate character set): boxes by shape, whether the
// PC drew them single or double.
char LineDrawing(std::uint8_t code) {
  switch (code) {
    case 176:
    case 177:
    case 178:
      return 'a';  // shades: checker board
    case 179:
    case 186:
      return 'x';  // │ ║
    case 196:
    case 205:
      return 'q';  // ─ ═
    case 218:
    case 201:
    case 213:
    case 214:
      return 'l';  // ┌ ╔ ╒ ╓
    case 191:
    case 187:
    case 184:
    case 183:
      return 'k';  // ┐ ╗ ╕ ╖
    case 192:
    case 200:
    case 212:
    case 211:
      return 'm';  // └ ╚ ╘ ╙
    case 217:
    case 188:
    case 190:
    case 189:
      return 'j';  // ┘ ╝ ╛ ╜
    case 195:
    case 204:
    case 198:
    case 199:
      return 't';  // ├ ╠ ╞ ╟
    case 180:
    case 185:
    case 181:
    case 182:
      return 'u';  // ┤ ╣ ╡ ╢
    case 194:
    case 203:
    case 209:
    case 210:
      return 'w';  // ┬ ╦ ╤ ╥
    case 193:
    case 202:
    case 207:
    case 208:
      return 'v';  // ┴ ╩ ╧ ╨
    case 197:
    case 206:
    case 215:
    case 216:
      return 'n';  // ┼ ╬ ╫ ╪
    case 24:
      return '-';  // ↑
    case 25:
      return '.';  // ↓
    case 26:
      return '+';  // →
    case 27:
      return ',';  // ←
    case 248:
      return 'f';  // °
    case 241:
      return 'g';  // ±
    case 243:
      return 'y';  // ≤
    case 242:
      return 'z';  // ≥
    case 227:
      return '{';  // π
    case 156:
      return '}';  // £
    case 249:
    case 250:
    case 7:
      return '~';  // bullets
    default:
      return '\0';
  }
}

}  // namespace

StandIn Cp437StandIn(std::uint8_t code) {
  if (const char acs = LineDrawing(code); acs != '\0') return StandIn{true, acs};
  if (code >= 32 && code < 127) return StandIn{false, static_cast<char>(code)};
  switch (code) {
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
    case 254:
      return StandIn{false, '#'};
    case 0:
    case 255:
      return StandIn{false, ' '};
    case 127:
      return StandIn{false, '^'};
    default:
      break;
  }
  if (code < 32) return StandIn{false, kLowPictures[code]};
  return StandIn{false, kHigh[code - 128]};
}

}  // namespace quill
