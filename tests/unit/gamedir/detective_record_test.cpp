/*
 * Checks the fixed 101-byte detective record. NewDetective, FreeDetective and DecodeDetective
 * build records whose text fields EncodeDetective joins into one string, and the number helpers
 * turn values into the fixed-width text those fields hold and back again. A number too wide for
 * its field keeps its last characters, and an unreadable number reads as zero. IsDamagedRecord
 * judges stored bytes by their numbers, date and length, and lets the name fields hold any byte.
 */
#include "gamedir/detective_record.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(DetectiveRecord, NewRecordHasTheExactLayout) {
  const DetectiveRecord record = NewDetective(OwnerKey("John Smith"), "Sam Spade");
  const std::string bytes = EncodeDetective(record);
  // The widths add up to 101: 20 + 20 + 10 + 8 + 4 + 4 + 4 + 3 + 2 + 3 + 3 + 20.
  ASSERT_EQ(bytes.size(), 101u);
  EXPECT_EQ(bytes,
            "John Smith          "  // ownerName
            "Sam Spade           "  // detectiveName
            "00/00/0000"            // lastPlayed
            "       0"              // points
            "   0   0   0"          // monthCases, casesSolved, timesMurdered
            "  0"                   // movesSaved
            " 1"                    // caseNumber
            " 28 21"                // savedX, savedY
            "                    "  // reserved
  );
}

TEST(DetectiveRecord, DecodeIsTheInverseOfEncode) {
  DetectiveRecord record = NewDetective(OwnerKey("A Caller With A Long Name"), "X");
  // -153 tenths is stored as "   -15.3", right-aligned in eight characters, and OwnerKey cuts the
  // 25-character owner to its first 20.
  SetPointsTenths(record, -153);
  record.lastPlayed = "12-12-2026";
  record.movesSaved = "0  ";
  const std::string bytes = EncodeDetective(record);
  EXPECT_EQ(EncodeDetective(DecodeDetective(bytes)), bytes);
  EXPECT_EQ(DecodeDetective(bytes).ownerName, "A Caller With A Long");
  EXPECT_EQ(DecodeDetective(bytes).points, "   -15.3");
}

TEST(DetectiveRecord, NumberFieldsKeepTheLastCharacters) {
  const struct {
    long long value;
    size_t width;
    const char* field;
  } cases[] = {{0, 8, "       0"}, {1234, 3, "234"}, {234, 3, "234"},   {28, 3, " 28"},
               {-25, 4, " -25"},   {7, 4, "   7"},   {12345, 4, "2345"}};
  for (const auto& c : cases) EXPECT_EQ(NumberField(c.value, c.width), c.field) << c.value;
}

TEST(DetectiveRecord, PointsAreWholeTenths) {
  const struct {
    long long tenths;
    const char* field;
  } cases[] = {{477, "    47.7"}, {10, "       1"},  {-150, "     -15"},   {5, "      .5"},
               {-3, "     -.3"},  {995, "    99.5"}, {1234567, "123456.7"}};
  for (const auto& c : cases) {
    DetectiveRecord record = NewDetective("owner", "name");
    SetPointsTenths(record, c.tenths);
    EXPECT_EQ(record.points, c.field) << c.tenths;
    EXPECT_EQ(PointsTenths(record), c.tenths) << c.field;
  }
}

TEST(DetectiveRecord, CaseNumberIsNumberTextCutToTwo) {
  DetectiveRecord record = NewDetective("owner", "name");
  const struct {
    int number;
    const char* field;
    int readBack;
  } cases[] = {{1, " 1", 1}, {2, " 2", 2}, {9, " 9", 9}, {10, " 1", 1}};
  for (const auto& c : cases) {
    SetCaseNumber(record, c.number);
    EXPECT_EQ(record.caseNumber, c.field) << c.number;
    EXPECT_EQ(CaseNumber(record), c.readBack) << c.number;
  }
}

