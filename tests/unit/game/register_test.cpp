/*
 * Tests the detective register "user.qlr": 50 fixed-size records of 101 bytes, addressed by slots
 * 1 to 50. ReadDetective and WriteDetective move one record by slot. SearchRegister looks for the
 * caller's owner key and, if absent, reports the lowest free slot. ClaimDetective writes a new
 * record into that slot only when the caller is not found and no other caller's detective holds
 * the name. Both take a node number and a VisitLocks, which marks the found or claimed slot as in
 * play for as long as that VisitLocks lives. Failures come back as numbered codes: 53, 62 and 63.
 */
#include "game/register.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "gamedir/detective_record.h"
#include "gamedir/visit_locks.h"
#include "unit/game/game_directory.h"

namespace quill {
namespace {

// Writing slot 7 must change only its own record. Slots 0 and 51 fall outside 1 to 50 and give 63
// for both reading and writing.
TEST(Register, RecordsAreReadAndWrittenBySlot) {
  TemporaryGameDirectory directory;
  WriteFreeRegister();
  const DetectiveRecord record = NewDetective(OwnerKey("Ann Reader"), "Marple");
  ASSERT_EQ(WriteDetective(GameDirectory(), 7, record), 0);
  EXPECT_EQ(RecordBytes(7), EncodeDetective(record));
  EXPECT_EQ(RecordBytes(6), EncodeDetective(FreeDetective()));
  // Fifty records of 101 bytes each; the write changed no length.
  EXPECT_EQ(ReadText("user.qlr").size(), 50u * 101u);
  DetectiveRecord read;
  ASSERT_EQ(ReadDetective(GameDirectory(), 7, read), 0);
  EXPECT_EQ(EncodeDetective(read), EncodeDetective(record));
  EXPECT_EQ(ReadDetective(GameDirectory(), 0, read), 63);
  EXPECT_EQ(ReadDetective(GameDirectory(), 51, read), 63);
  EXPECT_EQ(WriteDetective(GameDirectory(), 51, record), 63);
}

// Slots 1 to 9 hold callers except slot 3, which stays free and is the lowest free slot in every
// case.
TEST(Register, SearchFindsTheCallerOrTheLowestFreeSlot) {
  TemporaryGameDirectory directory;
  VisitLocks visits{GameDirectory()};
  WriteFreeRegister();
  for (int slot = 1; slot <= 9; ++slot)
    if (slot != 3) PutRecord(slot, NewDetective(OwnerKey("Caller " + std::to_string(slot)), "d"));
  // The same owner key sits in slots 7 and 9; the search reports the lower one, 7.
  PutRecord(7, NewDetective(OwnerKey("Ann Reader"), "first"));
  PutRecord(9, NewDetective(OwnerKey("Ann Reader"), "second"));
  PutRecord(5, NewDetective(OwnerKey("Nonesuch"), "d"));
  const struct {
    const char* userName;
    int found;
    int free;
  } cases[] = {
      {"Ann Reader", 7, 3},                          // found in 7 although 3 is free
      {"Caller 4", 4, 3},                            // found before any free slot
      {"ann reader", 0, 3},                          // another case is another caller
      {"New Caller", 0, 3},                          // the lowest free slot
      {"Nonesuch", 5, 3},                            // "None..." is a name, not a free slot
      {"Ann Reader                and more", 7, 3},  // the first 20 characters decide
  };
  for (const auto& c : cases) {
    DetectiveSearch search;
    ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey(c.userName), 1, search, visits), 0);
    EXPECT_EQ(search.foundSlot, c.found) << c.userName;
    // The free slot is compared only when the caller was not found.
    if (c.found == 0) {
      EXPECT_EQ(search.freeSlot, c.free) << c.userName;
    }
  }
}

