"""The door server's browser socket on loopback: a garbled frame (1002), text that is not UTF-8
(1007) and the browser's own close (1000) each end the call with one Close frame, none more when
the door then ends, and the log says why; a message the browser sends in the same packet as its
opening request, and a connector's frame sent with its hello, are taken without waiting for more
bytes; a door killed by a signal is logged as such, and a line reset by the caller's side is not
taken for his hanging up."""
import base64
import codecs
import os
import signal
import socket
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import serverlib  # noqa: E402
from test_door_server_web import WebSocketCaller  # noqa: E402
from test_play_in_browser import token, web_settings  # noqa: E402


def masked(opcode, payload):
    """A client's whole frame (payloads under 126 bytes here)."""
    key = os.urandom(4)
    return (bytes([0x80 | opcode, 0x80 | len(payload)]) + key +
            bytes(b ^ key[i % 4] for i, b in enumerate(payload)))


def close_codes_until_the_end(caller):
    """The codes of every Close frame the server sends until it closes the connection."""
    data, caller.buffer = caller.buffer, b""
    caller.sock.settimeout(30)
    while True:
        chunk = caller.sock.recv(65536)
        if not chunk:
            break
        data += chunk
    codes, at = [], 0
    while at + 2 <= len(data):
        n, head = data[at + 1] & 0x7f, 2
        if n == 126:
            n, head = struct.unpack(">H", data[at + 2:at + 4])[0], 4
        elif n == 127:
            n, head = struct.unpack(">Q", data[at + 2:at + 10])[0], 10
        payload = data[at + head:at + head + n]
        if data[at] & 0x0f == 8:
            codes.append(struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else None)
        at += head + n
    return codes


class CallerWithEarlyBytes(WebSocketCaller):
    """A browser whose opening request and first frames leave in one packet."""

    def __init__(self, port, path, early):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n" % (path, key)).encode() + early)
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = int(head.split()[1]) if head else 0
        self.screen = doorlib.pyte.Screen(100, 30)
        self.stream = doorlib.pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.closed = None
        # Nothing more is sent: not even the answer to a ping would carry the early bytes on.
        # (The server pings only after ten quiet seconds.)
        self.answers_pings = False
        self.pings = 0
        self.pongs = 0


def connector_frame(kind, payload):
    """One frame of the connector's opening: its type, a 16-bit length and the payload."""
    return kind + struct.pack(">H", len(payload)) + payload


def frames_until_the_end(sock):
    """The (type, payload) of every opening frame the server sends until it closes."""
    data = b""
    sock.settimeout(30)
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    frames, at = [], 0
    while at + 3 <= len(data):
        n = struct.unpack(">H", data[at + 1:at + 3])[0]
        frames.append((data[at:at + 1], data[at + 3:at + 3 + n]))
        at += 3 + n
    return frames


class DoorServerSocketCloseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="quill-close-")
        cls.moor = serverlib.Board(cls.tmp.name, "MOOR", callers=3, minutes=30)
        cls.server = serverlib.Server(cls.tmp.name, [cls.moor], extra=web_settings())

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def link(self, user):
        return "/MOOR/socket?token=%s&cols=100&rows=30" % token(self.moor, user, 20)

    def ending(self, user):
        """How the log says the user's call ended."""
        needle = "MOOR %s node 1: 1 minute played, " % user
        self.server.wait_log(needle)
        line = [line for line in self.server.log_text().splitlines() if needle in line][-1]
        return line.split(", ")[-1]

    def test_each_ending_sends_one_close(self):
        cases = [
            ("Ada", bytes([0x82, 1]) + b"\r", 1002,  # not masked
             "the browser's frames were garbled"),
            ("Bob", masked(1, b"size \xff 24"), 1007, "the browser's text was not UTF-8"),
            ("Cy", masked(8, struct.pack(">H", 1000)), 1000, "the caller hung up"),
        ]
        for user, frame, code, logged in cases:
            with self.subTest(user=user):
                caller = WebSocketCaller(self.server.port, self.link(user))
                self.addCleanup(caller.close)
                self.assertEqual(caller.status, 101)
                caller.wait_for("Do you wish to read the player's instructions?")
                caller.sock.sendall(frame)
                self.assertEqual(close_codes_until_the_end(caller), [code])
                self.assertEqual(self.ending(user), logged)

    def test_a_message_behind_the_opening_request_is_taken_at_once(self):
        # A ping sent with the request is answered although the browser sends nothing more.
        caller = CallerWithEarlyBytes(self.server.port, self.link("Dee"), masked(9, b"early"))
        self.addCleanup(caller.close)
        self.assertEqual(caller.status, 101)
        caller.wait_for("Do you wish to read the player's instructions?")
        end = time.monotonic() + 10
        while caller.pongs == 0 and time.monotonic() < end:
            caller.pump()
        self.assertEqual(caller.pongs, 1)
        caller.close()
        self.assertEqual(self.ending("Dee"), "the caller hung up")

    def test_a_connectors_frame_sent_with_its_hello_is_taken_at_once(self):
        # Whatever follows the hello in one segment is answered before the connector sends
        # anything more (here he sends nothing more, and waits): an answer that could not know
        # the server's fresh key is refused for its signature, any other frame as garbled.
        hello = bytes([1, 4]) + b"MOOR" + os.urandom(32)
        cases = [
            (connector_frame(b"A", os.urandom(64 + 24)), b"The board's connector key is wrong.",
             "refused 127.0.0.1: wrong connector key for MOOR"),
            (connector_frame(b"I", b"Walt"), b"The connector's opening is garbled.",
             "refused 127.0.0.1: garbled connector opening"),
        ]
        for behind, told, logged in cases:
            with self.subTest(logged=logged):
                with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as s:
                    s.sendall(b"QMC1" + connector_frame(b"H", hello) + behind)
                    frames = frames_until_the_end(s)
                self.assertEqual([kind for kind, _ in frames], [b"S", b"R"])
                self.assertEqual(frames[1][1], told)
                self.server.wait_log(logged)

    def test_a_reset_line_is_told_from_a_hang_up(self):
        caller = WebSocketCaller(self.server.port, self.link("Fay"))
        caller.wait_for("Do you wish to read the player's instructions?")
        # A close with a zero linger time resets the connection.
        caller.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        caller.close()
        self.assertEqual(self.ending("Fay"), "the caller's line was reset")


if __name__ == "__main__":
    unittest.main()
