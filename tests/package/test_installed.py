"""The Debian package as a board's machine gets it, unpacked into a throw-away root
(QUILL_PACKAGE_ROOT): every program, helper, data file and manual page in its place, a game
directory made by the unpacked qsetup, and one remote and one local visit played by the unpacked
door, which finds its helpers daily and qscore in the package's helper folder; then the door
server: its configuration, unit and socket in place, and a caller carried by the unpacked
connector to the unpacked server, which starts the unpacked door."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.environ["QUILL_PACKAGE_ROOT"]
DEB = os.environ["QUILL_PACKAGE_DEB"]
GAMES = os.path.join(ROOT, "usr", "games")
HELPERS = os.path.join(ROOT, "usr", "lib", "quillmoor")
DATA = os.path.join(ROOT, "usr", "share", "quillmoor")
MAN6 = os.path.join(ROOT, "usr", "share", "man", "man6")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The e2e libraries start programs from QUILL_BUILD: here the unpacked /usr/games.
os.environ["QUILL_BUILD"] = GAMES
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import serverlib  # noqa: E402
import tmuxlib  # noqa: E402

PROGRAMS = ["quillmoor", "qsetup", "qsysop", "qleague", "qserver", "qconnect"]
HELPER_PROGRAMS = ["daily", "qscore"]
DATA_FILES = ["murder1.ans", "murder1.leg", "murder2.ans", "murder2.leg", "plan1.ans",
              "plan2.ans", "open1.ans", "open2.ans", "alibi.ans", "player.ins", "shipped.sums"]


class LayoutTest(unittest.TestCase):
    def test_programs_helpers_data_and_manual_pages_are_in_place(self):
        for name in PROGRAMS:
            self.assertTrue(os.access(os.path.join(GAMES, name), os.X_OK), name)
        for name in HELPER_PROGRAMS:
            self.assertTrue(os.access(os.path.join(HELPERS, name), os.X_OK), name)
            # Generic names stay off every user's PATH.
            self.assertFalse(os.path.exists(os.path.join(GAMES, name)), name)
        # Beside the game's data, the door server's play page with its terminal component.
        self.assertEqual(sorted(os.listdir(DATA)), sorted(DATA_FILES + ["web"]))
        for name in ["index.html", "quillmoor.js", "quillmoor.css", "vendor/xterm.js",
                     "vendor/xterm.js.gz", "vendor/xterm.css", "vendor/addon-fit.js",
                     "vendor/LICENSE.xterm", "favicon.ico", "quillmoor.js.gz",
                     "font/quillmoor-mono.woff2", "font/LICENSE.dejavu"]:
            self.assertTrue(os.path.isfile(os.path.join(DATA, "web", name)), name)
        for name in PROGRAMS + HELPER_PROGRAMS:
            page = os.path.join(MAN6, name + ".6.gz")
            result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True,
                                    text=True, env=dict(os.environ, MANWIDTH="80",
                                                        LC_ALL="C.UTF-8"), timeout=60)
            self.assertEqual(result.returncode, 0, name + ": " + result.stderr)
            self.assertEqual(result.stderr, "", name)
            for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"):
                self.assertIn("\n" + section + "\n", result.stdout, name)
        self.assertTrue(os.path.exists(os.path.join(ROOT, "usr", "share", "doc", "quillmoor",
                                                    "copyright")))


class UnpackedQsetupTest(unittest.TestCase):
    def test_finds_the_packaged_data_beside_itself(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        game = os.path.join(directory.name, "game")
        result = subprocess.run([os.path.join(GAMES, "qsetup"), game], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for name in DATA_FILES[:-1]:
            self.assertEqual(gamelib.read_file(game, name), gamelib.read_file(DATA, name), name)
        # --update needs the packaged record of shipped versions, and finds it; a file the
        # sysop edited is kept, and the report names the new version by its plain path.
        with open(os.path.join(game, "player.ins"), "ab") as f:
            f.write(b"edited\r\n")
        result = subprocess.run([os.path.join(GAMES, "qsetup"), "--update", game],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("kept    player.ins (edited here, not replaced; the new version is " +
                      os.path.join(os.path.realpath(DATA), "player.ins"), result.stdout)


class VisitsTest(gamelib.GameTestCase):
    """The first visit of the day makes the door run daily, and its end runs qscore: neither is
    in the game directory nor beside the door, so both come from the package's helper folder."""

    def setUp(self):
        super().setUp()
        for slot, owner in enumerate(["Ann Reader", "SysOp"], start=1):
            gamelib.put_record(self.game, slot, gamelib.detective_record(
                owner, "Marple" if slot == 1 else "Holmes", last_played=gamelib.yesterday_text(),
                points=" 5"))

    def assert_day_and_hall_of_fame_were_made(self):
        self.assertTrue(os.path.exists(os.path.join(self.game, "case1.mas")), "daily ran")
        self.assertEqual(gamelib.read_file(self.game, "Daily.fil").decode().strip(),
                         gamelib.today_text())
        self.assertTrue(os.path.exists(os.path.join(self.game, "score.txt")), "qscore ran")
        self.assertFalse(os.path.exists(os.path.join(self.game, "VANTRY.ERR")),
                         "no error was logged")

    def test_remote_visit_on_a_pseudo_terminal(self):
        caller = self.start("Ann Reader", env={"DOOR_LINK": "stdio"})
        gamelib.start_to_case(caller)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        caller.wait_for("Marple")
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        self.assert_day_and_hall_of_fame_were_made()

    def test_local_visit_at_the_sysops_terminal(self):
        with tmuxlib.Pane([doorlib.program("quillmoor"), "LOCAL"], self.game,
                          env={"QUILLMOOR_CASES": "1"}, unset=["DOOR_LINK"]) as pane:
            pane.wait_for("Do you wish to read the player's instructions?", timeout=30)
            pane.send("Enter")
            pane.wait_until(lambda: "Selection:" in pane.row(23) or
                            "Press (ENTER) to Continue" in pane.text(), timeout=30,
                            what="the case or a pause on the way")
            while "Selection:" not in pane.row(23):
                if pane.row(23).startswith("Do you question"):
                    pane.send("N")
                else:
                    pane.send("Enter")
                pane.wait_until(lambda: "Selection:" in pane.row(23) or
                                "Press (ENTER) to Continue" in pane.text() or
                                pane.row(23).startswith("Do you question"), timeout=30,
                                what="the case")
            pane.send("q")
            pane.wait_for("Top Scores", timeout=30)
            pane.wait_for("Holmes")
            pane.send("F8")
            pane.wait_until(pane.dead, timeout=30, what="the door's end")
        self.assert_day_and_hall_of_fame_were_made()


