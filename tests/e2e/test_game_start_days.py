"""The day's rhythm through whole visits: the daily program once a day (also for two first
callers at once), a case quit and resumed the same day, the next day's fresh start, and a visit
that midnight overtakes at a month's end."""
import calendar
import datetime
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import testday  # noqa: E402

HOUSE_TITLES = {1: "Quillmoor Manor", 2: "Ravensgate Hall"}


class DaysTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.install_logging_daily(self.game, seed=11)

    def visit_and_quit(self, user_name, keys="", name=None):
        """One visit: (a name for a new detective,) the keys in the case, then quit."""
        caller = self.start(user_name)
        if name is not None:
            gamelib.start_to_name_prompt(caller)
            caller.send(name + "\r")
            gamelib.wait_for_selection(caller)
        else:
            gamelib.start_to_case(caller)
        for key in keys:
            caller.send(key)
            caller.pump(0.2)
            gamelib.wait_for_selection(caller)
        screen = caller.text()
        rows = list(caller.screen.display)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        return screen, rows, caller

    def test_daily_runs_for_the_first_caller_of_the_day_only(self):
        _, _, first = self.visit_and_quit("First Caller", name="Holmes")
        self.assertIn(b"Performing Daily Maintenance, please wait.", first.raw)
        self.assertEqual(gamelib.daily_runs(self.game), 1)
        self.assertTrue(os.path.exists(os.path.join(self.game, "case3.mas")))
        self.assertFalse(os.path.exists(os.path.join(self.game, "caselim.fil")))
        self.assertEqual(gamelib.read_file(self.game, "Daily.fil"),
                         (gamelib.today_text() + "\r\n").encode())

        _, _, second = self.visit_and_quit("Second Caller", name="Watson")
        self.assertNotIn(b"Performing Daily Maintenance", second.raw)
        self.assertEqual(gamelib.daily_runs(self.game), 1)

    def test_two_first_callers_together_run_daily_once(self):
        first = self.start("First Caller", node=1)
        second = self.start("Second Caller", node=2)
        gamelib.start_to_name_prompt(first)
        gamelib.start_to_name_prompt(second)
        self.assertEqual(gamelib.daily_runs(self.game), 1)
        for caller, name in ((first, "Holmes"), (second, "Watson")):
            caller.send(name + "\r")
            gamelib.wait_for_selection(caller)
            self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

    def test_quit_case_two_and_resume_it_the_same_day_then_start_fresh_next_day(self):
        self.visit_and_quit("Ann Reader", name="Marple")
        # As if case 1 had been solved: the record moves on to case 2.
        slot_one = bytearray(gamelib.record(self.game, 1))
        slot_one[73:75] = b" 2"
        gamelib.put_record(self.game, 1, bytes(slot_one))
        master_map = gamelib.read_file(self.game, "cord2.mas")

        played, played_rows, _ = self.visit_and_quit("Ann Reader", keys="888")
        saved_map = gamelib.read_file(self.game, "cord2.1")
        saved_case = gamelib.read_file(self.game, "case2.1")
        saved = gamelib.record(self.game, 1)
        self.assertNotEqual(saved_map, master_map)
        self.assertEqual(gamelib.field(saved, 73, 2), " 2")
        moves = int(gamelib.field(saved, 70, 3))
        x, y = int(gamelib.field(saved, 75, 3)), int(gamelib.field(saved, 78, 3))
        self.assertGreater(moves, 0)
        self.assertLess(y, 21)

        resumed, rows, _ = self.visit_and_quit("Ann Reader")
        self.assertEqual(rows[y - 1][x - 1], "*")
        self.assertIn("Moves made: %3d" % moves, resumed)
        victim_line = [row for row in played.splitlines() if "MURDERED" in row]
        self.assertTrue(victim_line and victim_line[0] in resumed)
        # Loading changed nothing; quitting again saved the same case.
        self.assertEqual(gamelib.read_file(self.game, "cord2.1"), saved_map)
        self.assertEqual(gamelib.read_file(self.game, "case2.1"), saved_case)
        # The square walked from, one row further south, shows the trail as it did when the case
        # was left: a dot, or the letter of a room's name the trail leaves standing.
        walked_from = rows[y][x - 1]
        self.assertTrue(walked_from == "." or walked_from.isalpha(), repr(walked_from))
        self.assertEqual(walked_from, played_rows[y][x - 1])

        # The next day: one bonus point, case 1 at the front door, fresh copies.
        record = bytearray(gamelib.record(self.game, 1))
        record[40:50] = gamelib.yesterday_text().encode()
        gamelib.put_record(self.game, 1, bytes(record))
        points_before = float(gamelib.field(record, 50, 8))
        caller = self.start("Ann Reader")
        gamelib.start_to_case(caller)
        self.assertEqual(caller.row(21)[27], "*")
        self.assertEqual(gamelib.read_file(self.game, "cord2.1"),
                         gamelib.read_file(self.game, "cord2.mas"))
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        after = gamelib.record(self.game, 1)
        self.assertEqual(float(gamelib.field(after, 50, 8)), points_before + 1)
        self.assertEqual(gamelib.field(after, 73, 2), " 1")

    def test_a_visit_overtaken_by_midnight_at_the_months_end_stays_on_its_day(self):
        # The last day of the tests' month, seconds before midnight: the next day is a new month
        # (and at December's end a new year).
        today = testday.today()
        last = today.replace(day=calendar.monthrange(today.year, today.month)[1])
        first = last + datetime.timedelta(days=1)
        seconds_left = 20
        started = time.monotonic()
        caller = self.start("Ann Reader", env={
            testday.VARIABLE: "%sT23:59:%02d" % (last.isoformat(), 60 - seconds_left)})
        gamelib.start_to_name_prompt(caller)
        caller.send("Marple\r")
        gamelib.wait_for_selection(caller)
        self.assertEqual(gamelib.daily_runs(self.game), 1)
        self.assertEqual(gamelib.read_file(self.game, "Daily.fil"),
                         (last.strftime("%m-%d-%Y") + "\r\n").encode())
        # The door's clock started a moment after `started`: a few seconds more are past midnight.
        time.sleep(max(0.0, seconds_left + 4 - (time.monotonic() - started)))

        # Past midnight the visit still plays the house of the day it began on.
        caller.send("p")
        caller.wait_for("Plan of the house")
        caller.wait_for("Press (ENTER) to Continue")
        self.assertEqual(caller.row(2)[57:].strip(), HOUSE_TITLES[1 if last.day % 2 == 0 else 2])
        gamelib.wait_for_selection(caller)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        # The detective played on that day; the Hall of Fame is as of the door's new day.
        self.assertEqual(gamelib.field(gamelib.record(self.game, 1), 40, 10),
                         last.strftime("%m-%d-%Y"))
        self.assertRegex(gamelib.read_file(self.game, "score.txt").decode("latin-1"),
                         r"as of: %s at 00:0\d:\d\d" % re.escape(first.strftime("%m-%d-%Y")))

        # The first caller of the new month: the daily program runs again and starts the
        # month's reckoning; the detective gets the new day's bonus point and case 1.
        caller = self.start("Ann Reader", env={testday.VARIABLE: first.isoformat() + "T00:01:00"})
        gamelib.start_to_case(caller)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        self.assertEqual(gamelib.daily_runs(self.game), 2)
        new_day = first.strftime("%m-%d-%Y")
        self.assertEqual(gamelib.read_file(self.game, "Daily.fil"), (new_day + "\r\n").encode())
        self.assertEqual(gamelib.read_file(self.game, "top.qlr").split(b"\r\n")[0].strip(),
                         new_day.encode())
        record = gamelib.record(self.game, 1)
        self.assertEqual(gamelib.field(record, 40, 10), new_day)
        self.assertEqual(float(gamelib.field(record, 50, 8)), 2.0)


if __name__ == "__main__":
    unittest.main()
