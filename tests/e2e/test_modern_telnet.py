"""The door on a telnet socket, as today's boards start it: a DOOR32.SYS of comm type 2 names
the accepted TCP socket, which the door inherits. The test holds the other end and speaks telnet
as a scripted client: it sends its negotiation at connect and answers nothing further, or never
speaks telnet at all (a board relaying the caller). Also the UTF-8 caller (DOOR_CHARSET=utf8, or
found by the door's probe), whose screen must show what a code page 437 terminal shows."""
import codecs
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

IAC, DONT, DO, WONT, WILL, SB, SE, NOP, AYT = 255, 254, 253, 252, 251, 250, 240, 241, 246
ECHO, SGA, TTYPE, NAWS = 1, 3, 24, 31
# What common clients say as soon as they connect.
CONNECT_NEGOTIATION = bytes([IAC, DO, ECHO, IAC, DO, SGA, IAC, WILL, TTYPE, IAC, WILL, NAWS])

INSTRUCTIONS = "Do you wish to read the player's instructions?"
NAME_PROMPT = "Enter the name of your Detective:"


class TelnetDecoder:
    """The client's side of the protocol: data bytes out, commands kept in `commands`."""

    def __init__(self):
        self.state = "data"
        self.commands = []
        self.verb = 0
        self.sub = bytearray()

    def feed(self, data):
        out = bytearray()
        for b in data:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    out.append(b)
            elif self.state == "iac":
                if b == IAC:
                    out.append(IAC)
                    self.state = "data"
                elif b in (WILL, WONT, DO, DONT):
                    self.verb = b
                    self.state = "option"
                elif b == SB:
                    self.sub = bytearray()
                    self.state = "sub"
                else:
                    self.commands.append((b,))
                    self.state = "data"
            elif self.state == "option":
                self.commands.append((self.verb, b))
                self.state = "data"
            elif self.state == "sub":
                if b == IAC:
                    self.state = "sub-iac"
                else:
                    self.sub.append(b)
            elif self.state == "sub-iac":
                if b == SE:
                    self.commands.append((SB, bytes(self.sub)))
                    self.state = "data"
                else:
                    self.sub.append(b)
                    self.state = "sub"
        return bytes(out)


class TelnetCaller(doorlib.CallerScreen):
    """A caller on a TCP socket whose other end the door inherits through DOOR32.SYS.

    Offers what doorlib.Caller offers (screen, process, pump, text, row, wait_for, send, kill,
    close), so gamelib's helpers drive it too. `telnet` False is a board that already cleaned
    the stream: nothing is decoded or escaped on this side either. `keep_door_end` keeps this
    side's copy of the door's socket open, as a board that takes the caller back does."""

    wait_timeout = 30.0
    exit_timeout = 30.0

    def __init__(self, game, user, node=1, env=None, charset="cp437", telnet=True,
                 greeting=CONNECT_NEGOTIATION, keep_door_end=False, cases=3):
        self.telnet = telnet
        self.decoder = TelnetDecoder()
        self.raw = bytearray()
        self.data = bytearray()
        # A code page 437 caller uses a board terminal; a UTF-8 caller an ordinary Linux one.
        self.screen = (pyte.Screen if charset == "utf8" else doorlib.BoardTerminalScreen)(80, 25)
        self.screen.write_process_input = self._answer_terminal_query
        self.stream = pyte.Stream(self.screen)
        self.text_decoder = codecs.getincrementaldecoder(
            "utf-8" if charset == "utf8" else "cp437")(errors="replace")

        listener = socket.create_server(("127.0.0.1", 0))
        self.sock = socket.create_connection(listener.getsockname())
        door_end, _ = listener.accept()
        listener.close()
        node_dir = os.path.join(game, "node%d" % node)
        os.makedirs(node_dir, exist_ok=True)
        drop = os.path.join(node_dir, "DOOR32.SYS")
        # Comm type 2 (telnet), the socket, speed, board, record, real name, alias, security,
        # minutes left, emulation 1 (ANSI), node.
        lines = ["2", str(door_end.fileno()), "38400", "Test Board 1.0", str(node), user,
                 user.split()[0], "10", "60", "1", str(node)]
        gamelib.write_file(node_dir, "DOOR32.SYS", ("\r\n".join(lines) + "\r\n").encode())
        config = gamelib.write_door_config(game, cases=cases, drop_file=drop,
                                           name="door32-%d.cfg" % node)
        if greeting:
            self.sock.sendall(greeting)
        full_env = {k: v for k, v in os.environ.items()
                    if k not in ("DOOR_LINK", "DOOR_TELNET", "DOOR_CHARSET", "QUILLMOOR_SEED")}
        full_env.update(env or {})
        self.process = subprocess.Popen(
            [doorlib.program("quillmoor"), config], cwd=game, env=full_env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(door_end.fileno(),), start_new_session=True)
        if keep_door_end:
            self.door_end = door_end
        else:
            door_end.close()
            self.door_end = None
        self.master = self.sock  # gamelib's helpers test this to see whether the line is up

    def _answer_terminal_query(self, text):
        if self.sock is not None:
            self.send(text)

    def pump(self, seconds=0.05):
        end = time.monotonic() + seconds
        while self.sock is not None:
            left = end - time.monotonic()
            if left <= 0:
                return
            self.sock.settimeout(left)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                return
            except OSError:
                return
            if not data:
                time.sleep(max(0.0, end - time.monotonic()))
                return
            self.raw += data
            decoded = self.decoder.feed(data) if self.telnet else data
            self.data += decoded
            self.stream.feed(self.text_decoder.decode(decoded))

    def send(self, keys):
        """Types `keys` as a telnet client does: Enter as CR LF, 255 as IAC IAC."""
        data = keys.encode("latin-1") if isinstance(keys, str) else bytes(keys)
        if self.telnet:
            data = data.replace(b"\xff", b"\xff\xff").replace(b"\r", b"\r\n")
        self.sock.sendall(data)

    def send_raw(self, data):
        self.sock.sendall(data)

    def hang_up(self):
        self.sock.close()
        self.sock = None
        self.master = None

    def close(self):
        self.kill()
        if self.sock is not None:
            self.hang_up()
        if self.door_end is not None:
            self.door_end.close()
            self.door_end = None


