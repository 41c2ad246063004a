"""The sysop's programs run by hand: --help prints the usage on standard output and succeeds;
a wrong argument is named on standard error with the usage and exit status 2, and changes
nothing; a replay date (QUILLMOOR_DATE) that is not understood stops every program before it
changes anything; qsysop remove takes a detective's name typed without quotes."""
import os
import re
import subprocess
import tempfile
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402


class SysopToolArguments(gamelib.GameTestCase):
    def run_tool(self, *command, env=None):
        result = subprocess.run([doorlib.program(command[0])] + list(command[1:]), cwd=self.game,
                                env=dict(os.environ, **(env or {})), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_help_and_wrong_arguments(self):
        before = {name: gamelib.read_file(self.game, name) for name in ("user.qlr", "score.fil")}
        for program in ("qsetup", "qscore", "qsysop", "daily"):
            with self.subTest(program=program, asked="--help"):
                status, out, err = self.run_tool(program, "--help")
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.startswith("usage: " + program), out)
        wrong = [
            (["qsetup", "--bogus"], "qsetup: unknown option --bogus"),
            (["qsetup", "a", "b"], "qsetup: one game directory only, not also b"),
            (["qsetup", "--data"], "qsetup: --data needs the folder of the installation data"),
            (["qsetup", "--board", "pcboard", "a"], "qsetup: no entry is known for the board "
             "pcboard (known: synchronet, enigma, wwiv, mystic, binkterm, qserver)"),
            (["qsetup", "--board", "wwiv", "--nodes", "0", "a"],
             "qsetup: --nodes needs a number of nodes from 1 to 250"),
            (["qsetup", "--check", "--size", "80", "door.cfg"],
             "qsetup: --size needs COLUMNSxROWS, e.g. 80x25"),
            (["qscore", "--bogus"], "qscore: takes no arguments"),
            (["qsysop", "bogus"], "qsysop: unknown command bogus"),
            (["daily", "--bogus"], "daily: unknown option --bogus"),
        ]
        for command, said in wrong:
            with self.subTest(command=command):
                status, out, err = self.run_tool(*command)
                self.assertEqual((status, out), (2, ""))
                self.assertEqual(err.splitlines()[0], said)
                self.assertIn("usage: " + command[0], err)
        self.assertFalse(os.path.exists(os.path.join(self.game, "a")))
        for name, data in before.items():
            self.assertEqual(gamelib.read_file(self.game, name), data, name)

    def test_every_program_answers_version_and_help_and_leaves_nothing_behind(self):
        """Asked where it stands (an empty folder, not a game directory), each program answers
        and writes nothing there: the door, too, answers before it opens its error log."""
        with open(os.path.join(os.environ.get("QUILL_SOURCE", os.path.join(
                os.path.dirname(os.path.abspath(__file__)), "..", "..")), "debian", "changelog")) as f:
            release = re.match(r"\S+ \(([^)]+)\)", f.readline()).group(1)
        for program in ("quillmoor", "qsetup", "qsysop", "qleague", "qserver", "qconnect",
                        "qscore", "daily"):
            for option, said in (("--version", program + " (Quillmoor) " + release),
                                 ("--help", "usage: " + program)):
                with self.subTest(program=program, option=option), \
                        tempfile.TemporaryDirectory(prefix="quill-empty-") as here:
                    result = subprocess.run([doorlib.program(program), option], cwd=here,
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            text=True, timeout=60)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    self.assertTrue(result.stdout.startswith(said), result.stdout)
                    self.assertEqual(os.listdir(here), [])

    def test_a_replay_date_not_understood_stops_every_program(self):
        names = ("user.qlr", "score.fil", "top.qlr")
        before = {name: gamelib.read_file(self.game, name) for name in names}
        said = "QUILLMOOR_DATE=%s is no date of the form YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS"
        for date in ("2027-02-29", "12-14-2026", "2026-12-14 12:00:00"):
            bad = {"QUILLMOOR_DATE": date}
            for command, refused in [(["qsetup", "."], 2), (["qscore"], 2), (["daily"], 2),
                                     (["qsysop", "purge", "30"], 1), (["qsysop", "new-game"], 1)]:
                with self.subTest(command=command, date=date):
                    status, out, err = self.run_tool(*command, env=bad)
                    self.assertEqual((status, out), (refused, ""))
                    self.assertEqual(err.splitlines()[0], command[0] + ": " + said % date)
        for name, data in before.items():
            self.assertEqual(gamelib.read_file(self.game, name), data, name)
        self.assertFalse(os.path.exists(os.path.join(self.game, "case1.mas")))

        # The door logs why and ends before the caller is sent anything.
        config = gamelib.write_door_config(self.game)
        gamelib.write_door_sys(self.game, "Ann Reader")
        door = subprocess.run([doorlib.program("quillmoor"), config], cwd=self.game,
                              env=dict(os.environ, DOOR_LINK="stdio", QUILLMOOR_DATE="2026-02-30"),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual((door.returncode, door.stdout), (1, b""))
        self.assertRegex(gamelib.read_file(self.game, "VANTRY.ERR").decode(),
                         r"^Vantry: " + re.escape(said % "2026-02-30") +
                         r" ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n$")

        # An explicit --date wins over the setting.
        status, out, err = self.run_tool("daily", "--date", "12-15-2026", env=bad)
        self.assertEqual((status, out, err), (0, "", ""))

    def test_remove_takes_a_name_typed_without_quotes(self):
        gamelib.put_record(self.game, 4, gamelib.detective_record(
            "Ann Reader", "Sam Spade", last_played=gamelib.yesterday_text()))
        status, out, err = self.run_tool("qsysop", "remove", "sam", "spade")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("Removed slot 4 (Sam Spade, owner Ann Reader)", out)
        self.assertEqual(gamelib.record(self.game, 4)[:4], b"None")


if __name__ == "__main__":
    unittest.main()
