"""Callers the testers found hard, each on both lines (DOOR_WIRE=exact and lean), through the
real door on a pseudo-terminal or a socket, read back with pyte: a terminal whose answer to the
door's probe drips in a byte at a time, a door that ends right after its last message while the
board stops reading at once, names typed in the other character set than the door's, the
sysop's view of a caller's 25-row screen, and a pseudo-terminal that says 80 x 25 whatever the
caller's window (the lean line's screens against the exact line's: test_wire_screens.py)."""
import codecs
import os
import select
import socket
import struct
import subprocess
import time
import unittest

import pyte

import doorlib
import gamelib
import test_caller_terminal as terminal

WIRES = ("exact", "lean")
NAME_PROMPT = terminal.NAME_PROMPT


class SlowTerminal(terminal.Terminal):
    """A terminal whose every byte to the door (its answers and its keys) waits its turn on a
    slow line: one byte each `drip` seconds."""

    def __init__(self, *args, drip=0.0, **kwargs):
        super().__init__(*args, **kwargs)
        self.drip = drip
        self.queue = bytearray()
        self.next_byte = 0.0

    def send(self, keys):
        if not self.drip:
            return super().send(keys)
        data = keys.encode(self.charset) if isinstance(keys, str) else keys
        self.queue += data

    def pump(self, seconds=0.05):
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            if self.queue and now >= self.next_byte and self.master is not None:
                os.write(self.master, bytes(self.queue[:1]))
                del self.queue[:1]
                self.next_byte = now + self.drip
            left = end - time.monotonic()
            if left <= 0:
                return
            super().pump(min(left, 0.02))

    def drained(self):
        return not self.queue


class ConvertingBoard(doorlib.Caller):
    """A caller behind a board that converts the door's output from the door's character set
    (`door_charset`) into his terminal's, and passes what he types to the door unchanged, in
    his terminal's character set (`keys_charset`): ENiGMA\u00bd does so."""

    def __init__(self, args, cwd, door_charset, keys_charset, env=None):
        super().__init__(args, cwd, env=env)
        self.decoder = codecs.getincrementaldecoder(door_charset)(errors="replace")
        self.keys_charset = keys_charset
        self.stream = pyte.Stream(self.screen)
        self.screen.write_process_input = self.send

    def show(self, data):
        self.stream.feed(self.decoder.decode(data))

    def send(self, keys):
        if self.master is not None:
            os.write(self.master, keys.encode(self.keys_charset) if isinstance(keys, str)
                     else keys)


class SocketCaller(doorlib.Caller):
    """A caller relayed to the door through a socket pair (DOOR_LINK=fd:N), as a board that
    keeps the caller's connection and passes plain bytes."""

    def __init__(self, args, cwd, env=None):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = bytearray()
        door_end, caller_end = socket.socketpair()
        full_env = dict(os.environ)
        full_env.pop("QUILLMOOR_SEED", None)
        full_env.update(env or {})
        full_env["DOOR_LINK"] = "fd:%d" % door_end.fileno()
        self.process = subprocess.Popen(
            args, cwd=cwd, env=full_env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, pass_fds=(door_end.fileno(),), start_new_session=True)
        door_end.close()
        self.master = caller_end.detach()


class Watcher:
    """The sysop's view of a node through its watch socket: the console's 80 x 25 cells."""

    def __init__(self, game, node):
        folder = os.path.join(game, "nodes")
        deadline = time.monotonic() + 10

        def sockets():
            return [n for n in (os.listdir(folder) if os.path.isdir(folder) else [])
                    if n.startswith("%d." % node)]
        while not sockets():
            if time.monotonic() > deadline:
                raise AssertionError("node %d offers no watch socket" % node)
            time.sleep(0.05)
        self.path = os.path.join(folder, sockets()[0])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.sock.connect(self.path)
        self.sock.sendall(b"W\x01\x00\x00")
        self.cells = [" "] * 2000

    def take(self):
        """Applies every screen message waiting."""
        self.sock.setblocking(False)
        while True:
            try:
                packet = self.sock.recv(9000)
            except BlockingIOError:
                return
            if not packet or packet[0:1] != b"S":
                continue
            at = 4 + 5
            while at + 4 <= len(packet):
                first, count = struct.unpack_from("<HH", packet, at)
                at += 4
                for i in range(count):
                    self.cells[first + i] = bytes(packet[at + 2 * i:at + 2 * i + 1]).decode("cp437")
                at += 2 * count

    def row(self, number):
        return "".join(self.cells[(number - 1) * 80:number * 80])

    def summary(self):
        """The node's summary: the caller's terminal as the door decided it, among the rest."""
        query = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        query.connect(self.path)
        query.settimeout(10)
        query.sendall(b"Q\x01\x00\x00")
        packet = query.recv(9000)
        query.close()
        return packet.decode("cp437")

    def close(self):
        self.sock.close()


