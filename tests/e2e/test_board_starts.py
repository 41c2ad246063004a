"""The door started the ways today's boards start it: the caller on standard input and output
(DOOR_LINK=stdio) whatever the drop file says about the link, and the sysop's terminal when the
drop file cannot be read."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import testday  # noqa: E402
import tmuxlib  # noqa: E402

INSTRUCTIONS = "Do you wish to read the player's instructions?"
FIXTURES = os.path.join(doorlib.SOURCE, "tests", "fixtures", "dropfiles")


def door32(comm_type, handle):
    return "\r\n".join([str(comm_type), str(handle), "38400", "Board 1.0", "1", "John Public",
                        "JQ", "10", "60", "1", "1"]) + "\r\n"


def door_sys(port, rate):
    return "\r\n".join([port, rate, "8", "1", rate, "Y", "N", "N", "N", "John Public", "Home",
                        "555-1212", "555-1213", "PW", "100", "1", "01-02-03", "3600", "60", "GR",
                        "23"]) + "\r\n"


def local_pcboard_sys(directory):
    """The fixture's PCBOARD.SYS as a board's local logon writes it: the rate is "LOCAL"."""
    path = os.path.join(directory, "PCBOARD.SYS")
    data = bytearray(gamelib.read_file(directory, "PCBOARD.SYS"))
    data[18:23] = b"LOCAL"
    gamelib.write_file(directory, "PCBOARD.SYS", bytes(data))
    return path


def door_config(game, drop_file):
    """The door's configuration for `drop_file`; GT Power's takes the port and the node from
    lines 5 and 6, before the game's four lines."""
    lines = [drop_file, "Test Board", "Sally", "Sysop"]
    if drop_file == "GTUSER.BBS":
        lines += ["1", "1"]
    lines += ["unused", "unused", "unused", "3"]
    gamelib.write_file(game, "door.cfg", ("\r\n".join(lines) + "\r\n").encode())
    return "door.cfg"


# (what, fixture copied into the game directory or "", drop file, its contents or None)
DROP_FILES = [
    ("DOOR32.SYS type 0, handle -1", "", "DOOR32.SYS", door32(0, -1)),
    ("DOOR32.SYS type 1, handle -1", "", "DOOR32.SYS", door32(1, -1)),
    ("DOOR32.SYS type 2, handle -1", "", "DOOR32.SYS", door32(2, -1)),
    ("DOOR.SYS port 0", "", "DOOR.SYS", door_sys("COM0:", "38400")),
    ("DOOR.SYS rate LOCAL", "", "DOOR.SYS", door_sys("COM1:", "LOCAL")),
    ("CALLINFO.BBS rate LOCAL", "", "CALLINFO.BBS",
     "JOHN PUBLIC\r\n5\r\nSPRINGFIELD\r\n50\r\n45\r\nCOLOR\r\nPW\r\n17\r\n12\r\n10:00\r\n"),
    ("USERINFO.DAT rate LOCAL", "userinfo_with_door_sys", "USERINFO.DAT",
     "John Public\r\nLOCAL\r\n"),
    ("DORINFOx.DEF port 0, rate 0", "dorinfo_local", "DORINFO3.DEF", None),
    ("SFDOORS.DAT rate 0", "sfdoors_local", "SFDOORS.DAT", None),
    # The minutes left count from the logon time at the line's end: the call began when the
    # door's clock starts (each door starts on the tests' day at its start time).
    ("GTUSER.BBS rate LOCAL", "", "GTUSER.BBS",
     "A JOHN PUBLIC x LOCAL ANSI 12-01-26 60 90 x " + testday.start().strftime("%H:%M")),
    ("TRIBBS.SYS rate 0", "tribbs_local", "TRIBBS.SYS", None),
    ("PCBOARD.SYS rate LOCAL", "pcboard_sys_alt_x", "PCBOARD.SYS", None),
    ("USERS.SYS beside a local PCBOARD.SYS", "users_sys_1400", "USERS.SYS", None),
]


class DoorLinkWinsTest(unittest.TestCase):
    def test_every_drop_file_reaches_the_game_on_the_standard_streams(self):
        with doorlib.game_directory() as game:
            gamelib.make_game_directory(game)
            gamelib.run_daily(game)
            for what, fixture, name, contents in DROP_FILES:
                with self.subTest(what):
                    if fixture:
                        shutil.copytree(os.path.join(FIXTURES, fixture, "board"), game,
                                        dirs_exist_ok=True)
                    if contents is not None:
                        gamelib.write_file(game, name, contents.encode("latin-1"))
                    if os.path.exists(os.path.join(game, "PCBOARD.SYS")):
                        local_pcboard_sys(game)
                    config = door_config(game, name)
                    caller = doorlib.Caller([doorlib.program("quillmoor"), config], cwd=game,
                                            env={"DOOR_LINK": "stdio"})
                    self.addCleanup(caller.close)
                    gamelib.answer_ansi_probe(caller)
                    caller.wait_for(INSTRUCTIONS, timeout=30)
                    # Nothing of the telnet protocol on a pseudo-terminal.
                    self.assertNotIn(b"\xff", caller.raw)
                    caller.hang_up()
                    self.assertEqual(caller.wait_exit(), 0)
                    for leftover in ("PCBOARD.SYS", "USERS.SYS", "DOOR.SYS"):
                        if os.path.exists(os.path.join(game, leftover)):
                            os.remove(os.path.join(game, leftover))


class SysopSeesFailuresTest(unittest.TestCase):
    def test_an_unreadable_drop_file_shows_at_once_and_stays_after_the_end(self):
        with tempfile.TemporaryDirectory(prefix="quill-board-") as directory:
            gamelib.write_door_config(directory, drop_file="nowhere/DOOR.SYS")
            with tmuxlib.Pane([os.path.abspath(doorlib.program("quillmoor")), "door.cfg"],
                              directory, shell=True, unset=["DOOR_LINK"]) as pane:
                started = time.monotonic()
                pane.wait_for("Error reading System File!!", timeout=5, row=19)
                # At once: not after the four seconds the message then waits.
                self.assertLess(time.monotonic() - started, 1.0)
                # The error trap follows; when the door has ended and given the terminal back,
                # the shell shows why.
                pane.wait_until(lambda: pane.text().rstrip().endswith("qshell$"), timeout=20,
                                what="the shell prompt")
                self.assertFalse(pane.alternate_screen())
                text = pane.text()
                self.assertIn("File not found  Aborting.......", text)
                self.assertIn("Cannot read nowhere/DOOR.SYS", text)
            log = gamelib.read_file(directory, "VANTRY.ERR").decode("latin-1")
            self.assertIn("ERROR #  53  in Line 30 ", log)


if __name__ == "__main__":
    unittest.main()
