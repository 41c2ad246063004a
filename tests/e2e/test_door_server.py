"""The door server on loopback: two boards on one qserver, a caller of each playing at the same
time (one through Debian's rlogin client, one through the board's connector qconnect, both
named Walt), each board's register and Hall of Fame holding only its own detective; the
connector's caller gets his minutes, character set and size, a resize reaches the door,
and his drop file is written back with the minutes the door left him. Then every
refusal, each with one line to the caller and one in the server's log."""
import math
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import serverlib  # noqa: E402


def play_to_hall_of_fame(caller, detective):
    gamelib.start_to_name_prompt(caller)
    caller.send(detective + "\r")
    gamelib.wait_for_selection(caller, timeout=60)


class DoorServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="quill-server-")
        root = cls.tmp.name
        cls.moor = serverlib.Board(root, "MOOR", callers=2, minutes=30)
        cls.fens = serverlib.Board(root, "FENS", callers=1, minutes=30)
        cls.far = serverlib.Board(root, "FAR", allow="10.0.0.0/8 192.168.0.0/16")
        cls.server = serverlib.Server(root, [cls.moor, cls.fens, cls.far])

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def caller(self, make, *args, **kwargs):
        caller = make(self.server, *args, **kwargs)
        self.addCleanup(caller.close)
        return caller

    def test_two_boards_play_at_once_each_in_its_own_game(self):
        rlogin = self.caller(serverlib.rlogin_caller, "[MOOR:%s]Walt" % self.moor.secret)
        # The connector's board says 45 minutes, a UTF-8 terminal and 100 x 30; the board's
        # entry allows 30 minutes a call.
        connector_started = time.monotonic()
        connector = self.caller(serverlib.connector_caller, self.fens, "Walt", minutes=45,
                                columns=100, rows=30, env={"DOOR_CHARSET": "utf8"})
        connector.show = lambda data: connector.stream.feed(data)
        play_to_hall_of_fame(rlogin, "Marple")
        play_to_hall_of_fame(connector, "Poirot")
        self.server.wait_log("MOOR Walt node 1: rlogin from 127.0.0.1, 30 minutes, 80x25")
        self.server.wait_log("FENS Walt node 1: connector from 127.0.0.1, 30 minutes, 100x30")

        # What the door was handed: the lesser minutes, the character set and the size.
        node = os.path.join(self.fens.game, "server", "node1")
        self.assertEqual(serverlib.drop_file_line(os.path.join(node, "DOOR.SYS"), 19), "30")
        self.assertEqual(serverlib.drop_file_line(os.path.join(node, "DOOR.SYS"), 10), "Walt")
        bbsdev = os.path.join(node, "BBSDEV.DRP")
        self.assertEqual([serverlib.drop_file_line(bbsdev, n) for n in (6, 7, 8, 12)],
                         ["100", "30", "Y", "UTF-8"])
        # This caller's terminal reads UTF-8: the house's walls come as UTF-8 box lines.
        self.assertIn("╠═══ ═══╬", connector.text())

        # A resize of the connector's terminal reaches the door, and an rlogin caller's resize too.
        doors = {self.door_of(pid): pid for pid in self.server.doors()}
        serverlib.resize(connector, 120, 40)
        serverlib.wait_door_size(doors[self.fens.game], (120, 40))
        serverlib.resize(rlogin, 90, 28)
        serverlib.wait_door_size(doors[self.moor.game], (90, 28))

        # FENS takes one caller at a time: a second one is told and logged.
        busy = self.caller(serverlib.rlogin_caller, "[FENS:%s]Hugo" % self.fens.secret)
        busy.wait_for("All of FENS's lines are busy")
        self.server.wait_log("refused 127.0.0.1: FENS Hugo: the board is full")

        # Both quit; each board's register and Hall of Fame hold its own Walt only.
        self.assertEqual(gamelib.quit_to_goodbye(rlogin), 0)
        self.assertEqual(gamelib.quit_to_goodbye(connector), 0)
        for board, mine, theirs in ((self.moor, b"Marple", b"Poirot"), (self.fens, b"Poirot", b"Marple")):
            register = gamelib.read_register(board.game)
            self.assertIn(b"Walt", register)
            self.assertIn(mine, register)
            self.assertNotIn(theirs, register)
            page = gamelib.read_file(board.game, "score.txt")
            self.assertIn(mine, page)
            self.assertNotIn(theirs, page)

        # The server's game directories are kept with qsysop as a board's are.
        listing = subprocess.run([doorlib.program("qsysop"), "-d", self.fens.game, "list"],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        self.assertIn("Poirot", listing.stdout)

        # The server's log adds up: the minutes played (a minute begun counts) and the minutes
        # the door left make the 30 the call was given (one more only when a minute's edge
        # fell between the door's start and the server's, which counts from the connection).
        played, left = self.server.wait_played("FENS Walt node 1")
        self.assertIn(played + left, (30, 31))
        self.assertIn("%d left, the door ended" % left, self.server.log_text())
        # The board's drop file comes back with the board's 45 minutes less the time the call
        # took by qconnect's own clock (a minute begun is a minute used), not the server's cap.
        took = math.ceil((time.monotonic() - connector_started) / 60)
        written = int(serverlib.drop_file_line(connector.drop_file, 19))
        self.assertLessEqual(written, 44)
        self.assertGreaterEqual(written, 45 - took)
        self.assertEqual(serverlib.drop_file_line(connector.drop_file, 10), "Walt")

    def door_of(self, pid):
        return os.readlink("/proc/%d/cwd" % pid)

    def test_refusals(self):
        cases = [
            # (user field, the caller's line, the log's line)
            ("[MOOR:wrong]Walt", "The board's secret is wrong.", "wrong secret for MOOR"),
            ("[NOPE:%s]Walt" % self.moor.secret, "This server has no board NOPE.",
             "unknown board NOPE"),
            ("[FAR:%s]Walt" % self.far.secret, "This address may not call FAR.",
             "address not allowed for FAR"),
            ("Walt", "Log in as [BOARD]handle.", "not an rlogin opening of [TAG]handle"),
        ]
        for user, told, logged in cases:
            with self.subTest(user=user):
                caller = self.caller(serverlib.rlogin_caller, user)
                caller.wait_for(told)
                self.server.wait_log("refused 127.0.0.1: " + logged)

        # The connector of a board whose key the server does not know, and a connector pinned to
        # another server's key.
        stranger = os.path.join(self.tmp.name, "stranger.key")
        if not os.path.exists(stranger):
            serverlib.new_key("qconnect", stranger)
        caller = self.caller(serverlib.connector_caller, self.moor, "Walt", key_file=stranger)
        caller.wait_for("The board's connector key is wrong.")
        self.server.wait_log("refused 127.0.0.1: wrong connector key for MOOR")
        self.assertEqual(caller.wait_exit(), 0)

        other = serverlib.new_key("qserver", os.path.join(self.tmp.name, "other-%d.key" % time.monotonic_ns()))
        caller = self.caller(serverlib.connector_caller, self.moor, "Walt", server_key=other, node=2)
        caller.wait_for("The game server could not prove who it is")
        self.assertEqual(caller.wait_exit(), 0)
        self.assertIn("does not match the pinned server key",
                      gamelib.read_file(os.path.dirname(caller.drop_file), "VANTRY.ERR").decode())
        # A refused caller's drop file still goes back to his board, his minutes untouched.
        self.assertEqual(serverlib.drop_file_line(caller.drop_file, 19), "45")

    def test_the_door_servers_own_form_of_the_user_fields(self):
        # Boards' templates send the secret as the client-user and [TAG]handle as the
        # server-user; the server answers NUL and starts the door.
        with socket.create_connection(("127.0.0.1", self.server.port)) as s:
            s.sendall(b"\0" + self.moor.secret.encode() + b"\0[MOOR]Agatha\0ansi-bbs/38400\0")
            self.assertEqual(s.recv(1), b"\0")
            self.server.wait_log("MOOR Agatha node ")
        self.server.wait_played("MOOR Agatha node 1")

    @unittest.skipUnless(shutil.which("systemd-socket-activate"), "needs systemd-socket-activate")
    def test_socket_activation(self):
        # The socket comes from the service manager (LISTEN_FDS), not from the configuration.
        port = serverlib.held_port()
        with open(self.server.log_path, "a") as log:
            activated = subprocess.Popen(
                ["systemd-socket-activate", "-l", "127.0.0.1:%d" % port,
                 doorlib.program("qserver"), self.server.config],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.addCleanup(activated.wait)
        self.addCleanup(activated.terminate)
        end = time.monotonic() + 10
        while True:
            try:
                s = socket.create_connection(("127.0.0.1", port))
                break
            except OSError:
                self.assertLess(time.monotonic(), end)
                time.sleep(0.05)
        with s:
            s.sendall(b"\0x\0[NOPE:x]Walt\0ansi/9600\0")
            s.settimeout(10)
            self.assertEqual(s.recv(100), b"\0This server has no board NOPE.\r\n")
        self.server.wait_log("serving 3 boards on 1 sockets")

    def test_an_opening_not_finished_is_dropped(self):
        with socket.create_connection(("127.0.0.1", self.server.port)) as s:
            s.sendall(b"\0half")
            s.settimeout(15)
            self.assertEqual(s.recv(100), b"")  # closed by the server
        self.server.wait_log("dropped 127.0.0.1: the opening was not finished in 5 seconds")


if __name__ == "__main__":
    unittest.main()
