#include "daily/ansi_art.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/screen_patch.h"
#include "platform/text.h"

namespace quill {
namespace {

// Pictures end with a NUL after the last sequence: some players drop a file's last byte (the
// old end-of-file mark), and a NUL is ignored by every terminal either way.
constexpr char kPictureEnd[] = "\x1b[0m\0";

// Collects the cells a picture writes, in the order it writes them, and encodes them at the end
// as compactly as they render the same: over any screen, the picture's cells come out as drawn,
// every other cell is left alone, and the cursor and colours end where writing the cells one by
// one in full colour would leave them.
class Painter {
 public:
  void MoveTo(int row, int column = 1) {
    row_ = row;
    column_ = column;
    wrapPending_ = false;
  }
  void Put(unsigned char character, Color fore, Color back) {
    if (wrapPending_) MoveTo(row_ + 1);
    patch_.Want(row_, column_,
                Cell{character, static_cast<std::uint8_t>(back.number * 16 + fore.number)});
    if (column_ == kScreenColumns) {
      wrapPending_ = true;
    } else {
      ++column_;
    }
  }
  std::string Finish() {
    TerminalState state;
    std::string bytes = patch_.Encode(state, row_, column_, wrapPending_);
    bytes.append(kPictureEnd, sizeof kPictureEnd - 1);
    return bytes;
  }

