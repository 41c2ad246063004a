#include "platform/terminal_glyphs.h"

namespace quill {
namespace {

// ASCII look-alikes of codes 0-31 (the control-code pictures) and 128-255. Codes that have a
// line-drawing stand-in (kLineDrawing) are looked up there first; their places here are unused.
constexpr char kLowPictures[33] = " oo*****#oomfdd*><|!PS_|^v><L-^v";
constexpr char kHigh[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128-159: accented letters, currency
    "aiounNao?--%%!<>                "   // 160-191: shades and boxes are line drawing
    "                                "   // 192-223: boxes and blocks
    "aBGnSsutOOOd8oen=+><()/=o..vn2# ";  // 224-255: Greek letters, mathematics

// Curses line-drawing letters (the VT100 alternate character set) and the codes drawn with
// them: boxes by shape, whether the PC drew them single or double.
struct LineDrawingGroup {
  char letter;
  std::uint8_t codes[4];
};
constexpr LineDrawingGroup kLineDrawing[] = {
    {'a', {176, 177, 178}},       // ░ ▒ ▓ as a checker board
    {'x', {179, 186}},            // │ ║
    {'q', {196, 205}},            // ─ ═
    {'l', {218, 201, 213, 214}},  // ┌ ╔ ╒ ╓
    {'k', {191, 187, 184, 183}},  // ┐ ╗ ╕ ╖
    {'m', {192, 200, 212, 211}},  // └ ╚ ╘ ╙
    {'j', {217, 188, 190, 189}},  // ┘ ╝ ╛ ╜
    {'t', {195, 204, 198, 199}},  // ├ ╠ ╞ ╟
    {'u', {180, 185, 181, 182}},  // ┤ ╣ ╡ ╢
    {'w', {194, 203, 209, 210}},  // ┬ ╦ ╤ ╥
    {'v', {193, 202, 207, 208}},  // ┴ ╩ ╧ ╨
    {'n', {197, 206, 215, 216}},  // ┼ ╬ ╫ ╪
    {'-', {24}},                  // ↑
    {'.', {25}},                  // ↓
    {'+', {26}},                  // →
    {',', {27}},                  // ←
    {'f', {248}},                 // °
    {'g', {241}},                 // ±
    {'y', {243}},                 // ≤
    {'z', {242}},                 // ≥
    {'{', {227}},                 // π
    {'}', {156}},                 // £
    {'~', {7, 249, 250}},         // bullets
};

// The line-drawing letter for `code`, '\0' when it has none. (Code 0 is never listed: unused
// places in the groups hold 0.)
char LineDrawing(std::uint8_t code) {
  if (code == 0) return '\0';
  for (const LineDrawingGroup& group : kLineDrawing)
    for (std::uint8_t listed : group.codes)
      if (listed == code) return group.letter;
  return '\0';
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
