"""The lean line (the default; DOOR_WIRE=exact gives the other) shows the caller what the exact
line shows: one seeded visit played twice, once on each, through a pseudo-terminal and a pyte
screen of 24 rows. Whenever the door waits for the caller's key (every pause, question and
prompt) the two screens are the same, cell for cell with their colours (a blank's foreground
aside, which nothing shows), with the cursor in the same place; and the lean line carried fewer
bytes.

The visit: the instructions, an arrest tried too early, the walk to the murder location, the
weapon and the killer, a reprint, the search type changed, a step into a wall, the alibis
compared, the killer selected and arrested, and the Hall of Fame."""
import concurrent.futures
import os
import re
import sys
import tempfile
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402

GAME_SEED = "1234"
DAILY_SEED = 7
ROWS = 24


class Terminal(pyte.Screen):
    """pyte's screen, except that ESC[J erases every cell of its rows in the colours set, as
    terminals do: pyte's own erases only the cells written before, so a cleared screen would
    keep the default colours wherever nothing had been written yet."""

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(
            how, range(self.lines))
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self.cursor.attrs


class Visit:
    """One caller on one kind of line; `screens` holds what the caller saw at every wait. With
    `relay` the door's bytes reach him through a board that turns every LF into CR LF (as
    ENiGMA's door output and WWIV's stdio pump do)."""

    def __init__(self, directory, wire, relay=False):
        self.caller = gamelib.start_caller(
            directory, play.USER, env={"QUILLMOOR_SEED": GAME_SEED, "DOOR_WIRE": wire}, rows=ROWS,
            screen_type=Terminal)
        if relay:
            shown = self.caller.show
            self.caller.show = lambda data: shown(data.replace(b"\n", b"\r\n"))
        self.screens = []

    def waiting_for_keys(self):
        """The door sleeps in poll(), as its input loop does while it waits for a key (not in a
        delay, nor while another program runs)."""
        try:
            with open("/proc/%d/wchan" % self.caller.process.pid) as f:
                wchan = f.read()
        except OSError:
            return False
        return "poll" in wchan or "select" in wchan

    def settle(self, timeout=60):
        """Waits until the door waits for a key with nothing more on the line; False once the
        door has ended."""
        end = time.monotonic() + timeout
        quiet_since = None
        while time.monotonic() < end:
            before = len(self.caller.raw)
            self.caller.pump(0.1)
            if self.caller.process.poll() is not None:
                self.caller.pump(0.2)
                return False
            if len(self.caller.raw) == before and self.waiting_for_keys():
                quiet_since = quiet_since or time.monotonic()
                if time.monotonic() - quiet_since >= 0.3:
                    return True
            else:
                quiet_since = None
        raise AssertionError("the door did not come to a wait:\n" + self.caller.text())

    def look(self):
        """The caller's screen: every cell's character, background, blink and reverse, and the
        foreground and brightness of every cell that is not a blank; the cursor. Colours are
        compared as a board terminal shows them (default = white on black)."""
        screen = self.caller.screen
        rows = []
        for y in range(ROWS):
            line = screen.buffer[y]
            # The Hall of Fame's time of day differs between the two visits.
            clock = re.search(r"as of: .* at (\d\d:\d\d:\d\d)", screen.display[y])
            cells = []
            for x in range(80):
                c = line[x]
                # As a board terminal shows them, the default colours are white on black: the
                # door's screen model does not tell them apart (a clear after ESC[0m and one
                # after ESC[0;37;40m leave the same cells).
                fg = "white" if c.fg == "default" else c.fg
                bg = "black" if c.bg == "default" else c.bg
                shown = None if c.data == " " else (fg, c.bold)
                data = "#" if clock and clock.start(1) <= x < clock.end(1) else c.data
                cells.append((data, bg, getattr(c, "blink", False), c.reverse, shown))
            rows.append(tuple(cells))
        return (screen.cursor.y, screen.cursor.x, screen.cursor.hidden, tuple(rows))

    def press(self, key):
        """At a wait: the screen is kept, then the key is sent."""
        if not self.settle():
            raise AssertionError("the door ended before %r:\n%s" % (key, self.caller.text()))
        self.screens.append((key, self.look()))
        self.caller.send(key)

    def asked(self):
        """The text of the rows a question or pause is on."""
        return self.caller.row(self.caller.screen.cursor.y + 1) + "\n" + self.caller.row(23)

    def answer_until_selection(self):
        """Answers every pause and question until the case asks for its next command."""
        for _ in range(200):
            if not self.settle():
                raise AssertionError("the door ended:\n" + self.caller.text())
            asked = self.asked()
            if "Selection:" in self.caller.row(23):
                return
            if "ENTER" in asked:
                self.press("\r")
            elif "Y/N" in asked:
                self.press("N" if "another one" in asked else "Y")
            elif "any key" in asked:
                self.press("x")
            else:
                raise AssertionError("an unexpected question:\n" + self.caller.text())
        raise AssertionError("too many questions:\n" + self.caller.text())

    def command(self, key):
        self.press(key)
        self.answer_until_selection()

    def walk(self, steps):
        for step in steps:
            self.command(play.KEYS[step])

    def until_exit(self):
        """Answers the end of the case (no other case) and pages through the Hall of Fame."""
        for _ in range(50):
            if not self.settle():
                return self.caller.process.returncode
            asked = self.asked()
            if "another one" in asked:
                self.press("n")
            elif "any key" in asked:
                self.press("x")
            else:
                self.press("\r")
        raise AssertionError("the visit did not end:\n" + self.caller.text())


