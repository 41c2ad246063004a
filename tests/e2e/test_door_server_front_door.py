"""The door server's front door as a hostile guest, board or web site tries it: one owner key
per name (a guest's name that reads as another's, a name the game's screen cannot show, two
token users whose names differ only in letters the code page lacks, a UTF-8 board's rlogin
handle whose detective an older server stored under its raw bytes); no control byte through a
name into the door's drop files; a flood of pings from a browser that never reads answers
nothing but the latest; only the board's own pages open
its socket; a browser whose network vanished is noticed and his link, refused while his case
was busy, still brings him in; PINs guessed from many addresses are slowed by the name, new
names from one address (an IPv6 /64) limited; the game's lock file through a link is never
written."""
import os
import re
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402
import serverlib  # noqa: E402
from test_door_server_web import WebSocketCaller  # noqa: E402
from test_play_in_browser import token, web_settings  # noqa: E402

PROMPT = "Do you wish to read the player's instructions?"


def door_sys(board, node=1):
    with open(os.path.join(board.game, "server", "node%d" % node, "DOOR.SYS"), "rb") as f:
        return f.read()


def started_node(server, who):
    """The node the server started `who` ("MOOR Walt") on, once it logs it."""
    end = time.monotonic() + 15
    while time.monotonic() < end:
        found = re.findall(re.escape(who) + r"\S* node (\d+): (?:rlogin|browser|connector) from",
                           server.log_text())
        if found:
            return int(found[-1])
        time.sleep(0.05)
    raise AssertionError("%s was not started:\n%s" % (who, server.log_text()))


class FrontDoorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="quill-front-")
        root = cls.tmp.name
        cls.moor = serverlib.Board(root, "MOOR", callers=3, minutes=30)
        cls.guest_book = os.path.join(root, "fens.guests")
        cls.fens = serverlib.Board(root, "FENS", callers=3, minutes=25, guests=cls.guest_book)
        extra = (web_settings() + "web origins = https://bbs.example.org\nstalled output = 10\n"
                 "trusted proxies = 127.0.0.2\n")
        cls.server = serverlib.Server(root, [cls.moor, cls.fens], extra=extra)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def web(self, path, **kwargs):
        caller = WebSocketCaller(self.server.port, path, **kwargs)
        self.addCleanup(caller.close)
        self.assertEqual(caller.status, 101)
        return caller

    def web_raw(self, path, **kwargs):
        caller = WebSocketCaller(self.server.port, path, **kwargs)
        self.addCleanup(caller.close)
        return caller

    def guest(self, name, pin, source="127.0.0.1", forwarded=None):
        extra = "X-Forwarded-For: %s\r\n" % forwarded if forwarded else ""
        caller = self.web("/FENS/socket?cols=100&rows=30", source=source, extra=extra)
        caller.send(1, ("guest %s\n%s" % (name, pin)).encode())
        return caller

    def token_caller(self, user):
        return self.web("/MOOR/socket?token=%s&cols=100&rows=30" % token(self.moor, user, 20))

    def hang_up(self, caller, logged):
        """Hangs the caller up and waits for the server to log `logged` once more."""
        seen = self.server.log_text().count(logged)
        caller.close()
        end = time.monotonic() + 15
        while self.server.log_text().count(logged) <= seen:
            self.assertLess(time.monotonic(), end, "%r not logged again" % logged)
            time.sleep(0.05)

    def test_one_owner_key_per_name(self):
        # A guest's name in another case is the same guest, handed to the door as the book
        # spells it: his detective, not a second one.
        ada = self.guest("Ada", "2718", "127.0.0.21")
        ada.wait_for(PROMPT)
        self.hang_up(ada, "FENS Ada node 1: 1 minute played")
        loud = self.guest("ADA", "2718", "127.0.0.21")
        loud.wait_for(PROMPT)
        self.assertIn(b"\r\nAda\r\n", door_sys(self.fens))
        self.hang_up(loud, "FENS Ada node 1: 1 minute played")
        self.assertNotIn("FENS ADA node", self.server.log_text())

        # A name whose letters the game's screen cannot show is refused, saying why.
        for name in ["Łukasz", "Вася", "A name of twenty-one!"]:
            code, reason = self.guest(name, "1234", "127.0.0.22").wait_closed()
            self.assertEqual(code, 4000, name)
            self.assertRegex(reason, "cannot show every letter|at most 20 characters", name)
        with open(self.guest_book, encoding="utf-8") as f:
            self.assertNotIn("Łukasz", f.read())

        # Two board callers whose names differ only in letters the code page lacks get two
        # keys, neither of them "Bob?".
        handed = []
        for user in ["Bob✓", "Bob€"]:
            bob = self.token_caller(user)
            bob.wait_for(PROMPT)
            node = started_node(self.server, "MOOR Bob?~")
            name = door_sys(self.moor, node).split(b"\r\n")[9]
            handed.append(name)
            self.hang_up(bob, "MOOR %s node %d: 1 minute played" % (name.decode("cp437"), node))
        self.assertNotEqual(handed[0], handed[1])
        self.assertNotIn(b"Bob?", handed)
        self.assertTrue(all(name.startswith(b"Bob?~") and len(name) == 15 for name in handed))

    def test_a_utf8_boards_rlogin_handle_keeps_its_older_detective(self):
        # An older server stored "Zoë" from a UTF-8 board under her name's bytes read as code
        # page 437 ("Zo├½"); she is matched once, her record given her name's key, and she goes
        # on with her detective.
        gamelib.put_record(self.moor.game, 4,
                           gamelib.detective_record("Zo\u251c\u00bd".encode("cp437").decode(
                               "latin-1"), "Holmes"))
        zoe = serverlib.rlogin_caller(self.server, "[MOOR:%s]Zoë" % self.moor.secret)
        self.addCleanup(zoe.close)
        gamelib.start_to_case(zoe)
        self.assertIn(b"\r\nZo\x89\r\n", door_sys(self.moor, started_node(self.server, "MOOR Zoë")))
        record = gamelib.record(self.moor.game, 4)
        self.assertEqual(record[:20], b"Zo\x89".ljust(20))
        self.assertEqual(gamelib.field(record, 20, 6), "Holmes")
        self.server.wait_log("MOOR Zoë: the detective kept under Zo├½")

    def test_no_control_byte_through_a_name(self):
        # Code page 437 draws LF, CR, 0x01 and 0x7F as ◙ ♪ ☺ ⌂: as a name's letters they would
        # end the drop file's line and write its later ones.
        for name in ["Ada◙Walt", "Eve♪", "☺Mal", "Rex⌂"]:
            code, reason = self.guest(name, "1234", "127.0.0.23").wait_closed()
            self.assertEqual((code, "control" in reason), (4000, True), name)
            code, reason = self.token_caller(name).wait_closed()
            self.assertEqual((code, "control" in reason), (4000, True), name)
        rlogin = serverlib.rlogin_caller(self.server, "[MOOR:%s]Eve♪3" % self.moor.secret)
        self.addCleanup(rlogin.close)
        rlogin.wait_for("control character")
        if os.path.exists(self.guest_book):
            with open(self.guest_book, encoding="utf-8") as f:
                self.assertNotIn("Ada◙", f.read())
        # The log shows a refused name's pictures, never the bytes they stand for.
        log = self.server.log_text()
        self.assertFalse(any(ch in log for ch in "\r\x01\x7f"))

    def test_pings_from_a_browser_that_never_reads_pile_up_nothing(self):
        walt = self.token_caller("Pinger")
        walt.wait_for(PROMPT)
        # 160,000 pings of 125 bytes, unmasked by a zero key, sent without reading a byte.
        ping = bytes([0x89, 0x80 | 125]) + b"\0\0\0\0" + b"p" * 125
        batch = ping * 8000
        walt.sock.settimeout(30)
        for _ in range(20):
            walt.sock.sendall(batch)
        walt.sock.sendall(bytes([0x82, 0x80 | 1]) + b"\0\0\0\0" + b"\r")
        walt.wait_for("Enter the name of your Detective:")
        end = time.monotonic() + 2
        while time.monotonic() < end:
            walt.pump(0.2)
        pongs = walt.pongs
        # At most one answer waits at a time: a few thousand went out while the line took them.
        self.assertLess(pongs, 8000, "each ping answered: the server's output grows without end")

    def test_only_the_boards_own_pages_open_its_socket(self):
        link = "/MOOR/socket?token=%s&cols=100&rows=30"
        for origin, status in [("https://evil.example", 403), ("http://x.evil.example", 403),
                               ("null", 403), ("http://x", 101),
                               ("https://bbs.example.org", 101)]:
            caller = self.web_raw(link % token(self.moor, "Orin", 20),
                                  extra="Origin: %s\r\n" % origin)
            self.assertEqual(caller.status, status, origin)
            if status == 101:
                caller.wait_for(PROMPT)
                self.hang_up(caller, "MOOR Orin node")
        self.server.wait_log("a socket opened by the page of https://evil.example, not of x")

    def test_a_silent_browser_is_noticed_and_a_busy_refusal_keeps_the_link(self):
        walt = self.token_caller("Silent")
        walt.wait_for(PROMPT)
        walt.answers_pings = False
        # His network vanishes: nothing more comes from him, not even the answer to a ping.
        later = "/MOOR/socket?token=%s&cols=100&rows=30" % token(self.moor, "Silent", 20)
        busy = self.web(later)
        self.assertIn("on a case on node", busy.wait_closed()[1])
        started = time.monotonic()
        while "the browser fell silent" not in self.server.log_text():
            self.assertLess(time.monotonic() - started, 45, "the silent call was not noticed")
            walt.pump(0.2)
        self.assertGreater(walt.pings, 0)
        self.assertRegex(self.server.log_text(), r"MOOR Silent node \d+: \d+ minutes? played, "
                                                 r"\d+ left, the browser fell silent")
        # The link refused while his case was busy brings him in now.
        again = self.web(later)
        again.wait_for(PROMPT)

    def test_the_games_lock_file_through_a_link_is_not_written(self):
        target = os.path.join(self.tmp.name, "not-a-lock")
        with open(target, "wb") as f:
            f.write(b"X" * 200)
        lock = os.path.join(self.moor.game, "visits.lck")
        if os.path.exists(lock):
            os.remove(lock)
        os.symlink(target, lock)
        self.addCleanup(os.remove, lock)
        linked = serverlib.rlogin_caller(self.server, "[MOOR:%s]Linus" % self.moor.secret)
        self.addCleanup(linked.close)
        self.server.wait_log("MOOR Linus node", timeout=45)
        self.server.wait_log(" played, ", timeout=45)
        linked.wait_exit()
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"X" * 200)

    def test_pins_guessed_from_many_addresses_and_new_names_from_one(self):
        cleo = self.guest("Cleo", "4242", "127.0.0.41")
        cleo.wait_for(PROMPT)
        self.hang_up(cleo, "FENS Cleo node")
        # Twenty addresses, one wrong PIN each, one after another: the name itself waits after
        # each wrong PIN, so only a few of them are checked at all.
        checked = 0
        for i in range(20):
            reason = self.guest("Cleo", "%04d" % i, "127.0.1.%d" % (i + 1)).wait_closed()[1]
            checked += reason == "That is not the PIN of Cleo."
            if reason != "That is not the PIN of Cleo.":
                self.assertIn("Too many wrong PINs", reason)
        self.assertLessEqual(checked, 5)
        # Her own address is never kept out.
        again = self.guest("Cleo", "4242", "127.0.0.41")
        again.wait_for(PROMPT)
        self.hang_up(again, "FENS Cleo node")
        # New names from one IPv6 /64 (behind the trusted proxy): three an hour.
        verdicts = []
        for i, name in enumerate(["Nia", "Noor", "Nell", "Nova"]):
            caller = self.guest(name, "1357", "127.0.0.2", forwarded="2001:db8:5:6::%d" % (i + 1))
            if i < 3:
                caller.wait_for(PROMPT)
                verdicts.append("in")
                self.hang_up(caller, "FENS %s node" % name)
            else:
                verdicts.append(caller.wait_closed()[1])
        self.assertEqual(verdicts[:3], ["in"] * 3)
        self.assertIn("enough new names", verdicts[3])
        # A name already in the book still comes in from there.
        nia = self.guest("Nia", "1357", "127.0.0.2", forwarded="2001:db8:5:6::9")
        nia.wait_for(PROMPT)


