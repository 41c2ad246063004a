"""Each caller as he is: the door learns every caller's character set, screen size and ANSI at
the start, with no setting. The callers here are test terminals on a pseudo-terminal that decode
what they receive in their own character set and answer cursor-position requests (ESC [6n) with
where their cursor really is: a Linux terminal (UTF-8), a board terminal (code page 437), a
UTF-8 terminal behind a board that re-encodes the door's code page 437, a terminal that never
answers, and a BBSDEV.DRP caller with a 40-column screen."""
import codecs
import os
import subprocess
import time
import unittest

import pyte

import doorlib
import gamelib

INSTRUCTIONS = "Do you wish to read the player's instructions?"
NAME_PROMPT = "Enter the name of your Detective:"
# The door's character-set probe: CR, a zero-width no-break space in UTF-8, a cursor report.
CHARSET_PROBE = b"\r\xef\xbb\xbf\x1b[6n"


class BoardScreen(pyte.Screen):
    """A board terminal: like ANSI.SYS, clearing the screen also sends the cursor home."""

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()


class Terminal(doorlib.Caller):
    """A caller's terminal that shows the door's bytes in its own character set ("cp437" or
    "utf-8") and, unless `silent`, answers cursor-position requests. With `relay` the caller
    sits behind a board that takes the door's output for code page 437 and re-encodes it as
    UTF-8 for him (and his typed UTF-8 as code page 437 for the door)."""

    def __init__(self, args, cwd, charset, env=None, relay=False, silent=False, columns=80,
                 pty_size=None):
        super().__init__(args, cwd, env=env, columns=columns, pty_size=pty_size)
        self.charset = charset
        self.relay = relay
        self.screen = (pyte.Screen if charset == "utf-8" else BoardScreen)(columns, 25)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(charset)(errors="replace")
        if not silent:
            self.screen.write_process_input = self.send

    def show(self, data):
        if self.relay:
            data = data.decode("cp437").encode("utf-8")
        self.stream.feed(self.decoder.decode(data))

    def send(self, keys):
        if self.master is None:
            return
        data = keys.encode(self.charset) if isinstance(keys, str) else keys
        if self.relay:
            data = data.decode("utf-8").encode("cp437", errors="replace")
        os.write(self.master, data)


def door_sys_caller(game, user, charset, node=1, **kwargs):
    """A caller the board describes in DOOR.SYS with ANSI graphics ("GR")."""
    os.makedirs(os.path.join(game, "node%d" % node), exist_ok=True)
    drop = "node%d/DOOR.SYS" % node
    gamelib.write_door_sys(game, user, node=node, name=drop)
    config = gamelib.write_door_config(game, drop_file=drop, name="door%d.cfg" % node)
    env = {"DOOR_CHARSET": ""}
    env.update(kwargs.pop("env", {}))
    return Terminal([doorlib.program("quillmoor"), config], game, charset, env=env, **kwargs)


def bbsdev_lines(user, columns, rows, charset):
    return ["1.0", "stdio", "", user, "key-" + user, str(columns), str(rows), "Y", "N", "",
            "", charset, "en", "ENiGMA", "Moor Board", "Sysop", "20", "1", "N"]


def bbsdev_caller(game, user, width, height, charset_line, charset, **kwargs):
    """A caller the board describes in BBSDEV.DRP, named on the configuration's first line."""
    gamelib.write_file(game, "BBSDEV.DRP",
                       ("\r\n".join(bbsdev_lines(user, width, height, charset_line)) +
                        "\r\n").encode("utf-8"))
    config = gamelib.write_door_config(game, drop_file="BBSDEV.DRP", name="bbsdev.cfg")
    return Terminal([doorlib.program("quillmoor"), config], game, charset,
                    env={"DOOR_CHARSET": ""}, **kwargs)


def after_probe(raw):
    """What the door sent after its probe was cleared away."""
    return bytes(raw[raw.rfind(b"\x1b[2J\x1b[H") + 7:])


