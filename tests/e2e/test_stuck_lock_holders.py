"""A door or the sysop's tool waiting for a lock whose holder is stuck (a stopped node, a
Ctrl-Z'd qsysop, a daily program that hangs): the door still watches its caller, gives up after
the limit (QUILLMOOR_LOCK_WAIT seconds) telling the caller the game is busy and logging the lock
and its holder, never gives up a save while the caller is there, and qsysop says what it waits
for and fails after the limit."""
import fcntl
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

BUSY = "The game is busy right now, please try again in a few minutes."


def error_log(path):
    try:
        return gamelib.read_file(path, "VANTRY.ERR").decode("latin-1")
    except FileNotFoundError:
        return ""


class StuckLockTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)

    def start_node(self, user_name, node, limit):
        caller = gamelib.start_caller(self.game, user_name, node=node,
                                      env={"QUILLMOOR_LOCK_WAIT": str(limit)})
        self.callers.append(caller)
        return caller

    def hold_lock(self, name, start=0, length=0):
        """Holds a lock on `name` as a stopped program would, until the test ends."""
        f = open(os.path.join(self.game, name), "r+b" if os.path.exists(
            os.path.join(self.game, name)) else "w+b")
        fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, length, start)
        self.addCleanup(f.close)
        return f

    def drop_file_mtime(self, node):
        return os.stat(os.path.join(self.game, "node%d" % node, "DOOR.SYS")).st_mtime

    def stuck_daily_program(self):
        """Node 1 starts the day's maintenance and its daily program hangs, holding daily.lck."""
        gamelib.write_file(self.game, "Daily.fil", (gamelib.yesterday_text() + "\r\n").encode())
        gamelib.install_script(self.game, "daily", "#!/bin/sh\nsleep 60\n")
        first = self.start_node("First Caller", 1, 60)
        first.wait_for("Performing Daily Maintenance", timeout=30)
        return first

    def test_a_wait_past_the_limit_tells_the_caller_the_game_is_busy_and_logs_the_holder(self):
        first = self.stuck_daily_program()
        second = self.start_node("Second Caller", 2, 2)
        second.wait_for("Performing Daily Maintenance", timeout=30)
        os.utime(os.path.join(self.game, "node2", "DOOR.SYS"), (0, 0))
        second.wait_for(BUSY, timeout=20)
        self.assertEqual(second.wait_exit(), 0)
        self.assertIn(b"Thank you for using", second.raw)
        self.assertGreater(self.drop_file_mtime(2), 0)  # handed back to the board
        log = error_log(self.game)
        self.assertRegex(log, r"Vantry: node 2 waited [23] s for daily\.lck ON .* \(held by "
                              r"quillmoor node 1 running the daily program, process %d\): the "
                              r"caller was told the game is busy" % first.process.pid)
        self.assertIsNone(first.process.poll())

    def test_a_hang_up_while_waiting_ends_the_call_at_once(self):
        self.stuck_daily_program()
        second = self.start_node("Second Caller", 2, 60)
        second.wait_for("Performing Daily Maintenance", timeout=30)
        second.pump(1.5)
        os.utime(os.path.join(self.game, "node2", "DOOR.SYS"), (0, 0))
        second.hang_up()
        # Well before the limit of 60 s: the wait looks at the line every second.
        self.assertEqual(second.wait_exit(timeout=10), 0)
        self.assertGreater(self.drop_file_mtime(2), 0)
        self.assertEqual(error_log(self.game), "")

    def test_a_start_waiting_for_a_stopped_new_game_gives_up(self):
        # A Ctrl-Z'd "qsysop new-game" holds the game alone (byte 0 of visits.lck).
        self.hold_lock("visits.lck", 0, 1)
        caller = self.start_node("Early Caller", 1, 2)
        caller.wait_for(BUSY, timeout=20)
        self.assertEqual(caller.wait_exit(), 0)
        self.assertRegex(error_log(self.game),
                         r"Vantry: node 1 waited [23] s for visits\.lck ON .* \(the lock file does "
                         r"not say who holds it\): the caller was told the game is busy")

    def test_a_save_is_never_given_up_while_the_caller_is_there(self):
        caller = self.start_node("Saving Caller", 1, 1)
        gamelib.start_to_name_prompt(caller)
        caller.send("Saver\r")
        gamelib.wait_for_selection(caller)
        held = self.hold_lock("user.qlr")
        caller.send("q")
        caller.pump(4)  # four times the limit
        self.assertIsNone(caller.process.poll())
        self.assertNotIn(BUSY, caller.text())
        held.close()  # the holder lets go: the save goes through
        caller.wait_for("Top Scores", timeout=30)
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.assertEqual(error_log(self.game), "")

    def test_a_save_after_a_hang_up_goes_on_to_the_limit_then_logs_what_was_not_saved(self):
        caller = self.start_node("Saving Caller", 1, 2)
        gamelib.start_to_name_prompt(caller)
        caller.send("Saver\r")
        gamelib.wait_for_selection(caller)
        self.hold_lock("user.qlr")
        caller.send("q")
        caller.pump(0.5)
        caller.hang_up()
        self.assertNotEqual(caller.wait_exit(timeout=20), 0)
        log = error_log(self.game)
        self.assertRegex(log, r"Vantry: node 1 waited [23] s for user\.qlr ON .*: the caller had "
                              r"hung up; not saved: the detective of slot 1")
        self.assertIn("Vantry: ERROR #  70  in Line 420", log)

    def test_qsysop_says_what_it_waits_for_and_gives_up_after_the_limit(self):
        gamelib.put_record(self.game, 1, gamelib.detective_record("Some Caller", "Marple"))
        self.hold_lock("user.qlr")
        for command in (["remove", "1"], ["purge", "0"], ["new-game"]):
            with self.subTest(command=command):
                result = subprocess.run(
                    [doorlib.program("qsysop")] + command, cwd=self.game,
                    env=dict(os.environ, QUILLMOOR_LOCK_WAIT="1"), stdin=subprocess.DEVNULL,
                    capture_output=True, timeout=30)
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1, err)
                self.assertIn("qsysop: waiting for user.qlr (the lock file does not say who "
                              "holds it), at most 1 s", err)
                self.assertIn("qsysop: gave up waiting for user.qlr after", err)
        self.assertEqual(gamelib.record(self.game, 1),
                         gamelib.detective_record("Some Caller", "Marple"))


if __name__ == "__main__":
    unittest.main()
