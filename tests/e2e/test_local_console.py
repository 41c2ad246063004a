"""The door on the sysop's own terminal (local mode and the start-up error), inside tmux.

Every pane runs without a UTF-8 locale (LANG=C or LANG unset, LC_ALL unset), as on a fresh
system: code page 437 must still come out as box, block and arrow characters.
"""
import os
import re
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

BUILD = os.environ.get("QUILL_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
QUILLMOOR = os.path.abspath(os.path.join(BUILD, "quillmoor"))
NO_UTF8 = dict(env={"LANG": "C"}, unset=["LC_ALL", "LC_CTYPE"])
NO_LOCALE = dict(unset=["LANG", "LC_ALL", "LC_CTYPE"])
# A local session's 999 minutes on the one-row status (998 once a minute has turned).
LEFT = "Left:99"


class NoConfigurationTest(unittest.TestCase):
    def test_banner_message_then_ends_without_writing_files(self):
        with tempfile.TemporaryDirectory(prefix="quill-local-") as directory, \
                tmuxlib.Pane([QUILLMOOR], directory, shell=True, **NO_UTF8) as pane:
            pane.wait_for("No Configuration file has been specified!", row=20)
            screen = pane.capture()
            self.assertEqual(screen[19].index("No Configuration"), 19, "row 20, column 20")
            # "ERROR!" in 8 x 8 letters of '#': rows 8-15, six letters from column 20 on.
            banner = [row[19:67] for row in screen[7:15]]
            self.assertTrue(all(set(row) <= {"#", " "} for row in banner), "\n".join(banner))
            for letter in range(6):
                dots = sum(row[letter * 8:letter * 8 + 8].count("#") for row in banner)
                self.assertGreater(dots, 4, "letter %d of the banner" % (letter + 1))
            self.assertTrue(banner[0].startswith("#######"), "the E's top bar at row 8, column 20")
            self.assertTrue(all(row[:19].strip() == "" for row in screen[7:15]))
            # Blinking bright white on red.
            coloured = pane.capture(colours=True)[7]
            self.assertIn("\x1b[5m", coloured)
            self.assertIn("\x1b[41m", coloured)
            self.assertFalse(pane.dead())

            # It ends by itself and gives the shell back, with the message left on the screen.
            pane.wait_until(lambda: pane.text().rstrip().endswith("qshell$"), timeout=15,
                            what="the shell prompt")
            self.assertIn("No Configuration file has been specified!", pane.text())
            self.assertFalse(pane.alternate_screen())
            self.assertEqual(os.listdir(directory), [])


    def test_a_configuration_path_that_names_no_file_is_named_as_typed(self):
        # A board that passes its whole line as one argument, naming a file that is not there.
        with tempfile.TemporaryDirectory(prefix="quill-local-") as directory, \
                tmuxlib.Pane([QUILLMOOR, "Gone Dir/wwiv.cfg /fd"],
                             directory, shell=True, **NO_UTF8) as pane:
            pane.wait_for("File not found", timeout=15)
            pane.wait_until(lambda: pane.text().rstrip().endswith("qshell$"), timeout=15,
                            what="the shell prompt")
            text = pane.text()
            self.assertIn("Gone Dir/wwiv.cfg", text)
            self.assertNotIn("WWIV.CFG", text)
            with open(os.path.join(directory, "VANTRY.ERR"), encoding="latin-1") as log:
                self.assertIn("ERROR #  53 ", log.read())

    def test_caller_on_standard_streams_leaves_them_alone(self):
        # The console is then kept in memory only: nothing but the caller's link may write there.
        for link in ("STDIO", "fd:1"):
            env = dict(NO_UTF8["env"], DOOR_LINK=link)
            with tempfile.TemporaryDirectory(prefix="quill-local-") as directory, \
                    tmuxlib.Pane([QUILLMOOR], directory, shell=True, env=env,
                                 unset=NO_UTF8["unset"]) as pane:
                pane.wait_for("quillmoor")
                seen = []

                def ended():
                    # Everything the pane shows while the door runs, until the prompt is back.
                    seen.append((pane.alternate_screen(), pane.text()))
                    return seen[-1][1].rstrip().endswith("qshell$")

                pane.wait_until(ended, timeout=15, what="the shell prompt")
                self.assertGreater(len(seen), 3, "the door ran a while (its three seconds)")
                for alternate, text in seen:
                    self.assertFalse(alternate, link)
                    self.assertNotIn("#", text, link)
                    self.assertNotIn("No Configuration", text, link)


class LocalSessionTest(unittest.TestCase):
    """`quillmoor LOCAL` in a game directory, 80 x 25."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="quill-local-")
        tmuxlib.prepare_game_directory(BUILD, self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def test_status_legend_and_end_of_session(self):
        with tmuxlib.Pane([QUILLMOOR, "LOCAL"], self.directory.name, shell=True,
                          **NO_UTF8) as pane:
            pane.wait_for("HOME=Help", row=25)
            tmuxlib.wait_stable(pane)
            row24, row25 = pane.row(24), pane.row(25)
            self.assertTrue(row24.startswith("1 (LOCAL) SysOp"), row24)
            self.assertIn("Quillmoor 2.07W", row24)
            # 999 minutes, or 998 once a minute has turned since the start.
            self.assertIn(row25[70:73], ("999", "998"), row25)
            # The node in yellow on red, the rest black on white.
            coloured = pane.capture(colours=True)[23]
            self.assertRegex(coloured, r"\x1b\[(93|33)m\x1b\[41m1 ")
            self.assertRegex(coloured, r"\x1b\[30m\x1b\[47m\(LOCAL\) SysOp")

            pane.send("Home")
            pane.wait_for("F3=Print[N]", row=25)
            row24 = pane.row(24)
            # The arrows are code page 437 characters 24-27, drawn as arrows without UTF-8.
            for arrow in "↑↓→←":
                self.assertIn(arrow + " = ", row24)
            self.assertNotIn("?", row24)
            self.assertTrue(pane.row(25).startswith("  F3=Print[N]  F4=Page[N]  F5=Shell"))

            pane.send("Home")
            pane.wait_for("HOME=Help", row=25)
            self.assertTrue(pane.row(24).startswith("1 (LOCAL) SysOp"))

            pane.send("F8")
            pane.wait_until(lambda: pane.text().rstrip().endswith("qshell$"), timeout=15,
                            what="the shell prompt")
            # Why the session ended, on the sysop's own terminal.
            self.assertIn("Returning you to DOS (F8: the sysop sent the caller back to the board)",
                          pane.text())
            self.assertFalse(pane.alternate_screen())
            pane.type_line("stty -a")
            pane.wait_for("icanon")
            settings = pane.text().split("stty -a", 1)[1]
            self.assertRegex(settings, r"(^|\s)icanon(\s|$)")
            self.assertRegex(settings, r"(^|\s)echo(\s|$)")


    def test_bright_colours_on_a_terminal_with_sixteen(self):
        env = dict(NO_UTF8["env"], TERM="tmux-256color")
        with tmuxlib.Pane([QUILLMOOR, "LOCAL"], self.directory.name, env=env,
                          unset=NO_UTF8["unset"]) as pane:
            pane.wait_for("HOME=Help", row=25)
            tmuxlib.wait_stable(pane)
            # Yellow is the PC's bright brown: colour 11 of sixteen, not bold brown.
            self.assertIn("\x1b[93m\x1b[41m1 ", pane.capture(colours=True)[23])


class TerminalHandOverTest(unittest.TestCase):
    """The terminal handed to the sysop's shell and taken back, and restored after a crash."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="quill-local-")
        tmuxlib.prepare_game_directory(BUILD, self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def test_shell_gets_the_terminal_and_gives_it_back(self):
        env = dict(NO_UTF8["env"], SHELL="/bin/sh", PS1="sysop$ ")
        with tmuxlib.Pane([QUILLMOOR, "LOCAL"], self.directory.name, env=env,
                          unset=NO_UTF8["unset"]) as pane:
            pane.wait_for("HOME=Help", row=25)
            before = tmuxlib.wait_stable(pane).split("\n")
            pane.send("F5")
            pane.wait_for("sysop$")
            self.assertFalse(pane.alternate_screen(), "the shell runs on the normal screen")
            self.assertNotIn("HOME=Help", pane.text())
            pane.type_line("exit")
            pane.wait_for("I'm back")
            self.assertTrue(pane.alternate_screen())
            self.assertNotIn("sysop$", pane.text(), "the whole mirror is drawn again")
            pane.send("Enter")
            pane.wait_until(lambda: pane.capture()[:23] == before[:23], what="the screen back")
            pane.wait_for("HOME=Help", row=25)

    def test_fatal_signal_restores_the_terminal(self):
        with tmuxlib.Pane([QUILLMOOR, "LOCAL"], self.directory.name, shell=True,
                          **NO_UTF8) as pane:
            pane.wait_for("HOME=Help", row=25)
            self.assertTrue(pane.alternate_screen())
            shell = pane.pid()
            with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
                door = int(f.read().split()[0])
            os.kill(door, signal.SIGABRT)
            pane.wait_until(lambda: pane.text().rstrip().endswith("qshell$"), timeout=15,
                            what="the shell prompt")
            self.assertFalse(pane.alternate_screen())
            pane.type_line("stty -a")
            pane.wait_for("icanon")
            settings = pane.text().split("stty -a", 1)[1]
            self.assertRegex(settings, r"(^|\s)icanon(\s|$)")
            self.assertRegex(settings, r"(^|\s)echo(\s|$)")


class WindowSizeTest(unittest.TestCase):
    """The mirror in windows of other sizes, with LANG unset as in a fresh terminal."""

    def setUp(self):
        self.directories = []

    def tearDown(self):
        for directory in self.directories:
            directory.cleanup()

    def game_pane(self, columns, rows):
        directory = tempfile.TemporaryDirectory(prefix="quill-local-")
        self.directories.append(directory)
        tmuxlib.prepare_game_directory(BUILD, directory.name)
        pane = tmuxlib.Pane([QUILLMOOR, "LOCAL"], directory.name, columns=columns, rows=rows,
                            **NO_LOCALE)
        self.addCleanup(pane.close)
        return pane

    def test_80x24_keeps_rows_1_to_23_and_one_status_row(self):
        full = self.game_pane(80, 25)
        small = self.game_pane(80, 24)
        full.wait_for("HOME=Help", row=25)
        small.wait_for(LEFT, row=24)
        full_screen = tmuxlib.wait_stable(full).split("\n")
        small_screen = tmuxlib.wait_stable(small).split("\n")
        self.assertEqual(small_screen[:23], full_screen[:23])
        self.assertIn("╔", "".join(small_screen[:23]) + "".join(full_screen[:23]))
        status = small.row(24)
        self.assertTrue(status.startswith("1 (LOCAL) SysOp"), status)
        self.assertIn("Quillmoor 2.07W", status)
        self.assertRegex(status, r"Left:99[89] min  \d\d:\d\d$")

        small.send("Home")
        small.wait_for("F3=Print[N] F4=Page[N] F5=Shell F7=Alarm[N] F8=Dump", row=24)
        small.send("Home")
        small.wait_for(LEFT, row=24)

        small.resize(80, 25)
        small.wait_for("HOME=Help", row=25)
        self.assertTrue(small.row(24).startswith("1 (LOCAL) SysOp"))
        self.assertEqual(small.capture()[:23], full_screen[:23])
        small.resize(80, 24)
        small.wait_for(LEFT, row=24)
        self.assertEqual(small.capture()[:23], full_screen[:23])

    def test_too_small_window_names_the_size_and_recovers(self):
        pane = self.game_pane(60, 20)
        pane.wait_for("80 x 24")
        self.assertIn("60 x 20", re.sub(r"\s+", " ", pane.text()))
        self.assertFalse(pane.dead(), "the door keeps running")
        pane.resize(80, 25)
        pane.wait_for("HOME=Help", row=25)
        self.assertTrue(pane.row(24).startswith("1 (LOCAL) SysOp"))
        self.assertNotIn("80 x 24", pane.text())


if __name__ == "__main__":
    unittest.main()
