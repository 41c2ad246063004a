"""qsysop keeping the register of a game directory made by qsetup: list, remove, purge and
new-game, with a real door playing one of the detectives at node 3."""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import testday  # noqa: E402



def without_replay_line(out):
    """qsysop's lines after the first, which says that it counts from the tests' replayed day."""
    lines = out.splitlines()
    assert re.fullmatch(r"On a replay clock: now is %sT\d\d:\d\d:\d\d\." % testday.today(),
                        lines[0]), lines[0]
    return lines[1:]


def days_ago(days):
    return testday.days_ago(days).strftime("%m-%d-%Y")


class QsysopRegisterTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)
        gamelib.put_record(self.game, 2, gamelib.detective_record(
            "Ann Reader", "Marple", last_played=days_ago(1), points=" 12.5"))
        gamelib.put_record(self.game, 5, gamelib.detective_record(
            "Old Timer", "Poirot", last_played=days_ago(400), points=" 3"))
        gamelib.put_record(self.game, 7, gamelib.detective_record("Quiet One", "Unsaved"))

    def qsysop(self, *arguments, in_game=True):
        """Runs qsysop in the game directory (or given it with -d); returns (status, out, err)."""
        if in_game:
            command, cwd = [doorlib.program("qsysop")] + list(arguments), self.game
        else:
            command, cwd = [doorlib.program("qsysop"), "-d", self.game] + list(arguments), "/"
        result = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=60)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_list_shows_the_taken_slots_and_who_is_playing(self):
        status, out, err = self.qsysop("list")
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertTrue(lines[0].startswith("Slot Owner"))
        self.assertEqual(lines[1].split(), ["2", "Ann", "Reader", "Marple", "12.5", "0", "0",
                                            days_ago(1)])
        self.assertEqual(lines[-1], "3 slots of 50 taken, 47 free.")

        caller = self.start("Ann Reader", node=3)
        gamelib.start_to_case(caller)
        # The table fits an 80-column terminal; the slot being played is marked.
        status, out, err = self.qsysop("list")
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(all(len(line) < 80 for line in out.splitlines()), out)
        self.assertTrue(out.splitlines()[1].startswith("  2* Ann Reader"), out)
        self.assertEqual(out.splitlines()[-1],
                         "3 slots of 50 taken, 47 free. * being played right now.")
        status, out, err = self.qsysop("list", "--csv", in_game=False)
        self.assertEqual(status, 0)
        self.assertEqual(out.splitlines()[1],
                         "2,Ann Reader,Marple,12.5,0,0,%s,yes" % days_ago(1))
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

    def test_remove_is_refused_while_the_detective_is_played(self):
        caller = self.start("Ann Reader", node=3)
        gamelib.start_to_case(caller)
        before = gamelib.read_register(self.game)
        status, out, err = self.qsysop("remove", "marple")
        self.assertEqual(status, 1)
        self.assertEqual(out, "")
        self.assertIn("slot 2 (Marple, owner Ann Reader) is being played right now; nothing was "
                      "removed", err)
        self.assertEqual(gamelib.read_register(self.game), before)
        # Other slots are the sysop's to free meanwhile; the door goes on.
        status, out, err = self.qsysop("remove", "5", in_game=False)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("Removed slot 5 (Poirot, owner Old Timer)", out)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        self.assertEqual(gamelib.field(gamelib.record(self.game, 2), 40, 10), gamelib.today_text())

        # The visit is over: now the slot is freed, and no door brings it back.
        status, out, err = self.qsysop("remove", "Marple")
        self.assertEqual((status, err), (0, ""))
        free = gamelib.detective_record("None", "", points=" 0", moves=" 0")
        self.assertEqual(gamelib.record(self.game, 2)[:20], free[:20])
        self.assertEqual(gamelib.record(self.game, 5)[:20], free[:20])
        self.assertEqual(len(gamelib.read_register(self.game)), 50 * 101)

    def test_purge_frees_old_slots_and_keeps_undated_ones(self):
        status, out, err = self.qsysop("purge", "30")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(without_replay_line(out), [
            "Removed slot 5 (Poirot, owner Old Timer), last played %s (400 days ago)." %
            days_ago(400),
            "Kept slot 7 (Unsaved, owner Quiet One): never saved (purge --unsaved frees it).",
            "Purge of detectives not played for more than 30 days: 1 removed, 1 kept.",
        ])
        self.assertEqual(gamelib.record(self.game, 5)[:4], b"None")
        self.assertEqual(gamelib.field(gamelib.record(self.game, 2), 20, 20).strip(), "Marple")

        # The never-saved detective goes with the explicit option, unless a door plays it.
        gamelib.put_record(self.game, 9, gamelib.detective_record("New Caller", "Fresh"))
        caller = self.start("New Caller", node=4)
        gamelib.start_to_case(caller)
        status, out, err = self.qsysop("purge", "--unsaved")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(without_replay_line(out), [
            "Removed slot 7 (Unsaved, owner Quiet One), never saved.",
            "Kept slot 9 (Fresh, owner New Caller): it is being played right now.",
            "Purge of detectives never saved: 1 removed, 1 kept.",
        ])
        self.assertEqual(gamelib.record(self.game, 7)[:4], b"None")
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

    def test_new_game_refused_while_a_node_runs_then_started(self):
        caller = self.start("Ann Reader", node=3)
        gamelib.start_to_case(caller)
        old = gamelib.read_register(self.game)
        status, out, err = self.qsysop("new-game")
        self.assertEqual(status, 1)
        self.assertIn("the game is in use", err)
        self.assertEqual(gamelib.read_register(self.game), old)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        old = gamelib.read_register(self.game)

        status, out, err = self.qsysop("new-game", in_game=False)
        self.assertEqual((status, err), (0, ""))
        copy = "user-%s.qlr" % testday.today().strftime("%Y-%m-%d")
        self.assertEqual(without_replay_line(out), [
            "Kept the old register (3 detectives) as %s." % copy,
            "Wrote a new register user.qlr with 50 free slots.",
            "Rebuilt the Hall of Fame (score.txt).",
        ])
        self.assertEqual(gamelib.read_file(self.game, copy), old)
        register = gamelib.read_register(self.game)
        self.assertEqual(len(register), 50 * 101)
        self.assertTrue(all(register[i * 101:i * 101 + 4] == b"None" for i in range(50)))
        page = gamelib.read_file(self.game, "score.txt")
        self.assertNotIn(b"Marple", page)
        self.assertIn(b"None", page)

        # The next caller plays in the new game.
        caller = self.start("Ann Reader", node=3)
        gamelib.start_to_name_prompt(caller)
        caller.send("Holmes\r")
        gamelib.wait_for_selection(caller)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        self.assertEqual(gamelib.field(gamelib.record(self.game, 1), 20, 20).strip(), "Holmes")

    def test_wrong_arguments_print_the_usage(self):
        for arguments in [[], ["lists"], ["list", "--tsv"], ["remove"], ["purge", "x"],
                          ["purge", "-3"], ["new-game", "now"], ["-d"]]:
            status, out, err = self.qsysop(*arguments)
            self.assertEqual(status, 2, arguments)
            self.assertEqual(out, "")
            self.assertIn("usage: qsysop [-d DIR] list [--csv]", err)
        result = subprocess.run(
            [doorlib.program("qsysop"), "-d", os.path.join(self.game, "nowhere"), "list"],
            capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qsysop: cannot work in", result.stderr)

if __name__ == "__main__":
    unittest.main()
