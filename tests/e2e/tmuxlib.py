"""Runs a program in a tmux pane of a given size, as a sysop would at the console.

Each pane lives on its own tmux server (a socket in a temporary directory of its own, no user
configuration), so tests never meet the sysop's own tmux sessions or each other. The pane's screen is read back with
capture-pane: the text as tmux's own terminal emulator shows it.
"""
import os
import shlex
import shutil
import subprocess
import tempfile
import time

import testday  # noqa: F401  (pins the programs' day before any of them starts)

TMUX = "tmux"


class Pane:
    """A detached tmux server with one window of `columns` x `rows` running `command`.

    `command` is a list (program and arguments); `env` holds variables to set for it and
    `unset` names variables to remove from its environment. With `shell` the pane runs an
    interactive sh whose prompt is "qshell$ " and `command` is typed into it.
    """

    def __init__(self, command, cwd, columns=80, rows=25, env=None, unset=(), shell=False):
        self._socket_dir = tempfile.mkdtemp(prefix="quill-tmux-")
        self.socket = os.path.join(self._socket_dir, "server")
        self.cwd = cwd
        # tmux itself runs in a UTF-8 locale so that capture-pane hands back what the pane shows
        # (box and block characters included) whatever locale the program in the pane has.
        self._tmux_env = dict(os.environ)
        self._tmux_env.pop("TMUX", None)
        self._tmux_env["LANG"] = "C.UTF-8"
        self._tmux_env.pop("LC_ALL", None)
        prefix = ["env"]
        for name in unset:
            prefix += ["-u", name]
        for name, value in (env or {}).items():
            prefix.append("%s=%s" % (name, value))
        if shell:
            launch = prefix + ["PS1=qshell$ ", "sh", "-i"]
        else:
            launch = prefix + list(command)
        # The pane keeps its last screen when the program ends, so that it can still be read.
        self._run("-f", "/dev/null", "start-server", ";",
                  "set-option", "-g", "remain-on-exit", "on", ";",
                  "new-session", "-d", "-x", str(columns), "-y", str(rows), "-c", cwd,
                  " ".join(shlex.quote(part) for part in launch))
        if shell:
            self.wait_for("qshell$")
            self.type_line(" ".join(shlex.quote(part) for part in command))

    def _run(self, *args):
        return subprocess.run([TMUX, "-S", self.socket] + list(args), env=self._tmux_env,
                              check=True, capture_output=True, text=True).stdout

    def capture(self, colours=False):
        """The pane's screen as a list of rows (trailing blanks removed by tmux)."""
        text = self._run("capture-pane", "-p", *(["-e"] if colours else []))
        return text.split("\n")

    def text(self):
        return "\n".join(self.capture())

    def row(self, number):
        """Row `number` (1-based), without its trailing blanks."""
        rows = self.capture()
        return rows[number - 1] if number - 1 < len(rows) else ""

    def size(self):
        width, height = self._run("display-message", "-p", "#{pane_width} #{pane_height}").split()
        return int(width), int(height)

    def alternate_screen(self):
        return self._run("display-message", "-p", "#{alternate_on}").strip() == "1"

    def pid(self):
        """The process the pane runs (the shell, when the pane has one)."""
        return int(self._run("display-message", "-p", "#{pane_pid}").strip())

    def dead(self):
        return self._run("display-message", "-p", "#{pane_dead}").strip() == "1"

    def send(self, *keys):
        """Presses keys by tmux name ("Home", "F8", "Enter", "M-x") or types literal text."""
        self._run("send-keys", *keys)

    def type_line(self, text):
        self._run("send-keys", "-l", text)
        self._run("send-keys", "Enter")

    def resize(self, columns, rows):
        self._run("resize-window", "-x", str(columns), "-y", str(rows))

    def wait_for(self, needle, timeout=10.0, row=None):
        """Waits until `needle` is on the screen (or on row `row`); raises with the screen."""
        return self.wait_until(
            lambda: needle in (self.row(row) if row else self.text()), timeout,
            "%r on %s" % (needle, "row %d" % row if row else "the screen"))

    def wait_until(self, condition, timeout=10.0, what="the condition"):
        end = time.monotonic() + timeout
        while True:
            if condition():
                return
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s; the pane shows:\n%s"
                                     % (what, self.text()))
            time.sleep(0.1)

    def close(self):
        """Ends the server, which hangs up on the pane's program, and waits (up to 15 s) until
        that program has ended: a door saves its caller's case when the line drops, and a test
        that removes the game directory at once would race with that save."""
        try:
            program = None if self.dead() else self.pid()
        except subprocess.CalledProcessError:
            program = None
        subprocess.run([TMUX, "-S", self.socket, "kill-server"], env=self._tmux_env,
                       capture_output=True)
        shutil.rmtree(self._socket_dir, ignore_errors=True)
        end = time.monotonic() + 15
        while program is not None and time.monotonic() < end:
            try:
                os.kill(program, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def wait_stable(pane, quiet=1.0, timeout=20.0):
    """Waits until the pane's screen has not changed for `quiet` seconds (the program waits for
    a key)."""
    end = time.monotonic() + timeout
    last = pane.text()
    since = time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.1)
        now = pane.text()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return last
    raise AssertionError("the screen kept changing:\n" + last)


def prepare_game_directory(build, directory):
    """Makes `directory` a game directory: with the setup command when the build has one,
    otherwise from the build's data files and the two start-up files the game needs."""
    qsetup = os.path.join(build, "qsetup")
    if os.path.exists(qsetup):
        subprocess.run([qsetup, directory], check=True, capture_output=True)
        return
    data = os.path.join(build, "data")
    for name in os.listdir(data):
        if name.endswith((".ans", ".leg", ".ins")):
            with open(os.path.join(data, name), "rb") as source, \
                    open(os.path.join(directory, name), "wb") as target:
                target.write(source.read())
    with open(os.path.join(directory, "open.fil"), "wb") as f:
        f.write(b" 1 \r\n")
    with open(os.path.join(directory, "Daily.fil"), "wb") as f:
        f.write(b"01-01-2000\r\n")
