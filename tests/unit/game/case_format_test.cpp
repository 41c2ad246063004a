/*
 * Checks the text formats of case, map and legend files by writing them with CaseFileText and
 * MapFileText and reading them back with the parsers. The case file holds 50 values. The map file
 * holds 1175: 20 state values and then the grid, column by column. The suspect and object states
 * read from the map replace those read from the case file. Parsers return 0 or an error number,
 * and a failed parse leaves the map untouched; a failed case-file parse also leaves the case
 * unchanged.
 */
#include "game/case_format.h"

#include <gtest/gtest.h>

#include "game/text_values.h"

namespace quill {
namespace {

// A case as the day's program could write it, with some progress.
CaseData SampleCase() {
  CaseData c;
  c.victim = 3;
  c.killer = 7;
  c.murderRoom = 12;
  c.murderWeapon = 5;
  c.alibiPartner = {2, 4, 1, 0, 2, 6, 5, 0, 9, 8, 10};
  c.alibiPartner[10] = 10;
  for (int i = 1; i <= 12; ++i) c.alibiRoom[i] = i <= 10 ? i + 3 : 0;
  c.selectedSuspect = 4;
  c.foundRoom = 12;
  c.foundWeapon = 0;
  for (int i = 1; i <= 10; ++i) {
    // i % 3 covers each state value 0, 1 and 2 across the ten entries.
    c.suspectState[i] = static_cast<SuspectState>(i % 3);  // every digit a file may hold
    c.objectState[i] = static_cast<ObjectState>((i + 1) % 3);
  }
  return c;
}

HouseMap SampleMap() {
  HouseMap map;
  for (int x = 1; x <= kMapColumns; ++x) {
    map.Set(x, 1, cell::kWall);
    map.Set(x, kMapRows, cell::kWall);
  }
  map.Set(28, 20, cell::kTrail);
  map.Set(10, 5, 13);
  map.Set(40, 7, 35);
  map.Set(33, 9, cell::kMurderLocation);
  return map;
}

// Compares every field that the two files carry between them.
bool SameCase(const CaseData& a, const CaseData& b) {
  return a.victim == b.victim && a.killer == b.killer && a.murderRoom == b.murderRoom &&
         a.murderWeapon == b.murderWeapon && a.alibiPartner == b.alibiPartner &&
         a.alibiRoom == b.alibiRoom && a.selectedSuspect == b.selectedSuspect &&
         a.foundRoom == b.foundRoom && a.foundWeapon == b.foundWeapon &&
         a.suspectState == b.suspectState && a.objectState == b.objectState;
}

// Counts values until NextText reports a failure.
int CountValues(const std::string& text) {
  TextValues values(text);
  std::string value;
  int count = 0;
  while (values.NextText(value) == 0) ++count;
  return count;
}

// The text without its last `count` values (one value per line).
std::string DropLastValues(const std::string& text, int count) {
  // Each value ends in " \r\n". count + 1 backward finds land on the terminator of the last value
  // kept, and + 3 keeps that terminator. With count 1, the second find is the one before the last
  // value.
  size_t end = text.size();
  for (int i = 0; i <= count; ++i) end = text.rfind(" \r\n", end - 1);
  return text.substr(0, end + 3);
}

TEST(CaseFormat, CaseAndMapRoundTrip) {
  const CaseData written = SampleCase();
  const HouseMap map = SampleMap();
  const std::string caseText = CaseFileText(written);
  const std::string mapText = MapFileText(written, map);
  EXPECT_EQ(CountValues(caseText), 50);
  EXPECT_EQ(CountValues(mapText), 1175);

  CaseData read;
  ASSERT_EQ(ParseCaseFile(caseText, read), 0);
  HouseMap readMap;
  ASSERT_EQ(ParseMapFile(mapText, read, readMap), 0);
  EXPECT_TRUE(SameCase(read, written));
  for (int x = 1; x <= kMapColumns; ++x)
    for (int y = 1; y <= kMapRows; ++y) ASSERT_EQ(readMap.At(x, y), map.At(x, y)) << x << "," << y;
}

// Both states are filled in the map's copy, so any state read must come from the map. The victim
// still comes from the case file.
TEST(CaseFormat, MapStatesReplaceTheCaseFilesStates) {
  CaseData inCase = SampleCase();
  CaseData inMap = SampleCase();
  inMap.suspectState.fill(SuspectState::SpokenTo);
  inMap.objectState.fill(ObjectState::Seen);
  CaseData read;
  ASSERT_EQ(ParseCaseFile(CaseFileText(inCase), read), 0);
  HouseMap map;
  ASSERT_EQ(ParseMapFile(MapFileText(inMap, SampleMap()), read, map), 0);
  EXPECT_EQ(read.suspectState[4], SuspectState::SpokenTo);
  EXPECT_EQ(read.objectState[9], ObjectState::Seen);
  EXPECT_EQ(read.victim, inCase.victim);
}

// Skips the 20 state values and reads the first 22 grid values. (1, 2) lands at index 1 and (2, 1)
// at index 21, so y runs fastest and a column is 21 values long.
TEST(CaseFormat, MapFileIsWrittenColumnByColumn) {
  HouseMap map;
  map.Set(1, 2, 17);  // the second value of the grid
  map.Set(2, 1, 38);  // the 22nd
  const std::string text = MapFileText(CaseData{}, map);
  TextValues values(text);
  int value = 0;
  for (int i = 0; i < 20; ++i) values.NextNumber(value);
  std::vector<int> grid;
  for (int i = 0; i < 22; ++i) {
    values.NextNumber(value);
    grid.push_back(value);
  }
  EXPECT_EQ(grid[1], 17);
  EXPECT_EQ(grid[21], 38);
}

TEST(CaseFormat, BadFilesLoadNothing) {
  const std::string caseText = CaseFileText(SampleCase());
  const std::string mapText = MapFileText(SampleCase(), SampleMap());
  std::string badCell = mapText;
  badCell.replace(badCell.rfind(" 0 \r\n"), 5, " 7 \r\n");  // 7 is no cell code
  std::string wordInCase = caseText;
  // The first three characters hold the victim value; a word there must fail with error 13.
  wordInCase.replace(0, 3, "abc");
  std::string victimZero = caseText;
  victimZero.replace(0, 3, " 0 ");
  const struct {
    const char* what;
    std::string caseText;
    std::string mapText;
    int error;
  } cases[] = {
      {"short case file", DropLastValues(caseText, 1), mapText, 62},
      {"empty case file", "", mapText, 62},
      {"word in case file", wordInCase, mapText, 13},
      {"victim out of range", victimZero, mapText, 9},
      {"short map file", caseText, DropLastValues(mapText, 1), 62},
      {"unknown cell code", caseText, badCell, 9},
  };
  for (const auto& c : cases) {
    CaseData data = SampleCase();
    data.victim = 9;
    HouseMap map;
    map.Set(5, 5, cell::kTrail);
    int error = ParseCaseFile(c.caseText, data);
    if (error == 0) error = ParseMapFile(c.mapText, data, map);
    EXPECT_EQ(error, c.error) << c.what;
    // Nothing of a bad file reaches the map; a bad case file leaves the case as it was.
    EXPECT_EQ(map.At(5, 5), cell::kTrail) << c.what;
    // A bad map file is read after the good case file has already replaced the victim. The victim
    // is therefore only checked when the case text is the bad one.
    if (c.caseText != caseText) {
      EXPECT_EQ(data.victim, 9) << c.what;
    }
  }
}

// Every seventh grid value is 1. Each room line has a name with a blank before its comma, then
// four numbers: the room number, 2, 3 and 4.
std::string LegendText(int rooms) {
  std::string text;
  for (int i = 0; i < kMapColumns * kMapRows; ++i)
    text += (i % 7 == 0 ? " 1" : " 0") + std::string(" \r\n");
  for (int room = 1; room <= rooms; ++room)
    text += "Room " + std::to_string(room) + " , " + std::to_string(room) + ",2,3, 4\r\n";
  return text;
}

// A legend with one room fewer fails with 62 and leaves the names already held in place.
TEST(CaseFormat, LegendGivesThirtyRooms) {
  Legend legend;
  ASSERT_EQ(ParseLegendFile(LegendText(30), legend), 0);
  EXPECT_EQ(legend.roomName[1], "Room 1");
  EXPECT_EQ(legend.roomName[30], "Room 30");
  EXPECT_EQ(legend.roomRect[17], (std::array<int, 4>{17, 2, 3, 4}));

  Legend kept;
  kept.roomName[1] = "Hall";
  EXPECT_EQ(ParseLegendFile(LegendText(29), kept), 62);
  EXPECT_EQ(kept.roomName[1], "Hall");
}

}  // namespace
}  // namespace quill
