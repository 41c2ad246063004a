"""What a careless board, sysop or caller hands the door, end to end: options that are whole
words only, a configuration path with blanks in it, LOCAL refused where the caller may sit at the terminal, a caller's XOFF, a daily
program that fails, a drop file without a caller name, one kept behind a symbolic link or with
CR line ends, and drop files that are no ordinary text files."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402


def error_log(path):
    try:
        return gamelib.read_file(path, "VANTRY.ERR").decode("latin-1")
    except FileNotFoundError:
        return ""


class HostileTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)
        os.makedirs(os.path.join(self.game, "node1"))

    def start_with(self, config_path, env=None):
        caller = doorlib.Caller([doorlib.program("quillmoor"), config_path], cwd=self.game, env=env)
        gamelib.answer_ansi_probe(caller)
        self.callers.append(caller)
        return caller

    def door_sys_lines(self, name):
        return gamelib.read_file(self.game, name).decode("latin-1").split("\r\n")

    def test_local_with_a_caller_link_is_refused_without_a_byte_on_the_line(self):
        caller = doorlib.Caller([doorlib.program("quillmoor"), "local"], cwd=self.game,
                                env={"DOOR_LINK": "stdio"})
        self.callers.append(caller)
        self.assertNotEqual(caller.wait_exit(timeout=10), 0)
        caller.pump(0.3)
        self.assertEqual(bytes(caller.raw), b"")
        self.assertIn("Vantry: ERROR #  5  in Line 6  ON ", error_log(self.game))

    def test_local_and_fd_inside_a_path_are_no_options(self):
        folder = os.path.join("usr", "local", "fdoors")
        os.makedirs(os.path.join(self.game, folder))
        gamelib.write_door_sys(self.game, "Path Caller", name="node1/DOOR.SYS")
        config = gamelib.write_door_config(self.game, drop_file="node1/DOOR.SYS",
                                           name=os.path.join(folder, "door.cfg"))
        caller = self.start_with(os.path.join(self.game, config))
        # A remote session: the caller sees the game, and "*" is typed like any key.
        gamelib.start_to_name_prompt(caller)
        caller.send("Jo*e")
        caller.wait_for("Jo*e")
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        self.assertNotIn("Returning you to DOS", caller.text())
        self.assertEqual(self.door_sys_lines("node1/DOOR.SYS")[9], "Path Caller")
        self.assertEqual(error_log(self.game), "")

    def test_configuration_path_with_blanks_is_one_path_and_no_local_option(self):
        # The board passes its whole line as one argument; the caller is on standard input
        # (DOOR.SYS "COM0:STDIO", DOOR_LINK unset). "local" inside the path is no option.
        folder = "quillmoor - local copy"
        os.makedirs(os.path.join(self.game, folder))
        gamelib.write_door_sys(self.game, "Blank Caller", name="node1/DOOR.SYS")
        lines = self.door_sys_lines("node1/DOOR.SYS")
        lines[0] = "COM0:STDIO"
        gamelib.write_file(self.game, "node1/DOOR.SYS", "\r\n".join(lines).encode("latin-1"))
        drop = os.path.join(self.game, "node1", "DOOR.SYS")
        os.utime(drop, (0, 0))
        config = gamelib.write_door_config(self.game, drop_file="node1/DOOR.SYS",
                                           name=os.path.join(folder, "door.cfg"))
        caller = self.start_with(os.path.join(self.game, config) + " /5", env={"DOOR_LINK": ""})
        gamelib.start_to_name_prompt(caller)
        caller.send("Jo*e")
        caller.wait_for("Jo*e")
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        # A remote session: the drop file went back to the board with the caller in it.
        self.assertGreater(os.stat(drop).st_mtime, 0)
        self.assertEqual(self.door_sys_lines("node1/DOOR.SYS")[:1], ["COM0:STDIO"])
        self.assertEqual(self.door_sys_lines("node1/DOOR.SYS")[9], "Blank Caller")
        self.assertEqual(error_log(self.game), "")

    def test_xoff_from_the_caller_does_not_stop_the_door(self):
        caller = self.start("Ctrl S")
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\x13")
        caller.send("\r")
        caller.wait_for("Enter the name of your Detective:", timeout=15)

    def test_failed_daily_run_leaves_the_day_undone_and_is_logged(self):
        gamelib.write_file(self.game, "Daily.fil", (gamelib.yesterday_text() + "\r\n").encode())
        gamelib.install_script(self.game, "daily", "#!/bin/sh\nexit 3\n")
        caller = self.start("Early Bird")
        self.assertEqual(caller.wait_exit(timeout=20), 1)
        self.assertIn(b"Performing Daily Maintenance, please wait.", caller.raw)
        self.assertEqual(gamelib.read_file(self.game, "Daily.fil"),
                         (gamelib.yesterday_text() + "\r\n").encode())
        # Both lines say that they were written on the tests' replayed day.
        self.assertRegex(error_log(self.game), re.compile(
            r"\AVantry: daily program \./daily exited with status 3 \(replay clock\)\r\n"
            r"Vantry: ERROR #  57  in Line 410  ON %s AT \d\d:\d\d:\d\d \(replay clock\)\r\n\Z"
            % re.escape(gamelib.today_text())))

    def test_drop_file_without_a_caller_name_is_unreadable(self):
        for name in ("", "   "):
            with self.subTest(name=repr(name)):
                caller = self.start(name)
                self.assertEqual(caller.wait_exit(timeout=15), 1)
                self.assertIn("Vantry: ERROR #  62  in Line 30  ON ", error_log(self.game))
                self.assertNotIn(b"Enter the name of your Detective", caller.raw)
                os.remove(os.path.join(self.game, "VANTRY.ERR"))

    def play_to_instructions_and_hang_up(self, drop):
        config = gamelib.write_door_config(self.game, drop_file=drop, name="door1.cfg")
        caller = self.start_with(config)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)

    def test_symlinked_drop_file_is_written_through_to_the_boards_file(self):
        os.makedirs(os.path.join(self.game, "board"))
        gamelib.write_door_sys(self.game, "Linked Caller", name="board/DOOR.SYS")
        os.symlink(os.path.join("..", "board", "DOOR.SYS"),
                   os.path.join(self.game, "node1", "DOOR.SYS"))
        before = self.door_sys_lines("board/DOOR.SYS")
        self.play_to_instructions_and_hang_up("node1/DOOR.SYS")
        self.assertTrue(os.path.islink(os.path.join(self.game, "node1", "DOOR.SYS")))
        after = self.door_sys_lines("board/DOOR.SYS")
        self.assertEqual(after[9], "Linked Caller")
        self.assertEqual(len(after), len(before))
        self.assertEqual(os.listdir(os.path.join(self.game, "board")), ["DOOR.SYS"])

    def test_drop_file_with_cr_or_lf_line_ends_is_read_as_the_board_meant_it(self):
        for end in ("\r", "\n"):
            with self.subTest(end=repr(end)):
                gamelib.write_door_sys(self.game, "Mac Caller", name="node1/DOOR.SYS")
                crlf = gamelib.read_file(self.game, "node1/DOOR.SYS")
                gamelib.write_file(self.game, "node1/DOOR.SYS",
                                   crlf.replace(b"\r\n", end.encode()))
                self.play_to_instructions_and_hang_up("node1/DOOR.SYS")
                written = self.door_sys_lines("node1/DOOR.SYS")
                self.assertEqual(written[0], "COM1:")
                self.assertEqual(written[9], "Mac Caller")
                self.assertEqual(len(written), crlf.count(b"\r\n") + 1)

    def test_drop_file_that_is_no_ordinary_text_file_is_refused_at_once(self):
        def fifo(path):
            os.mkfifo(path)

        def oversized(path):
            with open(path, "wb") as f:
                f.write(b"COM1:\r\n" * 12000)

        for what, make in (("fifo", fifo), ("oversized", oversized)):
            with self.subTest(what=what):
                drop = os.path.join(self.game, "node1", "DOOR.SYS")
                if os.path.lexists(drop):
                    os.remove(drop)
                make(drop)
                config = gamelib.write_door_config(self.game, drop_file="node1/DOOR.SYS",
                                                   name="door1.cfg")
                caller = self.start_with(config)
                self.assertEqual(caller.wait_exit(timeout=15), 1)
                self.assertIn("Vantry: ERROR #  54  in Line 30  ON ", error_log(self.game))
                os.remove(os.path.join(self.game, "VANTRY.ERR"))


if __name__ == "__main__":
    unittest.main()
