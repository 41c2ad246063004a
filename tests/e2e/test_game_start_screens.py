"""The first screens of a visit: a terminal without ANSI sent back to the board untouched, the
opening screens taking turns, and the instructions question answered every way."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

NAME_PROMPT = "Enter the name of your Detective:"


class StartScreensTest(gamelib.GameTestCase):
    WIRE = "exact"  # the door's own bytes: pictures as sent, prompts sent again

    def setUp(self):
        super().setUp()
        gamelib.install_logging_daily(self.game, seed=3)

    def test_terminal_without_ansi_is_sent_back_to_the_board(self):
        files = ("open.fil", "Daily.fil", "user.qlr")
        before = {name: gamelib.read_file(self.game, name) for name in files}
        # The board does not vouch for ANSI (DOOR.SYS graphics "NG"), and the terminal never
        # answers the door's cursor-position request (asked twice).
        gamelib.write_door_sys(self.game, "Plain Caller", name="DOOR.SYS", graphics="NG")
        config = gamelib.write_door_config(self.game, drop_file="DOOR.SYS")
        caller = doorlib.Caller([doorlib.program("quillmoor"), config], cwd=self.game)
        self.callers.append(caller)
        self.assertEqual(caller.wait_exit(timeout=30), 0)
        self.assertEqual(caller.raw.count(b"\x1b[6n"), 2)
        self.assertIn(b"This Door requires ANSI.SYS compatibility!\r\n"
                      b"Returning you to the BBS\r\n", caller.raw)
        self.assertEqual({name: gamelib.read_file(self.game, name) for name in files}, before)
        self.assertEqual(gamelib.daily_runs(self.game), 0)

    def test_instructions_unless_the_answer_is_n_and_screens_take_turns(self):
        cases = (("y", True), ("x", True), ("\r", False), ("n", False), ("N", False))
        for number, (answer, shown) in enumerate(cases):
            with self.subTest(answer=answer):
                caller = self.start("Caller %d" % number)
                caller.wait_for("Do you wish to read the player's instructions? (Y/N)", timeout=30)
                # The question and the line under it may arrive in separate reads.
                caller.wait_for("It is recommended that you use your numeric key pad", timeout=10)
                self.assertTrue(caller.row(22).startswith(
                    "Do you wish to read the player's instructions? (Y/N)"))
                self.assertTrue(caller.row(23).startswith(
                    "It is recommended that you use your numeric key pad with the number lock on."))
                # A new installation starts with open1.ans; the starts then take turns.
                screen = 1 if number % 2 == 0 else 2
                picture = gamelib.read_file(self.game, "open%d.ans" % screen)
                self.assertIn(picture[:200], caller.raw)
                self.assertEqual(gamelib.read_file(self.game, "open.fil"),
                                 b" %d \r\n" % (3 - screen))
                caller.send(answer)
                end = time.monotonic() + 30
                while NAME_PROMPT not in caller.text() and time.monotonic() < end:
                    caller.pump(0.3)
                    # Enter at each pause of the instructions.
                    if "Continue" in caller.text():
                        caller.send("\r")
                caller.wait_for(NAME_PROMPT, timeout=5)
                self.assertEqual(b"THE PLAYER'S INSTRUCTIONS" in caller.raw, shown)
                caller.hang_up()
                caller.wait_exit()


if __name__ == "__main__":
    unittest.main()
