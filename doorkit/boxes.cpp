/*
 * Draws framed boxes and clears a line to its end through the display call, so the caller and the
 * local screen show the same thing. DrawBox chooses the style's frame characters and draws the top
 * line, with the title centred when it fits. It then draws each inner row's two sides and, when
 * asked, the fill between them, followed by the bottom line. The shadow reads back characters
 * already on the local console and shows them again in darker colours, so it can only reproduce
 * what the local screen holds. ClearToEol sends the erase sequence to the local console and to the
 * caller separately, then moves both to the cursor position the caller record holds.
 */
#include "doorkit/boxes.h"

#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"

namespace quill {
namespace {

struct FrameCharacters {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, leftOfTitle, rightOfTitle;
};

// Styles 1 to 4 each give eight characters; any other number, Blanks included, gives spaces, so
// the box still covers its area with no visible lines.
FrameCharacters FrameFor(int style) {
  switch (style) {
    case 1: return {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4', '\xB4', '\xC3'};
    case 2: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD', '\xB5', '\xC6'};
    case 3: return {'\xD6', '\xB7', '\xD3', '\xBD', '\xBA', '\xC4', '\xB4', '\xC3'};
    case 4: return {'\xD5', '\xB8', '\xD4', '\xBE', '\xB3', '\xCD', '\xB5', '\xC6'};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

// Plain text at a position: no markup, no centring, no new line.
void Show(Door& door, const std::string& text, Color fore, Color back, int row, int col) {
  Display(door, text, {.fore = fore, .back = back, .row = row, .col = col});
}

// Re-shows `count` characters that stand on the local screen at (row, col) in the shadow colour:
// the read attribute's foreground minus 8 when bright, otherwise dark grey.
void Shade(Door& door, int row, int col, int count, Color shadowBack) {
  // The foreground that ends up used is the one worked out from the last cell read, and all the
  // characters share it; a start beyond the screen shows nothing.
  std::string characters;
  Color shadowFore = DarkGray;
  for (int i = 0; i < count; ++i) {
    const int column = col + i;
    // Rows 24-25 belong to the status lines, which the display call cannot reach.
    if (row > kLastTextRow || column > 80) break;
    const Cell cell = door.console.CellAt(row, column);
    characters += static_cast<char>(cell.character);
    const Color fore(cell.attribute & 0x0F);
    shadowFore = fore.number >= 9 ? fore.Dark() : DarkGray;
  }
  if (!characters.empty()) Show(door, characters, shadowFore, shadowBack, row, col);
}

}  // namespace

void DrawBox(Door& door, const BoxArea& area, const BoxOptions& options) {
  const auto [top, left, bottom, right] = area;
  const Color frameFore = options.frameFore;
  const Color frameBack = options.frameBack;
  const Color fillFore = options.fillFore;
  const Color fillBack = options.fillBack;
  const Color shadowBack = options.shadow.value_or(DarkGray);
  const FrameCharacters f = FrameFor(static_cast<int>(options.style));
  // Counts the inner columns between the corners: left 58 and right 80 give 21.
  const int width = right - left - 1;
  if (width < 0) return;
  std::string shownTitle(options.title);
  // A title must leave room for its two spaces, the two joining pieces and a line on each side;
  // with width 21 it may be up to 17 characters long.
  if (static_cast<int>(shownTitle.size()) > width - 4) shownTitle.clear();
  const bool filled = fillFore != Black || fillBack != Black;
  // A shadow background numbered 8 or above draws no shadow.
  const bool shadow = shadowBack.number < 8;

  if (shownTitle.empty()) {
    Show(door, f.topLeft + std::string(width, f.horizontal) + f.topRight, frameFore, frameBack, top, left);
  } else {
    const std::string t = " " + shownTitle + " ";
    // With width 21 and the title "Case", t is 6 long, spare is 15 and v is 6, giving 6 lines on
    // the left and 7 on the right: 23 columns, which is right - left + 1.
    const int spare = width - static_cast<int>(t.size());
    const int v = spare / 2 - 1;
    Show(door, f.topLeft + std::string(std::max(v, 0), f.horizontal) + f.leftOfTitle, frameFore,
         frameBack, top, left);
    // With no row or column given, Display goes on from where the previous piece ended.
    Display(door, t, {.fore = options.titleFore, .back = options.titleBack});
    const int rightCount = std::max(v + (spare % 2 != 0 ? 1 : 0), 0);
    Display(door, f.rightOfTitle + std::string(rightCount, f.horizontal) + f.topRight,
            {.fore = frameFore, .back = frameBack});
  }

  for (int row = top + 1; row <= bottom - 1; ++row) {
    Show(door, std::string(1, f.vertical), frameFore, frameBack, row, left);
    // Without a fill, the inside of the box keeps whatever the screen already held there.
    if (filled)
      Display(door, std::string(width, options.fillChar), {.fore = fillFore, .back = fillBack});
    Show(door, std::string(1, f.vertical), frameFore, frameBack, row, right);
    if (shadow) Shade(door, row, right + 1, 2, shadowBack);
  }

  Show(door, f.bottomLeft + std::string(width, f.horizontal) + f.bottomRight, frameFore, frameBack,
       bottom, left);
  if (shadow) {
    Shade(door, bottom, right + 1, 2, shadowBack);
    // Starts two columns in and ends at right + 2, the same column the side shadow reaches.
    Shade(door, bottom + 1, left + 2, right - left + 1, shadowBack);
  }
  // Leaves the local console's attribute set to the fill colours.
  if (filled)
    door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(fillFore, fillBack)));
}

void ClearToEol(Door& door, int row, int col, Color back) {
  if (row < 1 || row > kLastTextRow || col < 1 || col > 80) return;
  CallerRecord& c = door.caller;
  // The white foreground does not matter: the erase only uses the background.
  const std::string sequence = ColorCodes(door, White, back).Joined() + "\x1b[0K";
  if (c.localDisplay) {
    door.console.MoveCursor(row, col);
    // The local line end would scroll the window from its last row; the erase alone is what matters.
    door.console.Write(sequence);
  }
  // The caller's cursor is placed by an empty display at (row, col), and the erase sequence is
  // then sent to the caller unchanged.
  if (!c.localMode) {
    Display(door, "", {.fore = Black, .row = row, .col = col});
    SendToCaller(door, sequence);
  }
  Display(door, "", {.fore = Black, .row = c.cursorRow, .col = c.cursorCol});
  if (c.localDisplay) door.console.MoveCursor(c.cursorRow, c.cursorCol);
  PresentLocal(door);
}

}  // namespace quill
