"""How a visit ends, through the real door and the caller's screen read with pyte: one detective
played from two nodes at once (the second visit is refused before it is shown or asked anything,
and nothing of the first is lost), a hang-up in the middle of a case (the moves and the penalty
are kept, the case resumes), the ends the caller does not choose (time used up, the sysop's F8
from a watcher), whose last words stand alone on a cleared screen and say why, and the warning a
caller gets before his time runs out, taken away by his next key."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402
import tmuxlib  # noqa: E402

USER = "JOHN CALLER"
GOODBYE = ["Thank you for using Quillmoor", "Please wait while Test Board reloads."]


def rows_of(caller):
    return [caller.row(number) for number in range(1, 26)]


class VisitEnds(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=7, cases=3)
        gamelib.put_record(self.game, 1, gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        self.case = play.read_case(self.game)

    def into_case(self, node=1, minutes=60):
        caller = self.start(USER, node=node, minutes=minutes)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        player = play.Player(caller)
        player.settle(30)
        return caller, player

    def first_steps(self, count):
        grid = self.case["grid"]
        steps = play.plan(grid, (28, 21), play.neighbours(play.find(grid, 99)),
                          self.case["victim"])
        return steps[:count]

    def assert_last_screen(self, caller, why):
        """The caller's last screen holds nothing but why the visit ended and the goodbye."""
        shown = [row.strip() for row in rows_of(caller) if row.strip()]
        self.assertEqual(shown, [why] + GOODBYE, "\n".join(rows_of(caller)))

    def test_a_second_node_is_refused_and_the_first_loses_nothing(self):
        first, player = self.into_case(node=2)
        steps = self.first_steps(2)
        player.walk(steps)
        moves = player.moves_made()
        self.assertGreaterEqual(moves, 1)

        second = self.start(USER, node=7)
        drop = os.path.join(self.game, "node7", "DOOR.SYS")
        os.utime(drop, (1, 1))
        self.assertEqual(second.wait_exit(timeout=30), 0)
        second.pump(0.3)
        # Told at once: no opening picture, no instructions question.
        self.assertNotIn(b"instructions", second.raw)
        self.assert_last_screen(second, "Your detective is on a case on node 2, please try again "
                                        "in a few minutes.")
        self.assertGreater(os.stat(drop).st_mtime, 1)  # the drop file handed back to the board

        # The first visit goes on and its quit saves its own moves.
        player.walk(self.first_steps(3)[2:])
        moves = player.moves_made()
        self.assertEqual(gamelib.quit_to_goodbye(first), 0)
        record = gamelib.record(self.game, 1)
        self.assertEqual(int(gamelib.field(record, 70, 3)), moves)
        self.assertEqual(gamelib.field(record, 40, 10), gamelib.today_text())

    def test_a_hang_up_keeps_the_moves_and_the_penalty(self):
        caller, player = self.into_case()
        steps = self.first_steps(2)
        player.walk(steps)
        walked = player.moves_made()
        here = tuple(map(sum, zip((28, 21), *steps)))
        caller.send("a")
        caller.wait_for("Penalized:")
        caller.hang_up()  # at the penalty's pause
        self.assertEqual(caller.wait_exit(), 0)
        record = gamelib.record(self.game, 1)
        self.assertEqual(int(gamelib.field(record, 70, 3)), walked + 10)
        self.assertEqual(gamelib.field(record, 73, 2), " 1")  # still case 1
        self.assertEqual((int(gamelib.field(record, 75, 3)), int(gamelib.field(record, 78, 3))),
                         here)
        self.assertEqual(gamelib.field(record, 50, 8), "    13.3")  # the day's bonus point kept

        # The next visit resumes the case where the line dropped.
        caller, player = self.into_case()
        self.assertEqual(player.moves_made(), walked + 10)
        self.assertEqual(caller.row(here[1])[here[0] - 1], "*")

    def test_time_used_up_ends_on_a_screen_of_its_own(self):
        # The minute granted is counted to the second: the visit ends when it is spent.
        caller = self.start(USER, node=5, minutes=1)
        self.assertEqual(caller.wait_exit(timeout=90), 0)
        caller.pump(0.3)
        self.assert_last_screen(caller, "Sorry, but your time has expired!")

    def test_a_warning_comes_before_the_time_runs_out(self):
        # The warning comes a minute before the caller's time is spent, or half way through a
        # limit of two minutes or less: 30 seconds into a visit of one minute.
        caller = self.start(USER, node=6, minutes=1)
        begun = time.monotonic()
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        gamelib.wait_for_selection(caller)
        message = caller.row(22)
        self.assertNotIn("Your time", message)
        caller.wait_for("Your time is nearly used up", timeout=45)
        self.assertGreaterEqual(time.monotonic() - begun, 20)
        self.assertRegex(caller.row(22), r"^Your time is nearly used up: your visit ends in "
                                         r"(2\d|30) seconds\.\s*$")
        self.assertIn("\a", caller.raw[-200:].decode("cp437"))
        # The next key gives the message row back; "x" is no command.
        caller.send("x")
        caller.pump(0.5)
        self.assertEqual(caller.row(22), message)
        self.assertIn("Selection:", caller.row(23))
        self.assertEqual(caller.wait_exit(timeout=45), 0)
        caller.pump(0.3)
        self.assert_last_screen(caller, "Sorry, but your time has expired!")

    def test_sysop_f8_ends_the_case_on_a_screen_of_its_own_and_keeps_it(self):
        caller, player = self.into_case(node=3)
        steps = self.first_steps(1)
        player.walk(steps)
        moves = player.moves_made()
        pane = tmuxlib.Pane([doorlib.program("qsysop"), "watch", "3"], cwd=self.game)
        self.addCleanup(pane.close)
        end = time.monotonic() + 15
        while "Selection:" not in pane.text():
            self.assertLess(time.monotonic(), end, pane.text())
            caller.pump(0.1)
        pane.send("F8")
        self.assertEqual(caller.wait_exit(), 0)
        caller.pump(0.3)
        self.assert_last_screen(caller, "The sysop has ended your visit.")
        self.assertEqual(int(gamelib.field(gamelib.record(self.game, 1), 70, 3)), moves)


if __name__ == "__main__":
    unittest.main()
