"""The play page in a real browser: Debian's chromium, headless, driven by puppeteer-core
(tests/browser/play_page.js) through the door server's page for a board, with a link the board
signed (qserver --token). The caller on a phone-sized touch screen plays to the Hall of Fame;
the server hands the door his name, minutes, UTF-8 and the board's 80x25 the page shows; the
link works once, and a dead link is refused with a message on the page. On the board's guest
page a guest plays with her name and PIN, and a wrong PIN is refused there."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import serverlib  # noqa: E402

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BROWSER_TESTS = os.path.join(SOURCE, "tests", "browser")
RETURN_URL = "https://bbs.example.org/doors"


def web_settings():
    # The font is the server's default: Debian's DejaVu Sans Mono, as WOFF2 where installed.
    return "web = %s\n" % os.path.join(SOURCE, "server", "web")


def token(board, user, minutes, seconds=300):
    return serverlib.run([doorlib.program("qserver"), "--token", board.key_file, board.tag, user,
                          str(minutes)] + ([str(seconds)] if seconds != 300 else [])).stdout.strip()


def ensure_puppeteer():
    """puppeteer-core as the lock file pins it (scripts/test.sh installs it; a bare ctest run
    installs it here)."""
    if not os.path.isdir(os.path.join(BROWSER_TESTS, "node_modules", "puppeteer-core")):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=BROWSER_TESTS, check=True,
                       timeout=300, capture_output=True)


class PlayInBrowserTest(unittest.TestCase):
    def setUp(self):
        self.chromium = shutil.which("chromium")
        self.assertIsNotNone(self.chromium, "Debian's chromium is needed (scripts/install-deps.sh test)")
        ensure_puppeteer()
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-browser-")
        self.addCleanup(self.tmp.cleanup)
        self.guest_book = os.path.join(self.tmp.name, "moor.guests")
        self.moor = serverlib.Board(self.tmp.name, "MOOR", callers=2, minutes=30,
                                    guests=self.guest_book, return_url=RETURN_URL)
        self.server = serverlib.Server(self.tmp.name, [self.moor], extra=web_settings())
        self.addCleanup(self.server.stop)

    def test_a_caller_plays_to_the_hall_of_fame_and_links_work_once(self):
        page = "http://127.0.0.1:%d/MOOR/" % self.server.port
        base = page + "?token="
        screenshot = os.path.join(doorlib.BUILD, "play_in_browser.png")
        settings = {"chromium": self.chromium, "screenshot": screenshot,
                    "url": base + token(self.moor, "Walt Weber", 45),
                    "expiredUrl": base + token(self.moor, "Walt Weber", 45, seconds=-120),
                    "guestUrl": page}
        run = subprocess.run(["node", os.path.join(BROWSER_TESTS, "play_page.js"),
                              json.dumps(settings)], capture_output=True, text=True, timeout=240)
        seen = json.loads(run.stdout.strip().splitlines()[-1]) if run.stdout.strip() else {}
        self.assertEqual(run.returncode, 0, "%s\n%s\n%s" % (seen.get("error"), run.stderr,
                                                            self.server.log_text()))
        columns, rows = seen["size"]
        self.assertEqual((columns, rows), (80, 25))
        self.assertTrue(seen["padShown"])
        # The door was handed the caller's name, the lesser minutes, UTF-8 and the page's size.
        self.server.wait_log("MOOR Walt Weber node 1: browser from 127.0.0.1, 30 minutes, %dx%d"
                             % (columns, rows))
        # The house's walls arrive as UTF-8 box lines and are drawn as such.
        self.assertTrue(any("═" in row for row in seen["caseScreen"]), seen["caseScreen"])
        # A screen reader hears the case's message and prompt, not the walls.
        self.assertIn("Selection:", seen["spoken"])
        self.assertIn("Your assignment: Solve the Murder.", seen["spoken"])
        self.assertNotIn("═", seen["spoken"])
        self.assertNotIn("Billiard", seen["spoken"])
        self.assertTrue(all(changed for _, changed in seen["moves"]), seen["moves"])
        self.assertEqual(seen["movesMade"], "4")
        self.assertIn("Plan of the house", "\n".join(seen["afterP"]))
        self.assertIn("Top Scores", "\n".join(seen["hallOfFame"]))
        self.assertIn("Holmes", "\n".join(seen["hallOfFame"]))
        self.assertTrue(os.path.getsize(screenshot) > 0)
        self.assertIn("ended", seen["endStatus"])
        self.assertIn("used already", seen["reused"])
        self.assertIn("expired", seen["expired"])
        # The way back at the end of the visit and on each refusal: the board's own address; a
        # guest refused for a wrong PIN has the form again instead of "Play again".
        for when in ["endBack", "reusedBack", "expiredBack", "wrongPinBack"]:
            self.assertEqual(seen[when]["link"], RETURN_URL, when)
        self.assertFalse(seen["endBack"]["again"])
        self.assertFalse(seen["wrongPinBack"]["again"])
        self.server.wait_log("a token used again")
        self.server.wait_log("an expired token")
        # The guest board's page: Ada played under her name, then a wrong PIN was refused and the
        # form offered again; her PIN is in the guest book only as a hash.
        self.server.wait_log("MOOR Ada Lovelace node 1: browser from 127.0.0.1")
        self.assertIn("That is not the PIN of Ada Lovelace.", seen["wrongPin"])
        self.assertTrue(seen["formAgain"])
        with open(self.guest_book) as f:
            book = f.read()
        self.assertIn("Ada Lovelace\t$argon2id$", book)
        self.assertNotIn("271828", book + self.server.log_text())


if __name__ == "__main__":
    unittest.main()
