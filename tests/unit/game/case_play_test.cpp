// The interactive rules of a case, played through a fake caller's link: encounters,
// questioning, objects, selecting, arresting, the search-type cycle, the alibi table and the
// killer's turn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "doorkit/color_codes.h"
#include "game/alibi_screen.h"
#include "game/arrest.h"
#include "game/encounters.h"
#include "game/game_random.h"
#include "game/house_map_view.h"
#include "game/killer.h"
#include "game/movement.h"
#include "game/panel.h"
#include "game/register.h"
#include "game/run_case.h"
#include "game/search_type.h"
#include "gamedir/detective_record.h"
#include "unit/game/play_fixture.h"

namespace quill {
namespace {

TEST(Encounters, NoticeFromAfarThenSpeakWhenAdjacent) {
  LivePlayFixture f;
  f.game.houseMap.Set(22, 10, 13);  // Cyril, two squares east
  f.link.Type("\r");                // Enter after the notice
  ScanSurroundings(f.game);
  EXPECT_EQ(f.game.caseData.suspectState[3], SuspectState::Seen);
  EXPECT_NE(f.link.sent.find("You notice "), std::string::npos);
  EXPECT_EQ(f.CallerRow(10, 22, 22), "3");
  EXPECT_EQ(f.game.movesMade, 0);

  f.link.Type("Y\r");  // question him, Enter after the alibi
  MoveDetective(f.game, 1, 0);
  EXPECT_EQ(f.game.detX, 21);
  EXPECT_EQ(f.game.caseData.suspectState[3], SuspectState::SpokenTo);
  EXPECT_EQ(f.game.movesMade, 2);  // the move and the questioning
  EXPECT_NE(f.link.sent.find("You may now speak to "), std::string::npos);
  EXPECT_NE(f.link.sent.find("Do you question "), std::string::npos);
  // The killer names his false partner (Ambrose) and the room he claims.
  EXPECT_NE(f.link.sent.find("Ambrose"), std::string::npos);
  EXPECT_NE(f.link.sent.find("Hall"), std::string::npos);
  EXPECT_EQ(f.SentCount("You notice "), 1);  // no second notice
}

// Declined, a suspect is not offered again while the detective stays beside him; stepped
// away and back, he is.
TEST(Encounters, DecliningLeavesTheSuspectToBeOfferedAgainAfterAStepAway) {
  LivePlayFixture f;
  f.game.houseMap.Set(21, 11, 18);  // Hazel, diagonally adjacent
  f.link.Type("\rxN");              // notice, a stray key, then N
  ScanSurroundings(f.game);
  EXPECT_EQ(f.game.caseData.suspectState[8], SuspectState::Seen);
  EXPECT_NE(f.link.sent.find("her?"), std::string::npos);
  EXPECT_EQ(f.game.movesMade, 0);
  f.game.detX = 22;  // a step along, still beside her
  ScanSurroundings(f.game);
  EXPECT_EQ(f.SentCount("You may now speak to "), 1);
  f.game.detX = 24;  // away from her
  ScanSurroundings(f.game);
  f.link.Type("N");
  f.game.detX = 22;  // and back: offered again, without a second notice
  ScanSurroundings(f.game);
  EXPECT_EQ(f.SentCount("You may now speak to "), 2);
  EXPECT_EQ(f.SentCount("You notice "), 1);
  EXPECT_EQ(f.SentCount("her?"), 2);
}

TEST(Encounters, WallHidesAndTheBodyIsNeverShown) {
  LivePlayFixture f;
  f.game.houseMap.Set(22, 10, 13);
  f.game.houseMap.Set(21, 10, cell::kWall);  // between the detective and Cyril
  f.game.houseMap.Set(19, 9, 20);            // Nadia, the victim, diagonally adjacent
  ScanSurroundings(f.game);
  EXPECT_EQ(f.game.caseData.suspectState[3], SuspectState::Unseen);
  EXPECT_EQ(f.game.caseData.suspectState[10], SuspectState::Unseen);
  EXPECT_EQ(f.link.sent.find("You "), std::string::npos);
}

// The look-around never reaches row 1, row 21, column 1 or the columns past 58, even for a
// suspect standing right beside the detective there.
TEST(Encounters, ScansRows2To20AndColumns2To58Only) {
  const struct {
    int detX, detY, x, y;
    bool noticed;
  } cases[] = {
      {20, 20, 21, 21, false}, {20, 20, 21, 20, true}, {20, 2, 20, 1, false},
      {20, 2, 21, 2, true},    {2, 10, 1, 10, false},  {2, 10, 2, 11, true},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    f.game.detX = c.detX;
    f.game.detY = c.detY;
    f.game.houseMap.Set(c.x, c.y, 15);  // Emil
    f.link.Type("\rN");
    ScanSurroundings(f.game);
    EXPECT_EQ(f.game.caseData.suspectState[5] != SuspectState::Unseen, c.noticed)
        << c.x << "," << c.y;
  }
}

TEST(Encounters, MurderLocationGivesFivePointsOnce) {
  LivePlayFixture f;
  SetPointsTenths(f.game.record, 123);
  f.game.houseMap.Set(24, 13, cell::kMurderLocation);
  f.link.Type("\r");
  ScanSurroundings(f.game);
  EXPECT_EQ(f.game.caseData.foundRoom, 4);
  EXPECT_EQ(f.game.record.points, "    17.3");
  EXPECT_EQ(f.CallerRow(13, 24, 24), "!");
  EXPECT_NE(f.CallerRow(7, 59, 80).find("Where: Library"), std::string::npos);
  ScanSurroundings(f.game);  // seen again: the mark, no message, no points
  EXPECT_EQ(f.game.record.points, "    17.3");
  EXPECT_EQ(f.SentCount("murder location"), 1);
}

TEST(Objects, PickingUpTheWeaponOrAnotherObject) {
  const struct {
    const char* name;
    int object;
    const char* keys;
    ObjectState state;
    int foundWeapon;
    const char* points;
    const char* message;
  } cases[] = {
      {"the weapon", 2, "\rY\r", ObjectState::Inspected, 2, "    15.5",
       "You have found the MURDER WEAPON!"},
      {"another object", 5, "\rY\r", ObjectState::Inspected, 0, "    10.5",
       "No evidence that this was the murder"},
      {"declined", 2, "\rqN", ObjectState::Seen, 0, "    10.5", ""},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    SetPointsTenths(f.game.record, 105);
    f.game.houseMap.Set(20, 10, 30 + c.object);  // under the detective's feet
    f.link.Type(c.keys);
    ScanSurroundings(f.game);
    EXPECT_EQ(f.game.caseData.objectState[c.object], c.state) << c.name;
    EXPECT_EQ(f.game.caseData.foundWeapon, c.foundWeapon) << c.name;
    EXPECT_EQ(f.game.record.points, c.points) << c.name;
    if (*c.message) {
      EXPECT_NE(f.CallerRow(22).find(c.message), std::string::npos) << c.name;
    }
  }
}

TEST(SearchTypeCycle, KeysChooseTheType) {
  const struct {
    const char* keys;
    SearchType type;
    int range;
  } cases[] = {
      {"S", SearchType::Move1Search7, 7},     {"s", SearchType::Move1Search7, 7},
      {"xS", SearchType::Move2Search5, 5},    {"x1S", SearchType::Move4Search3, 3},
      {"xxxxS", SearchType::Move8Search1, 1}, {"xxxxxS", SearchType::Move1Search7, 7},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    f.game.searchType = SearchType::Move6Search2;  // each use of T starts the cycle afresh
    f.game.searchRange = 2;
    f.link.Type(c.keys);
    ChooseSearchType(f.game);
    EXPECT_EQ(f.game.searchType, c.type) << c.keys;
    EXPECT_EQ(f.game.searchRange, c.range) << c.keys;
    EXPECT_EQ(f.CallerRow(4, 59, 75), "Move: " + std::to_string(StepsPerMove(c.type)) +
                                          " Search: " + std::to_string(c.range))
        << c.keys;
  }
}

TEST(Select, OffersEverySuspectButTheVictim) {
  const struct {
    int victim;
    const char* keys;
    int selected;
  } cases[] = {
      {10, "S", 1}, {1, "S", 2}, {3, "xxS", 4}, {10, "xxxxxxxxS", 9}, {10, "xxxxxxxxx", 0},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    f.game.caseData.victim = c.victim;
    f.game.caseData.selectedSuspect = 7;  // an earlier choice
    DrawPanel(f.game);
    f.link.Type(c.keys);
    SelectSuspect(f.game);
    EXPECT_EQ(f.game.caseData.selectedSuspect, c.selected) << c.keys;
    const std::string panel = f.CallerRow(6, 59, 79);
    if (c.selected == 0) {
      EXPECT_EQ(panel.rfind("Who: ? ", 0), 0u) << panel;  // the earlier name is gone
    } else {
      EXPECT_EQ(panel.rfind("Who: " + std::string(SuspectName[c.selected]), 0), 0u) << panel;
    }
  }
}

TEST(Arrest, EachFailedConditionCostsItsPenalty) {
  const struct {
    long long pointsTenths;
    int foundRoom;
    int foundWeapon;
    int selected;
    const char* reason;
    int penalty;
  } cases[] = {
      {1500, 0, 0, 0, "You need to locate where the murder took place.", 20},
      {990, 4, 0, 3, "You do not have the murder weapon.", 10},
      {995, 4, 2, 0, "You need to select a suspect first.", 20},
      {8000, 4, 2, 5, "You've accused the wrong suspect, try again.", 120},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    SetPointsTenths(f.game.record, c.pointsTenths);
    f.game.movesMade = 30;
    f.game.caseData.foundRoom = c.foundRoom;
    f.game.caseData.foundWeapon = c.foundWeapon;
    f.game.caseData.selectedSuspect = c.selected;
    f.link.Type("\r");
    Arrest(f.game);
    EXPECT_EQ(f.game.movesMade, 30 + c.penalty) << c.reason;
    const std::string row = f.CallerRow(22);
    EXPECT_EQ(row.rfind(c.reason, 0), 0u) << row;
    // The penalty stands two columns after the reason as written, markers counted.
    const size_t markers = 2;
    const std::string penalty = "Penalized:  " + std::to_string(c.penalty);
    EXPECT_EQ(row.find(penalty), std::string(c.reason).size() + markers + 1) << row;
    EXPECT_FALSE(f.game.caseOver);
  }
}

TEST(Arrest, SolvedCaseScoresAndWritesTheRecord) {
  LivePlayFixture f;
  SetPointsTenths(f.game.record, 123);
  f.game.casesPerDay = 3;
  f.game.movesMade = 73;
  f.game.caseData.foundRoom = 4;
  f.game.caseData.foundWeapon = 2;
  f.game.caseData.selectedSuspect = 3;
  f.game.caseData.suspectState[5] = SuspectState::SpokenTo;
  f.link.Type("xY");  // any key after the title, then another case
  Arrest(f.game);
  EXPECT_NE(f.link.sent.find("Congratulations"), std::string::npos);
  EXPECT_NE(f.link.sent.find("Professional"), std::string::npos);
  EXPECT_TRUE(f.game.caseOver);
  DetectiveRecord stored;
  ASSERT_EQ(ReadDetective(GameDirectory(), 1, stored), 0);
  EXPECT_EQ(stored.points, "    47.7");
  EXPECT_EQ(stored.casesSolved, "   1");
  EXPECT_EQ(stored.monthCases, "   1");
  EXPECT_EQ(stored.caseNumber, " 2");
  EXPECT_EQ(stored.movesSaved, "  0");
  EXPECT_EQ(stored.savedX, " 28");
  EXPECT_EQ(stored.savedY, " 21");
  EXPECT_EQ(stored.lastPlayed, "12-12-2026");
  // The next case starts clean.
  EXPECT_EQ(f.game.movesMade, 0);
  EXPECT_EQ(f.game.caseData.selectedSuspect, 0);
  EXPECT_EQ(f.game.caseData.suspectState[5], SuspectState::Unseen);
}

TEST(AlibiTable, RowsByWhatTheDetectiveLearned) {
  LivePlayFixture f;
  f.game.caseData.suspectState[3] = SuspectState::SpokenTo;  // the killer
  f.game.caseData.suspectState[1] = SuspectState::SpokenTo;  // his claimed partner
  f.game.caseData.suspectState[5] = SuspectState::Seen;      // only noticed
  f.link.Type("\r", 1000);  // typed after the frame is shown (keys during it are dropped)
  CompareAlibis(f.game);
  const struct {
    int suspect;
    const char* text;
  } rows[] = {
      {1, " 1: Ambrose   Beryl         Room1"},
      {3, " 3: Cyril     Ambrose       Hall"},
      {5, " 5: Emil      Not Found Yet"},
      {10, "10: Nadia     Murdered"},
  };
  for (const auto& r : rows) {
    const std::string line = f.CallerRow(2 * r.suspect + 1, 2, 60);
    EXPECT_EQ(line.rfind(r.text, 0), 0u) << line;
  }
  EXPECT_EQ(f.SentCount("Not Found Yet"), 7);
}

// The killer's turn at the moves that matter, for a Beginner (350) and a Master (100), with the
// dice seeded: below 200 only the moves line, then the warnings, and a murder exactly when the
// chance beats the draw.
TEST(KillerTurn, MessagesAndRiskBySeededDice) {
  const struct {
    int allowance;
    int moves;
  } cases[] = {
      {350, 199}, {350, 200}, {350, 350}, {350, 400}, {100, 100},
      {100, 150}, {100, 199}, {100, 200}, {100, 250},
  };
  for (unsigned seed = 1; seed <= 40; ++seed) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "seed " << seed << ", allowance " << c.allowance << ", moves " << c.moves);
      LivePlayFixture f;
      f.game.killerAllowance = c.allowance;
      f.game.movesMade = c.moves;
      f.game.random.seed(seed);
      std::mt19937 dice(seed);
      const int chance = KillerChance(c.moves, c.allowance);
      const bool murder =
          c.moves > 199 && chance > static_cast<int>(((dice() & 0xFFFFFFFFull) * 100) >> 32);
      f.link.Type("\rY");
      KillerTurn(f.game);
      const std::string row = f.CallerRow(22);
      EXPECT_EQ(f.game.caseOver, murder) << seed << " " << c.moves;
      if (c.moves <= 199) {
        EXPECT_EQ(row.find("killer"), std::string::npos);
      } else if (!murder) {
        EXPECT_EQ(row.rfind(std::string(KillerWarning(chance)), 0), 0u) << row;
      }
      EXPECT_NE(f.CallerRow(5, 59, 80).find("Moves made:"), std::string::npos);
    }
  }
}

