"""The news of the house, through the real door and the callers' screens read with pyte: on a
seeded day with a seeded register one caller solves the first case (and sees the day's fewest
moves beside his own, and leaves a note with control characters), one is murdered, one makes a
wrong arrest; the next caller's news screen shows those events newest first with the note
harmless; qsysop lists and removes the note; a caller with nothing new sees no news screen.
The board's feed then parses as Atom (Debian's feedparser) with one entry per event, and its page,
in Debian's headless chromium on a phone and on a desktop, holds every event without scrolling
sideways."""
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import test_game_play_case as play  # noqa: E402
import test_play_in_browser as browser  # noqa: E402

SOLVER, VICTIM, WRONG, READER = "SOLVER CALLER", "VICTIM CALLER", "WRONG CALLER", "READER CALLER"


class NewsOfTheHouse(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=7, cases=3)
        self.case = play.read_case(self.game)
        today, yesterday = gamelib.today_text(), gamelib.yesterday_text()
        gamelib.put_record(self.game, 1, gamelib.detective_record(SOLVER, "Holmes", last_played=yesterday, points=" 12.3"))
        # A Master whose case is resumed at move 999: the killer soon strikes.
        gamelib.put_record(self.game, 2, gamelib.detective_record(
            VICTIM, "Moriarty", last_played=today, points=" 1600", moves="999"))
        for name in ("case1", "cord1"):
            gamelib.write_file(self.game, name + ".2", gamelib.read_file(self.game, name + ".mas"))
        gamelib.put_record(self.game, 3, gamelib.detective_record(WRONG, "Lestrade", last_played=yesterday, points=" 20"))
        gamelib.put_record(self.game, 4, gamelib.detective_record(READER, "Watson", last_played=yesterday, points=" 5"))

    def into_case(self, user):
        caller = self.start(user)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        player = play.Player(caller)
        player.settle(30)
        return caller, player

    def to_location_and_weapon(self, player):
        grid = self.case["grid"]
        location = play.find(grid, 99)
        steps = play.plan(grid, (28, 21), play.neighbours(location), self.case["victim"])
        player.walk(steps)
        here = tuple(map(sum, zip((28, 21), *steps)))
        weapon = play.find(grid, 30 + self.case["weapon"])
        player.walk(play.plan(grid, here, {weapon}, self.case["victim"], passable_extra={location}))

    def select(self, caller, chosen):
        caller.send("s")
        for number in range(1, 11):
            if number == self.case["victim"]:
                continue
            caller.wait_for("Do you select: " + play.SUSPECTS[number])
            caller.send("S" if number == chosen else "x")
            if number == chosen:
                break

    def visit_and_quit(self, user):
        caller, _ = self.into_case(user)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        return caller

    def qsysop(self, *arguments):
        return subprocess.run([doorlib.program("qsysop"), "-d", self.game, *arguments],
                              capture_output=True, text=True, timeout=30)

    def test_the_next_caller_reads_what_the_others_did(self):
        # The reader has been here before any news: the news keeps his line.
        os.makedirs(os.path.join(self.game, "news"))
        gamelib.write_file(self.game, "news/detectives.txt",
                           b"QUILLMOOR DETECTIVES 1\r\nWatson|0|0|0||0|0|0|0|\r\n")

        # The solver, who then leaves a note typed with control characters.
        caller, player = self.into_case(SOLVER)
        self.to_location_and_weapon(player)
        moves = player.moves_made()
        self.select(caller, self.case["killer"])
        caller.send("a")
        caller.wait_for("(Press any key)")
        caller.pump(0.3)
        self.assertIn("Moves: %d, the day's fewest: %d" % (moves, moves), caller.row(22))
        caller.send(" ")
        caller.wait_for("another one")
        caller.send("N")
        caller.wait_for("to leave a note", timeout=30)
        caller.send("N\r")
        caller.wait_for("Your note:")
        caller.send("Mind the \x1b[2J\x07 stairs\r")
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        notes = self.qsysop("notes")
        self.assertEqual(notes.returncode, 0, notes.stderr)
        self.assertIn("Holmes: Mind the", notes.stdout)
        self.assertNotIn("\x1b", notes.stdout)

        # The victim: arrests without a suspect until the killer strikes.
        caller, player = self.into_case(VICTIM)
        end = time.monotonic() + 60
        while b"latest victim" not in caller.raw:
            self.assertLess(time.monotonic(), end, caller.text())
            mark = len(caller.raw)
            caller.send("a")
            while b"ENTER" not in caller.raw[mark:]:
                caller.pump(0.1)
            mark = len(caller.raw)
            caller.send("\r")
            while not (b"Selection:" in caller.raw[mark:] or b"latest victim" in caller.raw[mark:]):
                self.assertLess(time.monotonic(), end, caller.text())
                caller.pump(0.1)
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)

        # The wrong arrest.
        caller, player = self.into_case(WRONG)
        self.to_location_and_weapon(player)
        wrong = next(n for n in range(1, 11) if n not in (self.case["victim"], self.case["killer"]))
        self.select(caller, wrong)
        caller.send("a")
        caller.wait_for("wrong suspect")
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)

        # The reader's next visit: one screen of news, newest first, before his case.
        caller = self.start(READER)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        caller.send("\r")
        caller.wait_for("News of the house since your last visit", timeout=30)
        caller.pump(0.3)
        text = caller.text()
        order = [text.find(needle) for needle in (
            "Lestrade arrested the wrong suspect in case 1.",
            "Moriarty was murdered by the killer in case 1.",
            "Holmes left a note:",
            "Holmes solved case 1 in %d moves" % moves)]
        self.assertTrue(all(at >= 0 for at in order), text)
        self.assertEqual(order, sorted(order), text)
        # The note's escape and bell reached the screen as nothing that moves or clears it.
        note_row = next(r for r in range(1, 24) if "Holmes left a note" in caller.row(r))
        self.assertRegex(caller.row(note_row), r'Mind the .*stairs"')
        self.assertNotIn(b"\x07", bytes(caller.raw))
        caller.send(" ")
        play.Player(caller).settle(30)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)

        # The sysop removes the note: it is gone from the news.
        removed = self.qsysop("remove-note", "holmes")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertEqual(self.qsysop("notes").stdout.strip(), "0 notes.")

        # Nothing new since: no news screen on the way to the case.
        last = self.visit_and_quit(READER)
        self.assertNotIn(b"News of the house", bytes(last.raw))
        self.check_web()

    def check_web(self):
        import feedparser
        events = [line.split("|") for line in
                  gamelib.read_file(self.game, "news/events.txt").decode("latin-1").splitlines()[1:]]
        told = [event for event in events if event[3] != "note"]
        self.assertGreaterEqual(len(told), 4)
        feed = feedparser.parse(os.path.join(self.game, "web", "news.atom"))
        self.assertFalse(feed.bozo, feed.get("bozo_exception"))
        self.assertEqual(feed.version, "atom10")
        self.assertEqual(len(feed.entries), len(told))
        self.assertEqual(len({entry.id for entry in feed.entries}), len(told))
        titles = [entry.title for entry in feed.entries]
        self.assertIn("Lestrade arrested the wrong suspect in case 1.", titles)
        self.assertNotIn("note", " ".join(titles))

        chromium = shutil.which("chromium")
        self.assertIsNotNone(chromium, "Debian's chromium is needed (scripts/install-deps.sh test)")
        browser.ensure_puppeteer()
        shots = [os.path.join(doorlib.BUILD, "news_page_%s.png" % name) for name in ("phone", "desktop")]
        settings = {"chromium": chromium, "url": "file://" + os.path.join(self.game, "web", "index.html"),
                    "sizes": [[390, 844], [1280, 800]], "shots": shots}
        run = subprocess.run(["node", os.path.join(browser.BROWSER_TESTS, "news_page.js"),
                              json.dumps(settings)], capture_output=True, text=True, timeout=120)
        seen = json.loads(run.stdout.strip().splitlines()[-1]) if run.stdout.strip() else {}
        self.assertEqual(run.returncode, 0, "%s\n%s" % (seen.get("error"), run.stderr))
        for page in seen["pages"]:
            self.assertLessEqual(page["scrollWidth"], page["width"], "scrolls sideways")
            self.assertEqual(page["scripts"], 0)
            self.assertTrue(page["pictureLoaded"])
            for title in titles:
                self.assertIn(title, page["text"])
            self.assertIn("Hall of Fame", page["text"])
            self.assertIn("Moriarty", page["text"])


if __name__ == "__main__":
    unittest.main()
