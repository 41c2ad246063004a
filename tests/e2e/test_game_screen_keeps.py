"""What the case's screen keeps showing, read with pyte through the real door: the message and
prompt rows hold no leftover of an earlier text (the Hall of Fame's wait, the day's last case,
the Reprint Screen command), the murder location's "!" stays on the map after R, C and P, the
panel's points count the location and the weapon at once, and the detective's "*" stays on the
square of an object he stands on."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402

USER = "JOHN CALLER"


class ScreenKeeps(gamelib.GameTestCase):
    # Its waits follow the prompts in the door's own bytes (each "ENTER" sent again).
    WIRE = "exact"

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

    def at(self, caller, square):
        return caller.row(square[1])[square[0] - 1]

    def test_no_leftover_on_the_message_and_prompt_rows(self):
        # A Master's case resumed at move 999, so the killer soon strikes.
        for name in ("case1", "cord1"):
            gamelib.write_file(self.game, name + ".1", gamelib.read_file(self.game, name + ".mas"))
        caller, player = self.into_case(gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.today_text(), points=" 1600", moves="999"))
        # The case's first message is longer than the part of row 22 the map takes.
        self.assertIn("Solve the Murder.", caller.row(22))
        player.command("r")
        self.assertEqual(caller.row(22).strip(), "")

        # Failed arrests until the killer strikes, then no other case: the Hall of Fame's wait
        # stands alone on the prompt row, under an empty message row.
        def wait_sent(mark, *needles):
            end = time.monotonic() + 20
            while not any(needle in bytes(caller.raw[mark:]) for needle in needles):
                self.assertLess(time.monotonic(), end, caller.text())
                caller.pump(0.1)

        for _ in range(100):
            mark = len(caller.raw)
            caller.send("a")
            wait_sent(mark, b"ENTER")  # the penalty's pause
            mark = len(caller.raw)
            caller.send("\r")
            wait_sent(mark, b"Selection:", b"latest victim")
            if b"latest victim" in bytes(caller.raw[mark:]):
                break
        wait_sent(mark, b"ENTER")
        caller.send("\r")
        caller.wait_for("Would you like to try to solve another one?")
        caller.send("n")
        caller.wait_for("Top Scores", timeout=30)
        screen = gamelib.screen_until(caller.raw, b"Hall of Fame")
        self.assertEqual(screen[21].strip(), "")
        self.assertEqual(screen[22].strip(), "Please wait while making the Hall of Fame.")
        self.assertEqual(gamelib.enter_until_exit(caller), 0)

    def test_the_days_last_case_played_leaves_nothing_of_the_instructions_question(self):
        gamelib.put_record(self.game, 1, gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.today_text(), points=" 12.3", case_number=" 4"))
        caller = self.start(USER)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        caller.wait_for("You've played all the cases for today.", timeout=30)
        caller.pump(0.5)
        self.assertEqual(caller.row(22).strip(), "You've played all the cases for today.")
        # The row below says when new cases come; nothing of the question is left beside it.
        self.assertEqual(caller.row(23).strip(), "New cases come after midnight.")
        caller.wait_for("Top Scores", timeout=30)
        self.assertEqual(gamelib.enter_until_exit(caller), 0)

    def test_location_points_and_detective_stay_in_view(self):
        case = self.case
        caller, player = self.into_case(gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        self.assertIn("Pts: 13.3", caller.row(3))  # 12.3 and the day's point
        grid = case["grid"]
        location = play.find(grid, 99)
        steps = play.plan(grid, (28, 21), play.neighbours(location), case["victim"])
        player.walk(steps)
        here = tuple(map(sum, zip((28, 21), *steps)))
        self.assertEqual(self.at(caller, location), "!")
        self.assertIn("Pts: 18.3", caller.row(3))  # the location's five points, at once

        for key in "rcp":
            caller.send(key)
            if key == "p":  # the house's plan and the instructions, page by page
                caller.wait_for("Press (ENTER) to Continue", timeout=30)
            player.settle(60)
            self.assertEqual(self.at(caller, location), "!", "after %s:\n%s" % (key, caller.text()))
            self.assertEqual(self.at(caller, here), "*", "after %s" % key)

        # Standing on an object, the detective is still shown as "*", and the weapon's points
        # show at once.
        weapon = play.find(grid, 30 + case["weapon"])
        steps = play.plan(grid, here, {weapon}, case["victim"], passable_extra={location})
        player.walk(steps)
        self.assertEqual(self.at(caller, weapon), "*", caller.text())
        self.assertIn("Pts: 23.3", caller.row(3))
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)


if __name__ == "__main__":
    unittest.main()
