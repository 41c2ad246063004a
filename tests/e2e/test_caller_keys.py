"""A caller of today on a code page 437 terminal, read with pyte (which, like xterm, leaves the
cursor where it was on a clear screen): a name typed with cursor keys and DEL, the cursor keys
walking at "Selection:", each page of the instructions starting on row 1, and the murder
message waiting for Enter with the penalty already on record."""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402

UP, DOWN = b"\x1b[A", b"\x1b[B"
LEFT_SS3, RIGHT_SS3 = b"\x1bOD", b"\x1bOC"
PAGE_UP, END = b"\x1b[5~", b"\x1b[4~"


class CallerKeysTest(gamelib.GameTestCase):
    # The command's echo stands only until the map is redrawn: it is read in the door's bytes.
    WIRE = "exact"

    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)

    def echoed_command(self, key):
        """Sends `key` at "Selection:" and returns the command name the door echoed for it."""
        mark = len(self.caller.raw)
        self.caller.send(key)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            self.caller.pump(0.1)
            sent = bytes(self.caller.raw[mark:]).decode("cp437")
            echo = re.search(r"\x1b\[23;12f(?:\x1b\[[0-9;]*m)*([^\x1b]+)\x1b", sent)
            if echo:
                gamelib.wait_for_selection(self.caller)
                return echo.group(1)
        raise AssertionError("no command echoed; screen:\n" + self.caller.text())

    def test_name_with_cursor_keys_and_del_then_arrows_walk(self):
        self.caller = caller = self.start("John Caller")
        gamelib.start_to_name_prompt(caller)
        # Cursor keys are never letters of the name; DEL erases; a sequence split across two
        # reads is still one key.
        caller.send(b"Sam" + LEFT_SS3 + b" Spa\x1b[1;5C" + b"dq\x7fe\x1b")
        caller.pump(0.05)
        caller.send(b"[D\x7f\x7fde\r")
        gamelib.wait_for_selection(caller)
        self.assertIn("Sam Spade ", caller.row(2))
        self.assertEqual(gamelib.field(gamelib.record(self.game, 1), 20, 20), "Sam Spade".ljust(20))

        self.assertEqual(self.echoed_command(UP), "North")
        self.assertEqual(self.echoed_command(DOWN), "South")
        self.assertEqual(self.echoed_command(RIGHT_SS3), "East")
        self.assertEqual(self.echoed_command(PAGE_UP), "North/East")
        self.assertEqual(self.echoed_command(END), "South/West")
        self.assertNotIn(b"Penalized", caller.raw)  # Up was never "A" (Arrest)
        self.assertRegex(caller.row(5), r"Moves made:\s*[1-5] ")  # a wall may stop a move
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

    def test_every_page_of_the_instructions_starts_on_row_one(self):
        self.caller = caller = self.start("John Caller")
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("y")
        caller.wait_for("(more...)", timeout=30)
        caller.pump(0.3)
        self.assertEqual(caller.row(1).strip(), "QUILLMOOR - THE PLAYER'S INSTRUCTIONS")
        self.assertEqual(caller.row(21).strip(), "(more...)")
        caller.send("\r")
        caller.wait_for("MOVING")
        caller.pump(0.3)
        self.assertEqual(caller.row(1).strip(), "MOVING")
        self.assertIn("cursor keys walk too: Up 8, Down 2, Left 4,", caller.row(6))
        self.assertEqual(caller.row(21).strip(), "(more...)")
        caller.send("e")
        caller.wait_for("Press (ENTER) to Continue")
        caller.send("\r")
        caller.wait_for("Enter the name of your Detective:", timeout=30)


class MurderPauseTest(unittest.TestCase):
    """A Master deep into a case of today (moves 990): the killer strikes within a few turns."""

    def setUp(self):
        directory = gamelib.doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.game = directory.name
        gamelib.make_game_directory(self.game)
        gamelib.run_daily(self.game, seed=5, cases=3)
        gamelib.put_record(self.game, 1, gamelib.detective_record(
            "John Caller", "Holmes", last_played=gamelib.today_text(), points=" 2000",
            moves="990"))
        # The detective's own copies of the day's first case, as his first visit made them.
        for name in ("case1", "cord1"):
            shutil.copy(os.path.join(self.game, name + ".mas"), os.path.join(self.game, name + ".1"))
        self.caller = gamelib.start_caller(self.game, "John Caller", env={"QUILLMOOR_SEED": "3"})
        self.addCleanup(self.caller.close)

    def murdered_after_turn(self):
        """Answers what a turn asks until "Selection:" is back; True when the killer struck."""
        caller = self.caller
        end = time.monotonic() + 15
        while time.monotonic() < end:
            before = len(caller.raw)
            caller.pump(0.3)
            if "latest victim" in caller.row(22):
                return True
            if "(Y/N)" in caller.row(23):
                caller.send("n")
            elif "Press (ENTER)" in caller.row(23):
                caller.send("\r")
            elif caller.row(23).strip() == "Selection:" and len(caller.raw) == before:
                return False
        raise AssertionError("the turn did not end; screen:\n" + caller.text())

    def test_the_murder_waits_for_enter_with_the_penalty_on_record(self):
        caller = self.caller
        gamelib.start_to_case(caller)
        for turn in range(200):
            caller.send(UP if turn % 2 == 0 else DOWN)
            if self.murdered_after_turn():
                break
        else:
            self.fail("the killer never struck; screen:\n" + caller.text())
        caller.wait_for("Press (ENTER) to Continue")
        caller.pump(1.0)
        self.assertEqual(caller.row(22).strip(), "You've just become the latest victim!")
        self.assertIn("Press (ENTER) to Continue", caller.row(23))
        self.assertNotIn(b"another one", caller.raw)
        record = gamelib.record(self.game, 1)
        self.assertEqual(gamelib.field(record, 50, 8), "    1975")
        self.assertEqual(gamelib.field(record, 66, 4), "   1")  # times murdered
        self.assertEqual(gamelib.field(record, 73, 2), " 2")    # the next case
        caller.send("\r")
        caller.wait_for("Would you like to try to solve another one?")
        caller.send("n")
        self.assertEqual(gamelib.enter_until_exit(caller), 0)


if __name__ == "__main__":
    unittest.main()