def enter_until(caller, needle, timeout=60.0):
    """Answers what the case asks on arrival (Enter at a pause, "N" to a yes/no question such
    as whether to question a suspect close by), as the screen shows it, until `needle` is the
    prompt on row 23. The screen, not the bytes: a pause drawn where the last one stood may
    arrive without its words, which the line leaves on the screen unchanged."""
    end = time.monotonic() + timeout
    while time.monotonic() < end and caller.process.poll() is None:
        caller.pump(0.15)
        if caller.row(23).strip().startswith(needle):
            return
        if "Press (ENTER) to Continue" in caller.text():
            caller.send("\r")
            caller.pump(0.3)
        elif "(Y/N)" in caller.row(23):
            caller.send("N")
            caller.pump(0.3)
    raise AssertionError("%r not shown; screen:\n%s" % (needle, caller.text()))


def new_game():
    """A fresh game directory (removed when the test ends) made by qsetup."""
    directory = tempfile.TemporaryDirectory(prefix="quill-modern-")
    gamelib.make_game_directory(directory.name)
    return directory


# A small opening picture holding byte 255 (a blank on the PC) between two frame pieces.
PICTURE_WITH_255 = (b"\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;33m\xc9\xcd\xff\xcd\xbb\r\n"
                    b"\xba\xff\xdb\xff\xba\r\n\xc8\xcd\xcd\xcd\xbc\x1b[0m\r\n")