// Slot 1 is taken, so a new caller's claim lands in slot 2.
TEST(Register, ClaimWritesTheLowestFreeSlotOnly) {
  TemporaryGameDirectory directory;
  VisitLocks visits{GameDirectory()};
  WriteFreeRegister();
  PutRecord(1, NewDetective(OwnerKey("Someone"), "d"));
  const std::string before = ReadText("user.qlr");
  const DetectiveRecord fresh = NewDetective(OwnerKey("New Caller"), "Poirot");
  DetectiveSearch claim;
  ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("New Caller"), fresh, 1, claim, visits), 0);
  EXPECT_EQ(claim.foundSlot, 2);
  const std::string after = ReadText("user.qlr");
  // Slot 2 starts at byte 101 because slots count from 1. The bytes before and after that record
  // must be unchanged.
  EXPECT_EQ(after.substr(101, 101), EncodeDetective(fresh));
  EXPECT_EQ(after.substr(0, 101), before.substr(0, 101));
  EXPECT_EQ(after.substr(202), before.substr(202));
  // A second claim of the same caller finds him and writes nothing.
  ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("New Caller"),
                           NewDetective(OwnerKey("New Caller"), "Other"), 1, claim, visits),
            0);
  EXPECT_EQ(claim.foundSlot, 2);
  // The slot is held by this same VisitLocks on the same node 1, so it does not count as played
  // elsewhere.
  EXPECT_FALSE(claim.playedElsewhere);
  EXPECT_EQ(ReadText("user.qlr"), after);
}

// Names are compared regardless of case and trailing blanks, and accented letters fold as in
// owners' names; a leading blank or a different accent makes another name.
TEST(Register, ANameAnotherCallersDetectiveHoldsIsNotClaimed) {
  TemporaryGameDirectory directory;
  VisitLocks visits{GameDirectory()};
  WriteFreeRegister();
  PutRecord(1, NewDetective(OwnerKey("Ann Reader"), "Jos\x82"));
  const std::string before = ReadText("user.qlr");
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"Jos\x82", true},   {"JOS\x82  ", true}, {"jos\x82", true},
      {" Jos\x82", false},  // a blank before it is another name (the door drops such blanks)
      {"JOS\x90", true},    // the accented letters fold as owners' names do: \x90 is É
      {"Jos\x90  ", true},
      {"Jose", false},
      {"Jos\x8a", false},   // è is not é
  };
  for (const auto& k : cases) {
    DetectiveSearch claim;
    ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("New Caller"), NewDetective(OwnerKey("New Caller"), k.name),
                             1, claim, visits),
              0);
    EXPECT_EQ(claim.nameTaken, k.taken) << k.name;
    // A taken name claims nothing and leaves the found slot 0; a free name lands in slot 2.
    EXPECT_EQ(claim.foundSlot, k.taken ? 0 : 2) << k.name;
    if (k.taken) {
      EXPECT_EQ(ReadText("user.qlr"), before) << k.name;
    }
    // The register is reset after each case, so a successful claim in slot 2 cannot make the next
    // name look taken.
    WriteFreeRegister();
    PutRecord(1, NewDetective(OwnerKey("Ann Reader"), "Jos\x82"));
  }
  // The owner of the name claims nothing new: he is found.
  DetectiveSearch claim;
  // The owner of the name is found in slot 1 rather than refused.
  ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("Ann Reader"), NewDetective(OwnerKey("Ann Reader"), "Jos\x82"),
                           1, claim, visits),
            0);
  EXPECT_FALSE(claim.nameTaken);
  EXPECT_EQ(claim.foundSlot, 1);
}

// All 50 slots are filled, so there is neither a match for a new caller nor a free slot.
TEST(Register, FullRegisterClaimsNothing) {
  TemporaryGameDirectory directory;
  VisitLocks visits{GameDirectory()};
  WriteFreeRegister();
  for (int slot = 1; slot <= 50; ++slot)
    PutRecord(slot, NewDetective(OwnerKey("Caller " + std::to_string(slot)), "d"));
  // Names typed with DEL and ESC before such keys were refused: the register is still sound.
  PutRecord(7, NewDetective(OwnerKey("Evil\x1b[2J"), "Davey\x7f\x7f" "e"));
  const std::string before = ReadText("user.qlr");
  DetectiveSearch search;
  ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Late Caller"), 1, search, visits), 0);
  EXPECT_EQ(search.foundSlot, 0);
  EXPECT_EQ(search.freeSlot, 0);
  DetectiveSearch claim;
  // Preset to -1 so the test shows that the claim sets 0 itself rather than leaving the field as
  // it was.
  claim.foundSlot = -1;
  ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("Late Caller"),
                           NewDetective(OwnerKey("Late Caller"), "x"), 1, claim, visits),
            0);
  EXPECT_EQ(claim.foundSlot, 0);
  // A claim into a full register writes nothing.
  EXPECT_EQ(ReadText("user.qlr"), before);
}

