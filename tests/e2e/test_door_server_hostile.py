"""The door server under strain: a caller plays a whole visit while 500 half-open connections
from ten other addresses stand (each sends the start of an opening and nothing more; the server
drops each after its few seconds and the test opens it again); a kill -9 of the server in the middle of a visit
loses none of the caller's moves (the door, hung up, saves them); a server that stops answering
is noticed by the connector's heartbeat, which hands the caller back to his board; a full
server refuses the next caller."""
import os
import select
import signal
import socket
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import serverlib  # noqa: E402
import test_game_play_case as play  # noqa: E402

HALF_OPEN = 500


class HalfOpen:
    """Keeps `count` connections to the server open, each stopped in the middle of its opening."""

    def __init__(self, port, count):
        self.port = port
        self.opened = 0
        self.sockets = [self.open() for _ in range(count)]
        self.reopened = 0
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.keep)
        self.thread.start()

    def open(self):
        # Spread over ten loopback addresses: the server takes only so many at once from one.
        self.opened += 1
        s = socket.create_connection(("127.0.0.1", self.port),
                                     source_address=("127.0.0.%d" % (10 + self.opened % 10), 0))
        s.sendall(b"\0secret\0[MO")
        return s

    def keep(self):
        poller = select.poll()
        by_fd = {}
        for s in self.sockets:
            poller.register(s, select.POLLIN)
            by_fd[s.fileno()] = s
        while not self.stopping.is_set():
            for fd, _ in poller.poll(200):
                old = by_fd.pop(fd)
                poller.unregister(fd)
                old.close()
                new = self.open()
                by_fd[new.fileno()] = new
                poller.register(new, select.POLLIN)
                self.reopened += 1
        for s in by_fd.values():
            s.close()

    def close(self):
        self.stopping.set()
        self.thread.join()


class HostileTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory(prefix="quill-server-")
        self.addCleanup(tmp.cleanup)
        self.board = serverlib.Board(tmp.name, "MOOR")
        self.server = serverlib.Server(tmp.name, [self.board])
        self.addCleanup(self.server.stop)
        self.case = play.read_case(self.board.game)

    def into_case(self):
        caller = serverlib.rlogin_caller(self.server, "[MOOR:%s]Walt" % self.board.secret)
        self.addCleanup(caller.close)
        gamelib.start_to_name_prompt(caller)
        caller.send("Marple\r")
        player = play.Player(caller)
        player.settle(60)
        grid = self.case["grid"]
        self.steps = play.plan(grid, (28, 21), play.neighbours(play.find(grid, 99)),
                               self.case["victim"])
        player.walk(self.steps[:3])
        return caller, player

    def test_a_whole_visit_while_500_half_open_connections_stand(self):
        half_open = HalfOpen(self.server.port, HALF_OPEN)
        try:
            caller, player = self.into_case()
            self.assertEqual(player.moves_made(), 3)
            # The visit goes on until the server has dropped every one of them once.
            end = time.monotonic() + 30
            while half_open.reopened < HALF_OPEN and time.monotonic() < end:
                caller.pump(0.2)
            self.assertGreaterEqual(half_open.reopened, HALF_OPEN)
            player.walk(self.steps[3:5])
            self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        finally:
            half_open.close()
        self.server.wait_played("MOOR Walt node 1")
        self.assertIn("the opening was not finished", self.server.log_text())
        self.assertEqual(int(gamelib.field(gamelib.record(self.board.game, 1), 70, 3)), 5)

    def test_kill_9_of_the_server_loses_no_moves(self):
        caller, player = self.into_case()
        moves = player.moves_made()
        self.assertEqual(moves, 3)
        doors = self.server.doors()
        self.assertEqual(len(doors), 1)
        os.kill(self.server.process.pid, signal.SIGKILL)
        self.server.process.wait()
        # The door, hung up as its socket closes, saves the case and ends; the caller's line closes.
        end = time.monotonic() + 15
        while time.monotonic() < end and os.path.exists("/proc/%d" % doors[0]):
            time.sleep(0.05)
        self.assertFalse(os.path.exists("/proc/%d" % doors[0]))
        self.assertIsNotNone(caller.wait_exit())
        record = gamelib.record(self.board.game, 1)
        self.assertEqual(gamelib.field(record, 0, 4), "Walt")
        self.assertEqual(int(gamelib.field(record, 70, 3)), moves)

        # A restarted server takes the board's callers again, and the case goes on.
        self.server.start()
        caller = serverlib.rlogin_caller(self.server, "[MOOR:%s]Walt" % self.board.secret)
        self.addCleanup(caller.close)
        gamelib.start_to_case(caller)
        self.assertEqual(play.Player(caller).moves_made(), moves)

    def test_a_silent_server_is_noticed_by_the_connector(self):
        caller = serverlib.connector_caller(self.server, self.board, "Walt", minutes=45)
        self.addCleanup(caller.close)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        # The server stops answering without closing anything (a dead link or a frozen host).
        os.kill(self.server.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.server.process.pid, signal.SIGCONT)
        started = time.monotonic()
        caller.wait_for("The game server stopped answering.", timeout=15)
        self.assertLess(time.monotonic() - started, 12)
        self.assertEqual(caller.wait_exit(), 0)
        # The board's 45 minutes less the part of a minute the connector was on the line.
        self.assertEqual(serverlib.drop_file_line(caller.drop_file, 19), "44")
        os.kill(self.server.process.pid, signal.SIGCONT)
        # The server, awake again, finds the connector gone and hangs the door up.
        self.server.wait_played("MOOR Walt node 1")

    def test_a_full_server_refuses_the_next_caller(self):
        self.server.stop()
        tmp = tempfile.TemporaryDirectory(prefix="quill-server-")
        self.addCleanup(tmp.cleanup)
        self.server = serverlib.Server(tmp.name, [self.board], callers=1)
        self.addCleanup(self.server.stop)
        first = serverlib.rlogin_caller(self.server, "[MOOR:%s]Walt" % self.board.secret)
        self.addCleanup(first.close)
        first.wait_for("Do you wish to read the player's instructions?", timeout=30)
        second = serverlib.rlogin_caller(self.server, "[MOOR:%s]Hugo" % self.board.secret)
        self.addCleanup(second.close)
        second.wait_for("All of the server's lines are busy")
        self.server.wait_log("refused 127.0.0.1: MOOR Hugo: the server is full")


if __name__ == "__main__":
    unittest.main()
