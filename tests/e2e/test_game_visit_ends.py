"""How a visit ends, through the real door and the caller's screen read with pyte: one detective
played from two nodes at once (the second visit is refused and nothing of the first is lost), a
hang-up in the middle of a case (the moves and the penalty are kept, the case resumes), and the
ends the caller does not choose (time used up, the sysop's F8 from a watcher), whose last words
fit under the game's screen without scrolling it."""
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

    def assert_goodbye_under(self, caller, kept_rows, before):
        """The game's rows 1..kept_rows are where they were, the goodbye follows on rows of its
        own below them, and nothing was left on the rows it took."""
        after = rows_of(caller)
        self.assertEqual(after[:kept_rows], before[:kept_rows], "\n".join(after))
        below = [row.strip() for row in after[kept_rows:23]]
        for text in GOODBYE:
            self.assertIn(text, below, "\n".join(after))
        for row in below:
            self.assertTrue(row == "" or row in GOODBYE or row.startswith("Sorry, but your time"),
                            "\n".join(after))

    def test_a_second_node_is_refused_and_the_first_loses_nothing(self):
        first, player = self.into_case(node=2)
        steps = self.first_steps(2)
        player.walk(steps)
        moves = player.moves_made()
        self.assertGreaterEqual(moves, 1)

        second = self.start(USER, node=7)
        second.wait_for("Do you wish to read the player's instructions?", timeout=30)
        drop = os.path.join(self.game, "node7", "DOOR.SYS")
        os.utime(drop, (1, 1))
        second.send("\r")
        second.wait_for("Your detective is on a case on node 2, please try again in a few "
                        "minutes.", timeout=30)
        self.assertEqual(second.wait_exit(), 0)
        self.assertNotIn("Selection:", second.text())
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

    def test_time_used_up_leaves_the_screen_above_the_last_words(self):
        # The same start with time to spare shows what the screen holds when the time runs out
        # (the same opening screen: the next start is told to show it again).
        opening = gamelib.read_file(self.game, "open.fil")
        spare = self.start(USER, node=4)
        spare.wait_for("Do you wish to read the player's instructions?", timeout=30)
        spare.pump(0.5)
        before = rows_of(spare)
        spare.close()
        gamelib.write_file(self.game, "open.fil", opening)

        caller = self.start(USER, node=5, minutes=1)
        self.assertEqual(caller.wait_exit(), 0)
        caller.pump(0.3)
        self.assertIn("Sorry, but your time has expired!", caller.text())
        self.assertEqual(rows_of(caller)[23:], [" " * 80] * 2)
        self.assert_goodbye_under(caller, 23 - 6, before)

    def test_sysop_f8_ends_the_case_under_its_screen_and_keeps_it(self):
        caller, player = self.into_case(node=3)
        steps = self.first_steps(1)
        player.walk(steps)
        moves = player.moves_made()
        before = rows_of(caller)
        pane = tmuxlib.Pane([doorlib.program("qsysop"), "watch", "3"], cwd=self.game)
        self.addCleanup(pane.close)
        end = time.monotonic() + 15
        while "Selection:" not in pane.text():
            self.assertLess(time.monotonic(), end, pane.text())
            caller.pump(0.1)
        pane.send("F8")
        self.assertEqual(caller.wait_exit(), 0)
        caller.pump(0.3)
        self.assert_goodbye_under(caller, 23 - 4, before)
        self.assertEqual(int(gamelib.field(gamelib.record(self.game, 1), 70, 3)), moves)


if __name__ == "__main__":
    unittest.main()