// Neither an all-zero register nor one filled with a computed byte pattern holds a record the code
// accepts. Both searches and claims give 63 and leave the file byte for byte as it was.
TEST(Register, RegisterOfNoRecordsIsDamagedNotFull) {
  std::string garbage(50 * kDetectiveRecordSize, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 256);
  const std::string registers[] = {std::string(50 * kDetectiveRecordSize, '\0'), garbage};
  for (const std::string& bytes : registers) {
    TemporaryGameDirectory directory;
    WriteText("user.qlr", bytes);
    DetectiveSearch search;
    VisitLocks visits{GameDirectory()};
    EXPECT_EQ(SearchRegister(GameDirectory(), OwnerKey("Late Caller"), 1, search, visits), 63);
    DetectiveSearch claim;
    EXPECT_EQ(ClaimDetective(GameDirectory(), OwnerKey("Late Caller"),
                             NewDetective(OwnerKey("Late Caller"), "x"), 1, claim, visits),
              63);
    EXPECT_EQ(ReadText("user.qlr"), bytes);
  }
}

TEST(Register, ShortOrMissingRegisterIsAnError) {
  TemporaryGameDirectory directory;
  VisitLocks visits{GameDirectory()};
  DetectiveSearch search;
  DetectiveRecord record;
  // With no register file, both search and read give 53.
  EXPECT_EQ(SearchRegister(GameDirectory(), OwnerKey("x"), 1, search, visits), 53);
  EXPECT_EQ(ReadDetective(GameDirectory(), 1, record), 53);
  WriteFreeRegister(49);
  // 49 whole records plus half of a 50th make the file short.
  WriteText("user.qlr", ReadText("user.qlr") + "None      ");  // half a 50th record
  EXPECT_EQ(SearchRegister(GameDirectory(), OwnerKey("x"), 1, search, visits), 62);
  EXPECT_EQ(ReadDetective(GameDirectory(), 50, record), 62);
  // A short register gives 62 even for slot 3, whose record is whole, so every operation checks
  // the file's full size first.
  EXPECT_EQ(WriteDetective(GameDirectory(), 3, NewDetective("x", "y")), 62);
  DetectiveSearch claim;
  EXPECT_EQ(
      ClaimDetective(GameDirectory(), OwnerKey("x"), NewDetective("x", "y"), 1, claim, visits), 62);
}

// Eight threads claim at once, each with its own VisitLocks and node i + 1. All must succeed, with
// eight distinct slots from 1 to 8, each holding that thread's own record.
TEST(Register, SimultaneousClaimsGetDifferentSlots) {
  TemporaryGameDirectory directory;
  WriteFreeRegister();
  constexpr int kCallers = 8;
  std::vector<int> slots(kCallers, 0);
  std::vector<int> errors(kCallers, -1);
  std::vector<std::thread> nodes;
  for (int i = 0; i < kCallers; ++i) {
    nodes.emplace_back([i, &slots, &errors] {
      const std::string key = OwnerKey("Node caller " + std::to_string(i));
      VisitLocks visits{GameDirectory()};
      DetectiveSearch claim;
      errors[i] =
          ClaimDetective(GameDirectory(), key, NewDetective(key, "Detective " + std::to_string(i)),
                         i + 1, claim, visits);
      slots[i] = claim.foundSlot;
    });
  }
  for (std::thread& node : nodes) node.join();
  // Indexed by slot number 1 to 50, so the vector needs 51 entries.
  std::vector<bool> taken(51, false);
  for (int i = 0; i < kCallers; ++i) {
    EXPECT_EQ(errors[i], 0);
    ASSERT_GE(slots[i], 1);
    ASSERT_LE(slots[i], kCallers);
    EXPECT_FALSE(taken[slots[i]]) << "slot " << slots[i] << " given twice";
    taken[slots[i]] = true;
    const std::string key = OwnerKey("Node caller " + std::to_string(i));
    EXPECT_EQ(RecordBytes(slots[i]),
              EncodeDetective(NewDetective(key, "Detective " + std::to_string(i))));
  }
}

