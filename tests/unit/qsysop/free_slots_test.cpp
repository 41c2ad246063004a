/*
 * Runs qsysop's remove and purge commands against a temporary game directory whose register holds
 * four detectives among free slots. Remove and Purge run each command through Capture, which gives
 * back its status, standard output and error output. Each test then compares the register byte for
 * byte with the snapshot in before, after RegisterWithout has written the encoded free record into
 * the slots expected to be freed. A test must read before after every PutRecord it adds and before
 * the command runs, or the expected bytes will not match.
 */
#include "qsysop/free_slots.h"

#include <gtest/gtest.h>

#include "unit/qsysop/register_tool.h"

namespace quill::qsysop {
namespace {

const ClockReading kToday{2026, 3, 10, 12, 0, 0};

// The argument is passed on as typed; the command decides whether it is a slot number or a
// detective's name.
Said Remove(const std::string& slotOrName) {
  return Capture([&slotOrName](std::ostream& out, std::ostream& err) {
    return RemoveCommand(GameDirectory(), slotOrName, out, err);
  });
}

// An empty days value means no purge by age. With unsaved set, never-saved detectives are purged
// too.
Said Purge(std::optional<long> days, bool unsaved = false) {
  return Capture([days, unsaved](std::ostream& out, std::ostream& err) {
    // kToday fixes today at 03-10-2026, so the day counts in the messages are the same on every
    // run.
    return PurgeCommand(GameDirectory(), {.days = days, .unsaved = unsaved}, kToday, out, err);
  });
}

// The bytes of a free slot. RegisterWithout splices them in, so a removal is expected to leave
// exactly this record and touch no other byte.
const std::string kFree = EncodeDetective(FreeDetective());

class FreeSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary directory member is built before SetUp runs, so these writes go into the
    // directory of this test. Slots 5 and 6 hold the same name apart from case and trailing
    // blanks, for the ambiguous-name case.
    WriteFreeRegister();
    PutRecord(2, Detective("John Caller", "Sam Spade", "03-09-2026"));
    PutRecord(5, Detective("Ann Reader", "Marple", "01-02-2026"));
    PutRecord(6, Detective("Other Ann", "marple  ", "02-28-2026"));
    PutRecord(9, Detective("Old Timer", "Poirot", "12-31-2025"));
  }

  // The register with the given slots freed and all others as they were.
  std::string RegisterWithout(std::initializer_list<int> slots) {
    std::string bytes = before;
    // Slot n starts at byte 101 * (n - 1). For example, slot 2 covers bytes 101 to 201.
    for (const int slot : slots) bytes.replace(101 * (slot - 1), 101, kFree);
    return bytes;
  }

  TemporaryGameDirectory directory;
  std::string before;
};

TEST_F(FreeSlotsTest, RemoveBySlotOrUniqueNameFreesThatSlotInPlace) {
  before = ReadText("user.qlr");
  Said said = Remove("2");
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out,
            "Removed slot 2 (Sam Spade, owner John Caller), last played 03-09-2026; the slot is "
            "free.\n");
  // The whole file is compared, so a removal that moved or resized any other record fails here.
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({2}));

  // before is not re-read, so the expected register is the SetUp register with slots 2 and 9
  // freed.
  said = Remove("poirot");  // letters' case and trailing blanks do not count
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({2, 9}));
}

// The sysop types a name on a UTF-8 terminal in any case: "josé", "JOSÉ" and "José" find the
// one detective stored as code page 437 "José".
TEST_F(FreeSlotsTest, RemoveFindsAnAccentedNameInEitherCase) {
  // Slot 12 is free in SetUp, so this record is the only match for the typed names.
  PutRecord(12, Detective("Jo Reader", "Jos\x82", "03-09-2026"));
  for (const char* typed : {"jos\u00e9", "JOS\u00c9", "Jos\u00e9  "}) {
    before = ReadText("user.qlr");
    const Said said = Remove(typed);
    EXPECT_EQ(said.status, 0) << typed << ": " << said.err;
    EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({12})) << typed;
    PutRecord(12, Detective("Jo Reader", "Jos\x82", "03-09-2026"));
  }
}

TEST_F(FreeSlotsTest, RemoveThatCannotPickOneSlotChangesNothing) {
  before = ReadText("user.qlr");
  const struct {
    const char* argument;
    const char* said;
  } cases[] = {
      {"Marple",
       "qsysop: 2 detectives are named \"Marple\"; nothing was removed. Remove one by its slot "
       "number:\n  slot 5 (Marple, owner Ann Reader)\n  slot 6 (marple, owner Other Ann)\n"},
      {"Nobody", "qsysop: no detective is named \"Nobody\"; nothing was removed\n"},
      {"3", "qsysop: slot 3 is free already; nothing was removed\n"},
      {"51", "qsysop: there is no slot 51; slots are 1 to 50\n"},
      {"0", "qsysop: there is no slot 0; slots are 1 to 50\n"},
  };
  // Each refusal must give status 1, say nothing on standard output and leave the register as it
  // was. In the Marple message, slot 6's trailing blanks are trimmed.
  for (const auto& c : cases) {
    const Said said = Remove(c.argument);
    EXPECT_EQ(said.status, 1) << c.argument;
    EXPECT_EQ(said.err, c.said) << c.argument;
    EXPECT_EQ(said.out, "") << c.argument;
    EXPECT_EQ(ReadText("user.qlr"), before) << c.argument;
  }
}

