"""A case played through from the murder to the arrest on a generated day, the caller's
screen read with pyte: a failed arrest first (with its penalty), then the walk to the murder
location and the weapon, the killer questioned, the alibis compared, the killer selected and
arrested; the score, the title and the detective's record are checked."""
import collections
import os
import re
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

USER = "JOHN CALLER"
SUSPECTS = ["", "Ambrose", "Beryl", "Cyril", "Delia", "Emil", "Flora", "Giles", "Hazel", "Ivor",
            "Nadia"]
# Key pad digit of each step (dx, dy).
KEYS = {(0, -1): "8", (0, 1): "2", (1, 0): "6", (-1, 0): "4", (-1, -1): "7", (1, -1): "9",
        (-1, 1): "1", (1, 1): "3"}


def values(data):
    return [v.strip() for v in re.split(r"\r?\n|,", data.decode("cp437")) if v.strip() != ""]


def read_case(path):
    """The answer of case 1 and its map from the master files: {(x, y): code}."""
    case = [int(v) for v in values(gamelib.read_file(path, "case1.mas"))]
    cells = [int(v) for v in values(gamelib.read_file(path, "cord1.mas"))[20:]]
    grid = {}
    for index, code in enumerate(cells):
        grid[(index // 21 + 1, index % 21 + 1)] = code
    return {"victim": case[0], "killer": case[1], "room": case[2], "weapon": case[3],
            "partner0": case[4], "grid": grid}


def find(grid, code):
    return next(square for square, value in grid.items() if value == code)


def plan(grid, start, goals, victim, passable_extra=()):
    """Shortest walk of single steps from `start` to any of `goals` over squares the detective
    may enter without being stopped: floor, the victim, objects, and `passable_extra`."""
    def free(square):
        code = grid.get(square, 1)
        return (code in (0, 2) or code == victim + 10 or 31 <= code <= 40 or
                square in passable_extra or square in goals)
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        here = queue.popleft()
        if here in goals:
            path = []
            while previous[here] is not None:
                path.append((here[0] - previous[here][0], here[1] - previous[here][1]))
                here = previous[here]
            return list(reversed(path))
        for step in KEYS:
            there = (here[0] + step[0], here[1] + step[1])
            if there not in previous and free(there):
                previous[there] = here
                queue.append(there)
    raise AssertionError("no walk from %r to %r" % (start, goals))


def neighbours(square):
    return {(square[0] + dx, square[1] + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
            if (dx, dy) != (0, 0)}


class Player:
    """Sends commands and answers every question the case asks on the way."""

    def __init__(self, caller, another="N"):
        self.caller = caller
        self.another = another
        # Prompts already on the line before play began were answered by the caller himself.
        raw = bytes(caller.raw)
        self.handled = {"ENTER": raw.count(b"ENTER"), "Y/N": raw.count(b"Y/N")}

    def _answer_new_prompts(self):
        raw = bytes(self.caller.raw)
        for needle in ("ENTER", "Y/N"):
            count = raw.count(needle.encode())
            while self.handled[needle] < count:
                self.handled[needle] += 1
                if needle == "ENTER":
                    self.caller.send("\r")
                else:
                    at = -1
                    for _ in range(self.handled[needle]):
                        at = raw.index(b"Y/N", at + 1)
                    asked = raw[max(0, at - 300):at]
                    self.caller.send(self.another if b"another one" in asked else "Y")

    def settle(self, timeout=20.0):
        """Waits until the loop shows "Selection:" again with nothing left to answer."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.caller.pump(0.15)
            self._answer_new_prompts()
            raw = bytes(self.caller.raw)
            last_prompt = max(raw.rfind(b"ENTER"), raw.rfind(b"Y/N"))
            if raw.rfind(b"Selection:") > last_prompt and self.caller.row(23).strip() == \
                    "Selection:":
                self.caller.pump(0.1)
                if len(self.caller.raw) == len(raw) and doorlib.door_waits_for_keys(
                        self.caller.process):
                    return
        raise AssertionError("the case did not come back to its prompt:\n" + self.caller.text())

    def command(self, key):
        self.mark = len(self.caller.raw)
        self.caller.send(key)
        self.settle()

    def walk(self, steps):
        for step in steps:
            self.command(KEYS[step])

    def moves_made(self):
        return int(re.search(r"Moves made:\s*(\d+)", self.caller.row(5)).group(1))


class SolveACase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-play-")
        self.dir = os.path.join(self.tmp.name, "game")
        gamelib.make_game_directory(self.dir)
        gamelib.run_daily(self.dir, seed=7, cases=3)
        gamelib.put_record(self.dir, 1, gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        self.case = read_case(self.dir)
        self.caller = gamelib.start_caller(self.dir, USER)

    def tearDown(self):
        self.caller.close()
        self.tmp.cleanup()

    def test_failed_arrest_then_solved_case(self):
        case, caller = self.case, self.caller
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        player = Player(caller)
        player.settle(30)
        victim = SUSPECTS[case["victim"]]
        self.assertIn(victim + " was just brutally MURDERED!  Your assignment: Solve the Murder.",
                      self.plain())

        # An arrest with nothing found: the first reason only, 10 moves for 13.3 points.
        player.command("a")
        self.assertRegex(caller.row(22),
                         r"^You need to locate where the murder took place\.\s+Penalized:  10")
        self.assertEqual(player.moves_made(), 10)

        grid = case["grid"]
        here = (28, 21)
        location = find(grid, 99)
        steps = plan(grid, here, neighbours(location), case["victim"])
        player.walk(steps)
        here = tuple(map(sum, zip(here, *steps))) if steps else here
        self.assertIn("Where: ", caller.row(7))
        self.assertNotIn("Where: ?", caller.row(7))

        weapon_square = find(grid, 30 + case["weapon"])
        steps = plan(grid, here, {weapon_square}, case["victim"], passable_extra={location})
        player.walk(steps)
        here = weapon_square
        self.assertIn("MURDER WEAPON", bytes(caller.raw).decode("cp437"))
        self.assertNotIn("Weapon: ?", caller.row(8))

        killer_square = find(grid, 10 + case["killer"])
        steps = plan(grid, here, neighbours(killer_square), case["victim"],
                     passable_extra={location})
        player.walk(steps)
        killer = SUSPECTS[case["killer"]]
        self.assertIn(killer + " says: I was with " + SUSPECTS[case["partner0"]] + " in the ",
                      self.plain())

        # The alibi table names the killer's false partner on his row.
        caller.send("c")
        caller.wait_for("Not Found Yet")
        caller.wait_for("Press (ENTER) to Continue")  # the whole table is drawn
        row = caller.row(2 * case["killer"] + 1)
        self.assertIn(killer, row)
        self.assertIn(SUSPECTS[case["partner0"]], row)
        self.assertIn("Murdered", caller.row(2 * case["victim"] + 1))
        player.settle()

        # Select the killer: pass the others with another key.
        caller.send("s")
        for number in range(1, 11):
            if number == case["victim"]:
                continue
            caller.wait_for("Do you select: " + SUSPECTS[number])
            caller.send("S" if number == case["killer"] else "x")
            if number == case["killer"]:
                break
        player.settle()
        self.assertIn("Who: " + killer, caller.row(6))

        moves = player.moves_made()
        caller.send("a")
        caller.wait_for("Congratulations")
        case_tenths = 500 - 2 * moves
        title = ("Beginner" if case_tenths < 0 else "Amateur" if case_tenths < 100 else
                 "Rookie" if case_tenths < 200 else "Average" if case_tenths < 300 else
                 "Professional" if case_tenths < 400 else "Master")
        article = "an" if title[0] in "AEIOU" else "a"
        caller.wait_for("You performed like " + article + " " + title + " detective.")
        caller.send("x")
        caller.wait_for("Would you like to try to solve another one?")
        record = gamelib.record(self.dir, 1)
        # 12.3 + the day's bonus point + 5 for the location + 5 for the weapon + the case.
        expected = 123 + 10 + 50 + 50 + case_tenths
        points = "%d.%d" % divmod(expected, 10) if expected % 10 else "%d" % (expected // 10)
        self.assertEqual(gamelib.field(record, 50, 8), (" " + points).rjust(8))
        self.assertEqual(gamelib.field(record, 62, 4), "   1")  # cases solved
        self.assertEqual(gamelib.field(record, 58, 4), "   1")  # cases finished
        self.assertEqual(gamelib.field(record, 70, 3), "  0")   # moves reset
        self.assertEqual(gamelib.field(record, 73, 2), " 2")    # next case
        self.assertEqual(gamelib.field(record, 75, 6), " 28 21")
        self.assertEqual(gamelib.field(record, 40, 10), gamelib.today_text())
        caller.send("n")
        self.assertEqual(gamelib.enter_until_exit(caller), 0)

    def plain(self):
        """Everything the caller was sent, without the colour and cursor sequences."""
        return re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", bytes(self.caller.raw).decode("cp437"))


if __name__ == "__main__":
    unittest.main()
