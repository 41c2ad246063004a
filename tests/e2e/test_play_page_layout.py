"""The play page on a phone held upright, the same phone on its side and a desktop window, in
Debian's chromium (tests/browser/page_layout.js): the door is told 80x25 whatever the window; the
screen fills the width upright with the pad right under it, the height on its side with the pad
beside it and rows a finger can read; the terminal draws in the sixteen colours of a DOS ANSI
screen on true black."""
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
from test_play_in_browser import BROWSER_TESTS, ensure_puppeteer, token, web_settings  # noqa: E402

DOS_PALETTE = {
    "black": "#000000", "red": "#aa0000", "green": "#00aa00", "yellow": "#aa5500",
    "blue": "#0000aa", "magenta": "#aa00aa", "cyan": "#00aaaa", "white": "#aaaaaa",
    "brightBlack": "#555555", "brightRed": "#ff5555", "brightGreen": "#55ff55",
    "brightYellow": "#ffff55", "brightBlue": "#5555ff", "brightMagenta": "#ff55ff",
    "brightCyan": "#55ffff", "brightWhite": "#ffffff", "background": "#000000",
}

# name, width, height, touch, what fills: "width" or "height"
VIEWS = [
    ("portrait", 390, 844, True, "width"),
    ("landscape", 844, 390, True, "height"),
    ("desktop", 1280, 800, False, None),
]


class PageLayoutTest(unittest.TestCase):
    def setUp(self):
        self.chromium = shutil.which("chromium")
        self.assertIsNotNone(self.chromium, "Debian's chromium is needed (scripts/install-deps.sh test)")
        ensure_puppeteer()
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-layout-")
        self.addCleanup(self.tmp.cleanup)
        self.moor = serverlib.Board(self.tmp.name, "MOOR", callers=len(VIEWS), minutes=30)
        self.server = serverlib.Server(self.tmp.name, [self.moor], extra=web_settings())
        self.addCleanup(self.server.stop)

    def test_the_80x25_screen_fits_each_window_in_the_board_colours(self):
        base = "http://127.0.0.1:%d/MOOR/?token=" % self.server.port
        views = [{"name": name, "width": width, "height": height, "touch": touch,
                  "url": base + token(self.moor, "Caller %s" % name.title(), 45),
                  "screenshot": os.path.join(doorlib.BUILD, "play_page_%s.png" % name)}
                 for name, width, height, touch, _ in VIEWS]
        run = subprocess.run(["node", os.path.join(BROWSER_TESTS, "page_layout.js"),
                              json.dumps({"chromium": self.chromium, "views": views})],
                             capture_output=True, text=True, timeout=180)
        seen = json.loads(run.stdout.strip().splitlines()[-1]) if run.stdout.strip() else {}
        self.assertEqual(run.returncode, 0, "%s\n%s\n%s" % (seen.get("error"), run.stderr,
                                                            self.server.log_text()))
        by_name = {view["name"]: view for view in seen["views"]}
        for name, width, height, touch, fills in VIEWS:
            with self.subTest(view=name):
                view = by_name[name]
                self.server.wait_log("MOOR Caller %s node" % name.title())
                self.assertEqual(view["size"], [80, 25])
                self.assertEqual(view["status"], "Connected: 80x25")
                screen, pad = view["screen"], view["pad"]
                # The whole screen is inside the window.
                self.assertGreaterEqual(screen["left"], 0)
                self.assertGreaterEqual(screen["top"], 0)
                self.assertLessEqual(screen["right"], width + 0.5)
                self.assertLessEqual(screen["bottom"], height + 0.5)
                self.assertEqual(pad["shown"], touch)
                self.assertEqual({key: view["theme"][key].lower() for key in DOS_PALETTE},
                                 DOS_PALETTE)
                self.assertEqual(view["behindText"], "rgb(0, 0, 0)")
                if fills == "width":
                    self.assertGreaterEqual(screen["right"] - screen["left"], width - 2)
                    self.assertGreaterEqual(view["gapBelow"], -0.5)  # never over the screen
                    self.assertLessEqual(view["gapBelow"], view["rowHeight"])
                elif fills == "height":
                    self.assertGreaterEqual(view["rowHeight"], 14)
                    self.assertGreaterEqual(view["gapBeside"], -0.5)
                    self.assertLessEqual(view["gapBeside"], view["rowHeight"])
                    self.assertLess(pad["top"], height / 2)  # the pad beside, not below
                else:
                    # A desktop window: the larger of width and height is filled, no pad.
                    filled = max((screen["right"] - screen["left"]) / width,
                                 (screen["bottom"] - screen["top"]) / height)
                    self.assertGreater(filled, 0.9)
                    # The screen's text can be copied: a mouse drag selects what it crosses.
                    self.assertTrue(view["selected"].startswith(
                        "Do you wish to read the player's instructions?"), view["selected"])
        # The door itself was told 80x25 by every page.
        self.assertEqual(self.server.log_text().count(", 80x25"), len(VIEWS),
                         self.server.log_text())


if __name__ == "__main__":
    unittest.main()
