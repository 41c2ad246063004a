"""The caller's line end to end: a board starts the door with DOOR.SYS and the caller on a
pseudo-terminal (DOOR_LINK=stdio). The door probes for ANSI, echoes typed keys, and however
the call ends (a hang-up at a prompt or in a text file, SIGHUP, SIGTERM, SIGINT from a board
stopped with Ctrl-C) it ends cleanly with exit code 0, hands DOOR.SYS back with the minutes left
and takes its watch socket away."""
import os
import signal
import unittest

import doorlib
import gamelib

# DOOR.SYS of node 1 on COM1 at 2400 bps with 45 minutes left and ANSI colour; values are
# written as the door writes them back, so every line but the time left must come back equal.
DOOR_SYS_LINES = ["COM1:", "2400", "8", "1", "2400", "Y", "N", "Y", "Y", "Jane Caller",
                  "Portland, OR", "503-555-1212", "503-555-3434", "OPEN SESAME", "110", "12",
                  "12-31-93", "2700", "45", "GR", "23", "Y", "1,2,3", "7", "12/31/99", "12", "Z",
                  "4", "18", "0", "9999", ""]
SECONDS_LINE = 18
MINUTES_LINE = 19


def write_door_sys(path):
    gamelib.write_file(path, "DOOR.SYS", ("\r\n".join(DOOR_SYS_LINES) + "\r\n").encode())


def read_door_sys(path):
    return gamelib.read_file(path, "DOOR.SYS").decode("latin-1").split("\r\n")[:-1]


class CallerLine(unittest.TestCase):
    def setUp(self):
        self.directory = doorlib.game_directory()
        self.path = self.directory.name
        gamelib.make_game_directory(self.path)
        gamelib.run_daily(self.path)
        write_door_sys(self.path)
        self.config = gamelib.write_door_config(self.path, drop_file="DOOR.SYS")
        self.caller = None

    def tearDown(self):
        if self.caller is not None:
            self.caller.close()
        self.directory.cleanup()

    def start(self, env=None):
        self.caller = doorlib.Caller([doorlib.program("quillmoor"), self.config], cwd=self.path,
                                     env=env)
        return self.caller

    def to_name_prompt(self):
        caller = self.start()
        caller.wait_raw(b"\x1b[6n")
        doorlib.answer_probe(caller)
        gamelib.start_to_name_prompt(caller)
        return caller

    def assert_door_sys_handed_back(self):
        written = read_door_sys(self.path)
        self.assertEqual(len(written), len(DOOR_SYS_LINES))
        for number, (was, now) in enumerate(zip(DOOR_SYS_LINES, written), start=1):
            if number not in (SECONDS_LINE, MINUTES_LINE):
                self.assertEqual(now, was, "DOOR.SYS line %d" % number)
        minutes = int(written[MINUTES_LINE - 1])
        self.assertTrue(43 <= minutes <= 45, written[MINUTES_LINE - 1])
        self.assertEqual(int(written[SECONDS_LINE - 1]), minutes * 60)

    def test_probe_echo_and_hang_up_at_a_prompt(self):
        caller = self.to_name_prompt()
        caller.send("Holmes")
        caller.wait_for("Holmes")
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        self.assert_door_sys_handed_back()
        self.assertNotIn(b"OPEN SESAME", bytes(caller.raw))

    def test_hang_up_in_a_text_file(self):
        caller = self.start()
        doorlib.answer_probe(caller)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("y")
        caller.wait_for("to Exit", timeout=30)
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        self.assert_door_sys_handed_back()

    def test_hang_up_signals_end_the_call_cleanly(self):
        nodes = os.path.join(self.path, "nodes")
        for number in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number):
                write_door_sys(self.path)
                caller = self.to_name_prompt()
                self.assertEqual(len(os.listdir(nodes)), 1)
                os.kill(caller.process.pid, number)
                self.assertEqual(caller.wait_exit(), 0)
                self.assert_door_sys_handed_back()
                self.assertEqual(os.listdir(nodes), [])
                caller.close()
                self.caller = None

    def test_a_link_that_cannot_open_is_a_fatal_error(self):
        caller = self.start(env={"DOOR_LINK": "/nonexistent/ttyQ9"})
        self.assertNotEqual(caller.wait_exit(), 0)
        log = gamelib.read_file(self.path, "VANTRY.ERR").decode("latin-1")
        self.assertIn("68", log)
        self.assertEqual(read_door_sys(self.path), DOOR_SYS_LINES)


if __name__ == "__main__":
    unittest.main()