TEST(KillerTurn, MurderCostsTwentyFivePointsAndOffersAnotherCase) {
  LivePlayFixture f;
  SetPointsTenths(f.game.record, 100);
  f.game.casesPerDay = 3;
  f.game.killerAllowance = 100;
  f.game.movesMade = 100 + 50 * 100;  // a chance of 100 %: no draw can save him
  f.game.random.seed(5);
  f.link.Type("\rY");
  KillerTurn(f.game);
  const size_t murder = f.link.sent.find("You've just become the latest victim!");
  const size_t pause = f.link.sent.find("ENTER", murder);
  EXPECT_NE(murder, std::string::npos);
  EXPECT_LT(pause, f.link.sent.find("Would you like to try to solve another one?"));
  EXPECT_TRUE(f.game.caseOver);
  DetectiveRecord stored;
  ASSERT_EQ(ReadDetective(GameDirectory(), 1, stored), 0);
  EXPECT_EQ(stored.points, "     -15");
  EXPECT_EQ(stored.timesMurdered, "   1");
  EXPECT_EQ(stored.monthCases, "   1");
  EXPECT_EQ(stored.casesSolved, "   0");
  EXPECT_EQ(stored.caseNumber, " 2");
  EXPECT_EQ(f.game.movesMade, 0);
}

