"""Whole visits replayed byte for byte: what the caller is sent, and what the sysop's local
console shows, for scripted visits on a fixed day with fixed dice (QUILLMOOR_DATE, daily --seed,
QUILLMOOR_SEED), compared with the files kept in tests/e2e/golden/.

The visits: a remote caller who reads the instructions, tries an arrest too early, walks to the
murder location, the weapon and the killer, compares the alibis, selects and arrests the killer
and reads the Hall of Fame; a new remote caller who names a detective and quits at once; and a
local visit (the sysop at the console) with the instructions, the alibi table, an early arrest,
a quit and the Hall of Fame, its screens read at every pause.

A change that alters what callers or the sysop see on purpose regenerates the kept files:

    QUILL_UPDATE_GOLDENS=1 ctest -R golden_visits     (or run this script with the variable set)

then read `git diff tests/e2e/golden` before committing them.
"""
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402
import testday  # noqa: E402

# The kept visits were recorded on this day, whatever day the other tests are run on: the house
# of the day and every date shown follow it.
os.environ[testday.VARIABLE] = testday.DEFAULT_DAY

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
UPDATE = os.environ.get("QUILL_UPDATE_GOLDENS", "") not in ("", "0")
DAILY_SEED = 7
GAME_SEED = "1234"


def dated(data):
    """`data` with the day's and the day before's dates and the Hall of Fame's time of day (the
    clock runs on from the day's start, so the time differs from run to run) written as
    placeholders."""
    data = re.sub(rb"(as of: .{8,10} at )\d\d:\d\d:\d\d", rb"\1<TIME>", data)
    for day, mark in ((testday.today(), b"<TODAY"), (testday.yesterday(), b"<YESTERDAY")):
        for form, name in (("%m-%d-%Y", b">"), ("%m/%d/%Y", b"/>"), ("%m-%d-%y", b"-yy>"),
                           ("%m/%d/%y", b"/yy>")):
            data = data.replace(day.strftime(form).encode(), mark + name)
    return data


class GoldenCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-golden-")
        self.addCleanup(self.tmp.cleanup)
        self.dir = os.path.join(self.tmp.name, "game")
        gamelib.make_game_directory(self.dir)
        gamelib.run_daily(self.dir, seed=DAILY_SEED, cases=3)

    def check(self, name, data):
        path = os.path.join(GOLDEN, name)
        if UPDATE:
            os.makedirs(GOLDEN, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            return
        with open(path, "rb") as f:
            kept = f.read()
        if kept != data:
            at = next((i for i in range(min(len(kept), len(data))) if kept[i] != data[i]),
                      min(len(kept), len(data)))
            self.fail("%s differs at byte %d of %d (kept %d):\n  kept: %r\n  now:  %r\n"
                      "(regenerate with QUILL_UPDATE_GOLDENS=1 when the change is meant)"
                      % (name, at, len(data), len(kept), kept[max(0, at - 80):at + 80],
                         data[max(0, at - 80):at + 80]))


class RemoteVisits(GoldenCase):
    def start(self, user):
        # The goldens keep the door's own bytes: the exact line.
        caller = gamelib.start_caller(self.dir, user,
                                      env={"QUILLMOOR_SEED": GAME_SEED, "DOOR_WIRE": "exact"})
        self.addCleanup(caller.close)
        return caller

    def test_solved_case_with_instructions_failed_arrest_compare_and_hall_of_fame(self):
        gamelib.put_record(self.dir, 1, gamelib.detective_record(
            play.USER, "Holmes", last_played=gamelib.yesterday_text(), points=" 12.3"))
        case = play.read_case(self.dir)
        caller = self.start(play.USER)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("y")
        player = play.Player(caller)
        player.settle(60)

        player.command("a")  # nothing found yet
        grid, here = case["grid"], (28, 21)
        location = play.find(grid, 99)
        steps = play.plan(grid, here, play.neighbours(location), case["victim"])
        player.walk(steps)
        here = tuple(map(sum, zip(here, *steps))) if steps else here
        weapon = play.find(grid, 30 + case["weapon"])
        player.walk(play.plan(grid, here, {weapon}, case["victim"], passable_extra={location}))
        killer = play.find(grid, 10 + case["killer"])
        player.walk(play.plan(grid, weapon, play.neighbours(killer), case["victim"],
                              passable_extra={location}))
        caller.send("c")
        caller.wait_for("Not Found Yet")
        player.settle()
        caller.send("s")
        for number in range(1, 11):
            if number == case["victim"]:
                continue
            caller.wait_for("Do you select: " + play.SUSPECTS[number])
            caller.send("S" if number == case["killer"] else "x")
            if number == case["killer"]:
                break
        player.settle()
        caller.send("a")
        caller.wait_for("(Press any key)", timeout=30)
        caller.send("x")
        caller.wait_for("Would you like to try to solve another one?", timeout=30)
        caller.send("n")
        caller.wait_for("Top Scores", timeout=30)
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.check("remote_solved_case.bin", dated(bytes(caller.raw)))

    def test_new_detective_quits_at_once(self):
        caller = self.start("Nora Newcomer")
        gamelib.start_to_name_prompt(caller)
        caller.send("Lestrade\r")
        player = play.Player(caller)
        player.settle(30)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.check("remote_new_detective_quits.bin", dated(bytes(caller.raw)))


class Console:
    """The sysop's terminal: the door in local mode on a pseudo-terminal, its screen rebuilt
    with pyte."""

    def __init__(self, cwd):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.master, slave = pty.openpty()
        subprocess.run(["stty", "rows", "25", "cols", "80"], stdin=slave, check=True)
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", QUILLMOOR_SEED=GAME_SEED)
        for name in ("DOOR_LINK", "LC_ALL", "LC_CTYPE"):
            env.pop(name, None)
        self.process = subprocess.Popen([doorlib.program("quillmoor"), "LOCAL"], cwd=cwd,
                                        env=env, stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True, close_fds=True)
        os.close(slave)
        self.pictures = []

    def pump(self, seconds):
        end = time.monotonic() + seconds
        got = False
        while time.monotonic() < end:
            ready, _, _ = select.select([self.master], [], [], max(0, end - time.monotonic()))
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return got
            if not data:
                return got
            got = True
            self.stream.feed(data)
        return got

    def settle(self, quiet=0.4, timeout=30):
        """Waits until the door has drawn nothing for `quiet` seconds; keeps the screen when the
        door is still there (waiting for a key), not once it has handed the terminal back."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.pump(quiet):
            pass
        if self.process.poll() is None:
            self.pictures.append(self.picture())

    def picture(self):
        """Rows 1-23 (the status rows carry the clock) with each cell's colours."""
        lines = []
        for y in range(23):
            row = self.screen.buffer[y]
            text = "".join(row[x].data for x in range(80)).rstrip()
            runs, last = [], None
            for x in range(80):
                c = row[x]
                blink = getattr(c, "blink", False)
                look = (c.fg, c.bg, c.bold, blink, c.reverse)
                if look != last:
                    runs.append("%d:%s/%s%s%s%s" % (x + 1, c.fg, c.bg, "+b" if c.bold else "",
                                                    "+k" if blink else "",
                                                    "+r" if c.reverse else ""))
                    last = look
            lines.append("%2d|%s\n  |%s" % (y + 1, text, " ".join(runs)))
        return "\n".join(lines)

    def text(self):
        return "\n".join(self.screen.display)

    def send(self, keys):
        os.write(self.master, keys.encode("latin-1"))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


class LocalVisit(GoldenCase):
    def test_local_visit_screens(self):
        console = Console(self.dir)
        self.addCleanup(console.close)
        commands = ["c", "a", "q"]  # at the case's prompt: the alibis, an arrest, the quit
        end = time.monotonic() + 120
        while console.process.poll() is None:
            self.assertLess(time.monotonic(), end, console.text())
            console.settle()
            if console.process.poll() is not None:
                break
            text = console.text()
            if "Do you wish to read the player's instructions?" in text:
                console.send("y")
            elif "Enter the name of your Detective:" in text:
                console.send("Watson\r")
            elif "Selection:" in console.screen.display[22]:
                console.send(commands.pop(0) if len(commands) > 1 else commands[0])
            else:
                console.send("\r")
        self.assertEqual(console.process.wait(), 0, console.text())
        # The door's last words may have been caught on their way out: that screen holds the
        # clock of the status row and is no picture of the door.
        while console.pictures and "Returning you to DOS" in console.pictures[-1]:
            console.pictures.pop()
        pictures = "\n\n".join("=== picture %d ===\n%s" % (number, picture)
                               for number, picture in enumerate(console.pictures, start=1))
        self.check("local_visit_screens.txt", dated(pictures.encode("utf-8")))


if __name__ == "__main__":
    unittest.main()
