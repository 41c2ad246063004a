"""qsetup --check: a board's recipe run with a simulated caller who answers the door's probe.
A good recipe reports the caller, the minutes, the caller's line and terminal and passes; the
recipes that fail today fail here with the reason: a DOOR32.SYS of comm type 0 without
DOOR_LINK (the sysop's local session), a configuration naming an unset variable (the door's
logged error), a pseudo-terminal that says the screen is smaller than the caller's; a board's
wrapper written by qsetup --board passes as the board would run it."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402


def door32_sys(comm_type, user_name, minutes=60, node=1):
    lines = [str(comm_type), "0", "38400", "Test Board", "7", user_name, user_name, "100",
             str(minutes), "1", str(node)]
    return ("\r\n".join(lines) + "\r\n").encode()


class DoorCheckTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="quill-check-")
        self.addCleanup(directory.cleanup)
        self.root = directory.name
        self.game = os.path.join(self.root, "game")
        gamelib.make_game_directory(self.game)
        gamelib.run_daily(self.game, seed=3)

    def check(self, *arguments, env=None):
        full_env = {name: value for name, value in os.environ.items() if name != "DOOR_LINK"}
        # A board's terminal type: the sysop's console of a local session draws with it.
        full_env["TERM"] = "xterm"
        full_env.update(env or {})
        return subprocess.run([doorlib.program("qsetup"), "--check", *arguments], cwd=self.game,
                              env=full_env, capture_output=True, text=True, timeout=120)

    def test_a_good_recipe_reports_what_the_door_learned(self):
        gamelib.write_door_sys(self.game, "Ann Reader", minutes=45, name="DOOR.SYS")
        gamelib.write_door_config(self.game, drop_file="DOOR.SYS", name="door.cfg")
        result = self.check("door.cfg", env={"DOOR_LINK": "stdio"})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        out = result.stdout
        self.assertIn("door.cfg names the drop file DOOR.SYS", out)
        self.assertIn("caller      Ann Reader on node 1", out)
        self.assertRegex(out, r"minutes     4[45] left")
        self.assertIn("link        the caller's line", out)
        self.assertRegex(out, r"terminal    .*437.*80x25")
        self.assertIn("Do you wish to read the player's instructions?", out)
        self.assertIn("Nothing was logged in VANTRY.ERR.", out)
        self.assertIn("The recipe works.", out)

    def test_recipes_that_fail(self):
        cases = [
            ("comm type 0 without DOOR_LINK",
             {"DOOR32.SYS": door32_sys(0, "Ann Reader")}, "DOOR32.SYS", [], {},
             ["a local session at the sysop's terminal", "Set DOOR_LINK"]),
            ("an unset variable on the configuration's first line",
             {}, "%QUILL_CHECK_NODE_DIR%/DOOR.SYS", [], {"DOOR_LINK": "stdio"},
             ["The door logged in VANTRY.ERR:", "ERROR #  5", "QUILL_CHECK_NODE_DIR",
              "ended by itself"]),
            ("a pseudo-terminal smaller than the caller's screen",
             {"DOOR.SYS": None}, "DOOR.SYS", ["--size", "40x20", "--caller", "80x25"],
             {"DOOR_LINK": "stdio"},
             ["Quillmoor needs 80x24; yours is 40x20."]),
            ("a drop file that is not where the configuration says",
             {}, "nowhere/DOOR.SYS", [], {"DOOR_LINK": "stdio"},
             ["ERROR #  53  in Line 30 ", "Vantry: Cannot read nowhere/DOOR.SYS"]),
        ]
        for what, drop_files, first_line, options, env, expected in cases:
            with self.subTest(what):
                for name, data in drop_files.items():
                    if data is None:
                        gamelib.write_door_sys(self.game, "Ann Reader", name=name)
                    else:
                        gamelib.write_file(self.game, name, data)
                gamelib.write_door_config(self.game, drop_file=first_line, name="check.cfg")
                result = self.check(*options, "check.cfg", env=env)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                for text in expected:
                    self.assertIn(text, result.stdout)
                self.assertIn("The recipe does not work as it stands.", result.stdout)

    def test_a_game_directory_the_boards_user_cannot_write_is_named(self):
        """A game directory made by root, checked as the board's user: the door could write
        nothing, not even its error log, and the check says why before it runs the door."""
        gamelib.write_door_sys(self.game, "Ann Reader", name="DOOR.SYS")
        gamelib.write_door_config(self.game, drop_file="DOOR.SYS", name="door.cfg")
        command = [doorlib.program("qsetup"), "--check", "door.cfg"]
        if os.geteuid() == 0:
            # Root writes anywhere: the board's user here is nobody, who may read the folders.
            os.chmod(self.root, 0o755)
            command = ["runuser", "-u", "nobody", "--"] + command
            user = "nobody"
        else:
            os.chmod(self.game, 0o555)
            self.addCleanup(os.chmod, self.game, 0o755)
            user = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()
        result = subprocess.run(command, cwd=self.game, capture_output=True, text=True,
                                env=dict(os.environ, DOOR_LINK="stdio", TERM="xterm"), timeout=120)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("PROBLEM: the game directory %s belongs to " % os.path.realpath(self.game),
                      result.stdout)
        self.assertIn("cannot be written by %s" % user, result.stdout)
        self.assertIn("chown -R %s %s" % (user, os.path.realpath(self.game)), result.stdout)
        self.assertIn("The recipe does not work as it stands.", result.stdout)

    def test_a_boards_wrapper_as_the_board_runs_it(self):
        bbs = os.path.join(self.root, "wwiv")
        written = subprocess.run([doorlib.program("qsetup"), "--board", "wwiv", "--bbs", bbs,
                                  self.game], capture_output=True, text=True, timeout=60)
        self.assertEqual(written.returncode, 0, written.stderr)
        os.makedirs(os.path.join(bbs, "e/2/temp"))
        gamelib.write_door_sys(os.path.join(bbs, "e/2/temp"), "Bob Reader", name="door.sys")
        result = self.check("./wwiv.sh", env={"WWIV_INSTANCE": "2"})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("caller      Bob Reader on node 1", result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