 private:
  // Pictures are shown in the text window, rows 1-23: a line feed from row 23 would scroll.
  ScreenPatch patch_ = [] {
    ScreenPatch patch(kScreenRows, 23);
    patch.AllowErase(true);
    return patch;
  }();
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
};

}  // namespace

unsigned char WallGlyph(int neighbours) {
  // Double-line box drawing of code page 437, indexed by up 1, down 2, right 4, left 8.
  static constexpr unsigned char kGlyphs[16] = {
      254, 186, 186, 186,  // none, up, down, up+down
      205, 200, 201, 204,  // right, +up, +down, +up+down
      205, 188, 187, 185,  // left, +up, +down, +up+down
      205, 202, 203, 206,  // left+right, +up, +down, all
  };
  return kGlyphs[neighbours & 15];
}

namespace {

// The words of a name, each as the pieces the map may break it into (at the plan's "|").
std::vector<std::vector<std::string>> NameWords(std::string_view marked) {
  std::vector<std::vector<std::string>> words;
  std::istringstream in{std::string(marked)};
  for (std::string word; in >> word;) {
    std::vector<std::string> pieces{""};
    for (char c : word) {
      if (c == kWordBreak) {
        pieces.emplace_back();
      } else {
        pieces.back() += c;
      }
    }
    words.push_back(pieces);
  }
  return words;
}

// The words on as few lines as `width` allows; a word wider than that is broken at its marks,
// each part but the last ending in "-" (when `breakWords`). None when a part does not fit.
std::vector<std::string> WrappedLines(const std::vector<std::vector<std::string>>& words,
                                      size_t width, bool breakWords) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& pieces : words) {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    if (whole.size() <= width) {
      if (!lines.empty() && lines.back().back() != '-' &&
          lines.back().size() + 1 + whole.size() <= width) {
        lines.back() += " " + whole;
      } else {
        lines.push_back(whole);
      }
      continue;
    }
    if (!breakWords) return {};
    for (size_t first = 0; first < pieces.size();) {
      std::string part = pieces[first];
      size_t next = first + 1;
      while (next < pieces.size() &&
             part.size() + pieces[next].size() + (next + 1 < pieces.size() ? 1 : 0) <= width) {
        part += pieces[next++];
      }
      if (next < pieces.size()) part += '-';
      if (part.size() > width) return {};
      lines.push_back(part);
      first = next;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> RoomLabelLines(const Room& room, std::string_view marked) {
  const size_t width = static_cast<size_t>(std::max(room.x2 - room.x1, 0));
  const size_t height = static_cast<size_t>(std::max(room.y2 - room.y1, 0));
  const auto words = NameWords(marked.empty() ? std::string_view(room.name) : marked);
  if (words.empty()) return {};
  // Whole words first, then words broken where the plan allows it.
  for (bool breakWords : {false, true}) {
    std::vector<std::string> lines = WrappedLines(words, width, breakWords);
    if (!lines.empty() && lines.size() <= height) return lines;
  }
  // A room too narrow for its words (a passage, a stair) has its name written down the room,
  // a letter to a row and a blank row between the words.
  std::vector<std::string> lines;
  for (const std::vector<std::string>& pieces : words) {
    if (!lines.empty()) lines.emplace_back(" ");
    for (const std::string& piece : pieces) {
      for (char c : piece) lines.emplace_back(1, c);
    }
  }
  if (width == 0 || lines.size() > height) return {};
  return lines;
}

std::vector<std::string> RoomLabelLines(const PlanRoom& entry) {
  return RoomLabelLines(entry.room, entry.markedName);
}

namespace {

// Characters written on the floor of the map area: room names and, on the plan, room numbers.
class FloorLabels {
 public:
  FloorLabels() : cells_(kHouseRows, std::vector<Label>(kHouseColumns)) {}

  // Writes `lines` centred across the room, in its middle rows unless other rows keep them off
  // the rows where a door opens in the room's side walls (a name beside an opening reads as
  // running on into the next room).
  void Put(const HousePlan& plan, const Room& room, const std::vector<std::string>& lines,
           Color fore, Color back) {
    const int count = static_cast<int>(lines.size());
    const int centred = room.y1 + (room.y2 - room.y1 - count) / 2;
    auto linesBesideDoors = [&](int first) {
      int beside = 0;
      for (int row = first; row < first + count; ++row) {
        if (plan.IsDoor(room.x1 - 1, row) || plan.IsDoor(room.x2, row)) ++beside;
      }
      return beside;
    };
    int firstRow = centred;
    for (int first = room.y1; first + count <= room.y2; ++first) {
      const int beside = linesBesideDoors(first);
      const int best = linesBesideDoors(firstRow);
      if (beside < best ||
          (beside == best && std::abs(first - centred) < std::abs(firstRow - centred))) {
        firstRow = first;
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const int length = static_cast<int>(lines[i].size());
      const int column = room.x1 + (room.x2 - room.x1 - length) / 2;
      const int row = firstRow + static_cast<int>(i);
      for (int k = 0; k < length; ++k) {
        cells_[row - 1][column + k - 1] = {lines[i][static_cast<size_t>(k)], fore, back};
      }
    }
  }

  // Paints the map area: the plan's walls, the labels on the floor, blank floor elsewhere.
  void Paint(const HousePlan& plan, Painter& painter) const {
    for (int y = 1; y <= kHouseRows; ++y) {
      painter.MoveTo(y);
      for (int x = 1; x <= kHouseColumns; ++x) {
        const Label& label = cells_[y - 1][x - 1];
        if (plan.IsWall(x, y)) {
          const int neighbours = (plan.IsWall(x, y - 1) ? 1 : 0) | (plan.IsWall(x, y + 1) ? 2 : 0) |
                                 (plan.IsWall(x + 1, y) ? 4 : 0) | (plan.IsWall(x - 1, y) ? 8 : 0);
          painter.Put(WallGlyph(neighbours), plan.wallFore, plan.wallBack);
        } else if (label.character != '\0') {
          painter.Put(static_cast<unsigned char>(label.character), label.fore, label.back);
        } else {
          painter.Put(' ', plan.nameFore, Black);
        }
      }
    }
  }

 private:
  struct Label {
    char character = '\0';
    Color fore = Black;
    Color back = Black;
  };
  std::vector<std::vector<Label>> cells_;
};

// The plan page: room numbers (on the plan and in the key) in yellow, the house's name in white.
constexpr Color kNumberFore = Yellow;
constexpr Color kHeadingFore = White;
constexpr int kKeyColumn = 58;
constexpr int kKeyFirstRow = 5;
constexpr size_t kKeyWidth = 80 - kKeyColumn;  // the last column is left alone
// The front door is the start square in the bottom wall; the plan points at it from below.
constexpr int kFrontDoorColumn = 28;

}  // namespace

std::string RenderHousePicture(const HousePlan& plan) {
  FloorLabels labels;
  for (const PlanRoom& entry : plan.rooms) {
    labels.Put(plan, entry.room, RoomLabelLines(entry), plan.nameFore, plan.nameBack);
  }
  Painter painter;
  labels.Paint(plan, painter);
  return painter.Finish();
}

std::string RenderHousePlanPage(const HousePlan& plan, std::string& page) {
  FloorLabels labels;
  std::vector<const Room*> numbered;
  for (const PlanRoom& entry : plan.rooms) {
    const std::vector<std::string> lines = RoomLabelLines(entry);
    if (lines.empty()) {
      numbered.push_back(&entry.room);
    } else {
      labels.Put(plan, entry.room, lines, plan.nameFore, plan.nameBack);
    }
  }
  // Numbers run in reading order, top to bottom and left to right, so they are easy to find.
  std::stable_sort(numbered.begin(), numbered.end(), [](const Room* a, const Room* b) {
    return a->y1 != b->y1 ? a->y1 < b->y1 : a->x1 < b->x1;
  });
  std::vector<std::string> key;
  for (const Room* room : numbered) {
    const std::string number = std::to_string(key.size() + 1);
    if (static_cast<int>(number.size()) > room->x2 - room->x1) {
      return "room " + room->name + " is too narrow for its number";
    }
    const std::string line = (number.size() < 2 ? " " : "") + number + " " + room->name;
    if (line.size() > kKeyWidth) return "the name " + room->name + " is too long for the key";
    key.push_back(line);
    labels.Put(plan, *room, {number}, kNumberFore, plan.nameBack);
  }
  if (kKeyFirstRow + static_cast<int>(key.size()) - 1 > kHouseRows) {
    return "too many rooms (" + std::to_string(key.size()) + ") need a number to fit the key";
  }
  Painter painter;
  labels.Paint(plan, painter);
  auto write = [&painter](int row, int column, const std::string& text, Color fore) {
    painter.MoveTo(row, column);
    for (char c : text) painter.Put(static_cast<unsigned char>(c), fore, Black);
  };
  write(2, kKeyColumn, plan.title.substr(0, kKeyWidth), kHeadingFore);
  write(3, kKeyColumn, "Plan of the house", plan.nameFore);
  for (size_t i = 0; i < key.size(); ++i) {
    const int row = kKeyFirstRow + static_cast<int>(i);
    write(row, kKeyColumn, key[i].substr(0, 2), kNumberFore);
    write(row, kKeyColumn + 2, key[i].substr(2), plan.nameFore);
  }
  write(22, kFrontDoorColumn, "^ the front door: every case starts here", kHeadingFore);
  page = painter.Finish();
  return "";
}

std::string RenderScreenTemplate(const std::string& templateText, std::string& picture) {
  struct Glyph {
    unsigned char code = 0;
    int fore = -1;
    int back = -1;
  };
  struct Paint {
    int fore, back, x1, y1, x2, y2;
  };
  int columns = 0;
  int rows = 0;
  int fore = 7;
  int back = 0;
  Glyph glyphs[256];
  for (int c = 0; c < 256; ++c) glyphs[c].code = static_cast<unsigned char>(c);
  std::vector<Paint> paints;
  std::vector<std::string> art;
  bool inArt = false;
  std::istringstream in(templateText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inArt) {
      if (LineTrimmed(line) == "end") {
        inArt = false;
      } else {
        art.push_back(line);
      }
      continue;
    }
    const std::string content(LineTrimmed(line));
    if (content.empty() || content[0] == ';') continue;
    const size_t colon = content.find(':');
    const std::string key = content.substr(0, colon);
    std::istringstream values(colon == std::string::npos ? "" : content.substr(colon + 1));
    if (key == "size") {
      values >> columns >> rows;
    } else if (key == "colour") {
      values >> fore >> back;
    } else if (key == "glyph") {
      // The character itself follows the colon after one blank: it may be any printable one.
      if (content.size() < colon + 3) return "glyph line without a character";
      const auto character = static_cast<unsigned char>(content[colon + 2]);
      std::istringstream rest(content.substr(colon + 3));
      int code = 0;
      if (!(rest >> code) || code < 0 || code > 255) return "bad glyph line \"" + content + "\"";
      glyphs[character].code = static_cast<unsigned char>(code);
      rest >> glyphs[character].fore >> glyphs[character].back;
    } else if (key == "paint") {
      Paint paint{};
      if (!(values >> paint.fore >> paint.back >> paint.x1 >> paint.y1 >> paint.x2 >> paint.y2)) {
        return "bad paint line \"" + content + "\"";
      }
      paints.push_back(paint);
    } else if (key == "art") {
      inArt = true;
    } else {
      return "unknown line \"" + content + "\"";
    }
  }
  if (columns < 1 || columns > 80 || rows < 1 || rows > 23) return "size missing or too large";
  if (art.size() > static_cast<size_t>(rows)) return "the art has more rows than its size";
  Painter painter;
  for (int y = 1; y <= rows; ++y) {
    painter.MoveTo(y);
    const std::string row = y <= static_cast<int>(art.size()) ? art[y - 1] : "";
    if (row.size() > static_cast<size_t>(columns)) {
      return "art row " + std::to_string(y) + " is wider than the size";
    }
    // The bottom right cell of a full screen is left alone: writing it would make some
    // terminals scroll.
    const int last = (columns == 80 && y == 23) ? 79 : columns;
    for (int x = 1; x <= last; ++x) {
      const auto source =
          static_cast<unsigned char>(x <= static_cast<int>(row.size()) ? row[x - 1] : ' ');
      int cellFore = fore;
      int cellBack = back;
      for (const Paint& paint : paints) {
        if (x >= paint.x1 && x <= paint.x2 && y >= paint.y1 && y <= paint.y2) {
          cellFore = paint.fore;
          cellBack = paint.back;
        }
      }
      const Glyph& glyph = glyphs[source];
      if (glyph.fore >= 0) cellFore = glyph.fore;
      if (glyph.back >= 0) cellBack = glyph.back;
      painter.Put(glyph.code, Color(cellFore), Color(cellBack));
    }
  }
  picture = painter.Finish();
  return "";
}

}  // namespace quill
