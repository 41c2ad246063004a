/*
 * Encodes and decodes the packets sent over a node's socket: a header of type, version and
 * little-endian payload length, then a payload of little-endian numbers and texts with a one-byte
 * length. Writers build a payload with the Put helpers and wrap it with Packet. A reader checks
 * the header with ReadPacket, then passes the payload to the matching Read function or to
 * ApplyScreen, which read it through Reader and refuse a payload that runs short or has bytes left
 * over. A screen travels as runs of cells: the whole screen as one run, or only the runs that
 * differ from the screen last shown.
 */
#include "platform/watch_protocol.h"

#include <algorithm>

namespace quill::watch {
namespace {

constexpr std::size_t kCells = kScreenColumns * kScreenRows;
// Unchanged cells between two changes that are still sent, so that one run covers both (a run
// header costs as much as two cells).
constexpr std::size_t kJoinGap = 2;

// Only the low byte is kept; PutU16(0x1234) appends 0x34 and then 0x12.
void PutU8(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
}

void PutU16(std::string& out, unsigned value) {
  PutU8(out, value);
  PutU8(out, value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// A longer text is cut to 255 bytes, since its length has one byte.
void PutText(std::string& out, const std::string& text) {
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  PutU8(out, static_cast<unsigned>(length));
  out.append(text, 0, length);
}

// Reads numbers and texts from a payload, remembering whether it ran short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Past the end every read gives 0 and clears ok_ for good, so a caller may read a whole record
  // and then check Ok once.
  unsigned U8() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  unsigned U16() { return U8() | (U8() << 8); }
  std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }
  std::string Text() {
    const unsigned length = U8();
    // at_ never passes the end, so the subtraction cannot wrap.
    if (!ok_ || bytes_.size() - at_ < length) {
      ok_ = false;
      return "";
    }
    std::string text(bytes_.substr(at_, length));
    at_ += length;
    return text;
  }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

// Cells are stored row by row: row r, column c goes to index (r - 1) * kScreenColumns + c - 1, so
// row 2, column 1 is index kScreenColumns.
Screen TakeScreen(const ConsoleModel& model) {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)] =
          model.CellAt(row, column);
  screen.cursorRow = model.CursorRow();
  screen.cursorColumn = model.CursorColumn();
  screen.cursorVisible = model.CursorVisible();
  screen.bells = static_cast<std::uint16_t>(model.BellCount());
  return screen;
}

std::string Packet(std::uint8_t type, std::string_view payload) {
  std::string packet;
  PutU8(packet, type);
  PutU8(packet, kVersion);
  PutU16(packet, static_cast<unsigned>(payload.size()));
  packet += payload;
  return packet;
}

// Refused when shorter than the header, longer than kMostPacketBytes, of another version, or when
// the length field differs from the bytes that follow; the type is not checked here.
std::optional<Message> ReadPacket(std::string_view packet) {
  if (packet.size() < kHeaderBytes || packet.size() > kMostPacketBytes) return std::nullopt;
  Reader header(packet.substr(0, kHeaderBytes));
  Message message;
  message.type = static_cast<std::uint8_t>(header.U8());
  const unsigned version = header.U8();
  const unsigned length = header.U16();
  if (version != kVersion || length != packet.size() - kHeaderBytes) return std::nullopt;
  message.payload = packet.substr(kHeaderBytes);
  return message;
}

std::string KeyPacket(int keyCode) {
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(keyCode));
  return Packet(kKey, payload);
}

std::optional<int> ReadKey(std::string_view payload) {
  Reader in(payload);
  const std::uint32_t code = in.U32();
  // Key code 0, codes above 0xFFFF and any bytes after the four are refused.
  if (!in.Ok() || !in.AtEnd() || code == 0 || code > 0xFFFF) return std::nullopt;
  return static_cast<int>(code);
}

std::string NodePacket(const NodeSummary& summary) {
  std::string payload;
  // Node and minutes left travel as 16 bits and are read back as signed 16-bit values, so node -1
  // goes out as 0xFFFF and returns as -1.
  PutU16(payload, static_cast<std::uint16_t>(summary.node));
  PutU16(payload, static_cast<std::uint16_t>(summary.minutesLeft));
  PutU32(payload, summary.idleSeconds);
  PutU32(payload, summary.processId);
  PutText(payload, summary.caller);
  PutText(payload, summary.detective);
  PutText(payload, summary.terminal);
  return Packet(kNode, payload);
}

