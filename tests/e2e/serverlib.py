"""A door server (qserver) on loopback for end-to-end tests, with its boards' game directories,
and its callers: Debian's rlogin client and the board's connector (qconnect), each on a
pseudo-terminal of its own read back with pyte (doorlib.Caller)."""
import fcntl
import os
import re
import resource
import signal
import socket
import struct
import subprocess
import termios
import time

import doorlib
import gamelib


# The ports the servers listen on, held by the test for its whole run: each bound here, never
# listening and with SO_REUSEADDR as qserver (and systemd's socket activation) bind their own,
# so that no other program can take one before the server listens or while it restarts.
_HELD_PORTS = []


def held_port(host="127.0.0.1"):
    """A port on `host` for a server to listen on, held until the test ends."""
    held = socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET)
    held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    held.bind((host, 0))
    _HELD_PORTS.append(held)
    return held.getsockname()[1]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=30, check=True, **kwargs)


def new_key(program, path):
    """Makes a key file; returns its public half."""
    return run([doorlib.program(program), "--new-key", path]).stdout.split()[-1]


def new_secret():
    """A board's secret and the hash its entry keeps."""
    lines = run([doorlib.program("qserver"), "--new-secret"]).stdout.splitlines()
    return lines[0].split()[-1], lines[1].split()[-1]


class Board:
    """A board's entry at the server: its tag, game directory, secret and connector key, and a
    folder of its own (the board's machine) holding its connector configuration."""

    def __init__(self, root, tag, callers=2, minutes=30, allow="", cases=3, guests="",
                 return_url=""):
        self.tag = tag
        self.game = os.path.join(root, tag.lower())
        gamelib.make_game_directory(self.game)
        gamelib.run_daily(self.game, seed=3, cases=cases)
        self.secret, self.hash = new_secret()
        self.home = os.path.join(root, tag.lower() + "-board")
        os.makedirs(self.home)
        self.key_file = os.path.join(self.home, "connector.key")
        self.connector_key = new_key("qconnect", self.key_file)
        self.callers = callers
        self.minutes = minutes
        self.allow = allow
        self.cases = cases
        self.guests = guests  # the guest book's file: a guest board
        self.return_url = return_url  # the board's own address, offered when a visit ends

    def entry(self):
        lines = ["[%s]" % self.tag, "name = %s BBS" % self.tag, "sysop = Sally Sysop",
                 "game = " + self.game, "secret hash = " + self.hash,
                 "connector key = " + self.connector_key, "callers = %d" % self.callers,
                 "minutes = %d" % self.minutes, "cases per day = %d" % self.cases]
        if self.allow:
            lines.append("allow = " + self.allow)
        if self.guests:
            lines.append("guests = " + self.guests)
        if self.return_url:
            lines.append("return url = " + self.return_url)
        return "\n".join(lines) + "\n"


