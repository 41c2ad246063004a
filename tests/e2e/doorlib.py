"""Drives the real door programs for end-to-end tests.

A door runs on a pseudo-terminal as a board would start it (DOOR_LINK=stdio: the caller is on
standard input and output); what the caller's terminal shows is rebuilt with pyte, an
independent terminal emulator, from the bytes the door sends.
"""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time

import pyte

import testday  # noqa: F401  (pins the programs' day before any of them starts)

BUILD = os.environ.get("QUILL_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE = os.environ.get("QUILL_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))


def program(name):
    return os.path.join(BUILD, name)


class BoardTerminalScreen(pyte.Screen):
    """A board caller's terminal: like ANSI.SYS, clearing the screen also sends the cursor
    home, which doors count on. (pyte itself behaves as xterm does.)"""

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()


class CallerScreen:
    """What a caller's terminal shows of a door, and the waits a test makes on it. A subclass
    attaches it to a line: it sets `screen` (a pyte screen), `process` (the door) and `master`
    (None once the line is down), and provides pump() and send()."""

    wait_timeout = 10.0  # seconds a wait for text lasts unless told
    exit_timeout = 15.0  # seconds a wait for the door's end lasts unless told

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, number):
        """Row `number` (1-based) of the caller's screen."""
        return self.screen.display[number - 1]

    def wait_for(self, needle, timeout=None):
        """Waits until `needle` is on the screen; raises with the screen on time-out."""
        end = time.monotonic() + (self.wait_timeout if timeout is None else timeout)
        while time.monotonic() < end:
            if needle in self.text():
                return
            if self.process.poll() is not None:
                self.pump(0.3)
                if needle in self.text():
                    return
                break
            self.pump(0.05)
        raise AssertionError(f"{needle!r} not shown; screen:\n{self.text()}")

    def wait_exit(self, timeout=None):
        """Waits for the door to end and returns its exit status; kills it on time-out."""
        end = time.monotonic() + (self.exit_timeout if timeout is None else timeout)
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return self.process.returncode
            if self.master is not None:
                self.pump(0.05)
            else:
                time.sleep(0.05)
        self.kill()
        raise AssertionError("the door did not end; screen:\n" + self.text())

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class Caller(CallerScreen):
    """A caller's terminal (80 x 25, code page 437) attached to a door on a pseudo-terminal."""

    def __init__(self, args, cwd, env=None, rows=25, columns=80, pty_size=None,
                 screen_type=pyte.Screen):
        self.screen = screen_type(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = bytearray()
        self.master, slave = pty.openpty()
        if pty_size:
            # A board that sets its pseudo-terminal to the caller's size: (columns, rows).
            fcntl.ioctl(slave, termios.TIOCSWINSZ,
                        struct.pack("HHHH", pty_size[1], pty_size[0], 0, 0))
        full_env = dict(os.environ)
        full_env.setdefault("DOOR_LINK", "stdio")
        full_env.pop("QUILLMOOR_SEED", None)
        if env:
            full_env.update(env)
        self.process = subprocess.Popen(
            args, cwd=cwd, env=full_env, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True, close_fds=True)
        os.close(slave)

    def pump(self, seconds=0.05):
        """Reads what the door sent during `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                time.sleep(left)
                return
            if not data:
                return
            self.raw += data
            self.show(data)

    def show(self, data):
        """Shows bytes the door sent. This terminal speaks code page 437: each byte is the
        character it stands for."""
        self.stream.feed(data.decode("cp437").encode("utf-8"))

    def wait_raw(self, needle, timeout=10.0):
        """Waits until the bytes `needle` have been sent."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and needle not in self.raw:
            if self.process.poll() is not None:
                self.pump(0.2)
                break
            self.pump(0.05)
        if needle not in self.raw:
            raise AssertionError(f"{needle!r} not sent; got {bytes(self.raw[-400:])!r}")

    def send(self, keys):
        os.write(self.master, keys.encode("latin-1") if isinstance(keys, str) else keys)

    def hang_up(self):
        """Drops the line: the door sees its terminal hang up."""
        os.close(self.master)
        self.master = None

    def close(self):
        self.kill()
        if self.master is not None:
            os.close(self.master)
            self.master = None


def door_waits_for_keys(process):
    """The door sleeps in poll(), as its input loop does while it waits for a key: on the lean
    line everything it had to send is then sent."""
    try:
        with open("/proc/%d/wchan" % process.pid) as f:
            wchan = f.read()
    except OSError:
        return False
    return "poll" in wchan or "select" in wchan


def game_directory():
    """A fresh temporary directory (removed by the caller's TemporaryDirectory)."""
    return tempfile.TemporaryDirectory(prefix="quill-e2e-")


def answer_probe(caller):
    """Lets the caller's terminal answer the door's cursor-position requests (ESC [6n), as
    real terminals do, now and for the rest of the call."""
    def reply(data):
        if caller.master is not None:
            os.write(caller.master, data.encode("latin-1"))
    caller.screen.write_process_input = reply
    if b"\x1b[6n" in caller.raw:
        reply("\x1b[%d;%dR" % (caller.screen.cursor.y + 1, caller.screen.cursor.x + 1))
