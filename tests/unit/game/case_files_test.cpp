/*
 * Tests how the per-detective copies of a day's case and map files are named, opened, saved and
 * loaded. OpenDay compares the record's last-played date with the game's day. On a day's first
 * visit it resets the detective to case 1, adds the points bonus and copies the master files; on a
 * later visit it leaves everything as it was. SaveCase writes the date, moves and position into
 * record slot 7, and LoadCase reads the copies back. Bad copies end the process through the error
 * trap, with nothing loaded into the game. DayFixture sets up the directory and record that most
 * tests drive.
 */
#include "game/case_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "doorkit/process_end.h"
#include "game/case_format.h"
#include "game/house_map_view.h"
#include "game/register.h"
#include "gamedir/detective_record.h"
#include "platform/files.h"
#include "unit/game/case_fixture.h"
#include "unit/game/game_directory.h"

namespace quill {
namespace {

// Only the case number's last digit is used, so case 10 in slot 50 becomes case0.50. The master
// file has no slot and uses the .mas ending.
TEST(CaseFiles, NamesTakeTheLastDigitAndTheSlot) {
  const struct {
    int caseNumber;
    int slot;
    const char* caseFile;
    const char* mapFile;
    const char* master;
  } cases[] = {{3, 12, "case3.12", "cord3.12", "case3.mas"},
               {1, 7, "case1.7", "cord1.7", "case1.mas"},
               {10, 50, "case0.50", "cord0.50", "case0.mas"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << c.caseNumber << ", slot " << c.slot);
    EXPECT_EQ(CaseFileName(c.caseNumber, c.slot), c.caseFile);
    EXPECT_EQ(MapFileName(c.caseNumber, c.slot), c.mapFile);
    EXPECT_EQ(MasterCaseFileName(c.caseNumber), c.master);
  }
}

// A detective in slot 7 whose record says he last played on `lastPlayed`, in case 2 after 57
// moves at (30, 12).
struct DayFixture : GameFixture {
  // The record is written to slot 7 on disk as well. This lets tests compare what OpenDay changes
  // in memory with what is stored. The stale "old" copies show whether the masters replaced them.
  explicit DayFixture(const std::string& lastPlayed) {
    WriteFreeRegister();
    WriteMasters(3);
    game.casesPerDay = 3;
    game.recordNumber = 7;
    game.record = NewDetective(OwnerKey("Ann Reader"), "Marple");
    game.record.lastPlayed = lastPlayed;
    SetPointsTenths(game.record, 123);
    SetCaseNumber(game.record, 2);
    game.record.movesSaved = NumberField(57, 3);
    game.record.savedX = NumberField(30, 3);
    game.record.savedY = NumberField(12, 3);
    PutRecord(7, game.record);
    // Yesterday's progress in the detective's copies.
    WriteText("case1.7", "old");
    WriteText("cord2.7", "old");
  }
  TemporaryGameDirectory directory;
};

// Last played on 12-11 while the fake day is 12-12, so this is the first visit. Points go from
// 12.3 to 13.3 and the detective returns to case 1 at (28, 21) with no moves. The stored record
// still holds 12.3 at bytes 50 to 57.
TEST(CaseFiles, FirstVisitOfTheDayGetsBonusCaseOneAndFreshCopies) {
  DayFixture day("12-11-2026");
  EXPECT_TRUE(OpenDay(day.game));
  const DetectiveRecord& r = day.game.record;
  EXPECT_EQ(r.points, "    13.3");
  EXPECT_EQ(r.caseNumber, " 1");
  EXPECT_EQ(r.movesSaved, "0  ");
  EXPECT_EQ(r.savedX, " 28");
  EXPECT_EQ(r.savedY, " 21");
  EXPECT_EQ(day.game.movesMade, 0);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(ReadText(CaseFileName(n, 7)), ReadText(MasterCaseFileName(n))) << n;
    EXPECT_EQ(ReadText(MapFileName(n, 7)), ReadText(MasterMapFileName(n))) << n;
  }
  // The changes stay in memory until the case is saved or ends.
  EXPECT_EQ(RecordBytes(7).substr(50, 8), "    12.3");
}

// On the same day OpenDay returns false, the record encodes exactly as before, the moves resume
// from the saved 57, and the old copies stay.
TEST(CaseFiles, LaterVisitSameDayContinues) {
  DayFixture day("12-12-2026");
  const std::string before = EncodeDetective(day.game.record);
  EXPECT_FALSE(OpenDay(day.game));
  EXPECT_EQ(EncodeDetective(day.game.record), before);
  EXPECT_EQ(day.game.movesMade, 57);
  EXPECT_EQ(ReadText("case1.7"), "old");
}

// The fake clock starts on 12-12-2026, an even day; midnight passes during the visit.
TEST(CaseFiles, AVisitOvertakenByMidnightKeepsItsDayHouseAndDates) {
  // Fourteen hours on, the clock reads the 13th, but the visit keeps the 12th for its house and
  // for the date SaveCase writes at bytes 40 to 49.
  DayFixture day("12-12-2026");
  day.clock.Advance(14LL * 3600 * 1000);
  ASSERT_EQ(DateText(day.clock.Now()), "12-13-2026");
  EXPECT_EQ(TodayText(day.game), "12-12-2026");
  EXPECT_EQ(HouseNumberToday(day.game), 1);
  EXPECT_FALSE(OpenDay(day.game));  // still the day whose copies the detective plays
  SaveCase(day.game);
  EXPECT_EQ(RecordBytes(7).substr(40, 10), "12-12-2026");
}

// Auckland at 09:00 on the 14th is the 13th in UTC: a league board plays the league's day (the
// house of an odd day, the 13th written as the day played), a board outside a league its own.
TEST(CaseFiles, ALeagueBoardPlaysTheLeagueDayInEveryTimeZone) {
  // TZ is remembered so it can be put back at the end. setenv and tzset change the zone for the
  // whole process.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Pacific/Auckland", 1);
  ::tzset();
  const ClockReading morning{2026, 12, 14, 9, 0, 0};
  // Each pass gets a fresh directory; only the league pass writes league.cfg.
  for (const bool league : {false, true}) {
    TemporaryGameDirectory directory;
    if (league) WriteText("league.cfg", "address 1:100/2\r\n");
    GameFixture visit(morning);
    EXPECT_EQ(TodayText(visit.game), league ? "12-13-2026" : "12-14-2026");
    EXPECT_EQ(HouseNumberToday(visit.game), league ? 2 : 1);
    EXPECT_EQ(DateText(visit.game.visitDay), "12-14-2026");  // the caller's clock stays local
  }
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

// A record never played counts as a first visit, ending in case 1 with 10 tenths of a point.
TEST(CaseFiles, NewDetectiveCountsAsFirstVisit) {
  DayFixture day("00/00/0000");
  day.game.record = NewDetective(OwnerKey("New"), "Holmes");
  EXPECT_TRUE(OpenDay(day.game));
  EXPECT_EQ(PointsTenths(day.game.record), 10);
  EXPECT_EQ(CaseNumber(day.game.record), 1);
}

// Saves a case with progress into slot 7, then loads it into a new Game from the stored record.
// Every change must come back.
TEST(CaseFiles, SavedCaseLoadsAsItWasLeft) {
  DayFixture day("12-12-2026");
  Game& game = day.game;
  WriteText(CaseFileName(2, 7), CaseFileText(FreshCase()));
  WriteText(MapFileName(2, 7), MapFileText(FreshCase(), FreshMap()));
  WriteText("murder1.leg", LegendText());
  LoadCase(game);
  EXPECT_EQ(game.caseData.victim, 3);
  EXPECT_EQ(game.houseMap.At(33, 9), cell::kMurderLocation);
  EXPECT_EQ(game.houseMap.At(28, 22), cell::kWall);
  EXPECT_EQ(game.roomName[30], "Room 30");

  // Play a little: a trail, a seen suspect, both findings, a main suspect.
  game.houseMap.Set(28, 20, cell::kTrail);
  game.houseMap.Set(28, 19, cell::kTrail);
  game.caseData.suspectState[1] = SuspectState::SpokenTo;
  game.caseData.objectState[2] = ObjectState::Seen;
  game.caseData.foundRoom = 12;
  game.caseData.foundWeapon = 5;
  game.caseData.selectedSuspect = 7;
  game.detX = 28;
  game.detY = 18;
  game.movesMade = 1234;
  SaveCase(game);

  DetectiveRecord stored;
  ASSERT_EQ(ReadDetective(GameDirectory(), 7, stored), 0);
  EXPECT_EQ(stored.lastPlayed, "12-12-2026");
  // The moves field holds three characters, and 1234 is expected to be stored as "234".
  EXPECT_EQ(stored.movesSaved, "234");
  EXPECT_EQ(stored.savedX, " 28");
  EXPECT_EQ(stored.savedY, " 18");
  EXPECT_EQ(stored.caseNumber, " 2");

  Game resumed(day.door);
  resumed.record = stored;
  resumed.recordNumber = 7;
  resumed.casesPerDay = 3;
  EXPECT_FALSE(OpenDay(resumed));
  EXPECT_EQ(resumed.movesMade, 234);
  LoadCase(resumed);
  EXPECT_EQ(resumed.houseMap.At(28, 20), cell::kTrail);
  EXPECT_EQ(resumed.houseMap.At(28, 19), cell::kTrail);
  EXPECT_EQ(resumed.caseData.suspectState[1], SuspectState::SpokenTo);
  EXPECT_EQ(resumed.caseData.objectState[2], ObjectState::Seen);
  EXPECT_EQ(resumed.caseData.foundRoom, 12);
  EXPECT_EQ(resumed.caseData.foundWeapon, 5);
  EXPECT_EQ(resumed.caseData.selectedSuspect, 7);
}

std::string ConsoleRow(Door& door, int row) {
  return door.console.RowText(row);
}

// Each bad file must end the process with status 1, name the file on console row 21, and log the
// expected error number in VANTRY.ERR.
TEST(CaseFiles, BadCaseFilesEndThroughTheErrorTrapNamingTheFile) {
  const std::string goodCase = CaseFileText(FreshCase());
  const std::string goodMap = MapFileText(FreshCase(), FreshMap());
  std::string badCell = goodMap;
  // Replaces the map's last " 0 " value with 77, which the loader must reject as a cell code.
  badCell.replace(badCell.rfind(" 0 \r\n"), 5, " 77 \r\n");
  const struct {
    const char* what;
    std::string caseText;  // "" = missing
    std::string mapText;
    std::string legendText;
    const char* named;
    int error;
  } cases[] = {
      {"missing case file", "", goodMap, LegendText(), "case2.7", 53},
      {"short case file", goodCase.substr(0, goodCase.size() / 2), goodMap, LegendText(), "case2.7",
       62},
      {"missing map file", goodCase, "", LegendText(), "cord2.7", 53},
      {"short map file", goodCase, goodMap.substr(0, goodMap.rfind(" 0 \r\n")), LegendText(),
       "cord2.7", 62},
      {"unknown cell code", goodCase, badCell, LegendText(), "cord2.7", 9},
      {"short legend", goodCase, goodMap, LegendText(29), "murder1.leg", 62},
  };
  for (const auto& c : cases) {
    DayFixture day("12-12-2026");
    // murder2.leg is removed so that murder1.leg, which every case writes, is the only legend
    // present.
    DeleteFile("murder2.leg");
    if (c.caseText.empty())
      DeleteFile("case2.7");
    else
      WriteText("case2.7", c.caseText);
    if (c.mapText.empty())
      DeleteFile("cord2.7");
    else
      WriteText("cord2.7", c.mapText);
    WriteText("murder1.leg", c.legendText);
    // These marks must still be there after the failed load, which shows nothing was taken in.
    day.game.houseMap.Set(5, 5, cell::kTrail);
    day.game.caseData.victim = 9;
    try {
      LoadCase(day.game);
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const ProcessEnd& end) {
      EXPECT_EQ(end.exitStatus, 1) << c.what;
    }
    EXPECT_NE(ConsoleRow(day.door, 21).find(c.named), std::string::npos)
        << c.what << ": " << ConsoleRow(day.door, 21);
    EXPECT_NE(ReadText("VANTRY.ERR").find("ERROR #  " + std::to_string(c.error) + " "),
              std::string::npos)
        << c.what << ": " << ReadText("VANTRY.ERR");
    // Nothing of the bad case was taken into the game.
    EXPECT_EQ(day.game.houseMap.At(5, 5), cell::kTrail) << c.what;
    EXPECT_EQ(day.game.caseData.victim, 9) << c.what;
  }
}

}  // namespace
}  // namespace quill
