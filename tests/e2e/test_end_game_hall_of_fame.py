"""The end of a visit: the Hall of Fame made by qscore with the detective's current points,
the caller's own line under it when the top ten leave him out, a clean goodbye when qscore fails or the board is stopped with Ctrl-C while it runs, and whole pages for two visits that end together."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402


class EndGameTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=7)
        for slot, (owner, name, points) in enumerate(
                [("Ann Reader", "Marple", " 47.7"), ("Bob Reader", "Poirot", " 12.3")], start=1):
            gamelib.put_record(self.game, slot, gamelib.detective_record(
                owner, name, last_played=gamelib.yesterday_text(), points=points))

    def test_quit_shows_the_hall_of_fame_with_the_current_points(self):
        caller = self.start("Ann Reader")
        gamelib.start_to_case(caller)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        # The title comes first; the page's lines may still be on their way.
        caller.wait_for("Marple")
        self.assertIn(b"wait while making the", caller.raw)
        lines = [line for line in caller.text().splitlines() if line.startswith("Marple")]
        # The day's bonus point is in: the quit saved the record before qscore read it.
        self.assertTrue(lines and "48.7" in lines[0], caller.text())
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.assertIn(b"Thank you for using", caller.raw)
        self.assertFalse(os.path.exists(os.path.join(self.game, "swap.$")))
        self.assertEqual([name for name in os.listdir(self.game) if name.startswith("hof")], [])

    def test_a_caller_outside_the_top_ten_sees_his_own_line_under_the_page(self):
        # Eleven detectives ahead of Poirot (12.3 points, 13.3 with the day's bonus point);
        # one of them ties him and stands ahead by its higher slot, one below him does not count.
        for slot in range(3, 14):
            points = " 13.3" if slot == 13 else " %d" % (100 + slot)
            gamelib.put_record(self.game, slot, gamelib.detective_record(
                "Reader %d" % slot, "Sleuth %d" % slot, last_played=gamelib.yesterday_text(),
                points=points))
        gamelib.put_record(self.game, 14, gamelib.detective_record(
            "Low Reader", "Clouseau", last_played=gamelib.yesterday_text(), points=" 2"))
        caller = self.start("Bob Reader")
        gamelib.start_to_case(caller)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        caller.wait_for("Poirot stands in place 13: Beginner, 13.3 points.")
        rows = caller.text().splitlines()
        at = next(n for n, row in enumerate(rows) if "stands in place" in row)
        # Centred under the page's closing lines, in place of its last blank line.
        self.assertEqual(rows[at].strip(), "Poirot stands in place 13: Beginner, 13.3 points.")
        self.assertIn("Best Score to date:", rows[at - 1])
        self.assertNotIn("Poirot", "\n".join(rows[:at]))
        # The page qscore wrote for every caller is left as it was.
        self.assertNotIn(b"stands in place", gamelib.read_file(self.game, "score.txt"))
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        # The goodbye leaves the line in view.
        self.assertIn("Poirot stands in place 13", caller.text())
        self.assertIn("Thank you for using Quillmoor", caller.text())

        # A caller in the top ten gets the page alone.
        caller = self.start("Reader 12")
        gamelib.start_to_case(caller)
        mark = len(caller.raw)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.assertNotIn(b"stands in place", caller.raw[mark:])

    def test_failing_qscore_still_ends_the_visit_cleanly(self):
        for script in ("#!/bin/sh\nexit 3\n", "#!/nonexistent/interpreter\n"):
            with self.subTest(script=script):
                gamelib.write_file(self.game, "score.txt", b"AN OLD PAGE\r\n")
                gamelib.install_script(self.game, "qscore", script)
                caller = self.start("Ann Reader")
                gamelib.start_to_case(caller)
                caller.send("q")
                caller.wait_for("File not found!", timeout=30)
                self.assertEqual(gamelib.enter_until_exit(caller), 0)
                self.assertIn(b"Thank you for using", caller.raw)
                self.assertNotIn(b"AN OLD PAGE", caller.raw)

    def test_ctrl_c_on_the_board_during_the_hall_of_fame_ends_the_visit_cleanly(self):
        # A board stopped with Ctrl-C sends SIGINT to the door and to the qscore it runs.
        gamelib.install_script(self.game, "qscore", "#!/bin/sh\ntouch qscore.started\nsleep 30\n")
        caller = self.start("Ann Reader")
        drop_path = os.path.join(self.game, "node1", "DOOR.SYS")
        os.utime(drop_path, (0, 0))
        gamelib.start_to_case(caller)
        caller.send("q")
        started = os.path.join(self.game, "qscore.started")
        for _ in range(300):
            if os.path.exists(started):
                break
            caller.pump(0.1)
        self.assertTrue(os.path.exists(started))
        os.killpg(caller.process.pid, signal.SIGINT)
        self.assertEqual(caller.wait_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.game, "swap.$")))
        self.assertEqual(os.listdir(os.path.join(self.game, "nodes")), [])
        # The drop file was written back for the board.
        self.assertGreater(os.stat(drop_path).st_mtime, 0)
        drop = gamelib.read_file(self.game, "node1/DOOR.SYS").decode("latin-1").split("\r\n")
        self.assertEqual(drop[9], "Ann Reader")
        self.assertIn(gamelib.today_text(), gamelib.record(self.game, 1).decode("latin-1"))

    def test_two_visits_ending_together_each_see_a_whole_page(self):
        first = self.start("Ann Reader", node=1)
        second = self.start("Bob Reader", node=2)
        gamelib.start_to_case(first)
        gamelib.start_to_case(second)
        first.send("q")
        second.send("q")
        for caller in (first, second):
            caller.wait_for("Top Scores", timeout=30)
            caller.pump(0.5)
            text = caller.text()
            self.assertIn("Marple", text)
            self.assertIn("Poirot", text)
            # The whole page: both detectives, the empty places as blank rows, the closing line.
            self.assertEqual(sum(1 for line in text.splitlines() if "Beginner" in line), 2, text)
            self.assertFalse([line for line in text.splitlines() if line.startswith("None ")])
            self.assertIn("Best Score to date:", text)
        for caller in (first, second):
            self.assertEqual(gamelib.enter_until_exit(caller), 0)


if __name__ == "__main__":
    unittest.main()
