// Parsing and writing the case, map and legend files.
#include "game/case_format.h"

#include "game/text_values.h"

namespace quill {
namespace {

// Thirty rooms bound murderRoom, alibiRoom and foundRoom, and set how many (name, rectangle)
// entries a legend holds.
constexpr int kRooms = 30;
constexpr int kSuspects = 10;
// The grid's value count: the legend skips this many values, and the map reads this many cell
// codes column by column.
constexpr int kGridValues = kMapColumns * kMapRows;

// A suspect's or object's state as the files store it: one of the digits 0, 1, 2.
template <typename State>
int NextState(TextValues& values, State& state) {
  // The digit is checked against 0..2 before the cast, so a bad value never reaches the state,
  // which keeps its old value.
  int digit = 0;
  if (const int e = values.NextNumberIn(0, 2, digit); e != 0) return e;
  state = static_cast<State>(digit);
  return 0;
}

template <typename State>
std::string StateLine(State state) {
  return NumberLine(static_cast<int>(state));
}

// Reads 20 values, suspect then object for each i. It may stop halfway, so both callers pass a
// copy and the caller's data is unchanged on error.
int ReadStates(TextValues& values, CaseData& caseData) {
  for (int i = 1; i <= kSuspects; ++i) {
    if (const int e = NextState(values, caseData.suspectState[i]); e != 0) return e;
    if (const int e = NextState(values, caseData.objectState[i]); e != 0) return e;
  }
  return 0;
}

void WriteStates(const CaseData& caseData, std::string& text) {
  for (int i = 1; i <= kSuspects; ++i) {
    text += StateLine(caseData.suspectState[i]);
    text += StateLine(caseData.objectState[i]);
  }
}

}  // namespace

// Everything is read into `read` and assigned only at the end, so any error number leaves
// `caseData` exactly as it was.
int ParseCaseFile(const std::string& text, CaseData& caseData) {
  TextValues values(text);
  CaseData read;
  struct Single {
    int* field;
    int low;
    int high;
  };
  // The table follows the file order; these four must be at least 1, while the findings below
  // allow 0.
  const Single heads[] = {{&read.victim, 1, 10},
                          {&read.killer, 1, 10},
                          {&read.murderRoom, 1, kRooms},
                          {&read.murderWeapon, 1, 10}};
  for (const Single& head : heads)
    if (const int e = values.NextNumberIn(head.low, head.high, *head.field); e != 0) return e;
  // Every element of the array is read, index 0 included. With the 11 entries the header lists,
  // the case file comes to 4 + 11 + 12 + 3 + 20 = 50 values.
  for (int& partner : read.alibiPartner)
    if (const int e = values.NextNumberIn(0, kSuspects, partner); e != 0) return e;
  // alibiRoom index 0 is never read or written; entries 1..10 are checked against 0..30.
  for (int i = 1; i <= kSuspects; ++i)
    if (const int e = values.NextNumberIn(0, kRooms, read.alibiRoom[i]); e != 0) return e;
  // Entries 11 and 12 are only carried along.
  for (int i = 11; i <= 12; ++i)
    if (const int e = values.NextNumber(read.alibiRoom[i]); e != 0) return e;
  const Single findings[] = {
      {&read.selectedSuspect, 0, 10}, {&read.foundRoom, 0, kRooms}, {&read.foundWeapon, 0, 10}};
  for (const Single& finding : findings)
    if (const int e = values.NextNumberIn(finding.low, finding.high, *finding.field); e != 0)
      return e;
  if (const int e = ReadStates(values, read); e != 0) return e;
  caseData = read;
  return 0;
}

int ParseMapFile(const std::string& text, CaseData& caseData, HouseMap& map) {
  TextValues values(text);
  // Works on a copy, so a failed read leaves `caseData` as it was. Only the two state arrays are
  // copied back at the end.
  CaseData states = caseData;
  if (const int e = ReadStates(values, states); e != 0) return e;
  HouseMap cells;
  for (int x = 1; x <= kMapColumns; ++x) {
    for (int y = 1; y <= kMapRows; ++y) {
      int code = 0;
      if (const int e = values.NextNumber(code); e != 0) return e;
      // An unknown cell code is a range error (9), like an out-of-range number in the case file.
      if (!cell::IsValid(code)) return 9;
      cells.Set(x, y, code);
    }
  }
  // The row below the playing area is wall, so nothing walks out of the house at the bottom.
  for (int x = 1; x <= kMapColumns; ++x) cells.Set(x, kMapRows + 1, cell::kWall);
  caseData.suspectState = states.suspectState;
  caseData.objectState = states.objectState;
  map = cells;
  return 0;
}

int ParseLegendFile(const std::string& text, Legend& legend) {
  TextValues values(text);
  std::string skipped;
  // The grid is read as text, so any token passes; only the count matters for reaching the room
  // entries.
  for (int i = 0; i < kGridValues; ++i)
    if (const int e = values.NextText(skipped); e != 0) return e;
  Legend read;
  for (int room = 1; room <= kRooms; ++room) {
    if (const int e = values.NextText(read.roomName[room]); e != 0) return e;
    // The corners x1, y1, x2, y2 are read as plain numbers, without a range check.
    for (int& corner : read.roomRect[room])
      if (const int e = values.NextNumber(corner); e != 0) return e;
  }
  legend = read;
  return 0;
}

// The values are written in the order ParseCaseFile reads them, so a saved file parses back to the
// same values; alibiRoom 11 and 12 go back out unchanged.
std::string CaseFileText(const CaseData& caseData) {
  std::string text;
  for (int value : {caseData.victim, caseData.killer, caseData.murderRoom, caseData.murderWeapon})
    text += NumberLine(value);
  for (int partner : caseData.alibiPartner) text += NumberLine(partner);
  for (int i = 1; i <= 12; ++i) text += NumberLine(caseData.alibiRoom[i]);
  for (int value : {caseData.selectedSuspect, caseData.foundRoom, caseData.foundWeapon})
    text += NumberLine(value);
  WriteStates(caseData, text);
  return text;
}

std::string MapFileText(const CaseData& caseData, const HouseMap& map) {
  std::string text;
  // 20 states plus the grid; each value is reserved six bytes, enough for a one-digit line such as
  // " 7 " with CR LF.
  text.reserve(6 * (20 + kGridValues));
  WriteStates(caseData, text);
  // Writes x outer, y inner, as ParseMapFile reads. The wall row added on load is not written.
  for (int x = 1; x <= kMapColumns; ++x)
    for (int y = 1; y <= kMapRows; ++y) text += NumberLine(map.At(x, y));
  return text;
}

}  // namespace quill
