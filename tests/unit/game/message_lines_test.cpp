// The message and prompt lines of a case as the caller sees them, character for character and
// colour for colour: each line is caught on the caller's screen at the moment it is complete,
// even when a later step clears it again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/color_codes.h"
#include "game/arrest.h"
#include "game/encounters.h"
#include "game/killer.h"
#include "game/run_case.h"
#include "gamedir/detective_record.h"
#include "unit/game/play_fixture.h"

namespace quill {
namespace {

// One expected colour on the row being checked. Columns count from 1: in "You notice Cyril (3) in
// the distance." column 12 is the C of Cyril in LightCyan, column 17 turns back to White, column
// 19 is the digit in Yellow and column 20 returns to White.
struct Colour {
  int column;
  Color fore;
  Color back;
};

// Each case queues keys, plays one step on a fresh fixture, then replays everything sent to find
// the first screen where the row reads the expected text. Colours are checked on that screen, so a
// line that a later step clears still counts.
TEST(MessageLines, TextsPlacesAndColours) {
  using Play = std::function<void(LivePlayFixture&)>;
  // Each play puts one thing around the detective at (20, 10) and looks around, or runs a step.
  const auto lookAt = [](int x, int y, int code, SuspectState suspectState = SuspectState::Unseen,
                         ObjectState objectState = ObjectState::Unseen) {
    // Wrapping in Play gives lookAt results and hand-written lambdas one field type in the cases
    // table. The capture is by value because the Play outlives this call of lookAt.
    return Play([=](LivePlayFixture& f) {
      f.game.houseMap.Set(x, y, code);
      // Suspect codes map to suspectState index code - 10, so 18 is index 8, and object codes map
      // to objectState index code - 30, so 35 is index 5. The state is set before the look, so a
      // case can start from Seen.
      if (code >= cell::kFirstSuspect && code <= cell::kLastSuspect)
        f.game.caseData.suspectState[code - 10] = suspectState;
      if (code >= cell::kFirstObject && code <= cell::kLastObject)
        f.game.caseData.objectState[code - 30] = objectState;
      // The look-around happens only after the map and states are prepared; scanning first would
      // see the square empty.
      ScanSurroundings(f.game);
    });
  };
  // Hazel is already Seen, so no notice pause comes first. That is why the cases built on this
  // play type only "N", which answers the question at once.
  const Play hazelAdjacent = lookAt(21, 11, 18, SuspectState::Seen);
  // The Rope under the detective's feet is already Seen, so the inspection offer and pick-up
  // question follow without a notice. "N" declines.
  const Play ropeUnderfoot = lookAt(20, 10, 35, SuspectState::Unseen, ObjectState::Seen);
  // Both the murder row and the another-case row come from this play. The queued "\rY" passes the
  // pause and answers the offer.
  const Play killerStrikes = [](LivePlayFixture& f) {
    f.game.movesMade = 100 + 50 * 100;  // a chance of 100 %
    f.game.killerAllowance = 100;
    KillerTurn(f.game);
  };
  const struct {
    const char* name;
    Play play;
    const char* keys;
    int row;
    std::string text;
    std::vector<Colour> colours;
  } cases[] = {
      {"suspect noticed",
       lookAt(22, 10, 13),
       "\r",
       22,
       "You notice Cyril (3) in the distance.",
       {{1, White, Black},
        {12, LightCyan, Black},
        {17, White, Black},
        {19, Yellow, Black},
        {20, White, Black}}},
      {"object noticed",
       lookAt(22, 10, 32),
       "\r",
       22,
       "You notice a Gun (2) lying on the floor in the distance.",
       {{1, White, Black}, {14, LightCyan, Black}, {19, LightRed, Black}, {21, White, Black}}},
      {"an object whose name begins with a vowel",
       lookAt(22, 10, 31),
       "\r",
       22,
       "You notice an Axe (1) lying on the floor in the distance.",
       {{1, White, Black}, {15, LightCyan, Black}, {20, LightRed, Black}, {22, White, Black}}},
      // Seen first from close by, the notice is followed at once by the shorter offer, which
      // must leave nothing of it behind.
      {"suspect first seen close by",
       lookAt(21, 11, 18),
       "\rN",
       22,
       "You may now speak to Hazel (8).",
       {{1, White, Black}, {22, LightCyan, Black}, {29, Yellow, Black}}},
      {"object first seen underfoot",
       lookAt(20, 10, 35),
       "\rN",
       22,
       "You may now inspect the Rope (5).",
       {{1, White, Black}, {25, LightCyan, Black}, {31, LightRed, Black}}},
      {"questioning offered",
       hazelAdjacent,
       "N",
       22,
       "You may now speak to Hazel (8).",
       {{1, White, Black}, {22, LightCyan, Black}, {29, Yellow, Black}}},
      {"question",
       hazelAdjacent,
       "N",
       23,
       "Do you question her? (Y/N)",
       {{1, White, Black}, {17, Yellow, Black}, {22, White, Black}, {23, LightRed, Black}}},
      {"the killer's alibi",
       lookAt(21, 10, 13, SuspectState::Seen),
       "Y\r",
       22,
       "Cyril says: I was with Ambrose in the Hall.",
       {{1, LightCyan, Black},
        {6, LightCyan, Black},
        {7, White, Black},
        {24, LightRed, Black},
        {31, White, Black},
        {39, LightCyan, Black},
        {43, White, Black}}},
      {"inspection offered",
       ropeUnderfoot,
       "N",
       22,
       "You may now inspect the Rope (5).",
       {{1, White, Black}, {25, LightCyan, Black}, {31, LightRed, Black}}},
      {"pick-up question",
       ropeUnderfoot,
       "N",
       23,
       "Do you pick it up? (Y/N)",
       {{1, White, Black}, {21, LightRed, Black}}},
      {"the weapon found",
       lookAt(20, 10, 32),
       "\rY\r",
       22,
       "You have found the MURDER WEAPON!",
       {{1, White, Black}, {20, LightRed, Black}, {33, White, Black}}},
      {"another object picked up",
       lookAt(20, 10, 31),
       "\rY\r",
       22,
       "No evidence that this was the murder weapon.",
       {{1, White, Black}, {30, White, Black}}},
      {"murder location",
       lookAt(23, 12, cell::kMurderLocation),
       "\r",
       22,
       "You notice something odd about this area... It's the murder location!",
       {{1, White, Black}, {54, LightCyan, Black}, {69, White, Black}}},
      {"penalty",
       [](LivePlayFixture& f) { Arrest(f.game); },
       "\r",
       22,
       "You need to locate where the murder took place.   Penalized:  10",
       {{1, LightCyan, Black},
        {13, LightRed, Black},
        {25, LightCyan, Black},
        {51, White, Black},
        {62, LightRed, Black}}},
      {"killer's warning",
       [](LivePlayFixture& f) {
         // No keys are queued here: the warning is expected without any answer, and the fixture's
         // allowance is left as it is.
         f.game.movesMade = 350;
         KillerTurn(f.game);
       },
       "",
       22,
       "The killer is getting nervous.",
       {{1, LightRed, Black}, {30, LightRed, Black}}},
      {"murder",
       killerStrikes,
       "\rY",
       22,
       "You've just become the latest victim!",
       {{1, White, Blue}, {37, White, Blue}}},
      {"another case",
       killerStrikes,
       "\rY",
       23,
       "Would you like to try to solve another one? (Y/N)",
       {{1, White, Black}, {46, LightRed, Black}, {49, White, Black}}},
      {"command echoed",
       [](LivePlayFixture& f) { PlayCommand(f.game, *FindCaseCommand("R")); },
       "",
       23,
       "           Reprint Screen",
       {{12, LightMagenta, Black}, {25, LightMagenta, Black}}},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    // The keys must be queued before the play runs, so that each pause or Y/N prompt finds its
    // answer waiting.
    f.link.Type(c.keys);
    c.play(f);
    const std::optional<ConsoleModel> screen = FirstScreenShowing(f.link.sent, c.row, c.text);
    // A missing text ends this case with the row's final contents in the message, rather than
    // dereferencing the empty optional.
    if (!screen) {
      ADD_FAILURE() << c.name << ": never shown; the row ends as\n" << f.CallerRow(c.row);
      continue;
    }
    // Only the listed columns are checked: each marks where the colour changes, and the cells
    // between are assumed to keep the colour of the last listed one.
    for (const Colour& colour : c.colours) {
      EXPECT_EQ(screen->CellAt(c.row, colour.column).attribute,
                MakeAttribute(colour.fore, colour.back))
          << c.name << ", column " << colour.column;
    }
  }
}

}  // namespace
}  // namespace quill
