"""A case's result is kept before the caller reads it, through the real door and the caller's
screen read with pyte: a caller who hangs up at the "Congratulations" pause keeps the solve (the
points, the solved case, the next case on his next call), and the panel shows the points of a
solved case and of a murder at once, not at the next case."""
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402

USER = "JOHN CALLER"


def panel_points(caller):
    """The points on the panel's rank line (row 3), as printed."""
    found = re.search(r"Pts:\s*(-?[\d.]+)", caller.row(3))
    return found.group(1) if found else caller.row(3)


class CaseResultsKept(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=7, cases=3)
        self.case = play.read_case(self.game)

    def into_case(self, record):
        gamelib.put_record(self.game, 1, record)
        caller = self.start(USER)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        player = play.Player(caller)
        player.settle(30)
        return caller, player

    def test_a_hang_up_at_the_congratulations_keeps_the_solve(self):
        case = self.case
        caller, player = self.into_case(gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        grid = case["grid"]
        location = play.find(grid, 99)
        steps = play.plan(grid, (28, 21), play.neighbours(location), case["victim"])
        player.walk(steps)
        here = tuple(map(sum, zip((28, 21), *steps)))
        weapon = play.find(grid, 30 + case["weapon"])
        player.walk(play.plan(grid, here, {weapon}, case["victim"], passable_extra={location}))
        caller.send("s")
        for number in range(1, 11):
            if number == case["victim"]:
                continue
            caller.wait_for("Do you select: " + play.SUSPECTS[number])
            caller.send("S" if number == case["killer"] else "x")
            if number == case["killer"]:
                break
        player.settle()
        moves = player.moves_made()
        caller.send("a")
        caller.wait_for("(Press any key)")
        caller.pump(0.3)
        # 12.3 + the day's bonus point + 5 for the location + 5 for the weapon + the case.
        tenths = 123 + 10 + 50 + 50 + 500 - 2 * moves
        points = "%d.%d" % divmod(tenths, 10) if tenths % 10 else "%d" % (tenths // 10)
        self.assertEqual(panel_points(caller), points)
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)

        record = gamelib.record(self.game, 1)
        self.assertEqual(gamelib.field(record, 50, 8), (" " + points).rjust(8))
        self.assertEqual(gamelib.field(record, 62, 4), "   1")  # cases solved
        self.assertEqual(gamelib.field(record, 58, 4), "   1")  # cases finished
        self.assertEqual(gamelib.field(record, 73, 2), " 2")    # the next case
        self.assertEqual(gamelib.field(record, 70, 3), "  0")
        self.assertEqual(gamelib.field(record, 75, 6), " 28 21")

        # The next call opens the next case (the killer of the first cannot strike again).
        victim = play.SUSPECTS[int(play.values(gamelib.read_file(self.game, "case2.mas"))[0])]
        caller = self.start(USER)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        play.Player(caller).settle(30)
        self.assertIn("Moves made:   0", caller.row(5))
        self.assertIn(victim + " was just brutally MURDERED!", caller.text())
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        self.assertEqual(gamelib.field(gamelib.record(self.game, 1), 73, 2), " 2")

    def test_the_panel_shows_a_murder_at_once(self):
        # A Master's case resumed at move 999, so the killer soon strikes.
        for name in ("case1", "cord1"):
            gamelib.write_file(self.game, name + ".1", gamelib.read_file(self.game, name + ".mas"))
        caller, player = self.into_case(gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.today_text(), points=" 1600", moves="999"))
        self.assertEqual(panel_points(caller), "1600")
        end = time.monotonic() + 60
        while b"latest victim" not in caller.raw:
            self.assertLess(time.monotonic(), end, caller.text())
            mark = len(caller.raw)
            caller.send("a")
            while b"ENTER" not in caller.raw[mark:]:  # the penalty's pause
                caller.pump(0.1)
            mark = len(caller.raw)
            caller.send("\r")
            while not (b"Selection:" in caller.raw[mark:] or b"latest victim" in caller.raw[mark:]):
                self.assertLess(time.monotonic(), end, caller.text())
                caller.pump(0.1)
        caller.wait_for("Press (ENTER) to Continue")
        self.assertIn("You've just become the latest victim!", caller.row(22))
        self.assertEqual(panel_points(caller), "1575")
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        self.assertEqual(gamelib.field(gamelib.record(self.game, 1), 50, 8), "    1575")


if __name__ == "__main__":
    unittest.main()