class TelnetSocketTest(unittest.TestCase):
    def start(self, game, **kwargs):
        caller = TelnetCaller(game, kwargs.pop("user", "Tessa Telnet"), **kwargs)
        self.addCleanup(caller.close)
        return caller

    def test_negotiation_is_answered_and_never_taken_for_keys(self):
        with new_game() as game:
            caller = self.start(game)
            caller.wait_for(INSTRUCTIONS)
            commands = caller.decoder.commands
            # The door agrees to character mode and to hear the window size, and refuses
            # what it has no use for.
            self.assertIn((WILL, ECHO), commands)
            self.assertIn((WILL, SGA), commands)
            self.assertIn((DONT, TTYPE), commands)
            self.assertIn((DO, NAWS), commands)
            # A window-size report whose width byte is "Y" (89 columns), then "N": if the report
            # reached the door as keys, "Y" would open the instructions.
            caller.send_raw(bytes([IAC, SB, NAWS, 0, ord("Y"), 0, 25, IAC, SE]) + b"N")
            caller.wait_for(NAME_PROMPT)
            self.assertNotIn("Press (ENTER)", caller.text())
            # Commands in the middle of a typed name are not echoed as part of it.
            caller.send_raw(b"Hol" + bytes([IAC, NOP, IAC, AYT, IAC, DO, SGA]) + b"mes")
            caller.wait_for(NAME_PROMPT + "Holmes")
            # BlankLine clears columns 1-77 of the prompt row; the picture may keep the rest.
            self.assertEqual(caller.row(22)[:77].rstrip(), NAME_PROMPT + "Holmes")
            # The line drops before Enter: the door ends, and no detective was made.
            caller.hang_up()
            self.assertEqual(caller.wait_exit(), 0)
            self.assertNotIn(b"Holmes", gamelib.read_register(game))

    def test_the_window_size_the_client_reports_is_the_callers(self):
        naws = bytes([IAC, SB, NAWS, 0, 100, 0, 40, IAC, SE])
        with new_game() as game:
            caller = self.start(game, greeting=CONNECT_NEGOTIATION + naws)
            caller.wait_for(INSTRUCTIONS)
            # Known from telnet, the size is not asked of the terminal.
            self.assertNotIn(b"\x1b[999;999H", caller.data)
            listed = subprocess.run([doorlib.program("qsysop"), "-d", game, "watch"],
                                    capture_output=True).stdout.decode("utf-8")
            self.assertIn("cp437 (probe) 100x40 (telnet)", listed)
            caller.hang_up()
            self.assertEqual(caller.wait_exit(), 0)

    def test_byte_255_of_a_picture_is_escaped_only_when_the_door_filters(self):
        cases = [
            # (what, environment, telnet on the line, bytes on the wire, first picture row)
            ("telnet", {}, True, b"\xc9\xcd\xff\xff\xcd\xbb", "\u2554\u2550\u00a0\u2550\u2557"),
            ("board cleaned the stream", {"DOOR_TELNET": "off"}, False, b"\xc9\xcd\xff\xcd\xbb",
             "\u2554\u2550\u00a0\u2550\u2557"),
        ]
        for what, env, telnet, wire, first_row in cases:
            with self.subTest(what), new_game() as game:
                gamelib.write_file(game, "open1.ans", PICTURE_WITH_255)
                caller = self.start(game, env=env, telnet=telnet,
                                    greeting=CONNECT_NEGOTIATION if telnet else b"")
                caller.wait_for(INSTRUCTIONS)
                self.assertIn(wire, caller.raw)
                self.assertIn(b"\xba\xff\xdb\xff\xba", caller.data)
                self.assertEqual(caller.row(1).rstrip(), first_row)
                # Only a filtering door speaks telnet at all.
                self.assertEqual(bytes([IAC, WILL, ECHO]) in caller.raw, telnet)
                caller.hang_up()
                self.assertEqual(caller.wait_exit(), 0)

    def test_telnet_is_spoken_only_when_spoken_to_unless_the_sysop_asks(self):
        offer = bytes([IAC, WILL, ECHO, IAC, WILL, SGA])
        for what, env, offered in (("not set", {}, False), ("DOOR_TELNET=on", {"DOOR_TELNET": "on"},
                                                            True)):
            with self.subTest(what), new_game() as game:
                caller = self.start(game, env=env, greeting=b"")
                caller.wait_for(INSTRUCTIONS)
                self.assertEqual(caller.raw.startswith(offer), offered)
                if not offered:
                    # A board that relays the caller never sees a telnet byte...
                    self.assertNotIn(b"\xff", caller.raw)
                    # ...and a caller that does ask to be echoed is answered.
                    caller.send_raw(bytes([IAC, DO, ECHO]))
                    end = time.monotonic() + 5
                    while (WILL, ECHO) not in caller.decoder.commands and time.monotonic() < end:
                        caller.pump(0.05)
                    self.assertEqual(caller.decoder.commands, [(WILL, ECHO)])
                caller.hang_up()
                self.assertEqual(caller.wait_exit(), 0)

    def test_a_whole_visit_leaves_the_socket_to_the_board(self):
        with new_game() as game:
            caller = self.start(game, keep_door_end=True)
            gamelib.start_to_name_prompt(caller)
            caller.send("Sam Spade\r")
            enter_until(caller, "Selection:")
            self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
            # The door has ended; the board's copy of the socket still carries the call both ways.
            caller.sock.sendall(b"back on the board")
            caller.door_end.settimeout(5)
            self.assertEqual(caller.door_end.recv(100), b"back on the board")
            caller.door_end.sendall(b"main menu")
            caller.sock.settimeout(5)
            received = b""
            while not received.endswith(b"main menu"):
                chunk = caller.sock.recv(100)
                self.assertTrue(chunk, "the connection was shut down")
                received += chunk


class Utf8CallerTest(unittest.TestCase):
    def test_screens_look_the_same_as_on_a_code_page_437_board_terminal(self):
        pictures = {}
        instructions = {}
        # The UTF-8 caller twice: the sysop says so, or the door's probe finds out.
        for what, charset, env in (("cp437", "cp437", {}), ("utf8", "utf8", {"DOOR_CHARSET": "utf8"}),
                                   ("probed", "utf8", {})):
            with new_game() as game:
                caller = TelnetCaller(game, "Ursula Eight", env=env, charset=charset)
                self.addCleanup(caller.close)
                caller.wait_for(INSTRUCTIONS)
                pictures[what] = caller.screen.display[:21]
                # The instructions come on a cleared screen, from its top left corner.
                caller.send("Y")
                caller.wait_for("Press (ENTER)")
                instructions[what] = caller.screen.display[:23]
                if charset == "utf8":
                    # Every byte the door sent after its probe is valid UTF-8 (the picture was
                    # translated).
                    probe = caller.data.rfind(b"\xef\xbb\xbf")
                    caller.data[probe + 3 if probe >= 0 else 0:].decode("utf-8")
                caller.hang_up()
                self.assertEqual(caller.wait_exit(), 0)
        for what in ("utf8", "probed"):
            self.assertEqual(pictures[what], pictures["cp437"], what)
            self.assertEqual(instructions[what], instructions["cp437"], what)
        self.assertNotEqual(instructions["cp437"][0].strip(), "")
        picture = "".join(pictures["cp437"])
        self.assertTrue(any("\u2500" <= ch <= "\u259f" for ch in picture),
                        "the opening picture holds box-drawing and block characters")


if __name__ == "__main__":
    unittest.main()