class DoorServerTest(unittest.TestCase):
    def test_configuration_unit_and_socket_are_in_place(self):
        config = os.path.join(ROOT, "etc", "quillmoor", "qserver.conf")
        # The sample configuration is a conffile (a sysop's edits survive an upgrade), and the
        # unpacked server reads it.
        conffiles = subprocess.run(["dpkg-deb", "--info", DEB, "conffiles"], capture_output=True,
                                   text=True, timeout=30)
        self.assertEqual(conffiles.stdout.split(), ["/etc/quillmoor/qserver.conf"])
        # The check looks at the door the configuration names: here the unpacked one.
        checked_config = tempfile.TemporaryDirectory(prefix="quill-config-")
        self.addCleanup(checked_config.cleanup)
        with open(config) as f:
            text = f.read()
        self.assertIn("door = /usr/games/quillmoor\n", text)
        with open(os.path.join(checked_config.name, "qserver.conf"), "w") as f:
            f.write(text.replace("= /usr/games/", "= " + GAMES + "/"))
        result = subprocess.run([os.path.join(GAMES, "qserver"), "--check",
                                 os.path.join(checked_config.name, "qserver.conf")],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The shipped configuration serves no board: boards live in boards.d.
        self.assertIn("0 boards, door " + GAMES + "/quillmoor", result.stdout)
        units = os.path.join(ROOT, "lib", "systemd", "system")
        checked = tempfile.TemporaryDirectory(prefix="quill-units-")
        self.addCleanup(checked.cleanup)
        for name in ("qserver.service", "qserver.socket"):
            with open(os.path.join(units, name)) as installed, \
                    open(os.path.join(SOURCE, "server", name)) as shipped:
                text = installed.read()
                self.assertEqual(text, shipped.read(), name)
            # systemd checks the program a unit starts: here the unpacked one.
            with open(os.path.join(checked.name, name), "w") as f:
                f.write(text.replace("=/usr/games/", "=" + GAMES + "/"))
        # The unit's user and the folder it may write are made by the package itself.
        with open(os.path.join(units, "qserver.service")) as f:
            unit = dict(line.split("=", 1) for line in f.read().splitlines()
                        if "=" in line and not line.startswith("#"))
        with open(os.path.join(ROOT, "usr", "lib", "sysusers.d", "quillmoor.conf")) as f:
            users = [line.split() for line in f if line.startswith("u ")]
        self.assertIn(unit["User"], [fields[1] for fields in users])
        with open(os.path.join(ROOT, "usr", "lib", "tmpfiles.d", "quillmoor.conf")) as f:
            folders = [line.split() for line in f if line.startswith("d ")]
        self.assertIn([unit["ReadWritePaths"], unit["User"], unit["Group"]],
                      [[fields[1], fields[3], fields[4]] for fields in folders])
        postinst = subprocess.run(["dpkg-deb", "--info", DEB, "postinst"], capture_output=True,
                                  text=True, timeout=30).stdout
        self.assertIn("systemd-sysusers", postinst)
        if shutil.which("systemd-analyze"):
            # Its manual page (Documentation=man:qserver(6)) is looked up too: the unpacked one.
            result = subprocess.run(
                ["systemd-analyze", "verify", os.path.join(checked.name, "qserver.socket"),
                 os.path.join(checked.name, "qserver.service")], capture_output=True, text=True,
                env=dict(os.environ, MANPATH=os.path.join(ROOT, "usr", "share", "man")),
                timeout=60)
            self.assertEqual((result.returncode, result.stderr), (0, ""), result.stdout)

    def test_a_caller_through_the_connector_plays_on_the_server(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        board = PackagedBoard(directory.name, "MOOR")
        server = serverlib.Server(directory.name, [board])
        self.addCleanup(server.stop)
        started = time.monotonic()
        caller = serverlib.connector_caller(server, board, "Ann Reader", minutes=45)
        self.addCleanup(caller.close)
        gamelib.start_to_name_prompt(caller)
        caller.send("Marple\r")
        gamelib.wait_for_selection(caller, timeout=60)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        server.wait_log("MOOR Ann Reader node 1: connector from 127.0.0.1, 30 minutes")
        server.wait_log("the door ended")
        # The door's first visit of the day ran daily and its end qscore, from the helper folder.
        self.assertTrue(os.path.exists(os.path.join(board.game, "case1.mas")), "daily ran")
        self.assertIn(b"Marple", gamelib.read_file(board.game, "score.txt"))
        # The board's 45 minutes come back less the time the call took by qconnect's clock, in
        # whole seconds: a quick optimised build may play this visit within one second.
        took = math.ceil((time.monotonic() - started) / 60)
        written = int(serverlib.drop_file_line(caller.drop_file, 19))
        self.assertLessEqual(written, 45)
        self.assertGreaterEqual(written, 45 - took)


class PackagedBoard(serverlib.Board):
    """A board's entry at the server whose game directory the unpacked qsetup made and whose
    first visit of the day the door prepares itself (with the packaged daily)."""

    def __init__(self, root, tag):
        self.tag = tag
        self.game = os.path.join(root, tag.lower())
        gamelib.make_game_directory(self.game)
        self.secret, self.hash = serverlib.new_secret()
        self.home = os.path.join(root, tag.lower() + "-board")
        os.makedirs(self.home)
        self.key_file = os.path.join(self.home, "connector.key")
        self.connector_key = serverlib.new_key("qconnect", self.key_file)
        self.callers, self.minutes, self.allow, self.cases = 1, 30, "", 3
        self.guests = ""  # no guest book: callers come through the connector only
        self.return_url = ""  # no way back offered: the caller is a test's connector


if __name__ == "__main__":
    unittest.main(verbosity=2)
