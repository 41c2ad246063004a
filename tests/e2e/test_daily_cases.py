"""The daily program in a game directory made by qsetup: the day's cases for the house of the
day, the check of a case, reproducible days."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402


def run(program, *arguments, cwd, env=None):
    full_env = dict(os.environ)
    full_env.pop("QUILLMOOR_SEED", None)
    full_env.update(env or {})
    return subprocess.run([doorlib.program(program), *arguments], cwd=cwd, env=full_env,
                          capture_output=True, text=True, timeout=120)


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


class DailyCases(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-daily-")
        self.dir = self.tmp.name
        result = run("qsetup", self.dir, cwd=self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)

    def tearDown(self):
        self.tmp.cleanup()

    def test_three_sound_cases_for_a_day_of_each_parity(self):
        for date, house in [("12-14-2026", 1), ("12-15-2026", 2)]:
            for old in glob.glob(os.path.join(self.dir, "c*.mas")):
                os.remove(old)
            result = run("daily", "--date", date, cwd=self.dir)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout + result.stderr, "")  # silent on success
            names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(self.dir, "*.mas")))
            self.assertEqual(names, ["case1.mas", "case2.mas", "case3.mas",
                                     "cord1.mas", "cord2.mas", "cord3.mas"])
            for n in (1, 2, 3):
                check = run("daily", "--check", str(n), "--date", date, cwd=self.dir)
                self.assertEqual(check.returncode, 0, check.stdout)
                self.assertIn("sound for house %d" % house, check.stdout)
                # The map is the house of the day: its walls are that house's walls.
                mismatch = run("daily", "--check", str(n), "--house", str(3 - house), cwd=self.dir)
                self.assertNotEqual(mismatch.returncode, 0)
            # Nothing half written is left behind.
            self.assertEqual([p for p in os.listdir(self.dir) if ".mas." in p], [])

    def test_files_keep_the_game_format(self):
        self.assertEqual(run("daily", "--seed", "1", cwd=self.dir).returncode, 0)
        case = read(self.dir, "case1.mas").decode()
        lines = case.split("\r\n")
        self.assertEqual(len(lines), 51)
        self.assertEqual(lines[-1], "")
        for line in lines[:-1]:
            self.assertRegex(line, r"^[ -]\d+ $")
        victim, killer = int(lines[0]), int(lines[1])
        self.assertNotEqual(victim, killer)
        cord = read(self.dir, "cord1.mas").decode().split("\r\n")
        self.assertEqual(len(cord), 1176)
        codes = [int(v) for v in cord[20:-1]]
        self.assertEqual(codes.count(99), 1)
        self.assertEqual(sorted(c for c in codes if 10 < c < 99),
                         list(range(11, 21)) + list(range(31, 41)))

    def test_a_seed_makes_the_day_again(self):
        def day(*arguments, env=None):
            self.assertEqual(run("daily", *arguments, cwd=self.dir, env=env).returncode, 0)
            return [read(self.dir, n) for n in ("case1.mas", "cord1.mas", "case3.mas", "cord3.mas")]
        first = day("--seed", "42", "--date", "12-14-2026")
        self.assertEqual(day("--seed", "42", "--date", "12-14-2026"), first)
        self.assertEqual(day("--date", "12-14-2026", env={"QUILLMOOR_SEED": "42"}), first)
        self.assertNotEqual(day("--seed", "43", "--date", "12-14-2026"), first)
        # A value the door ignores is ignored here too: the day is drawn, never refused.
        for ignored in ("abc", "-1", "4294967296"):
            self.assertNotEqual(day("--date", "12-14-2026", env={"QUILLMOOR_SEED": ignored}), first)

    def test_the_case_limit_decides_how_many(self):
        with open(os.path.join(self.dir, "caselim.fil"), "wb") as f:
            f.write(b" 5 \r\n")
        self.assertEqual(run("daily", cwd=self.dir).returncode, 0)
        for n in range(1, 6):
            self.assertTrue(os.path.exists(os.path.join(self.dir, "cord%d.mas" % n)))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "case6.mas")))

    def test_failures_are_reported(self):
        os.remove(os.path.join(self.dir, "caselim.fil"))
        missing = run("daily", cwd=self.dir)
        self.assertNotEqual(missing.returncode, 0)
        self.assertIn("caselim.fil", missing.stderr)
        # On the tests' replay clock the message says so; a --date of its own is no replay.
        self.assertRegex(missing.stderr, r"\Adaily: .*caselim\.fil.* \(replay clock\)\n\Z")
        dated = run("daily", "--date", "12-14-2026", cwd=self.dir)
        self.assertEqual(dated.returncode, missing.returncode)
        self.assertEqual(dated.stderr, missing.stderr.replace(" (replay clock)", ""))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "case1.mas")))
        absent = run("daily", "--check", "1", cwd=self.dir)
        self.assertNotEqual(absent.returncode, 0)
        self.assertIn("case1.mas cannot be read", absent.stdout)

    def test_the_check_names_each_violation(self):
        self.assertEqual(run("daily", "--seed", "9", "--date", "12-14-2026", cwd=self.dir).returncode, 0)
        lines = read(self.dir, "case2.mas").decode().split("\r\n")
        lines[1] = lines[0]            # the killer is the victim
        lines[28] = " 4 "              # the murder location already found
        with open(os.path.join(self.dir, "case2.mas"), "wb") as f:
            f.write("\r\n".join(lines).encode())
        check = run("daily", "--check", "2", "--date", "12-14-2026", cwd=self.dir)
        self.assertEqual(check.returncode, 1)
        self.assertIn("case2.mas: the killer is the victim", check.stdout)
        self.assertIn("case2.mas: the murder location is already found", check.stdout)


if __name__ == "__main__":
    unittest.main()
