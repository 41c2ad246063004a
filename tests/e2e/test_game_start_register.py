"""The register through whole visits: a new caller's detective in the lowest free slot, a known
caller's own slot, a full register, and two new callers at the same moment."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402


class RegisterVisitTest(gamelib.GameTestCase):
    WIRE = "exact"  # the door's own bytes: pictures as sent, prompts sent again

    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)

    def test_new_caller_gets_the_lowest_free_slot_and_case_one(self):
        gamelib.put_record(self.game, 1, gamelib.detective_record("Someone", "Other"))
        gamelib.put_record(self.game, 3, gamelib.detective_record("Someone Else", "Other"))
        caller = self.start("John Caller")
        gamelib.start_to_name_prompt(caller)
        # Enter alone and blanks alone are no name: the name is asked again.
        for empty in ("\r", "   \r"):
            caller.send(empty)
            caller.pump(0.5)
            caller.wait_for("Enter the name of your Detective:")
        self.assertEqual(caller.raw.count(b"Enter the name of your Detective:"), 3)
        caller.send("Sam Spade\r")
        gamelib.wait_for_selection(caller)
        caller.pump(0.3)
        self.assertEqual(caller.row(21)[27], "*")
        self.assertIn("Sam Spade", caller.row(2))
        self.assertIn("Pts: 1", caller.text())
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

        expected = gamelib.detective_record("John Caller", "Sam Spade",
                                            last_played=gamelib.today_text(), points=" 1",
                                            moves=" 0")
        self.assertEqual(gamelib.record(self.game, 2), expected)
        self.assertEqual(gamelib.record(self.game, 4)[:4], b"None")
        self.assertEqual(len(gamelib.read_register(self.game)), 50 * 101)

    def test_known_caller_plays_his_own_lower_slot(self):
        gamelib.put_record(self.game, 1, gamelib.detective_record("Someone", "Other"))
        # The register keeps the first 20 characters of a caller's name.
        long_name = "Annabelle Reader-Smithson"
        gamelib.put_record(self.game, 7, gamelib.detective_record(long_name, "Marple"))
        gamelib.put_record(self.game, 9, gamelib.detective_record(long_name, "Second"))
        before_nine = gamelib.record(self.game, 9)
        caller = self.start(long_name)
        gamelib.start_to_case(caller)
        self.assertIn("Marple", caller.row(2))
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        self.assertEqual(gamelib.field(gamelib.record(self.game, 7), 40, 10), gamelib.today_text())
        self.assertEqual(gamelib.record(self.game, 3)[:4], b"None")
        self.assertEqual(gamelib.record(self.game, 9), before_nine)
        # The drop file goes back to the board with the caller's whole name.
        drop = gamelib.read_file(self.game, "node1/DOOR.SYS").decode("latin-1").split("\r\n")
        self.assertEqual(drop[9], long_name)

    def test_full_register_shows_the_hall_of_fame_and_writes_nothing(self):
        for slot in range(1, 51):
            gamelib.put_record(self.game, slot,
                               gamelib.detective_record("Caller %d" % slot, "Det %d" % slot,
                                                        points=" %d" % slot))
        before = gamelib.read_register(self.game)
        caller = self.start("Late Caller")
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        # The message stays on screen until the caller presses Enter.
        caller.wait_for("Press (ENTER) to Continue", timeout=30)
        self.assertIn("This game is full, ask your Sysop to start another.", caller.row(22))
        caller.pump(0.5)
        self.assertNotIn(b"Top Scores", caller.raw)
        caller.send("\r")
        caller.wait_for("Top Scores", timeout=30)
        self.assertIn("Det 50", caller.text())
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.assertIn(b"Thank you for using", caller.raw)
        self.assertNotIn(b"Enter the name of your Detective", caller.raw)
        self.assertEqual(gamelib.read_register(self.game), before)

    def test_two_new_callers_at_the_same_moment_get_different_slots(self):
        first = self.start("First Caller", node=1)
        second = self.start("Second Caller", node=2)
        gamelib.start_to_name_prompt(first)
        gamelib.start_to_name_prompt(second)
        first.send("Holmes\r")
        second.send("Watson\r")
        gamelib.wait_for_selection(first)
        gamelib.wait_for_selection(second)
        records = {gamelib.record(self.game, slot) for slot in (1, 2)}
        self.assertEqual(records, {gamelib.new_detective_bytes("First Caller", "Holmes"),
                                   gamelib.new_detective_bytes("Second Caller", "Watson")})
        self.assertEqual(gamelib.record(self.game, 3)[:4], b"None")
        self.assertEqual(gamelib.quit_to_goodbye(first), 0)
        self.assertEqual(gamelib.quit_to_goodbye(second), 0)


if __name__ == "__main__":
    unittest.main()