// A separate VisitLocks, as the sysop's view, asks which slots are in play while the three
// callers' VisitLocks exist.
TEST(Register, TheFoundOrClaimedSlotIsMarkedAsPlayedWhileTheVisitLasts) {
  TemporaryGameDirectory directory;
  WriteFreeRegister();
  PutRecord(4, NewDetective(OwnerKey("Ann Reader"), "Marple"));
  VisitLocks sysop{GameDirectory()};
  const auto inPlay = [&sysop](int slot) {
    bool played = false;
    EXPECT_EQ(sysop.IsSlotInPlay(slot, played), 0);
    return played;
  };
  {
    VisitLocks known{GameDirectory()};
    VisitLocks stranger{GameDirectory()};
    DetectiveSearch search;
    ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Ann Reader"), 1, search, known), 0);
    ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Nobody"), 1, search, stranger), 0);
    VisitLocks newcomer{GameDirectory()};
    DetectiveSearch claim;
    ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("New Caller"),
                             NewDetective(OwnerKey("New Caller"), "Spade"), 1, claim, newcomer),
              0);
    ASSERT_EQ(claim.foundSlot, 1);
    EXPECT_TRUE(inPlay(4));
    EXPECT_TRUE(inPlay(1));
    // The stranger's search found no record, so slot 2, merely free, is not marked.
    EXPECT_FALSE(inPlay(2));  // a search that found nobody marks nothing
  }
  // The visits are over.
  EXPECT_FALSE(inPlay(4));
  // Leaving the block destroys the three VisitLocks, which ends their visits and clears the marks.
  EXPECT_FALSE(inPlay(1));
}

TEST(Register, ADetectiveIsPlayedOnOneNodeAtATime) {
  TemporaryGameDirectory directory;
  WriteFreeRegister();
  PutRecord(4, NewDetective(OwnerKey("Ann Reader"), "Marple"));
  // Held in an optional so the first visit can end partway through the test by reset.
  std::optional<VisitLocks> first(std::in_place, GameDirectory());
  DetectiveSearch search;
  ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Ann Reader"), 2, search, *first), 0);
  EXPECT_EQ(search.foundSlot, 4);
  EXPECT_FALSE(search.playedElsewhere);

  // The same caller on node 7, by the search and by the claim: told node 2, nothing taken.
  VisitLocks second{GameDirectory()};
  // The same caller on node 7 learns that node 2 holds the detective; the search does not take it.
  ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Ann Reader"), 7, search, second), 0);
  EXPECT_TRUE(search.playedElsewhere);
  EXPECT_EQ(search.otherNode, 2);
  DetectiveSearch claim;
  const std::string before = ReadText("user.qlr");
  ASSERT_EQ(ClaimDetective(GameDirectory(), OwnerKey("Ann Reader"),
                           NewDetective(OwnerKey("Ann Reader"), "x"), 7, claim, second),
            0);
  EXPECT_EQ(claim.foundSlot, 4);
  EXPECT_TRUE(claim.playedElsewhere);
  EXPECT_EQ(claim.otherNode, 2);
  // A claim for a detective played elsewhere writes nothing to the register.
  EXPECT_EQ(ReadText("user.qlr"), before);

  // Once the first visit is over the detective is free again, and the note names the new node.
  first.reset();
  // With the first visit over, this search by the second VisitLocks succeeds and marks slot 4 for
  // node 7.
  ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Ann Reader"), 7, search, second), 0);
  EXPECT_FALSE(search.playedElsewhere);
  VisitLocks third{GameDirectory()};
  ASSERT_EQ(SearchRegister(GameDirectory(), OwnerKey("Ann Reader"), 3, search, third), 0);
  EXPECT_TRUE(search.playedElsewhere);
  // A third visit on node 3 is now told node 7, the node holding the mark.
  EXPECT_EQ(search.otherNode, 7);
}

}  // namespace
}  // namespace quill