std::optional<NodeSummary> ReadNode(std::string_view payload) {
  Reader in(payload);
  NodeSummary summary;
  summary.node = static_cast<std::int16_t>(in.U16());
  summary.minutesLeft = static_cast<std::int16_t>(in.U16());
  summary.idleSeconds = in.U32();
  summary.processId = in.U32();
  summary.caller = in.Text();
  summary.detective = in.Text();
  // The terminal text may be absent: a payload that ends after the detective text still reads,
  // with terminal left at its default.
  if (in.Ok() && !in.AtEnd()) summary.terminal = in.Text();
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  return summary;
}

std::string EndPacket(const std::string& reason) {
  std::string payload;
  PutText(payload, reason);
  return Packet(kEnd, payload);
}

std::optional<std::string> ReadEnd(std::string_view payload) {
  Reader in(payload);
  std::string reason = in.Text();
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  return reason;
}

std::string ScreenPacket(const Screen& shown, const Screen& now, bool whole) {
  std::string payload;
  // Cursor visibility, cursor row and column and the bell count come first. Each run after them is
  // a first cell index and a count, then a character and an attribute for each cell.
  PutU8(payload, now.cursorVisible ? 1 : 0);
  PutU8(payload, static_cast<unsigned>(now.cursorRow));
  PutU8(payload, static_cast<unsigned>(now.cursorColumn));
  PutU16(payload, now.bells);
  const auto putRun = [&payload, &now](std::size_t first, std::size_t end) {
    PutU16(payload, static_cast<unsigned>(first));
    PutU16(payload, static_cast<unsigned>(end - first));
    for (std::size_t i = first; i < end; ++i) {
      PutU8(payload, now.cells[i].character);
      PutU8(payload, now.cells[i].attribute);
    }
  };
  // A whole screen is one run of every cell, sent even when nothing changed.
  if (whole) {
    putRun(0, kCells);
    return Packet(kScreen, payload);
  }
  bool changed = shown.cursorVisible != now.cursorVisible || shown.cursorRow != now.cursorRow ||
                 shown.cursorColumn != now.cursorColumn || shown.bells != now.bells;
  std::size_t i = 0;
  while (i < kCells) {
    if (shown.cells[i] == now.cells[i]) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    std::size_t end = i + 1;  // one past the last changed cell of the run
    // The run grows while another changed cell lies within kJoinGap unchanged cells of its end:
    // changes at 10 and 13 (11 and 12 unchanged) give one run of 4 cells from 10, while changes at
    // 10 and 14 give two runs.
    for (std::size_t j = end; j < kCells && j <= end + kJoinGap; ++j)
      if (!(shown.cells[j] == now.cells[j])) end = j + 1;
    putRun(first, end);
    changed = true;
    i = end;
  }
  // With no cell, cursor or bell count changed, an empty string is returned instead of a packet.
  return changed ? Packet(kScreen, payload) : std::string();
}

bool ApplyScreen(std::string_view payload, Screen& screen) {
  Reader in(payload);
  const unsigned flags = in.U8();
  const unsigned row = in.U8();
  const unsigned column = in.U8();
  const unsigned bells = in.U16();
  // Flags must be 0 or 1, and the 1-based row and column must lie on the screen.
  if (!in.Ok() || flags > 1 || row < 1 || row > kScreenRows || column < 1 ||
      column > kScreenColumns)
    return false;
  screen.cursorVisible = flags == 1;
  screen.cursorRow = static_cast<int>(row);
  screen.cursorColumn = static_cast<int>(column);
  screen.bells = static_cast<std::uint16_t>(bells);
  // Cursor and bells are already stored, and each run's cells are written before Ok is checked, so
  // a payload refused at a later run leaves the screen partly updated.
  while (!in.AtEnd()) {
    const std::size_t first = in.U16();
    const std::size_t count = in.U16();
    // Each run must be non-empty and lie inside the screen: first below kCells and count at most
    // kCells - first.
    if (!in.Ok() || first >= kCells || count == 0 || count > kCells - first) return false;
    for (std::size_t i = first; i < first + count; ++i) {
      screen.cells[i].character = static_cast<std::uint8_t>(in.U8());
      screen.cells[i].attribute = static_cast<std::uint8_t>(in.U8());
    }
    if (!in.Ok()) return false;
  }
  return true;
}

}  // namespace quill::watch
