"""A caller who reaches his board by telnet, carried on by the connector: the connector speaks
telnet on the caller's line (DOOR_TELNET=on), asks for the window size (DO NAWS), and the sizes
the caller's client reports (NAWS) reach the door at the server, the first one and a later
change."""
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import serverlib  # noqa: E402

IAC, SB, SE, WILL, DO = 255, 250, 240, 251, 253
NAWS = 31


def naws(columns, rows):
    """A telnet client's report of its window size, with a 255 in a size doubled."""
    size = bytes([columns >> 8, columns & 255, rows >> 8, rows & 255])
    return bytes([IAC, SB, NAWS]) + size.replace(b"\xff", b"\xff\xff") + bytes([IAC, SE])


class ConnectorTelnetTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory(prefix="quill-telnet-")
        self.addCleanup(tmp.cleanup)
        self.board = serverlib.Board(tmp.name, "MOOR")
        self.server = serverlib.Server(tmp.name, [self.board])
        self.addCleanup(self.server.stop)

    def wait_door_size(self, size):
        end = time.monotonic() + 10
        while not self.server.doors() and time.monotonic() < end:
            time.sleep(0.05)
        serverlib.wait_door_size(self.server.doors()[0], size)

    def test_the_callers_naws_sizes_reach_the_door(self):
        caller = serverlib.connector_caller(self.server, self.board, "Ann Reader",
                                            env={"DOOR_TELNET": "on"})
        self.addCleanup(caller.close)
        caller.wait_raw(bytes([IAC, DO, NAWS]))
        caller.send(bytes([IAC, WILL, NAWS]) + naws(100, 30))
        caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
        self.wait_door_size((100, 30))
        # The caller's window changes while he plays: a new report, one size being 255.
        caller.send(naws(255, 40))
        self.wait_door_size((255, 40))
        self.server.wait_log("MOOR Ann Reader node 1: connector from 127.0.0.1")
        caller.hang_up()
        self.server.wait_log(" played, ")


if __name__ == "__main__":
    unittest.main(verbosity=2)
