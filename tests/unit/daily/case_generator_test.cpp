/*
 * Tests GenerateCase, the case and map file formats, and DrawNumber. Thousands of generated cases
 * must all pass CheckCase and spread over the whole house. A seed must fix a day's files byte for
 * byte. Formatted files must parse back to the same case, and short files must be named with their
 * value counts.
 */
#include "daily/case_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "daily/case_check.h"
#include "daily/master_case.h"
#include "house_fixture.h"

namespace quill {
namespace {

// Each house's 1000 cases must all be sound. The test also records victims, murder rooms, and the
// squares of every suspect and object (codes above 10).
TEST(CaseGenerator, AThousandCasesOfEachHouseAreAllSound) {
  for (int house : {1, 2}) {
    const HouseLegend legend = testing::LoadLegend(house);
    CaseRandom random(20261212 + house);
    std::set<int> victims, rooms, columns, rows;
    for (int n = 0; n < 1000; ++n) {
      MasterCase c;
      ASSERT_EQ(GenerateCase(legend, random, c), "");
      const std::vector<std::string> faults = CheckCase(legend, c);
      ASSERT_TRUE(faults.empty()) << "house " << house << " case " << n << ": "
                                  << ::testing::PrintToString(faults);
      victims.insert(c.victim);
      rooms.insert(c.murderRoom);
      for (int x = 1; x <= kHouseColumns; ++x) {
        for (int y = 1; y <= kHouseRows; ++y) {
          if (c.Cell(x, y) > 10) columns.insert(x), rows.insert(y);
        }
      }
    }
    // The draws spread over the whole house, not one corner of it.
    EXPECT_EQ(victims.size(), 10u);
    // Every one of the 30 rooms is drawn as a murder room at least once.
    EXPECT_EQ(rooms.size(), 30u);
    // Items reach column 2 to column 54 and row 2 to row 20, the extreme floor squares inside the
    // outer walls. Row 21, where the start square is, never holds an item.
    EXPECT_EQ(*columns.begin(), 2);
    EXPECT_EQ(*columns.rbegin(), 54);
    EXPECT_EQ(*rows.begin(), 2);
    EXPECT_EQ(*rows.rbegin(), 20);
  }
}

TEST(CaseGenerator, ASeedMakesTheSameDay) {
  const HouseLegend legend = testing::LoadLegend(1);
  // Draws three cases from one generator, so the result also depends on the order in which draws
  // are consumed, not just the first case.
  auto day = [&legend](std::uint64_t seed) {
    CaseRandom random(seed);
    std::string files;
    for (int n = 0; n < 3; ++n) {
      MasterCase c;
      GenerateCase(legend, random, c);
      files += FormatCaseFile(c) + FormatMapFile(c);
    }
    return files;
  };
  EXPECT_EQ(day(7), day(7));
  EXPECT_NE(day(7), day(8));
}

TEST(CaseGenerator, FilesReadBackAsWritten) {
  const HouseLegend legend = testing::LoadLegend(2);
  CaseRandom random(3);
  MasterCase c;
  ASSERT_EQ(GenerateCase(legend, random, c), "");
  const std::string caseText = FormatCaseFile(c);
  const std::string mapText = FormatMapFile(c);
  // The case file holds 50 values and the map file 1175, one per line.
  EXPECT_EQ(SplitValues(caseText).size(), 50u);
  EXPECT_EQ(SplitValues(mapText).size(), 1175u);
  MasterCase back;
  ASSERT_EQ(ParseCaseFiles(caseText, mapText, back), "");
  EXPECT_EQ(FormatCaseFile(back), caseText);
  EXPECT_EQ(FormatMapFile(back), mapText);
  // The cells are also compared directly, in case formatting hides a difference between two maps.
  EXPECT_EQ(back.cells, c.cells);
}

TEST(CaseGenerator, ShortFilesAreNamed) {
  MasterCase c;
  // The case file is counted first, so a one-value case file is reported even with an empty map
  // file.
  EXPECT_EQ(ParseCaseFiles(" 1 \r\n", "", c), "case file holds 1 values, 50 needed");
  std::string caseText;
  for (int i = 0; i < 50; ++i) caseText += " 0 \r\n";
  // "x" still counts as a value: the count check comes before any value is read as a number.
  EXPECT_EQ(ParseCaseFiles(caseText, " 0 \r\n x \r\n", c), "map file holds 2 values, 1175 needed");
}

TEST(CaseGenerator, DrawsStayWithinTheirBounds) {
  CaseRandom random(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // Both bounds are inclusive: 2000 draws in 3..7 must reach all five values.
    const int value = DrawNumber(random, 3, 7);
    ASSERT_GE(value, 3);
    ASSERT_LE(value, 7);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace quill
