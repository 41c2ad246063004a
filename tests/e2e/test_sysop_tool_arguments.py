"""The sysop's programs run by hand: --help prints the usage on standard output and succeeds;
a wrong argument is named on standard error with the usage and exit status 2, and changes
nothing; qsysop remove takes a detective's name typed without quotes."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402


class SysopToolArguments(gamelib.GameTestCase):
    def run_tool(self, *command):
        result = subprocess.run([doorlib.program(command[0])] + list(command[1:]), cwd=self.game,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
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

    def test_remove_takes_a_name_typed_without_quotes(self):
        gamelib.put_record(self.game, 4, gamelib.detective_record(
            "Ann Reader", "Sam Spade", last_played=gamelib.yesterday_text()))
        status, out, err = self.run_tool("qsysop", "remove", "sam", "spade")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("Removed slot 4 (Sam Spade, owner Ann Reader)", out)
        self.assertEqual(gamelib.record(self.game, 4)[:4], b"None")


if __name__ == "__main__":
    unittest.main()