// The murder stays on screen until the caller presses Enter, and the penalty is on record by
// then: a caller who hangs up at the pause keeps it, on the last case of the day too.
TEST(KillerTurn, MurderPausesWithThePenaltyOnRecord) {
  for (const int casesPerDay : {3, 1}) {
    LivePlayFixture f;
    SetPointsTenths(f.game.record, 100);
    f.game.casesPerDay = casesPerDay;
    f.game.killerAllowance = 100;
    f.game.movesMade = 100 + 50 * 100;
    f.link.HangUp(5000);
    EXPECT_EQ(f.ExpectEnd([&] { KillerTurn(f.game); }), 0);
    EXPECT_EQ(f.CallerRow(22).rfind("You've just become the latest victim!", 0), 0u);
    EXPECT_NE(f.CallerRow(23).find("Press (ENTER) to Continue"), std::string::npos);
    EXPECT_EQ(f.link.sent.find("another one"), std::string::npos);
    DetectiveRecord stored;
    ASSERT_EQ(ReadDetective(GameDirectory(), 1, stored), 0);
    EXPECT_EQ(stored.points, "     -15") << casesPerDay;
    EXPECT_EQ(stored.timesMurdered, "   1");
  }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Every command but "Reprint Screen" gives the killer a turn; at move 250 a Beginner's killer
// is only getting nervous, so the warning tells whether he had his turn.
TEST(CommandLoop, EveryCommandButReprintGivesTheKillerATurn) {
  const struct {
    const char* key;
    const char* answers;
    int delayMillis;  // answers typed after the screen file was shown
    int turns;
  } cases[] = {
      {"R", "", 0, 0},   {"8", "", 0, 1}, {"T", "S", 0, 1},         {"C", "\r", 1000, 1},
      {"A", "\r", 0, 1}, {"P", "", 0, 1}, {"S", "xxxxxxxxx", 0, 1}, {"6", "", 0, 1},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    f.game.movesMade = 250;
    f.game.detY = 2;  // "8" walks into the north wall: refused, yet the killer moves
    f.link.Type(c.answers, c.delayMillis);
    const bool over = PlayCommand(f.game, *FindCaseCommand(c.key));
    EXPECT_FALSE(over) << c.key;
    EXPECT_EQ(f.SentCount("The killer is getting nervous."), c.turns) << c.key;
    EXPECT_EQ(f.link.Unread(), 0u) << c.key;
  }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST(GameRandom, TheSeedSettingReplaysTheDice) {
  const struct {
    const char* setting;
    bool replayed;
  } cases[] = {{"42", true}, {"4000000000", true}, {"", false}, {"abc", false}, {"12x", false}};
  for (const auto& c : cases) {
    LivePlayFixture a;
    LivePlayFixture b;
    if (*c.setting) {
      a.environment["QUILLMOOR_SEED"] = c.setting;
      b.environment["QUILLMOOR_SEED"] = c.setting;
    }
    SeedGameRandom(a.game);
    SeedGameRandom(b.game);
    bool same = true;
    for (int i = 0; i < 8; ++i) same = same && DrawPercent(a.game) == DrawPercent(b.game);
    EXPECT_EQ(same, c.replayed) << c.setting;
  }
}

TEST(ReprintScreen, DrawsTheTrailSeenItemsAndTheDetectiveAgain) {
  LivePlayFixture f;
  HouseMap& map = f.game.houseMap;
  map.Set(5, 5, cell::kTrail);
  map.Set(6, 5, 20);  // Nadia, seen: her digit is "0"
  map.Set(7, 5, 31);  // the Axe, never seen
  map.Set(8, 5, 40);  // the Poker, seen
  map.Set(9, 5, cell::kMurderLocation);
  f.game.caseData.victim = 1;
  f.game.caseData.suspectState[10] = SuspectState::Seen;
  f.game.caseData.objectState[10] = ObjectState::Inspected;
  f.game.caseData.foundRoom = 4;
  RedrawMap(f.game);
  EXPECT_EQ(f.CallerRow(5, 5, 9), ".0 0!");  // the murder location, once found, stays marked
  EXPECT_EQ(f.CallerRow(10, 20, 20), "*");
  EXPECT_EQ(f.CallerScreen().CellAt(5, 6).attribute, MakeAttribute(Yellow, Black));
  EXPECT_EQ(f.CallerScreen().CellAt(5, 8).attribute, MakeAttribute(LightRed, Black));
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// The opening of a case up to the first command, then Q: the murder announced on row 22, the
// prompt, and the square the detective started on, as the quit saves it.
TEST(CaseOpening, AnnouncesTheMurderAndStartsOnTheSavedSquare) {
  const struct {
    const char* savedX;
    const char* savedY;
    int x, y;
  } cases[] = {
      {" 30", " 12", 30, 12},
      {" 28", " 21", 28, 21},
      {" 99", " 12", 28, 21},  // a damaged record: the case starts at the door
      {"  0", "  5", 28, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved square" << c.savedX << "," << c.savedY);
    LivePlayFixture f;
    LivePlayFixture::StandInHallOfFame();
    f.game.record.savedX = c.savedX;
    f.game.record.savedY = c.savedY;
    f.game.searchType = SearchType::Move6Search2;  // left from an earlier case
    f.game.searchRange = 2;
    f.link.Type("q\r\r\r\r");
    f.ExpectEnd([&] { RunCase(f.game); });
    EXPECT_EQ(f.game.searchType, SearchType::Move1Search7);
    EXPECT_EQ(f.game.searchRange, 7);
    DetectiveRecord stored;
    ASSERT_EQ(ReadDetective(GameDirectory(), 1, stored), 0);
    EXPECT_EQ(stored.savedX, NumberField(c.x, 3)) << c.savedX;
    EXPECT_EQ(stored.savedY, NumberField(c.y, 3)) << c.savedY;

    std::optional<ConsoleModel> screen = FirstScreenShowing(
        f.link.sent, 22, "Nadia was just brutally MURDERED!  Your assignment: Solve the Murder.");
    ASSERT_TRUE(screen.has_value());
    for (const auto& [column, fore] : {std::pair{1, LightCyan},
                                       {6, White},
                                       {25, LightRed},
                                       {33, LightRed},
                                       {34, White},
                                       {53, LightCyan}})
      EXPECT_EQ(screen->CellAt(22, column).attribute, MakeAttribute(fore, Black)) << column;
    screen = FirstScreenShowing(f.link.sent, 23, "Selection: Quit");
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->CellAt(23, 1).attribute, MakeAttribute(Yellow, Black));
    EXPECT_EQ(screen->CellAt(23, 12).attribute, MakeAttribute(LightMagenta, Black));
    EXPECT_EQ(screen->RowText(c.y, c.x, c.x), "*");
    EXPECT_EQ(screen->CellAt(c.y, c.x).attribute, MakeAttribute(White, Blue));
  }
}

// A new case (at the house's door) and a resumed one (on its saved square) with a suspect and
// an object in sight: the detective's "*" and the murder are on the screen before the first
// sighting's pause, and the murder is the message row's text again when the first command is
// asked.
TEST(CaseOpening, TheCaseIsOnTheScreenBeforeAnySighting) {
  const struct {
    const char* savedX;
    const char* savedY;
    int x, y;
  } cases[] = {{" 28", " 21", 28, 21}, {" 30", " 12", 30, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved square" << c.savedX << "," << c.savedY);
    LivePlayFixture f;
    LivePlayFixture::StandInHallOfFame();
    f.game.record.savedX = c.savedX;
    f.game.record.savedY = c.savedY;
    f.game.houseMap.Set(c.x + 3, c.y - 2, 15);  // Emil
    f.game.houseMap.Set(c.x - 2, c.y - 1, 34);  // the Poison
    f.link.Type("\r\rq\r\r\r\r");
    f.ExpectEnd([&] { RunCase(f.game); });
    const std::string murder =
        "Nadia was just brutally MURDERED!  Your assignment: Solve the Murder.";
    const size_t firstSighting = f.link.sent.find("You notice ");
    ASSERT_NE(firstSighting, std::string::npos);
    const std::optional<ConsoleModel> atSighting =
        FirstScreenShowing(f.link.sent.substr(0, firstSighting), 22, murder);
    ASSERT_TRUE(atSighting.has_value());
    ConsoleModel before;
    before.Write(f.link.sent.substr(0, firstSighting));
    EXPECT_EQ(before.RowText(c.y, c.x, c.x), "*");
    EXPECT_EQ(f.SentCount("You notice "), 2);
    const std::optional<ConsoleModel> atSelection =
        FirstScreenShowing(f.link.sent, 23, "Selection: Quit");
    ASSERT_TRUE(atSelection.has_value());
    EXPECT_EQ(atSelection->RowText(22).substr(0, murder.size()), murder);
    EXPECT_EQ(atSelection->RowText(22).find_first_not_of(' ', murder.size()), std::string::npos);
  }
}

// Which case of the day the panel's frame tells, and the day's last case says so and when new
// ones come, before the Hall of Fame.
TEST(DayCases, ThePanelSaysWhichCaseAndTheLastCaseSaysTheDayIsDone) {
  const struct {
    int casesPerDay, caseNumber;
    const char* title;
  } titles[] = {{3, 1, " Case 1 of 3 today "}, {3, 3, " Case 3 of 3 today "},
                {8, 2, " Case 2 of 8 today "}, {1, 1, " Case 1 of 1 today "}};
  for (const auto& t : titles) {
    LivePlayFixture f;
    f.game.casesPerDay = t.casesPerDay;
    SetCaseNumber(f.game.record, t.caseNumber);
    DrawPanelFrame(f.door);
    DrawPanel(f.game);
    EXPECT_EQ(f.CallerRow(1, 60, 78), t.title);
  }
  for (const int casesPerDay : {3, 1}) {
    LivePlayFixture f;
    LivePlayFixture::StandInHallOfFame();
    f.game.casesPerDay = casesPerDay;
    SetCaseNumber(f.game.record, casesPerDay + 1);  // the last case was just recorded
    f.link.Type("\r\r\r\r");
    f.ExpectEnd([&] { OfferAnotherCase(f.game); });
    const std::string done = casesPerDay == 1
        ? "That was the last of today's case. New cases come after midnight."
        : "That was the last of today's 3 cases. New cases come after midnight.";
    const size_t told = f.link.sent.find(done);
    ASSERT_NE(told, std::string::npos) << casesPerDay;
    EXPECT_LT(told, f.link.sent.find("HALL"));
    EXPECT_EQ(f.link.sent.find("another one"), std::string::npos);
  }
}

}  // namespace
}  // namespace quill
