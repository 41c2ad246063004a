"""Eight nodes on one game directory: eight new callers start together on a fresh day, each on
its own telnet socket (DOOR32.SYS, nodes 1-8), make their detectives, and quit to the Hall of
Fame. The daily program must run once, the register must hold eight whole records in eight
slots, and every caller must be shown a whole Hall of Fame page."""
import os
import re
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
from test_modern_telnet import TelnetCaller, enter_until, new_game  # noqa: E402

NODES = 8
USERS = ["Agatha Ames", "Basil Brent", "Cora Croft", "Dev Dunmore", "Edith Ellery",
         "Felix Frost", "Gwen Garrick", "Hugo Hale"]
DETECTIVES = ["Poirot", "Marple", "Holmes", "Watson", "Lestrade", "Vance", "Spade", "Queen"]

# One register record, field by field (see gamedir/detective_record.h): owner, detective, date of
# the last save, points, cases this month, solved, murdered, moves saved, case number, x, y,
# reserved blanks.
RECORD = re.compile(
    rb"(?P<owner>.{20})(?P<name>.{20})(?P<date>\d\d[-/]\d\d[-/]\d{4})(?P<points> *-?[\d.]+)"
    rb"(?P<counts>( *-?\d+){3})(?P<moves>[ \d]{3})(?P<case>[ \d]{2})(?P<x>[ \d]{3})(?P<y>[ \d]{3})"
    rb" {20}$", re.S)


class EightNodesTest(unittest.TestCase):
    def test_eight_new_callers_at_once_on_a_fresh_day(self):
        with new_game() as game:
            gamelib.install_logging_daily(game)
            callers = [TelnetCaller(game, USERS[i], node=i + 1) for i in range(NODES)]
            for caller in callers:
                self.addCleanup(caller.close)
            # Nobody quits before every detective is made, so every page ranks all eight.
            all_in_case = threading.Barrier(NODES, timeout=240)
            pages = [None] * NODES
            statuses = [None] * NODES
            errors = []

            def visit(node):
                caller = callers[node]
                try:
                    gamelib.start_to_name_prompt(caller)
                    caller.send(DETECTIVES[node] + "\r")
                    enter_until(caller, "Selection:", timeout=120)
                    all_in_case.wait()
                    caller.send("q")
                    caller.wait_for("Top Scores", timeout=120)
                    caller.wait_for("Press (ENTER) to Continue", timeout=60)
                    pages[node] = caller.text()
                    statuses[node] = gamelib.enter_until_exit(caller)
                except Exception as error:  # reported below with the node's number
                    all_in_case.abort()
                    errors.append("node %d: %s" % (node + 1, error))

            threads = [threading.Thread(target=visit, args=(n,)) for n in range(NODES)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(errors, [])
            self.assertEqual(statuses, [0] * NODES)

            self.assertEqual(gamelib.daily_runs(game), 1)

            register = gamelib.read_register(game)
            self.assertEqual(len(register), gamelib.RECORD_SIZE * gamelib.MAX_DETECTIVES)
            taken = {}
            for slot in range(1, gamelib.MAX_DETECTIVES + 1):
                data = gamelib.record(game, slot)
                if data.startswith(b"None"):
                    self.assertEqual(data[4:].strip(), b"", "slot %d" % slot)
                    continue
                match = RECORD.match(data)
                self.assertIsNotNone(match, "slot %d is not a whole record: %r" % (slot, data))
                taken[match["owner"].decode().rstrip()] = (slot, match["name"].decode().rstrip())
            self.assertEqual(sorted(taken), sorted(USERS))
            self.assertEqual(len({slot for slot, _ in taken.values()}), NODES)
            for user, detective in zip(USERS, DETECTIVES):
                self.assertEqual(taken[user][1], detective)

            for node, page in enumerate(pages):
                with self.subTest(node=node + 1):
                    self.assertIn("Top Scores for Quillmoor as of:", page)
                    self.assertIn("Character Name", page)
                    self.assertIn("Best Score to date:", page)
                    for detective in DETECTIVES:
                        self.assertIn(detective, page)


if __name__ == "__main__":
    unittest.main()
