"""The door server's browser entry on loopback, byte by byte: the page and its files served
(compressed where the browser takes it) and nothing else; bad requests, bad openings and slow
ones refused or dropped; a caller with a board's token plays through the WebSocket, his resize
reaches the door's terminal, and frames too large or unmasked end his call; the caller's address
taken from X-Forwarded-For only behind a trusted proxy, with the limit of callers per address;
plain ws:// refused from beyond loopback; a guest board's caller comes in by name and PIN (the
PIN kept only as a hash), a wrong PIN refused and its address made to wait."""
import base64
import codecs
import gzip
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import serverlib  # noqa: E402
from test_play_in_browser import SOURCE, token, web_settings  # noqa: E402


def own_address():
    """An address of this machine beyond loopback, or None."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            address = s.getsockname()[0]
        return None if address.startswith("127.") else address
    except OSError:
        return None


def http(port, request, host="127.0.0.1", timeout=10):
    """Sends a raw request; returns (status, headers, body) of the answer."""
    with socket.create_connection((host, port), timeout=timeout) as s:
        s.sendall(request.encode("latin-1") if isinstance(request, str) else request)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return int(lines[0].split()[1]), headers, body


def get(port, path, extra=""):
    return http(port, "GET %s HTTP/1.1\r\nHost: x\r\n%s\r\n" % (path, extra))


class WebSocketCaller:
    """A browser's WebSocket, frame by frame, with the door's bytes read back through pyte."""

    def __init__(self, port, path, extra="", host="127.0.0.1", source=None, receive_buffer=None):
        if receive_buffer:
            # A small window, set before the connection is made: a line that takes little.
            self.sock = socket.socket()
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
            self.sock.settimeout(10)
            self.sock.connect((host, port))
        else:
            self.sock = socket.create_connection((host, port), timeout=10,
                                                 source_address=(source, 0) if source else None)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n%s\r\n" % (path, key, extra)).encode())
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
        self.closed = None  # (code, reason) of the server's close
        self.answers_pings = True  # as a browser does, by itself
        self.pings = 0
        self.pongs = 0

    def send(self, opcode, payload, masked=True, final=True):
        header = bytes([(0x80 if final else 0) | opcode])
        n = len(payload)
        mask_bit = 0x80 if masked else 0
        if n < 126:
            header += bytes([mask_bit | n])
        elif n < 65536:
            header += bytes([mask_bit | 126]) + struct.pack(">H", n)
        else:
            header += bytes([mask_bit | 127]) + struct.pack(">Q", n)
        if masked:
            key = os.urandom(4)
            payload = key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + payload)

    def keys(self, text):
        self.send(2, text.encode())

    def pump(self, seconds=0.1):
        self.sock.settimeout(seconds)
        ended = False
        try:
            chunk = self.sock.recv(65536)
            ended = not chunk
            self.buffer += chunk
        except socket.timeout:
            pass
        except ConnectionResetError:
            ended = True
        while len(self.buffer) >= 2:
            n = self.buffer[1] & 0x7f
            at = 2
            if n == 126:
                n, at = struct.unpack(">H", self.buffer[2:4])[0], 4
            elif n == 127:
                n, at = struct.unpack(">Q", self.buffer[2:10])[0], 10
            if len(self.buffer) < at + n:
                break
            opcode, payload = self.buffer[0] & 0x0f, self.buffer[at:at + n]
            self.buffer = self.buffer[at + n:]
            if opcode == 2:
                self.stream.feed(self.decoder.decode(payload))
            elif opcode == 10:
                self.pongs += 1
            elif opcode == 9:
                self.pings += 1
                if self.answers_pings:
                    self.send(10, payload)
            elif opcode == 8 and self.closed is None:
                # The first close is the server's word on the call; the connection ends with it.
                self.closed = (struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else None,
                               payload[2:].decode())
        # A connection that ended without a close, once every frame before its end is read.
        if ended and self.closed is None:
            self.closed = (None, "")

    def text(self):
        return "\n".join(self.screen.display)

    def wait_for(self, needle, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if needle in self.text():
                return
            self.pump()
        raise AssertionError("%r not on the screen:\n%s" % (needle, self.text()))

    def wait_closed(self, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.closed is None:
            self.pump()
        return self.closed

    def close(self):
        self.sock.close()


class DoorServerWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="quill-web-")
        root = cls.tmp.name
        cls.moor = serverlib.Board(root, "MOOR", callers=3, minutes=30)
        cls.guest_book = os.path.join(root, "fens.guests")
        cls.fens = serverlib.Board(root, "FENS", callers=2, minutes=25, guests=cls.guest_book)
        cls.address = own_address()
        extra = web_settings() + "trusted proxies = 127.0.0.2\nweb callers per address = 1\n"
        if cls.address:
            cls.outer_port = serverlib.held_port(cls.address)
            extra += "listen = %s:%d\n" % (cls.address, cls.outer_port)
        cls.server = serverlib.Server(root, [cls.moor, cls.fens], extra=extra)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def caller(self, path, **kwargs):
        caller = WebSocketCaller(self.server.port, path, **kwargs)
        self.addCleanup(caller.close)
        return caller

    def link(self, user="Walt"):
        return "/MOOR/socket?token=%s&cols=100&rows=30" % token(self.moor, user, 20)

    def test_the_page_and_its_files_and_nothing_else(self):
        port = self.server.port
        status, headers, body = get(port, "/MOOR/?token=x")
        self.assertEqual(status, 200)
        self.assertIn(b"quillmoor.js", body)
        self.assertIn("default-src 'self'", headers["content-security-policy"])
        self.assertEqual(headers["referrer-policy"], "no-referrer")
        self.assertEqual(get(port, "/moor?token=x")[1]["location"], "moor/?token=x")
        # The terminal component compressed for a browser that takes gzip, plain for one that
        # does not; the font from the server's own data.
        with open(os.path.join(SOURCE, "server", "web", "vendor", "xterm.js"), "rb") as f:
            xterm = f.read()
        status, headers, body = get(port, "/web/vendor/xterm.js", "Accept-Encoding: gzip, br\r\n")
        self.assertEqual((status, headers.get("content-encoding")), (200, "gzip"))
        self.assertEqual(gzip.decompress(body), xterm)
        self.assertEqual(get(port, "/web/vendor/xterm.js")[2], xterm)
        # Every compressed copy is its file's (scripts/compress-web-files.sh makes them), and a
        # HEAD is answered as a GET without the body.
        for name in ["index.html", "quillmoor.js", "quillmoor.css", "favicon.ico",
                     "vendor/xterm.js", "vendor/xterm.css"]:
            with open(os.path.join(SOURCE, "server", "web", name), "rb") as f:
                plain = f.read()
            path = "/MOOR/" if name == "index.html" else (
                "/favicon.ico" if name == "favicon.ico" else "/web/" + name)
            status, headers, body = get(port, path, "Accept-Encoding: gzip\r\n")
            self.assertEqual((status, headers.get("content-encoding")), (200, "gzip"), name)
            self.assertEqual(gzip.decompress(body), plain, name + ".gz is not the file's copy")
            status, headers, body = http(port, "HEAD %s HTTP/1.1\r\nHost: x\r\n\r\n" % path)
            self.assertEqual((status, headers["content-length"], body), (200, str(len(plain)), b""),
                             name)
        # The font: the page's own cut of DejaVu Sans Mono, as WOFF2.
        with open(os.path.join(SOURCE, "server", "web", "font", "quillmoor-mono.woff2"), "rb") as f:
            own_font = f.read()
        status, headers, body = get(port, "/web/font")
        self.assertEqual((status, headers["content-type"], body), (200, "font/woff2", own_font))
        # Nothing else: no listing, no file beyond the page's own.
        for path in ["/", "/web/", "/web/vendor/", "/web/../qserver.conf", "/web/%2e%2e/x",
                     "/web/vendor/README", "/web/index.html", "/etc/passwd", "/NOPE/",
                     "/MOOR/x", "/MOOR/socket/.."]:
            self.assertEqual(get(port, path)[0], 404, path)
        self.assertEqual(http(port, "POST /MOOR/ HTTP/1.1\r\nHost: x\r\n\r\n")[0], 405)
        self.assertEqual(http(port, "GET /MOOR/ HTTP/1.0\r\n\r\n")[0], 400)
        self.assertEqual(http(port, "GET /MOOR/ HTTP/1.1\r\n" + "X: y\r\n" * 2000 + "\r\n")[0], 400)
        # The socket's path without a WebSocket opening.
        self.assertEqual(get(port, "/MOOR/socket")[0], 400)

    def test_a_slow_opening_is_dropped(self):
        # A request whose head never ends is dropped by the server's own clock: no answer, only
        # the end of the connection (the socket's timeout only bounds the wait), a log line
        # saying why, and the server goes on answering others.
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=120) as s:
            s.sendall(b"GET /MOOR/ HTTP/1.1\r\nHost: x\r\n")
            self.assertEqual(s.recv(100), b"")
        self.server.wait_log("dropped 127.0.0.1: the opening was not finished in")
        self.assertEqual(get(self.server.port, "/MOOR/?token=x")[0], 200)
        self.assertIsNone(self.server.process.poll())

    def test_a_caller_plays_and_resizes_and_bad_frames_end_his_call(self):
        walt = self.caller(self.link("Walt"))
        self.assertEqual(walt.status, 101)
        walt.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("MOOR Walt node 1: browser from 127.0.0.1, 20 minutes, 100x30")
        door = self.server.doors()[0]
        serverlib.wait_door_size(door, (100, 30), walt.pump)
        walt.send(1, b"size 120 40")
        serverlib.wait_door_size(door, (120, 40), walt.pump)
        # A size below 80x24 is taken as 80x24; a ping is answered; keys go through in pieces.
        walt.send(1, b"size 20 5")
        walt.send(9, b"are you there")
        walt.send(2, b"", final=False)
        walt.send(0, b"\r")
        walt.wait_for("Enter the name of your Detective:")
        serverlib.wait_door_size(door, (80, 24), walt.pump)
        # A frame larger than the server takes ends the call with 1009.
        walt.send(2, b"x" * 70000)
        self.assertEqual(walt.wait_closed()[0], 1009)
        self.server.wait_played("MOOR Walt node 1")

        hugo = self.caller(self.link("Hugo"))
        hugo.wait_for("Do you wish to read the player's instructions?")
        hugo.send(2, b"\r", masked=False)
        self.assertEqual(hugo.wait_closed()[0], 1002)
        self.server.wait_log("the browser's frames were garbled")

        # A browser's name is UTF-8; the door's DOOR.SYS holds it in code page 437, as a board's.
        zoe = self.caller(self.link("Zoë Ñandú"))
        zoe.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("MOOR Zoë Ñandú node 1: browser from 127.0.0.1")
        with open(os.path.join(self.moor.game, "server", "node1", "DOOR.SYS"), "rb") as f:
            self.assertIn(b"\r\nZo\x89 \xa5and\xa3\r\n", f.read())

    def test_refusals_and_the_address_behind_a_trusted_proxy(self):
        for path, line in [("/MOOR/socket?token=garbage", "not a good one"),
                           ("/NOPE/socket?token=x", "no board NOPE"),
                           ("/MOOR/socket", "not a good one")]:
            refused = self.caller(path)
            self.assertEqual(refused.status, 101)
            code, reason = refused.wait_closed()
            self.assertEqual(code, 4000)
            self.assertIn(line, reason)
            refused.pump(0.3)
            self.assertIn(line, refused.text())
        # Behind the trusted proxy (127.0.0.2) the caller is the last address it forwards; one
        # browser caller per address here.
        proxied = "X-Forwarded-For: 203.0.113.9, 198.51.100.7\r\n"
        first = self.caller(self.link("Ada"), extra=proxied, source="127.0.0.2")
        first.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("MOOR Ada node 1: browser from 198.51.100.7")
        second = self.caller(self.link("Bea"), extra=proxied, source="127.0.0.2")
        self.assertIn("Too many games", second.wait_closed()[1])
        # The forwarded address counts only from the proxy: from loopback itself it is ignored.
        direct = self.caller(self.link("Cy"), extra=proxied)
        direct.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("MOOR Cy node 2: browser from 127.0.0.1")

    def test_a_guest_board_takes_a_name_with_its_pin(self):
        port = self.server.port
        self.assertEqual(get(port, "/FENS/guests")[0], 200)
        self.assertEqual(get(port, "/MOOR/guests")[0], 404)  # a board without guests

        def guest(name, pin, source):
            caller = self.caller("/FENS/socket?cols=100&rows=30", source=source)
            self.assertEqual(caller.status, 101)
            caller.send(1, ("guest %s\n%s" % (name, pin)).encode())
            return caller

        # The first visit writes the name in the book with its PIN's hash, and plays.
        ada = guest("Ada", "2718", "127.0.0.3")
        ada.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("FENS guest Ada: a new guest")
        self.server.wait_log("FENS Ada node 1: browser from 127.0.0.3")
        ada.close()
        self.server.wait_played("FENS Ada node 1")
        with open(self.guest_book) as f:
            book = f.read()
        self.assertIn("Ada\t$argon2id$", book)
        # A wrong PIN is refused, and its address must wait before the next try.
        wrong = guest("ada", "1234", "127.0.0.4")
        code, reason = wrong.wait_closed()
        self.assertEqual((code, reason), (4000, "That is not the PIN of ada."))
        soon = guest("Ada", "2718", "127.0.0.4")
        self.assertIn("Too many wrong PINs; try again in", soon.wait_closed()[1])
        # The name waits a moment from every address too, but not from the one that last gave
        # its right PIN: its owner is never locked out.
        own = guest("Ada", "2718", "127.0.0.3")
        own.wait_for("Do you wish to read the player's instructions?")
        ended = self.server.log_text().count("FENS Ada node 1: 1 minute played")
        own.close()
        end = time.monotonic() + 15
        while self.server.log_text().count("FENS Ada node 1: 1 minute played") == ended:
            self.assertLess(time.monotonic(), end, "her call did not end")
            time.sleep(0.05)
        # One try at a time from an address: a second while the first's PIN is being hashed is
        # refused, so that no one guesses in parallel past the wait.
        first = guest("Ada", "1111", "127.0.0.6")
        second = guest("Ada", "2222", "127.0.0.6")
        self.assertIn("Too many guests are calling at once", second.wait_closed()[1])
        self.assertEqual(first.wait_closed()[1], "That is not the PIN of Ada.")
        for bad, line in [(("Bea", "12"), "4 to 12 digits"), (("", "2718"), "1 to 20")]:
            self.assertIn(line, guest(*bad, "127.0.0.5").wait_closed()[1])
        # The right PIN lets her in again under her name; the book is as it was.
        again = guest("Ada", "2718", "127.0.0.3")
        again.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("FENS Ada node 1: browser from 127.0.0.3")
        with open(self.guest_book) as f:
            self.assertEqual(f.read(), book)
        self.assertNotIn("2718", self.server.log_text())
        self.assertNotIn("2718", book)

    @unittest.skipUnless(shutil.which("node"), "no Node.js")
    def test_the_guides_node_sample_makes_a_token_the_server_takes(self):
        with open(os.path.join(SOURCE, "docs", "door-server.md")) as f:
            sample = re.search(r"```js\n(.*?)```", f.read(), re.S).group(1)
        sample = sample.replace("/bbs/doors/quillmoor/connector.key", self.moor.key_file)
        made = subprocess.run(["node", "-e", sample + "console.log(quillmoorToken('Nell', 20));"],
                              capture_output=True, text=True, timeout=30, check=True)
        nell = self.caller("/MOOR/socket?token=%s&cols=100&rows=30" % made.stdout.strip(),
                           source="127.0.0.6")
        nell.wait_for("Do you wish to read the player's instructions?")
        self.server.wait_log("MOOR Nell node")

    @unittest.skipUnless(own_address(), "no address beyond loopback")
    def test_plain_ws_from_beyond_loopback_is_refused(self):
        outer = WebSocketCaller(self.outer_port, self.link("Dan"), host=self.address)
        self.addCleanup(outer.close)
        self.assertEqual(outer.status, 403)
        self.server.wait_log("plain ws:// from beyond loopback")


if __name__ == "__main__":
    unittest.main()
