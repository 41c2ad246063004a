/*
 * Prepared screens are read from the game directory and sent to both the local console and the
 * caller's link. ShowTextFile and ShowAnsiFile first test the name with FileExists, answer a
 * missing file with a beeping centred message and a two-second delay, and read the whole file
 * through ReadOrTrap. ShowText scans every line first: if any holds a cursor-moving ANSI sequence,
 * all lines go out joined in one send; otherwise they go line by line with a pause each page.
 * After each send AfterLinkCall checks for a lost carrier.
 */
#include "doorkit/text_files.h"

#include <fcntl.h>

#include <cctype>
#include <vector>

#include "doorkit/carrier.h"
#include "doorkit/color_codes.h"
#include "doorkit/configuration_file.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "doorkit/session_clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

// The error trap's location numbers for a file that vanishes between the test and the reading.
constexpr int kShowTextLocation = 35;
constexpr int kShowAnsiLocation = 36;
// After this many lines the continue-or-exit prompt comes, then the screen is cleared and the
// count starts over.
constexpr int kPageLines = 21;
// Pictures go out in slices of this size so the interrupt keys can be checked between slices.
constexpr size_t kPieceBytes = 256;
constexpr char kEndOfFileMark = 26;

void FileNotFound(Door& door) {
  NewLines(door, 1);
  Display(door, "File not found!",
          {.fore = LightRed, .beep = true, .newLine = true, .center = true});
  Delay(door, 2);
}

// A read failure goes to the error trap with the location number the caller passed, which tells
// the text and the picture routines apart.
std::string ReadOrTrap(Door& door, const std::string& name, int location) {
  std::string contents;
  if (const int error = ReadWholeFile(door.gameDirectory.File(name), contents); error != 0) {
    ErrorTrap(door, location, error, name);
  }
  return contents;
}

// In local mode there is no link, so a carrier-lost flag is not acted on.
void AfterLinkCall(Door& door) {
  if (!door.caller.localMode && door.carrierLost) CarrierLost(door);
}

}  // namespace

bool FileExists(const Door& door, const std::string& fileName) {
  if (fileName.empty()) return false;
  // Only the first 79 characters of the name are looked up, so a longer name finds the file named
  // by its first 79 characters.
  return FileExistsNoCase(door.gameDirectory.File(fileName.substr(0, 79)));
}

bool IsAnsiAnimationLine(std::string_view line) {
  // The bound needs two characters after ESC; an ESC in a line's last two places ends the search.
  // Example: "ab\x1b[C" finds ESC at 2, then line[3] is '[' and line[4] is 'C', so the line counts
  // as animation.
  for (size_t at = line.find('\x1b'); at != std::string_view::npos && at + 2 < line.size();
       at = line.find('\x1b', at + 1)) {
    if (line[at + 1] != '[') continue;
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(line[at + 2])));
    if (command == 'A' || command == 'B' || command == 'C' || command == 'D' || command == 'S') {
      return true;
    }
  }
  return false;
}

void ShowTextFile(Door& door, const std::string& fileName, int pauseAfter, int mode) {
  // Trimming lets a name with surrounding blanks still be found.
  const std::string name(Trimmed(fileName));
  if (!FileExists(door, name)) {
    FileNotFound(door);
    return;
  }
  ShowText(door, ReadOrTrap(door, name, kShowTextLocation), pauseAfter, mode);
}

void ShowText(Door& door, const std::string& text, int pauseAfter, int mode) {
  CallerRecord& c = door.caller;
  if (mode == 1) ClearScreen(door, Black);
  const std::vector<std::string> lines = SplitLines(text);

  bool animation = false;
  bool exited = false;  // the caller answered E: the file ends there, with no other pause
  for (const std::string& line : lines) {
    if (IsAnsiAnimationLine(line)) {
      animation = true;
      break;
    }
  }
  // Animation is sent whole, with no pauses and nothing between the lines, and the tracked row is
  // set to the line count rather than advanced.
  if (animation) {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    if (c.localDisplay) WriteLocal(door, joined + "\r\n");
    if (!c.localMode) SendToCaller(door, joined + std::string(1, '\0'));
    AfterLinkCall(door);
    c.cursorRow = static_cast<std::int16_t>(lines.size());
  } else {
    int onPage = 0;
    for (const std::string& line : lines) {
      if (c.localDisplay) {
        // The local attribute is reset to white on black before every line.
        door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(White, Black)));
        WriteLocal(door, line + "\r\n");
      }
      if (!c.localMode) SendToCaller(door, line + std::string(1, '\0') + "\r\n");
      AfterLinkCall(door);
      // The tracked cursor moves one row down and back to column 1 per line, so later positioned
      // output knows where the caller's cursor stands.
      c.cursorRow = static_cast<std::int16_t>(c.cursorRow + 1);
      c.cursorCol = 1;
      if (++onPage == kPageLines) {
        if (PressEnterOrExit(door)) {
          exited = true;
          break;
        }
        ClearScreen(door, Black);
        onPage = 0;
      }
    }
  }
  if (pauseAfter == 1 && !exited) PressEnter(door);
}

void ShowAnsiFile(Door& door, const std::string& fileName, int /*afterMode*/, int interruptible) {
  CallerRecord& c = door.caller;
  const std::string name(Trimmed(fileName));
  if (!FileExists(door, name)) {
    FileNotFound(door);
    return;
  }
  std::string picture = ReadOrTrap(door, name, kShowAnsiLocation);
  // DOS pictures end at the end-of-file mark; what follows (a SAUCE description) is not shown.
  if (const size_t mark = picture.find(kEndOfFileMark); mark != std::string::npos) {
    picture.resize(mark);
  }
  door.console.SetWindow(1, 25);  // the picture may cover the status rows
  // Example: a 600-byte picture goes out as pieces at 0, 256 and 512, the last one only 88 bytes
  // because substr stops at the end.
  for (size_t position = 0; position < picture.size(); position += kPieceBytes) {
    // The keys are checked before every piece, the first one included.
    if (interruptible == 1) {
      if (!c.localMode) {
        const int ch = std::toupper(ReadCallerCharacter(door));
        if (ch == 'Q' || ch == 'X' || ch == ' ') break;
      }
      if (PollSysopKey(door) != 0) break;
    }
    const std::string_view piece = std::string_view(picture).substr(position, kPieceBytes);
    if (c.localDisplay) WriteLocal(door, piece);
    if (!c.localMode) SendToCaller(door, piece);
    AfterLinkCall(door);
  }
  // The window goes back to the text area once the picture is done.
  door.console.SetWindow(1, LocalTextBottom(door));
  PresentLocal(door);
}

}  // namespace quill