def board_reads_until_exit(caller, chunk, every):
    """A board that relays the door's bytes `chunk` at a time every `every` seconds, answers each
    pause with Enter, and stops reading the moment its door has ended. Returns what the door
    sent that it never read."""
    last_enter = 0.0
    while caller.process.poll() is None:
        time.sleep(every)
        if caller.process.poll() is not None:
            break
        if select.select([caller.master], [], [], 0)[0]:
            data = os.read(caller.master, chunk)
            caller.raw += data
            caller.show(data)
        if "Press (ENTER) to Continue" in caller.text() and time.monotonic() - last_enter > 0.5:
            caller.send("\r")
            last_enter = time.monotonic()
    left = bytearray()
    os.set_blocking(caller.master, False)
    while True:
        try:
            data = os.read(caller.master, 65536)
        except (BlockingIOError, OSError):
            break
        if not data:
            break
        left += data
    return bytes(left)


class WireCallersTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game)

    def keep(self, caller):
        self.callers.append(caller)
        return caller

    def test_a_probe_answer_that_drips_in_is_never_typed(self):
        for node, wire in enumerate(WIRES, start=1):
            with self.subTest(wire):
                # Door and terminal on the same 25-row screen; the answers (about 18 bytes)
                # take longer than the probe waits for them.
                slow = self.keep(SlowTerminal([doorlib.program("quillmoor"), gamelib.write_door_config(
                    self.game, drop_file=self.drop(node, "Drip Caller %d" % node),
                    name="door%d.cfg" % node)], self.game, "cp437",
                    env={"DOOR_CHARSET": "", "DOOR_WIRE": wire}, drip=0.2))
                slow.wait_for(terminal.INSTRUCTIONS, timeout=30)
                while not slow.drained():
                    slow.pump(0.1)
                slow.send("\r")
                slow.wait_for(NAME_PROMPT, timeout=30)
                name = ("Ada", "Bea")[node - 1]
                slow.send(name + "\r")
                gamelib.wait_for_selection(slow, timeout=60)
                register = gamelib.read_register(self.game)
                self.assertIn(name.encode() + b" " * 17, register)
                self.assertNotIn(b"80R", register)
                self.assertNotIn(b";", register)

    def test_the_last_bytes_reach_a_board_that_stops_reading_when_the_door_ends(self):
        for node, (link, wire) in enumerate(((link, wire) for link in ("pty", "socket")
                                             for wire in WIRES), start=1):
            with self.subTest(link=link, wire=wire):
                owner = "Exit Caller %d" % node
                gamelib.put_record(self.game, node, gamelib.detective_record(
                    owner, "Holmes %d" % node, last_played=gamelib.yesterday_text()))
                config = gamelib.write_door_config(self.game, drop_file=self.drop(node, owner),
                                                   name="door%d.cfg" % node)
                args = [doorlib.program("quillmoor"), config]
                env = {"DOOR_WIRE": wire}
                if link == "pty":
                    caller = self.keep(doorlib.Caller(args, self.game, env=env))
                else:
                    caller = self.keep(SocketCaller(args, self.game, env=env))
                gamelib.answer_ansi_probe(caller)
                gamelib.start_to_case(caller)
                caller.send("q")  # no move made: straight to the goodbye and the end
                # A pseudo-terminal's board reads all there is, often; a relay on a socket
                # reads slowly.
                left = board_reads_until_exit(caller, 65536 if link == "pty" else 64,
                                              0.05 if link == "pty" else 0.1)
                self.assertEqual(caller.process.returncode, 0)
                self.assertEqual(left, b"")
                self.assertIn("reloads.", caller.text())

    def test_names_typed_in_the_other_character_set_are_kept(self):
        runs = [(door, wire) for door in ("cp437", "utf-8") for wire in WIRES]
        for node, (door_charset, wire) in enumerate(runs, start=1):
            keys_charset = "utf-8" if door_charset == "cp437" else "cp437"
            with self.subTest(door=door_charset, keys=keys_charset, wire=wire):
                owner = "Typing Caller %d" % node
                config = gamelib.write_door_config(self.game, drop_file=self.drop(node, owner),
                                                   name="door%d.cfg" % node)
                caller = self.keep(ConvertingBoard(
                    [doorlib.program("quillmoor"), config], self.game, door_charset,
                    keys_charset, env={"DOOR_WIRE": wire, "DOOR_CHARSET": door_charset}))
                gamelib.start_to_name_prompt(caller)
                bells = caller.raw.count(b"\a")
                name = "Jos\u00e9 N\u00fa\u00f1ez%d" % node
                caller.send(name)
                caller.wait_for(NAME_PROMPT + name)
                self.assertEqual(caller.raw.count(b"\a"), bells)
                caller.send("\r")
                gamelib.wait_for_selection(caller)
                self.assertIn(name.encode("cp437"), gamelib.read_register(self.game))

    def test_the_sysops_view_scrolls_only_where_the_callers_screen_does(self):
        for node, wire in enumerate(WIRES, start=1):
            with self.subTest(wire):
                caller = self.keep(gamelib.start_caller(self.game, "Reading Caller %d" % node,
                                                        node=node, env={"DOOR_WIRE": wire}))
                watcher = Watcher(self.game, node)
                self.addCleanup(watcher.close)
                caller.wait_for(terminal.INSTRUCTIONS, timeout=30)
                caller.send("y")
                caller.wait_for("(E) to Exit", timeout=30)
                caller.pump(0.5)
                self.assertSameRows(caller, watcher, "at the instructions' first pause")
                caller.send("e")  # leaves the pages; the last one waits for Enter
                caller.wait_for("Press (ENTER) to Continue", timeout=30)
                caller.pump(0.5)
                self.assertSameRows(caller, watcher, "after leaving the instructions")
                caller.send("\r")
                caller.wait_for(NAME_PROMPT, timeout=30)
                caller.pump(0.5)
                self.assertSameRows(caller, watcher, "at the name prompt")
                caller.close()

    def assertSameRows(self, caller, watcher, when):
        watcher.take()
        for row in range(1, 24):
            self.assertEqual(watcher.row(row).rstrip(), caller.row(row).rstrip(),
                             "row %d %s:\ncaller:\n%s" % (row, when, caller.text()))

    def test_a_pseudo_terminal_of_80x25_gives_way_to_the_probe(self):
        for node, (wire, silent) in enumerate(((w, s) for w in WIRES for s in (False, True)),
                                              start=1):
            with self.subTest(wire=wire, silent=silent):
                owner = "Lied To %d" % node
                config = gamelib.write_door_config(self.game, drop_file=self.drop(node, owner),
                                                   name="door%d.cfg" % node)
                caller = self.keep(doorlib.Caller(
                    [doorlib.program("quillmoor"), config], self.game, rows=24,
                    env={"DOOR_WIRE": wire}, pty_size=(80, 25)))
                if not silent:
                    gamelib.answer_ansi_probe(caller)
                watcher = Watcher(self.game, node)
                self.addCleanup(watcher.close)
                caller.wait_for(terminal.INSTRUCTIONS, timeout=30)
                self.assertIn("80x25 (pty)" if silent else "80x24 (probe)", watcher.summary())

    def drop(self, node, user):
        os.makedirs(os.path.join(self.game, "node%d" % node), exist_ok=True)
        name = "node%d/DOOR.SYS" % node
        gamelib.write_door_sys(self.game, user, node=node, name=name)
        return name


if __name__ == "__main__":
    unittest.main()