TEST_F(FreeSlotsTest, RemoveIsRefusedWhileADoorPlaysTheSlotAndWorksAfterTheVisit) {
  before = ReadText("user.qlr");
  {
    // The door holds Ann Reader's slot until the end of this block. door.slot confirms it is slot
    // 5.
    const PlayingDoor door("Ann Reader");
    ASSERT_EQ(door.slot, 5);
    const Said said = Remove("5");
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.err,
              "qsysop: slot 5 (Marple, owner Ann Reader) is being played right now; nothing was "
              "removed. Try again when the visit is over.\n");
    EXPECT_EQ(ReadText("user.qlr"), before);
    // Another slot is not held up by the visit.
    EXPECT_EQ(Remove("Sam Spade").status, 0);
  }
  // The door is gone once the block ends, so slot 5 can now be freed. Slot 2 was freed inside the
  // block.
  EXPECT_EQ(Remove("5").status, 0);
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({2, 5}));
}

TEST_F(FreeSlotsTest, PurgeFreesSlotsPlayedLongerAgoAndKeepsUndatedAndPlayedOnes) {
  // Slots 11, 12 and 13 each reach a different kept reason: never saved, a date that does not
  // exist, and played now.
  PutRecord(11, Detective("New Caller", "Unsaved", "00/00/0000"));
  PutRecord(12, Detective("Bad Date", "Feb30", "02-30-2026"));
  PutRecord(13, Detective("Playing Now", "Busy", "01-01-2026"));
  before = ReadText("user.qlr");
  // The door lasts to the end of the test, so slot 13 stays held through both purges.
  const PlayingDoor door("Playing Now");
  // Today is 03-10-2026: slot 2 was played 1 day ago, 6 ten days ago, 5 67 days ago, 9 69.
  const Said said = Purge(10);
  EXPECT_EQ(said.status, 0) << said.err;
  EXPECT_EQ(said.out,
            "Removed slot 5 (Marple, owner Ann Reader), last played 01-02-2026 (67 days ago).\n"
            "Removed slot 9 (Poirot, owner Old Timer), last played 12-31-2025 (69 days ago).\n"
            "Kept slot 11 (Unsaved, owner New Caller): never saved (purge --unsaved frees it).\n"
            "Kept slot 12 (Feb30, owner Bad Date): its last-played date \"02-30-2026\" is not a "
            "date.\n"
            "Kept slot 13 (Busy, owner Playing Now): it is being played right now.\n"
            "Purge of detectives not played for more than 10 days: 2 removed, 3 kept.\n");
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({5, 9}));

  // Purge(0) also frees slots 2 and 6 (1 and 10 days ago). Slots 11, 12 and 13 remain for the same
  // reasons as before.
  const Said again = Purge(0);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({2, 5, 6, 9}));
}

TEST_F(FreeSlotsTest, PurgeUnsavedFreesNeverSavedDetectivesThatNoDoorPlays) {
  PutRecord(11, Detective("New Caller", "Unsaved", "00/00/0000"));
  PutRecord(12, Detective("Bad Date", "Feb30", "02-30-2026"));
  PutRecord(14, Detective("Just Named", "Fresh", "00/00/0000"));
  before = ReadText("user.qlr");
  {
    const PlayingDoor door("Just Named");  // created a moment ago, his first case not saved yet
    // Only the never-saved purge runs here, so slot 12's bad date is neither mentioned nor
    // counted.
    const Said said = Purge(std::nullopt, true);
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(said.out,
              "Removed slot 11 (Unsaved, owner New Caller), never saved.\n"
              "Kept slot 14 (Fresh, owner Just Named): it is being played right now.\n"
              "Purge of detectives never saved: 1 removed, 1 kept.\n");
    EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({11}));
  }
  // Both at once, the visit over: the old ones and the unsaved one go, the bad date stays.
  const Said both = Purge(60, true);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out,
            "Removed slot 5 (Marple, owner Ann Reader), last played 01-02-2026 (67 days ago).\n"
            "Removed slot 9 (Poirot, owner Old Timer), last played 12-31-2025 (69 days ago).\n"
            "Kept slot 12 (Feb30, owner Bad Date): its last-played date \"02-30-2026\" is not a "
            "date.\n"
            "Removed slot 14 (Fresh, owner Just Named), never saved.\n"
            "Purge of detectives not played for more than 60 days: 2 removed, 1 kept.\n"
            "Purge of detectives never saved: 1 removed, 0 kept.\n");
  EXPECT_EQ(ReadText("user.qlr"), RegisterWithout({5, 9, 11, 14}));
}

TEST(FreeSlotsDamage, ADamagedRegisterIsNeverRewritten) {
  TemporaryGameDirectory directory;
  // The register has 30 records (3030 bytes), short of the 5050 that 50 records need.
  WriteFreeRegister(30);
  PutRecord(2, Detective("Old Timer", "Poirot", "12-31-2020"));
  const std::string before = ReadText("user.qlr");
  // Both calls run before the loop starts, each on the same short file. Purge(1) would free slot
  // 2, last played 2020, if the register were whole.
  for (const Said& said : {Remove("2"), Purge(1)}) {
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.err,
              "qsysop: the register user.qlr is damaged:\n"
              "  user.qlr is 3030 bytes long; its 50 records need 5050\n"
              "qsysop: nothing was changed; a damaged register is never rewritten\n");
  }
  EXPECT_EQ(ReadText("user.qlr"), before);
}

}  // namespace
}  // namespace quill::qsysop