def seeded_game(tmp):
    """A game directory in `tmp` with the seeded day's cases and Holmes, who played yesterday."""
    directory = os.path.join(tmp, "game")
    gamelib.make_game_directory(directory)
    gamelib.run_daily(directory, seed=DAILY_SEED, cases=3)
    gamelib.put_record(directory, 1, gamelib.detective_record(
        play.USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
    return directory


def side_by_side(play_one, kinds):
    """`play_one(directory, kind)` for each kind, each in a seeded game of its own, the visits
    played at the same time (they share nothing, and each takes a minute or more)."""
    def in_own_game(kind):
        with tempfile.TemporaryDirectory(prefix="quill-wire-") as tmp:
            return play_one(seeded_game(tmp), kind)
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(kinds)) as pool:
        return dict(zip(kinds, pool.map(in_own_game, kinds)))


def play_relayed_visit(directory, relay):
    """On the lean line: the instructions, a walk, P (the plan and the instructions again), a
    reprint and a quit to the Hall of Fame."""
    case = play.read_case(directory)
    visit = Visit(directory, "lean", relay=relay)
    try:
        visit.press("y")  # the player's instructions
        visit.answer_until_selection()
        grid = case["grid"]
        steps = play.plan(grid, (28, 21), play.neighbours(play.find(grid, 99)), case["victim"])
        visit.walk(steps[:12])
        visit.command("p")
        visit.command("r")
        visit.press("q")
        status = visit.until_exit()
        return visit.screens, status
    finally:
        visit.caller.close()


def play_visit(directory, wire):
    case = play.read_case(directory)
    visit = Visit(directory, wire)
    try:
        visit.press("y")  # the player's instructions
        visit.answer_until_selection()
        visit.command("a")  # nothing found yet
        grid, here = case["grid"], (28, 21)
        location = play.find(grid, 99)
        steps = play.plan(grid, here, play.neighbours(location), case["victim"])
        visit.walk(steps)
        here = tuple(map(sum, zip(here, *steps))) if steps else here
        weapon = play.find(grid, 30 + case["weapon"])
        visit.walk(play.plan(grid, here, {weapon}, case["victim"], passable_extra={location}))
        killer = play.find(grid, 10 + case["killer"])
        visit.walk(play.plan(grid, weapon, play.neighbours(killer), case["victim"],
                             passable_extra={location}))
        visit.command("r")
        visit.press("t")
        visit.press("x")  # the next type of search, then selected
        visit.press("s")
        visit.answer_until_selection()
        for key in "88888":  # up to the wall and into it
            visit.command(key)
        visit.command("c")
        visit.press("s")
        for number in range(1, 11):
            if number == case["victim"]:
                continue
            if not visit.settle():
                raise AssertionError("the door ended:\n" + visit.caller.text())
            if "Do you select: " + play.SUSPECTS[number] not in visit.caller.text():
                raise AssertionError("not asked about %s:\n%s" % (play.SUSPECTS[number],
                                                                 visit.caller.text()))
            visit.press("S" if number == case["killer"] else "x")
            if number == case["killer"]:
                break
        visit.answer_until_selection()
        visit.press("a")
        status = visit.until_exit()
        return visit.screens, bytes(visit.caller.raw), status
    finally:
        visit.caller.close()


class LeanLine(unittest.TestCase):
    def test_exact_and_lean_lines_show_the_same_screen_at_every_wait(self):
        results = side_by_side(play_visit, ("exact", "lean"))
        exact_screens, exact_bytes, exact_status = results["exact"]
        lean_screens, lean_bytes, lean_status = results["lean"]
        self.assertEqual(exact_status, 0)
        self.assertEqual(lean_status, 0)
        self.assertEqual([key for key, _ in exact_screens], [key for key, _ in lean_screens])
        for number, ((key, exact), (_, lean)) in enumerate(zip(exact_screens, lean_screens)):
            if exact != lean:
                self.fail("wait %d (before %r) differs:\n%s" % (number, key, describe(exact, lean)))
        self.assertLess(len(lean_bytes) * 2, len(exact_bytes),
                        "lean %d bytes, exact %d" % (len(lean_bytes), len(exact_bytes)))
        print("%d waits compared; exact %d bytes, lean %d bytes" %
              (len(exact_screens), len(exact_bytes), len(lean_bytes)), file=sys.stderr)


def describe(exact, lean):
    lines = []
    if exact[:3] != lean[:3]:
        lines.append("cursor (row, column, hidden) exact %r, lean %r" % (exact[:3], lean[:3]))
    for y, (a, b) in enumerate(zip(exact[3], lean[3])):
        if a != b:
            lines.append("row %d exact: %s" % (y + 1, "".join(c[0] for c in a)))
            lines.append("row %d lean:  %s" % (y + 1, "".join(c[0] for c in b)))
            first = next(x for x in range(80) if a[x] != b[x])
            lines.append("  column %d: %r against %r" % (first + 1, a[first], b[first]))
    return "\n".join(lines)


if __name__ == "__main__":
    unittest.main()