class HalfOpenTest(unittest.TestCase):
    """A server with 256 descriptors, as a unit's default limit leaves it few."""

    def test_half_open_connections_from_one_address_lock_nobody_out(self):
        tmp = tempfile.TemporaryDirectory(prefix="quill-front-")
        self.addCleanup(tmp.cleanup)
        board = serverlib.Board(tmp.name, "MOOR")
        server = serverlib.Server(tmp.name, [board], callers=8, descriptors=256)
        self.addCleanup(server.stop)
        server.wait_log("openings at most (64 from one address) with 256 descriptors")
        # 300 openings from 127.0.0.1, each stopped in the middle.
        held = []
        for _ in range(300):
            s = socket.create_connection(("127.0.0.1", server.port))
            s.sendall(b"\0secret\0[MO")
            held.append(s)
        self.addCleanup(lambda: [s.close() for s in held])
        # A caller from another address is let in while they stand.
        caller = socket.create_connection(("127.0.0.1", server.port), timeout=15,
                                          source_address=("127.0.0.5", 0))
        self.addCleanup(caller.close)
        caller.sendall(b"\0walt\0[MOOR:%s]Walt\0ansi/38400\0" % board.secret.encode())
        self.assertEqual(caller.recv(1), b"\0")
        server.wait_log("MOOR Walt node 1: rlogin from 127.0.0.5")
        server.wait_log("more than 64 at once from one address, the last from 127.0.0.1")
        # The server holds no more than its share of them.
        self.assertLess(len(os.listdir("/proc/%d/fd" % server.process.pid)), 64 + 40)


if __name__ == "__main__":
    unittest.main()
