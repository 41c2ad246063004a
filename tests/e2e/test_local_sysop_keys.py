"""The sysop's keys in a local session inside tmux, on a terminal without a UTF-8 locale:
more time with the Up arrow, a chat that gives back the screen and the half-typed answer, and
the house picture drawn with box characters."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

BUILD = os.environ.get("QUILL_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
QUILLMOOR = os.path.abspath(os.path.join(BUILD, "quillmoor"))
NO_UTF8 = dict(env={"LANG": "C", "QUILLMOOR_CASES": "3"}, unset=["LC_ALL", "LC_CTYPE"])
NAME_PROMPT = "Enter the name of your Detective:"


def reach_selection(pane):
    """Waits for the case's "Selection:" prompt. The day's case is drawn at random, so the
    first look-around may already have met someone or something: such notices are passed with
    Enter and offers declined with N."""
    for _ in range(10):
        screen = tmuxlib.wait_stable(pane).split("\n")
        prompt = screen[22]
        if prompt.startswith("Selection:"):
            return
        pane.send("n" if "Y/N" in screen[21] + prompt else "Enter")
    raise AssertionError("no Selection: prompt; the pane shows:\n" + pane.text())


class SysopKeysTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="quill-keys-")
        tmuxlib.prepare_game_directory(BUILD, self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def test_time_chat_and_house_picture(self):
        with tmuxlib.Pane([QUILLMOOR, "LOCAL"], self.directory.name, **NO_UTF8) as pane:
            pane.wait_for("instructions?", row=22)
            tmuxlib.wait_stable(pane)
            left = pane.row(25)[69:73]
            self.assertIn(left.strip(), ("999", "998"), pane.row(25))

            # Up arrow: five more minutes, shown on the status line at once.
            pane.send("Up")
            pane.wait_until(lambda: pane.row(25)[69:73].strip() in ("1004", "1003"),
                            what="five more minutes on the status line")

            pane.send("n")
            pane.wait_for(NAME_PROMPT, row=22)
            pane.send("-l", "Hol")
            pane.wait_for(NAME_PROMPT + "Hol", row=22)
            before = pane.capture()[:23]

            # F10 opens a chat over the screen; Esc closes it, Enter gives the screen back.
            pane.send("F10")
            pane.wait_for("Sysop CHAT active at")
            pane.send("-l", "hello caller")
            pane.wait_for("hello caller")
            pane.send("Escape")
            pane.wait_for("Sysop CHAT ended at")
            pane.wait_for("ENTER")
            pane.send("Enter")
            pane.wait_until(lambda: pane.capture()[:23] == before, what="the screen restored")

            # The interrupted answer goes on where it was.
            pane.send("-l", "mes")
            pane.send("Enter")
            pane.wait_for("Holmes")
            reach_selection(pane)

            # The house, drawn from code page 437 box characters, not question marks.
            house = pane.capture()[:21]
            self.assertEqual(house[0][0], "╔", house[0])
            self.assertIn("═", house[0])
            self.assertIn("║", house[1])
            self.assertFalse(any("?" in row[:55] for row in house), "\n".join(house))
            self.assertIn("Holmes", house[1][57:])


if __name__ == "__main__":
    unittest.main()
