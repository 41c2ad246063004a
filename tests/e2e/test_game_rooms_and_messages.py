"""What a caller reads during a case, through the real door and a pyte screen: a message that
replaces a longer one on the message line and a panel field replaced by a shorter value leave
nothing of the old text behind; Players Docs (P) shows the plan of the day's house, naming or
numbering every room, before the instructions."""
import os
import re
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import testday  # noqa: E402

USER = "JOHN CALLER"
SUSPECTS = ["", "Ambrose", "Beryl", "Cyril", "Delia", "Emil", "Flora", "Giles", "Hazel", "Ivor",
            "Nadia"]
STATES = 20  # values before the map in a master map file


def values(data):
    return [int(v) for v in re.split(r"\r?\n", data.decode("cp437")) if v.strip() != ""]


def index(x, y):
    return STATES + (x - 1) * 21 + (y - 1)


def place_beside_front_door(path):
    """Moves a suspect other than the victim onto a free square next to the front door (28, 21),
    so he is first seen from close by at the case's first look-around. Returns his number."""
    victim = values(gamelib.read_file(path, "case1.mas"))[0]
    cells = values(gamelib.read_file(path, "cord1.mas"))
    suspect = next(n for n in range(1, 11) if n != victim)
    square = next(s for s in [(28, 20), (27, 20), (29, 20)] if cells[index(*s)] == 0)
    cells[cells.index(10 + suspect, STATES)] = 0
    cells[index(*square)] = 10 + suspect
    gamelib.write_file(path, "cord1.mas", "".join(" %d \r\n" % v for v in cells).encode())
    return suspect, victim


class CaseScreens(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-rooms-")
        self.addCleanup(self.tmp.cleanup)
        self.dir = os.path.join(self.tmp.name, "game")
        gamelib.make_game_directory(self.dir)
        gamelib.run_daily(self.dir, seed=3, cases=3)
        gamelib.put_record(self.dir, 1, gamelib.detective_record(
            USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        self.suspect, self.victim = place_beside_front_door(self.dir)
        self.caller = gamelib.start_caller(self.dir, USER)
        self.addCleanup(self.caller.close)
        self.caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        self.caller.send("\r")

    def meet_the_suspect_beside_the_door(self):
        """Passes what the detective notices at the first look-around (in some houses others are
        in sight down a corridor) until the suspect beside the front door, then waits for the
        offer to question him."""
        caller = self.caller
        notice = "You notice " + SUSPECTS[self.suspect]
        end = time.monotonic() + 30
        while notice not in caller.row(22):
            if time.monotonic() > end:
                raise AssertionError(notice + " not shown; screen:\n" + caller.text())
            if "You notice" in caller.row(22) and "Press (ENTER) to Continue" in caller.row(23):
                caller.send("\r")
                caller.pump(0.3)
            caller.pump(0.1)
        caller.wait_for("Press (ENTER) to Continue")
        caller.send("\r")
        caller.wait_for("Do you question")

    def select(self, name):
        """Selects `name` as the main suspect, passing every other name."""
        caller = self.caller
        caller.send("s")
        for number in range(1, 11):
            if number == self.victim:
                continue
            caller.wait_for("Do you select: " + SUSPECTS[number])
            caller.send("S" if SUSPECTS[number] == name else "x")
            if SUSPECTS[number] == name:
                break
        gamelib.wait_for_selection(caller)

    def test_no_leftovers_on_the_message_line_and_the_panel(self):
        caller = self.caller
        name = SUSPECTS[self.suspect]
        self.meet_the_suspect_beside_the_door()
        offer = "You may now speak to %s (%d)." % (name, self.suspect % 10)
        self.assertEqual(caller.row(22).rstrip(), offer)
        caller.send("N")
        gamelib.wait_for_selection(caller)

        candidates = [n for n in range(1, 11) if n != self.victim]
        longer = max(candidates, key=lambda n: len(SUSPECTS[n]))
        shorter = min(candidates, key=lambda n: len(SUSPECTS[n]))
        self.select(SUSPECTS[longer])
        self.assertEqual(caller.row(6)[58:79], ("Who: " + SUSPECTS[longer]).ljust(21))
        self.select(SUSPECTS[shorter])
        self.assertEqual(caller.row(6)[58:79], ("Who: " + SUSPECTS[shorter]).ljust(21))
        gamelib.quit_to_goodbye(caller)

    def test_players_docs_show_the_plan_before_the_instructions(self):
        caller = self.caller
        self.meet_the_suspect_beside_the_door()
        caller.send("N")
        gamelib.wait_for_selection(caller)
        caller.send("p")
        caller.wait_for("Plan of the house")
        caller.wait_for("Press (ENTER) to Continue")
        house = testday.house()
        title = "Quillmoor Manor" if house == 1 else "Ravensgate Hall"
        self.assertEqual(caller.row(2)[57:].strip(), title)
        screen = caller.text()
        # Every room of the day's house shows its name on its floor: the letters in its
        # rectangle, row by row, a broken word's "-" taken out, spell it (across or down).
        rooms = rooms_of_legend(gamelib.read_file(self.dir, "murder%d.leg" % house))
        for room, (x1, y1, x2, y2) in rooms:
            letters = ""
            for y in range(y1, y2):
                row = caller.row(y)[x1 - 1:x2 - 1].rstrip()
                letters += row[:-1] if row.endswith("-") else row
            self.assertEqual(letters.replace(" ", ""), room.replace(" ", ""),
                             room + " cannot be found:\n" + screen)
        self.assertIn("^ the front door", caller.row(22))
        caller.send("\r")
        caller.wait_for("THE PLAYER'S INSTRUCTIONS")
        self.assertIn("THE PLAYER'S INSTRUCTIONS", caller.row(1))
        gamelib.wait_for_selection(caller)
        gamelib.quit_to_goodbye(caller)


def rooms_of_legend(data):
    """The 30 rooms of a legend file: each name with its rectangle (x1, y1, x2, y2)."""
    items = [v.strip() for v in re.split(r"\r?\n", data.decode("cp437")) if v.strip() != ""]
    first = 55 * 21
    rooms = []
    for r in range(30):
        entry = items[first + 5 * r:first + 5 * r + 5]
        rooms.append((entry[0], tuple(int(v) for v in entry[1:])))
    return rooms


if __name__ == "__main__":
    unittest.main()