class CallerTerminalTest(gamelib.GameTestCase):
    def caller(self, make, *args, **kwargs):
        caller = make(self.game, *args, **kwargs)
        self.callers.append(caller)
        return caller

    def test_utf8_and_cp437_terminals_and_a_re_encoding_board_each_get_the_first_screen(self):
        pictures = {}
        for what, charset, relay in (("board terminal", "cp437", False),
                                     ("Linux terminal", "utf-8", False),
                                     ("re-encoding board", "utf-8", True)):
            with self.subTest(what):
                gamelib.write_file(self.game, "open.fil", b"1")  # the same opening picture
                caller = self.caller(door_sys_caller, "Una Caller", charset, relay=relay)
                caller.wait_for(INSTRUCTIONS, timeout=30)
                self.assertIn(CHARSET_PROBE, caller.raw)
                pictures[what] = caller.screen.display[:21]
                sent = after_probe(caller.raw)
                if charset == "utf-8" and not relay:
                    # Every byte after the probe is UTF-8: the picture was translated.
                    sent.decode("utf-8")
                else:
                    # Code page 437: the picture's frame bytes as they are (a relay makes
                    # them UTF-8 on its own).
                    with self.assertRaises(UnicodeDecodeError):
                        sent.decode("utf-8")
                caller.hang_up()
                self.assertEqual(caller.wait_exit(), 0)
        self.assertEqual(pictures["Linux terminal"], pictures["board terminal"])
        self.assertEqual(pictures["re-encoding board"], pictures["board terminal"])
        picture = "".join(pictures["board terminal"])
        self.assertTrue(any("\u2500" <= ch <= "\u259f" for ch in picture),
                        "the opening picture holds box-drawing and block characters")

    def test_a_silent_terminal_the_board_vouches_for_is_let_in(self):
        caller = self.caller(door_sys_caller, "Sid Silent", "cp437", silent=True)
        caller.wait_for(INSTRUCTIONS, timeout=30)
        self.assertNotIn("requires", caller.text())
        # Asked once; nothing more is asked of a terminal that did not answer.
        self.assertEqual(caller.raw.count(b"\x1b[6n"), 1)
        self.assertNotIn(b"\xef\xbb\xbf", caller.raw)

    def test_a_name_typed_in_utf8_is_kept_in_code_page_437_and_shown_right_to_everyone(self):
        gamelib.run_daily(self.game)
        jose = self.caller(door_sys_caller, "Juan Owner", "utf-8", node=1)
        gamelib.start_to_name_prompt(jose)
        # A letter without a code page 437 glyph is refused with one bell; é is taken.
        bells = jose.raw.count(b"\a")
        jose.send("Jos\u0142\u00e9 Caller")
        jose.wait_for(NAME_PROMPT + "Jos\u00e9 Caller")
        self.assertEqual(jose.raw.count(b"\a"), bells + 1)
        jose.send("\r")
        gamelib.wait_for_selection(jose)
        self.assertIn(b"Jos\x82 Caller", gamelib.read_register(self.game))
        self.assertEqual(gamelib.quit_to_goodbye(jose), 0)

        ada = self.caller(door_sys_caller, "Ada Owner", "cp437", node=2)
        gamelib.start_to_name_prompt(ada)
        ada.send("Ada\r")
        gamelib.wait_for_selection(ada)
        ada.send("q")
        ada.wait_for("Top Scores", timeout=30)
        ada.wait_for("Jos\u00e9 Caller")
        self.assertEqual(gamelib.enter_until_exit(ada), 0)

        # The sysop types the name on his UTF-8 terminal.
        listed = subprocess.run([doorlib.program("qsysop"), "-d", self.game, "list"],
                                capture_output=True)
        self.assertIn("Jos\u00e9 Caller", listed.stdout.decode("utf-8"))
        removed = subprocess.run([doorlib.program("qsysop"), "-d", self.game, "remove",
                                  "jos\u00e9 caller"], capture_output=True)
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertNotIn(b"Jos\x82 Caller", gamelib.read_register(self.game))

    def test_a_40_column_bbsdev_caller_is_told_the_size(self):
        caller = self.caller(bbsdev_caller, "Tiny Tim", 40, 25, "IBM437", "cp437", columns=40)
        caller.wait_for("Quillmoor needs 80x24; yours is 40x25.", timeout=30)
        self.assertEqual(caller.wait_exit(), 0)
        self.assertNotIn(INSTRUCTIONS, caller.text())

    def test_bbsdev_beside_door_sys_tells_the_size_and_door_sys_goes_back(self):
        # The board names DOOR.SYS as the caller's record and announces BBSDEV.DRP beside it.
        gamelib.write_file(self.game, "BBSDEV.DRP", ("\r\n".join(
            bbsdev_lines("Other Name", 64, 20, "")) + "\r\n").encode("utf-8"))
        caller = self.caller(door_sys_caller, "Dora Sys", "cp437", columns=64,
                             env={"BBSDEV_DRP": os.path.join(self.game, "BBSDEV.DRP")})
        # The door writes DOOR.SYS back only at the end, seconds after the message below.
        before = os.stat(os.path.join(self.game, "node1", "DOOR.SYS")).st_ino
        caller.wait_for("Quillmoor needs 80x24; yours is 64x20.", timeout=30)
        self.assertEqual(caller.wait_exit(), 0)
        # Written back whole (a new file renamed over the old one), the caller's own name kept.
        drop = os.path.join(self.game, "node1", "DOOR.SYS")
        self.assertNotEqual(os.stat(drop).st_ino, before)
        self.assertIn(b"Dora Sys", gamelib.read_file(self.game, "node1/DOOR.SYS"))

    def test_bbsdev_character_set_wins_over_the_probe(self):
        caller = self.caller(bbsdev_caller, "Ulla Eight", 100, 30, "UTF-8", "utf-8",
                             columns=100)
        caller.wait_for(INSTRUCTIONS, timeout=30)
        self.assertNotIn(b"\xef\xbb\xbf", caller.raw)
        # Neither asked for its size: the board said it.
        self.assertNotIn(b"\x1b[999;999H", caller.raw)
        # A start the board vouches for sends no blank screen before the opening picture: the
        # door's first bytes are its ANSI question, and nothing is erased before the picture's
        # first glyph.
        raw = bytes(caller.raw)
        self.assertTrue(raw.startswith(b"\x1b[6n"), raw[:40])
        first_glyph = next(i for i, byte in enumerate(raw) if byte >= 0x80)
        self.assertNotIn(b"\x1b[K", raw[:first_glyph])
        self.assertLessEqual(raw[:first_glyph].count(b"\x1b[2J"), 1)

    def test_a_bbsdev_size_of_80x25_is_asked_again(self):
        # A relay may have taken 80 x 25 from a board's fixed pseudo-terminal: the terminal's
        # own answer (here 80 x 25 too) is asked for and wins.
        caller = self.caller(bbsdev_caller, "Ulla Fixed", 80, 25, "UTF-8", "utf-8")
        caller.wait_for(INSTRUCTIONS, timeout=30)
        self.assertIn(b"\x1b[999;999H", caller.raw)
        self.assertNotIn(b"\xef\xbb\xbf", caller.raw)
        caller.raw[caller.raw.rfind(b"\x1b[6n"):].decode("utf-8")

    def test_the_sysop_sees_what_the_door_decided(self):
        caller = self.caller(door_sys_caller, "Pat Pty", "cp437", pty_size=(100, 30))
        caller.wait_for(INSTRUCTIONS, timeout=30)
        end = time.monotonic() + 10
        listed = ""
        while time.monotonic() < end and "100x30" not in listed:
            listed = subprocess.run([doorlib.program("qsysop"), "-d", self.game, "watch"],
                                    capture_output=True).stdout.decode("utf-8")
        self.assertIn("cp437 (probe) 100x30 (pty)", listed)
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
