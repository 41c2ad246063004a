"""Game directories and callers for the game's end-to-end tests.

A game directory is made by the setup command (qsetup) as a sysop would make one; the day's
cases are written by the daily program with a fixed seed; the door is started as a board starts
it, with a configuration file and a DOOR.SYS drop file, the caller on a pseudo-terminal
(doorlib.Caller) whose terminal answers the door's ANSI probe.
"""
import os
import re
import stat
import subprocess
import unittest

import doorlib
import testday

RECORD_SIZE = 101
MAX_DETECTIVES = 50


def today_text():
    return testday.today().strftime("%m-%d-%Y")


def yesterday_text():
    return testday.yesterday().strftime("%m-%d-%Y")


def make_game_directory(path):
    """Fills `path` with a new installation made by qsetup."""
    result = subprocess.run([doorlib.program("qsetup"), path], stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError("qsetup failed: %r" % (result.stdout + result.stderr))


def run_daily(path, seed=1, cases=3):
    """Writes the day's master cases with a fixed seed and marks the day as done, so the door
    does not draw other cases at its start."""
    result = subprocess.run([doorlib.program("daily"), "--seed", str(seed), "--cases", str(cases),
                             "--dir", path], stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=60)
    if result.returncode != 0:
        raise AssertionError("daily failed: %r" % (result.stdout + result.stderr))
    write_file(path, "Daily.fil", (today_text() + "\r\n").encode())


def install_logging_daily(path, seed=1):
    """Puts a "daily" into the game directory (where the door looks first) that logs each run
    and then runs the real daily program with a fixed seed."""
    script = ("#!/bin/sh\n"
              "echo run >> daily.log\n"
              "exec '%s' --seed %d\n" % (doorlib.program("daily"), seed))
    install_script(path, "daily", script)


def install_script(path, name, text):
    full = os.path.join(path, name)
    with open(full, "w") as f:
        f.write(text)
    os.chmod(full, os.stat(full).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def daily_runs(path):
    try:
        with open(os.path.join(path, "daily.log")) as f:
            return f.read().count("run")
    except FileNotFoundError:
        return 0


def write_file(path, name, data):
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def read_file(path, name):
    with open(os.path.join(path, name), "rb") as f:
        return f.read()


def write_door_config(path, cases=3, drop_file="DOOR.SYS", name="door.cfg"):
    """The door's configuration file: drop-file path, board, sysop's names, then the game's
    four lines (three the game skips, then the cases per day)."""
    lines = [drop_file, "Test Board", "Sally", "Sysop", "unused", "unused", "unused", str(cases)]
    write_file(path, name, ("\r\n".join(lines) + "\r\n").encode())
    return name


def write_door_sys(path, user_name, node=1, minutes=60, name="DOOR.SYS", graphics="GR"):
    """A DOOR.SYS of a caller on COM1 with ANSI colour (or the `graphics` given: "NG" none)."""
    lines = ["COM1:", "38400", "8", str(node), "38400", "Y", "N", "N", "N", user_name, "Home",
             "555-1212", "555-1213", "", "100", "1", "01-02-03", str(minutes * 60), str(minutes),
             graphics, "23", "N", "", "", "12/31/99", "1", "X", "0", "0", "0", "0", ""]
    write_file(path, name, ("\r\n".join(lines) + "\r\n").encode())
    return name


def start_caller(path, user_name, node=1, cases=3, env=None, minutes=60, rows=25,
                 screen_type=None):
    """Starts the door for `user_name`, who has `minutes` left, as a board would, on a caller's
    terminal of `rows` rows (a pyte screen of `screen_type`); the terminal answers the ANSI
    probe."""
    # Each node has its own drop file, in a folder of its own as boards keep them.
    os.makedirs(os.path.join(path, "node%d" % node), exist_ok=True)
    drop = "node%d/DOOR.SYS" % node
    write_door_sys(path, user_name, node=node, minutes=minutes, name=drop)
    config = write_door_config(path, cases=cases, drop_file=drop, name="door%d.cfg" % node)
    caller = doorlib.Caller([doorlib.program("quillmoor"), config], cwd=path, env=env, rows=rows,
                            **({"screen_type": screen_type} if screen_type else {}))
    answer_ansi_probe(caller)
    return caller


def answer_ansi_probe(caller):
    """Lets the caller's terminal answer cursor-position requests, as real terminals do."""
    def reply(data):
        if caller.master is not None:
            os.write(caller.master, data.encode("latin-1"))
    caller.screen.write_process_input = reply


def read_register(path):
    return read_file(path, "user.qlr")


def record(path, slot):
    """The 101 bytes of register slot `slot` (1-based)."""
    data = read_register(path)
    return data[RECORD_SIZE * (slot - 1):RECORD_SIZE * slot]


def put_record(path, slot, data):
    """Writes 101 bytes into register slot `slot`."""
    assert len(data) == RECORD_SIZE
    full = os.path.join(path, "user.qlr")
    with open(full, "r+b") as f:
        f.seek(RECORD_SIZE * (slot - 1))
        f.write(data)


def detective_record(owner, name, last_played="00/00/0000", points=" 0", case_number=" 1",
                     moves=" 0", x=" 28", y=" 21"):
    """A register record from field texts; numbers given as their text are right-aligned."""
    text = (owner.ljust(20)[:20] + name.ljust(20)[:20] + last_played.ljust(10)[:10] +
            points.rjust(8) + "   0" + "   0" + "   0" + moves.rjust(3) +
            case_number.ljust(2)[:2] + x.rjust(3) + y.rjust(3) + " " * 20)
    return text.encode("latin-1")


def new_detective_bytes(owner, name):
    """The record of a new detective as the register should hold it."""
    return detective_record(owner, name)


def field(data, offset, width):
    return data[offset:offset + width].decode("latin-1")


def screen_until(raw, needle, columns=80, rows=25):
    """The caller's screen (pyte rows) at the moment the door had sent the text that holds
    `needle` (bytes, up to the next cursor move or clear), and nothing after it: what stood there, if only
    for a moment."""
    data = bytes(raw)
    at = data.index(needle) + len(needle)
    moves = [found.start() for found in re.finditer(rb"\x1b\[[0-9;]*[fHJ]", data[at:])]
    at = at + moves[0] if moves else len(data)
    screen = doorlib.pyte.Screen(columns, rows)
    doorlib.pyte.ByteStream(screen).feed(bytes(raw[:at]).decode("cp437").encode("utf-8"))
    return screen.display


def start_to_name_prompt(caller):
    """Takes a new caller past the instructions question to the detective-name prompt."""
    caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
    caller.send("\r")
    caller.wait_for("Enter the name of your Detective:", timeout=30)


def start_to_case(caller):
    """Takes a known caller past the instructions question into his case."""
    caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
    caller.send("\r")
    wait_for_selection(caller)


def wait_for_selection(caller, timeout=30):
    """Waits for the case's "Selection:" prompt, passing the pauses of what the detective
    notices on the way and declining to question a suspect met there (which suspects stand
    near the front door depends on the day's house and cases)."""
    import time
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if "Selection:" in caller.row(23):
            return
        if caller.row(23).startswith("Do you question"):
            caller.send("N")
            caller.pump(0.3)
        elif "Press (ENTER) to Continue" in caller.text():
            caller.send("\r")
            caller.pump(0.3)
        caller.pump(0.1)
    raise AssertionError("no Selection: prompt; screen:\n" + caller.text())


def quit_to_goodbye(caller):
    """Quits the case and pages through the Hall of Fame to the end of the visit."""
    caller.send("q")
    caller.wait_for("Top Scores", timeout=30)
    return enter_until_exit(caller)


def enter_until_exit(caller, timeout=60):
    """Presses Enter at every pause until the door ends; returns its exit status."""
    import time
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if caller.process.poll() is not None:
            caller.pump(0.2)
            return caller.process.returncode
        if "Press (ENTER) to Continue" in caller.text():
            caller.send("\r")
            caller.pump(0.3)
        caller.pump(0.1)
    caller.kill()
    raise AssertionError("the door did not end; screen:\n" + caller.text())


class GameTestCase(unittest.TestCase):
    """A test with a fresh game directory made by qsetup (in `self.game`) and callers started
    with `self.start`, all hung up when the test ends. Subclasses prepare the day in setUp."""

    def setUp(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.game = directory.name
        make_game_directory(self.game)
        self.callers = []
        self.addCleanup(self._close_callers)

    def _close_callers(self):
        for caller in self.callers:
            caller.close()

    # A test that compares the door's bytes (not the caller's screen) pins the exact line.
    WIRE = None

    def start(self, user_name, node=1, minutes=60, env=None):
        if self.WIRE:
            env = dict(env or {}, DOOR_WIRE=self.WIRE)
        caller = start_caller(self.game, user_name, node=node, minutes=minutes, env=env)
        self.callers.append(caller)
        return caller