class Server:
    """qserver with `boards`, listening on a free loopback port; its log in `log_path`."""

    def __init__(self, root, boards, callers=64, extra="", descriptors=None):
        self.root = root
        self.descriptors = descriptors  # the server's limit of open descriptors, if set
        self.port = held_port()
        self.key_file = os.path.join(root, "server.key")
        if not os.path.exists(self.key_file):
            self.public_key = new_key("qserver", self.key_file)
        self.config = os.path.join(root, "qserver.conf")
        with open(self.config, "w") as f:
            f.write("listen = 127.0.0.1:%d\nkey = %s\ncallers = %d\n" %
                    (self.port, self.key_file, callers))
            f.write(extra)
            for board in boards:
                f.write(board.entry())
        self.log_path = os.path.join(root, "qserver.log")
        self.start()

    def start(self):
        if getattr(self, "log", None):
            self.log.close()
        self.log = open(self.log_path, "a")
        limit = self.descriptors

        def limited():
            if limit:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

        self.process = subprocess.Popen([doorlib.program("qserver"), self.config],
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log, start_new_session=True,
                                        preexec_fn=limited)
        # Its port is held for it (held_port); a server that cannot listen ends at once.
        end = time.monotonic() + 60
        while time.monotonic() < end and self.process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise AssertionError("qserver did not listen:\n" + self.log_text())

    def log_text(self):
        with open(self.log_path) as f:
            return f.read()

    def wait_log(self, needle, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if needle in self.log_text():
                return
            time.sleep(0.05)
        raise AssertionError("%r not in the server's log:\n%s" % (needle, self.log_text()))

    def wait_played(self, call, timeout=15):
        """Waits for the line that ends `call` ("MOOR Walt node 1"): the minutes played (a
        minute begun counts) and the minutes left; returns both (left None when unknown)."""
        pattern = re.compile(re.escape(call) +
                             r": (\d+) minutes? played, (?:(\d+) left|minutes left unknown)")
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = pattern.search(self.log_text())
            if found:
                return int(found.group(1)), found.group(2) and int(found.group(2))
            time.sleep(0.05)
        raise AssertionError("no end of %r in the server's log:\n%s" % (call, self.log_text()))

    def doors(self):
        """Process ids of the doors the server runs now."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == self.process.pid:
                found.append(int(entry))
        return found

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def rlogin_caller(server, user, client_user=None, columns=80, rows=25):
    """Debian's rlogin client on a terminal of `columns` x `rows`, logging in as `user` (the
    server-user field); the client-user field is the local account unless `client_user` is
    given through the environment the client reads it from (it takes the login name)."""
    args = ["rlogin", "-p", str(server.port), "-l", user, "127.0.0.1"]
    caller = doorlib.Caller(args, cwd=server.root, rows=rows, columns=columns,
                            pty_size=(columns, rows))
    gamelib.answer_ansi_probe(caller)
    return caller


def connector_caller(server, board, user, minutes=45, columns=80, rows=25, env=None,
                     server_key=None, key_file=None, node=1):
    """qconnect started by `board` as it starts the door: its configuration (the door's lines,
    then the connector's) and a DOOR.SYS for `user`, who has `minutes` left."""
    folder = os.path.join(board.home, "node%d" % node)
    os.makedirs(folder, exist_ok=True)
    drop = os.path.join(folder, "DOOR.SYS")
    gamelib.write_door_sys(folder, user, node=node, minutes=minutes, name="DOOR.SYS")
    config = os.path.join(folder, "door.cfg")
    lines = [drop, board.tag + " BBS", "Sally", "Sysop", "x", "x", "x", "3",
             "server = 127.0.0.1:%d" % server.port, "board = " + board.tag,
             "key = " + (key_file or board.key_file),
             "server key = " + (server_key or server.public_key)]
    with open(config, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
    caller = doorlib.Caller([doorlib.program("qconnect"), config], cwd=folder, env=env,
                            rows=rows, columns=columns, pty_size=(columns, rows))
    gamelib.answer_ansi_probe(caller)
    caller.drop_file = drop
    return caller


def resize(caller, columns, rows):
    """The caller's terminal takes a new size: the pseudo-terminal is resized and its program
    told with SIGWINCH, as a terminal window does."""
    fcntl.ioctl(caller.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    caller.process.send_signal(signal.SIGWINCH)


def door_caller_size(pid):
    """The caller's screen size (columns, rows) as the door with process `pid` holds it, read
    from the sysop's list of the nodes of its game directory; None while the door is not listed."""
    game = os.readlink("/proc/%d/cwd" % pid)
    listing = run([doorlib.program("qsysop"), "-d", game, "watch"]).stdout
    lines = listing.splitlines()
    for number, line in enumerate(lines[1:], 1):
        fields = line.split()
        if len(fields) > 1 and fields[1] == str(pid):
            # The caller's terminal is told on the line under his.
            under = lines[number + 1] if number + 1 < len(lines) else ""
            size = re.search(r" (\d+)x(\d+) \(", under)
            return (int(size.group(1)), int(size.group(2))) if size else None
    return None


def wait_door_size(pid, size, pump=lambda: time.sleep(0.05)):
    """Waits until the door with process `pid` holds the caller's size as `size`; `pump` keeps
    the caller reading meanwhile."""
    end = time.monotonic() + 10
    seen = door_caller_size(pid)
    while seen != size:
        if time.monotonic() > end:
            raise AssertionError("the door holds the caller's size as %r, not %r" % (seen, size))
        pump()
        seen = door_caller_size(pid)


def drop_file_line(path, number):
    with open(path, "rb") as f:
        return f.read().split(b"\r\n")[number - 1].decode("latin-1")