TEST(DetectiveRecord, UnreadableNumberFieldsReadAsZero) {
  // Blanks, letters, an empty field, a sign with no digits and "0  " with trailing blanks all read
  // as 0.
  for (const char* field : {"    ", "abcd", "", "0  ", " -x "}) EXPECT_EQ(FieldNumber(field), 0);
  EXPECT_EQ(FieldNumber(" 28"), 28);
  DetectiveRecord record = NewDetective("owner", "name");
  record.points = "garbage!";
  EXPECT_EQ(PointsTenths(record), 0);
}

TEST(DetectiveRecord, FreeSlotsAreMarkedByNone) {
  EXPECT_TRUE(IsFreeSlot(FreeDetective()));
  // A free slot is "None" followed by 97 blanks, 101 bytes in all.
  EXPECT_EQ(EncodeDetective(FreeDetective()), "None" + std::string(97, ' '));
  // A caller whose name begins with "None" owns his slot.
  for (const char* owner : {"Nonesuch", "None Such", "none"})
    EXPECT_FALSE(IsFreeSlot(NewDetective(OwnerKey(owner), "x"))) << owner;
}

// A free slot may keep blank counts, as installed, or a count written by a monthly reset. A taken
// slot with a blank count is damaged, and so is any slot with non-digits in a count.
TEST(DetectiveRecord, DamageIsTheStructureNeverTheNames) {
  const auto with = [](auto change) {
    DetectiveRecord record = NewDetective(OwnerKey("John Caller"), "Sam Spade");
    change(record);
    return EncodeDetective(record);
  };
  std::string garbage(kDetectiveRecordSize, '\0');
  // Each byte comes from its index, so the bytes are the same on every run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"new record", with([](DetectiveRecord&) {}), false},
      {"played record", with([](DetectiveRecord& r) {
         r.lastPlayed = "12-01-2026";
         SetPointsTenths(r, -153);
         r.movesSaved = "0  ";
         SetCaseNumber(r, 9);
         r.savedX = NumberField(5, 3);
       }),
       false},
      {"points past seven digits", with([](DetectiveRecord& r) { SetPointsTenths(r, 1000000000); }),
       false},
      {"names with DEL, ESC and high bytes", with([](DetectiveRecord& r) {
         r.ownerName = OwnerKey("Davey\x7f\x7f\x1b[2J\x82");
         // The pointer-and-length constructor keeps the embedded NUL, and the 14 blanks bring the
         // name to 20 characters.
         r.detectiveName = std::string("Sam\0\t\xff", 6) + std::string(14, ' ');
       }),
       false},
      {"free slot as installed", EncodeDetective(FreeDetective()), false},
      {"free slot after a monthly reset",
       [] {
         DetectiveRecord r = FreeDetective();
         r.monthCases = "   0";
         return EncodeDetective(r);
       }(),
       false},
      {"all zero bytes", std::string(kDetectiveRecordSize, '\0'), true},
      {"random bytes", garbage, true},
      {"all blanks", std::string(kDetectiveRecordSize, ' '), true},
      {"letters in points", with([](DetectiveRecord& r) { r.points = "  12abc "; }), true},
      {"control byte in a count", with([](DetectiveRecord& r) { r.casesSolved = "  \x7f" "3"; }),
       true},
      {"taken slot with a blank count", with([](DetectiveRecord& r) { r.savedY = "   "; }), true},
      {"letters in the date", with([](DetectiveRecord& r) { r.lastPlayed = "Dec 1 2026"; }), true},
      {"free slot with garbage in a count",
       [] {
         DetectiveRecord r = FreeDetective();
         r.timesMurdered = "x\x01\x02 ";
         return EncodeDetective(r);
       }(),
       true},
      {"cut short", with([](DetectiveRecord&) {}).substr(0, 100), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDamagedRecord(c.bytes), c.damaged) << c.what;
}

TEST(DetectiveRecord, OwnerKeyIsTwentyCharacters) {
  EXPECT_EQ(OwnerKey("Bob"), "Bob" + std::string(17, ' '));
  EXPECT_EQ(OwnerKey("Abcdefghijklmnopqrstuvwxyz"), "Abcdefghijklmnopqrst");
}

}  // namespace
}  // namespace quill
