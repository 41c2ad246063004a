"""Runs the qscore program itself in a scratch game directory, as the game starts it: no
arguments, the game directory as its working directory, nothing on the screen. It runs on the
system clock unless QUILLMOOR_DATE says otherwise (the title's date and time are checked by
form there), and on a replay clock where a case sets one."""
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("QUILL_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE = os.environ.get("QUILL_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE, "tests", "fixtures", "qscore")


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def fixture_register():
    """The fixture register: one record a line, padded with blanks to 101 bytes."""
    lines = fixture("register.txt").decode("ascii").splitlines()
    return "".join(line.ljust(101) for line in lines).encode("ascii")


class QscoreProgramTest(unittest.TestCase):
    def setUp(self):
        self.game = tempfile.mkdtemp(prefix="qscore-e2e-")
        self.addCleanup(shutil.rmtree, self.game)

    def write(self, name, data):
        with open(os.path.join(self.game, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.game, name), "rb") as f:
            return f.read()

    def run_qscore(self, env=None):
        return subprocess.run([os.path.join(BUILD, "qscore")], cwd=self.game,
                              env=dict(os.environ, **(env or {})), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def test_builds_the_hall_of_fame_and_takes_the_hand_over_file(self):
        self.write("user.qlr", fixture_register())
        self.write("top.qlr", fixture("top.qlr"))
        self.write("swap.$", b"")

        result = self.run_qscore()

        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout + result.stderr, b"")
        self.assertFalse(os.path.exists(os.path.join(self.game, "swap.$")))
        self.assertEqual(self.read("score.fil"), fixture("score.fil"))
        # The title carries the real clock's date and time; everything after it is fixed.
        page = self.read("score.txt")
        expected = fixture("score.txt")
        title, rest = page.split(b"\r\n", 1)
        self.assertRegex(title, rb"^ {13}Top Scores for Quillmoor as of: "
                                rb"\d\d-\d\d-\d{4} at \d\d:\d\d:\d\d$")
        self.assertEqual(rest, expected.split(b"\r\n", 1)[1])

    def test_the_page_is_dated_by_the_replay_clock(self):
        for date, shown in [("2028-02-29T08:30:00", rb"02-29-2028 at 08:30:0\d"),
                            ("2026-12-31", rb"12-31-2026 at 00:00:0\d")]:
            with self.subTest(date=date):
                self.write("user.qlr", fixture_register())
                self.write("swap.$", b"")
                result = self.run_qscore(env={"QUILLMOOR_DATE": date})
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, b""))
                self.assertRegex(self.read("score.txt").split(b"\r\n", 1)[0],
                                 rb"^ {13}Top Scores for Quillmoor as of: " + shown + rb"$")

    def test_without_the_hand_over_file_nothing_is_written(self):
        self.write("user.qlr", fixture_register())
        self.write("score.txt", b"old page\r\n")

        result = self.run_qscore()

        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.read("score.txt"), b"old page\r\n")
        self.assertFalse(os.path.exists(os.path.join(self.game, "score.fil")))

    def test_a_page_that_cannot_be_written_fails_the_run(self):
        self.write("swap.$", b"")
        os.mkdir(os.path.join(self.game, "score.txt"))

        result = self.run_qscore()

        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout + result.stderr, b"")


if __name__ == "__main__":
    unittest.main()
